#include "h323/channels/logical_channel_factory_manager.h"

#include <algorithm>

namespace velafon {

LogicalChannelFactoryManager::~LogicalChannelFactoryManager() {
  for (const Ref<LogicalChannelFactory>& factory : factories_) {
    factory->RemoveListener(this);
    factory->Close();
  }
}

bool LogicalChannelFactoryManager::RegisterFactory(const Ref<LogicalChannelFactory>& factory) {
  if (factory && std::ranges::find(factories_, factory) == factories_.end()) {
    factory->AddListener(this);
    factories_.push_back(factory);
  }
  return static_cast<bool>(factory);
}

Ref<LogicalChannelFactory> LogicalChannelFactoryManager::FindFactory(
    ASN1View dataType, ChannelDirection direction) const {
  for (const Ref<LogicalChannelFactory>& factory : factories_) {
    if (factory->IsDataTypeSupported(dataType, direction)) {
      return factory;
    }
  }
  return nullptr;
}

void LogicalChannelFactoryManager::OnFactoryEvent(LogicalChannelFactoryEvent /*event*/,
                                                  LogicalChannelFactory& factory) {
  factory.RemoveListener(this);
  std::erase(factories_, &factory);
}

}  // namespace velafon
