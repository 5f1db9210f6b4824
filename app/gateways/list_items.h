#pragma once

#include <string>
#include <utility>

#include "app/gateways/gateway_record.h"
#include "app/lists/list_item.h"
#include "core/format.h"

namespace velafon {

/// A gateway as a row: its address, and its port if that is not the usual one.
class CGatewayListItem : public CListItem {
 public:
  explicit CGatewayListItem(const CGatewayRecord& record) : record_(record) {}

  CGatewayRecord& GetRecord() { return record_; }

  std::string GetText(int column) const override {
    if (column != 0) {
      return {};
    }
    return record_.GetPort() == CGatewayRecord::kDefaultPort
               ? record_.GetAddress()
               : Format("%s : %u", record_.GetAddress(), record_.GetPort());
  }

 private:
  CGatewayRecord record_;
};

/// A profile's file as a row.
class CGatewayProfileListItem : public CListItem {
 public:
  explicit CGatewayProfileListItem(std::string path) : path_(std::move(path)) {}

  const std::string& GetPath() const { return path_; }
  std::string GetText(int column) const override { return column == 0 ? path_ : ""; }

 private:
  std::string path_;
};

}  // namespace velafon
