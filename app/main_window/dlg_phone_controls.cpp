// The main window's template: its controls in tab order, where they lie until a skin places them.

#include <QLabel>

#include "app/main_window/call_button_colors.h"
#include "app/main_window/control_ids.h"
#include "app/main_window/dlg_phone_base.h"
#include "app/skin/bitmap_button.h"
#include "app/skin/level_indicator.h"
#include "app/skin/volume_slider.h"

namespace velafon {
namespace {

constexpr uint32_t kHundredPercent = 100;

struct TextItem {
  int id;
  const char* text;
  QRect rect;
};

// Four pairs share a rectangle: Dial and Accept, Hang up and Ignore, the two mode buttons, Mute
// and Speak. Only one of each pair may be visible at a time, so CreateButtons hides the second.
// The order of the entries is the order of creation and so affects the tab order.
constexpr TextItem kButtons[] = {
    {IDC_BACKSPACE, "C", {209, 6, 21, 21}},
    {IDC_DIAL, "Dial", {245, 10, 70, 20}},
    {IDC_HANGUP, "Hang up", {330, 10, 70, 20}},
    {IDC_ACCEPT, "Accept", {245, 10, 70, 20}},
    {IDC_IGNORE, "Ignore", {330, 10, 70, 20}},
    {IDC_OPTIONS, "Options", {245, 40, 70, 20}},
    {IDC_ADDRESSBOOK, "Address Book", {330, 40, 70, 20}},
    {IDC_MODE_NEXT, ">>", {245, 70, 70, 20}},
    {IDC_MODE_PREV, "<<", {245, 70, 70, 20}},
    {IDC_MUTE, "Mute", {330, 70, 70, 20}},
    {IDC_SPEAK, "Speak", {330, 70, 70, 20}},
    {IDHELP, "Help", {245, 100, 70, 20}},
    {IDC_EXIT, "Exit", {330, 100, 70, 20}},
    {IDC_MINIMIZE, "Minimize", {245, 176, 70, 20}},
    {IDC_CLOSE_PHONE, "Close", {330, 176, 70, 20}},
};

constexpr TextItem kLabels[] = {
    {IDC_STATIC_ADDRESS, "Call to:", {10, 10, 38, 19}},
    {IDC_STATIC_STATUS, "Status:", {10, 36, 38, 19}},
    {IDC_STATIC_INPUT, "Mic", {235, 133, 38, 12}},
    {IDC_STATIC_OUTPUT, "Speaker", {325, 133, 40, 12}},
    {IDC_STATIC_LOST, "Lost %:", {235, 154, 38, 12}},
    {IDC_STATIC_ORDER, "Order %:", {325, 154, 40, 12}},
    {IDC_STATIC_MIC, "Mic", {13, 235, 40, 19}},
    {IDC_STATIC_SPK, "Speaker", {235, 150, 40, 19}},
};

// Lays the keys out in three columns, 68 apart, and rows 23 apart. '5' has index 4, so column 1
// and row 1, which gives x = 92 and y = 92; '0' has index 10 and lands at x = 92, y = 138. The key
// must be one of the twelve in kPad, as a failed search is not checked.
QRect GetKeyRect(char key) {
  constexpr std::string_view kPad = "123456789*0#";
  const auto place = static_cast<int>(kPad.find(key));
  return {24 + 68 * (place % 3), 69 + 23 * (place / 3), 51, 16};
}

}  // namespace

void CDlgPhoneBase::CreateControls() {
  auto* frame = MakeChild<QFrame>(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setBackgroundRole(QPalette::Base);
  frame->setAutoFillBackground(true);
  AddControl(*frame, IDC_DIGITSFRAME, {10, 60, 218, 110});
  // The box, the status line and the call list are members and exist already; here they only get
  // their id and place.
  AddControl(addressBox_, IDC_ADDRESS, {50, 6, 179, 80});
  AddControl(statusLine_, IDC_STATUS, {50, 32, 179, 19});
  AddControl(callList_, IDC_RESPONDENTS, {10, 60, 218, 110});
  for (const TextItem& item : kLabels) {
    QLabel* label = MakePlainLabel(this, item.text);
    // These two stand beside the first line of their boxes.
    if (item.id == IDC_STATIC_ADDRESS || item.id == IDC_STATIC_STATUS) {
      label->setAlignment(Qt::AlignTop);
    }
    AddControl(*label, item.id, item.rect);
  }
  // The frame covers the same rectangle as the call list and was created after it, so it would lie
  // on top. Lowering it puts it behind its siblings.
  frame->lower();
  CreateButtons();
  CreateMeters();
}

void CDlgPhoneBase::CreateButtons() {
  const auto addButton = [this](int id, const QString& text, const QRect& rect) {
    auto* button = MakeChild<CBitmapButtonEx>(this);
    button->setText(text);
    // The id is captured by value, because the lambda outlives this function. The call is virtual,
    // so a click reaches the derived window first.
    connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    AddControl(*button, id, rect);
  };
  for (const TextItem& item : kButtons) {
    addButton(item.id, item.text, item.rect);
  }
  // Ids are counted up in step with kDialPadKeys; OnCommand subtracts IDC_DIGIT_1 to get back to
  // the key.
  int keyId = IDC_DIGIT_1;
  for (const char key : kDialPadKeys) {
    addButton(keyId, QChar(key), GetKeyRect(key));
    // The keys lie in the area of the call list, so they start hidden and leave it to the list.
    GetControl(keyId++).hide();
  }
  // Each of these lies in the same place as a button that stays visible.
  for (const int id : {IDC_ACCEPT, IDC_IGNORE, IDC_MODE_PREV, IDC_SPEAK}) {
    GetControl(id).hide();
  }
  ColorAsCallButton(GetControl(IDC_DIAL));
  ColorAsStopButton(GetControl(IDC_HANGUP));
  ColorAsStopButton(GetControl(IDC_SPEAK));
}

void CDlgPhoneBase::CreateMeters() {
  const auto addMeter = [this](int id, const QRect& rect, uint32_t maximum) {
    auto* meter = MakeChild<CLevelIndicator>(this);
    // The range is fixed here once, since SetMeter later passes nothing but the value.
    meter->SetMax(maximum);
    AddControl(*meter, id, rect);
  };
  addMeter(IDC_WAVEIN, {275, 133, 40, 12}, CLevelIndicator::kDefaultMaximum);
  addMeter(IDC_WAVEOUT, {370, 133, 40, 12}, CLevelIndicator::kDefaultMaximum);
  // These two receive percentages from the receiver, so they end at 100 instead of the sound
  // meters' default maximum.
  addMeter(IDC_LOST, {275, 154, 40, 12}, kHundredPercent);
  addMeter(IDC_ORDER, {370, 154, 40, 12}, kHundredPercent);

  auto* volume = MakeChild<CVolumeSlider>(this);
  volume->InitVolume();
  AddControl(*volume, IDC_SPK, {280, 154, 130, 14});
}

}  // namespace velafon
