#pragma once

#include <cstddef>
#include <vector>

#include "core/subsystem_registry.h"
#include "h323/channels/logical_channel_factory.h"

namespace velafon {

/// The channel factories, in the order in which they are asked.
class LogicalChannelFactoryManager final : private LogicalChannelFactoryListener {
 public:
  LogicalChannelFactoryManager() = default;
  LogicalChannelFactoryManager(const LogicalChannelFactoryManager&) = delete;
  LogicalChannelFactoryManager& operator=(const LogicalChannelFactoryManager&) = delete;
  ~LogicalChannelFactoryManager();

  size_t GetFactoryCount() const { return factories_.size(); }
  std::vector<Ref<LogicalChannelFactory>> GetFactories() const { return factories_; }

  /// False for null.
  bool RegisterFactory(const Ref<LogicalChannelFactory>& factory);
  /// The first that supports the data type, or null.
  Ref<LogicalChannelFactory> FindFactory(ASN1View dataType, ChannelDirection direction) const;

 private:
  void OnFactoryEvent(LogicalChannelFactoryEvent event, LogicalChannelFactory& factory) override;

  std::vector<Ref<LogicalChannelFactory>> factories_;
};

inline constexpr SubsystemName<LogicalChannelFactoryManager> kLogicalChannelFactoryManagerName{
    "H323.LogicalChannelFactoryManager"};

}  // namespace velafon
