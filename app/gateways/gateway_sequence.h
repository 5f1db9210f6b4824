#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "app/gateways/gateway_record.h"
#include "call/gateway_sequence.h"

namespace velafon {

/// The gateways that one hunt has yet to try.
class CGatewaySequence : public IGatewaySequence {
 public:
  explicit CGatewaySequence(std::string name) : name_(std::move(name)) {}

  void Add(const CGatewayRecord& record) { records_.push_back(MakeRef<CGatewayRecord>(record)); }

  const std::string& GetName() const override { return name_; }
  size_t GetCount() const override { return records_.size(); }
  Ref<IGatewayRecord> TakeNext() override;

 private:
  std::string name_;
  std::deque<Ref<IGatewayRecord>> records_;
};

}  // namespace velafon
