#include "app/gateways/dlg_gateway_properties.h"

#include "app/desktop/controls.h"
#include "app/desktop/layouts.h"
#include "core/host_name.h"

namespace velafon {
namespace {

/// What a profile's file can hold.
constexpr size_t kMaxAddressLength = 255;

bool RunDialog(std::string_view title, CGatewayRecord& record, bool readOnly, QWidget* parent) {
  CDlgGatewayProperties dialog(title, record, readOnly, parent);
  const bool accepted = dialog.RunModal();
  if (accepted && !readOnly) {
    record = dialog.GetRecord();
  }
  return accepted;
}

}  // namespace

CDlgGatewayProperties::CDlgGatewayProperties(std::string_view title, const CGatewayRecord& record,
                                             bool readOnly, QWidget* parent)
    : FormDialog(title.empty() ? "Gateway Properties" : title, parent),
      address_(record.GetAddress()),
      port_(static_cast<int32_t>(record.GetPort())),
      enabled_(record.IsEnabled()) {
  QLineEdit* address = MakeEdit(kAddress, address_);
  QLineEdit* port = MakeNumberEdit(kPort, port_, kPortRange);
  QPushButton* useDefault = MakeButton(kUseDefaultPort, "&Use default port", [this] {
    port_ = CGatewayRecord::kDefaultPort;
    ShowValues();
  });
  setLayout(MakeColumn({
      MakeFields({{"&Address:", address}, {"&Port:", MakeRow({port, useDefault, Stretch()})}}),
      Stretch(),
      MakeButtonBox(),
  }));
  if (readOnly) {
    MakeReadOnly(*address);
    MakeReadOnly(*port);
    useDefault->setEnabled(false);
  }
  SetInitialSize(55);
}

CGatewayRecord CDlgGatewayProperties::GetRecord() const {
  return CGatewayRecord(address_, port_ == 0 ? CGatewayRecord::kDefaultPort : port_, enabled_);
}

bool CDlgGatewayProperties::Validate() {
  return (IsValidHostOrIPAddress(address_) && address_.size() <= kMaxAddressLength) ||
         FailAt(kAddress, "Gateway address must be a valid DNS name or IP address",
                MessageIcon::kError);
}

bool NewGateway(CGatewayRecord& record, QWidget* parent) {
  return RunDialog("New Gateway", record, false, parent);
}

bool EditGateway(CGatewayRecord& record, bool readOnly, QWidget* parent) {
  return RunDialog({}, record, readOnly, parent);
}

}  // namespace velafon
