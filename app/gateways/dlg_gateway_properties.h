#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/desktop/form_dialog.h"
#include "app/gateways/gateway_record.h"

namespace velafon {

/// Edits one gateway's address and port.
class CDlgGatewayProperties : public FormDialog {
 public:
  enum Control { kAddress = 1000, kPort = 1256, kUseDefaultPort = 1257 };

  CDlgGatewayProperties(std::string_view title, const CGatewayRecord& record, bool readOnly,
                        QWidget* parent);

  CGatewayRecord GetRecord() const;

 private:
  bool Validate() override;

  std::string address_;
  int32_t port_;
  bool enabled_;
};

/// Both run the dialog and tell whether it ended with OK; only then is `record` changed.
bool NewGateway(CGatewayRecord& record, QWidget* parent);
bool EditGateway(CGatewayRecord& record, bool readOnly, QWidget* parent);

}  // namespace velafon
