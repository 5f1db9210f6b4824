/*
 * Lays out a window and its controls from a skin. LoadSkin chooses the source and parses the
 * description, and ApplySkin then reads one mode from it, sets up the window and passes each
 * control registered with AddControl to ApplyControlSkin. The path, the parsed description and the
 * mode are kept, so a change of mode only opens the module again for its pictures. Controls have
 * to be added before a skin is applied for it to reach them.
 */
#include "app/skin/dlg_skin_base.h"

#include <utility>

#include <QMouseEvent>
#include <QPainter>

#include "app/desktop/controls.h"
#include "app/skin/control_dressing.h"
#include "app/skin/skin_font.h"
#include "app/skin/skin_layout.h"
#include "core/format.h"
#include "core/system_utilities.h"
#include "platform/file.h"

namespace velafon {
namespace {

constexpr size_t kMaxDescriptionSize = size_t{256} << 10;

}  // namespace

CDlgSkinBase::CDlgSkinBase(int templateId, QWidget* parent)
    : QWidget(parent, Qt::Window), templateId_(templateId) {
  SetControlId(*this, templateId);
  setFont(GetSkinFont());
}

void CDlgSkinBase::AddControl(QWidget& control, int id, const QRect& templateRect) {
  SetControlId(control, id);
  control.setGeometry(templateRect);
  FitText(control);
  items_.push_back({&control, id, templateRect});
}

bool CDlgSkinBase::LoadSkin(std::string_view path) {
  mode_ = 0;
  path_ = path;
  // GetModulePath looks at path_, which must be set by now.
  const CResourceModule module(GetModulePath());
  return module.IsLoaded() && LoadDescription(module) && ApplySkin(module);
}

bool CDlgSkinBase::ReloadSkin() {
  const CResourceModule module(GetModulePath());
  return module.IsLoaded() && ApplySkin(module);
}

void CDlgSkinBase::ResetSkin() {
  // ApplyControlSkin leaves static controls where they are, so the template's places have to be
  // restored here first.
  for (const TemplateItem& item : items_) {
    ClearControlSkin(*item.control);
    item.control->setGeometry(item.rect);
  }
  LoadSkin({});
}

void CDlgSkinBase::NextMode() {
  // If a skin gave no modes, this test also keeps the remainder from dividing by zero. With three
  // modes, 2 is followed by (2 + 1) % 3 = 0.
  if (mode_ < numModes_) {
    mode_ = (mode_ + 1) % numModes_;
    ReloadSkin();
  }
}

void CDlgSkinBase::PrevMode() {
  if (mode_ > 0) {
    --mode_;
    ReloadSkin();
  }
}

bool CDlgSkinBase::LoadDescription(const CResourceModule& module) {
  // Owns the bytes that `text` only views, so it must live until Parse is done.
  std::optional<Bytes> file;
  std::optional<ByteView> text;
  if (IsTextSkin()) {
    file = ReadFile(GetModuleRelativePath(path_), kMaxDescriptionSize);
    text = file;
  } else {
    text = module.FindResource(kSkinDescriptionType, Format("SKIN%d", templateId_));
  }
  if (!text || text->size() > kMaxDescriptionSize) {
    return false;
  }
  description_.Clear();
  description_.Parse(AsText(*text));
  return true;
}

bool CDlgSkinBase::ApplySkin(const CResourceModule& module) {
  const std::optional<WindowSkin> window = ReadWindowSkin(description_, mode_);
  if (!window) {
    return false;
  }
  CPicture background;
  // The preview must load as well, though it is thrown away. Both pictures are tried before the
  // window is touched.
  if (window->bitmapBackground && !(CPicture().LoadJPEG(module, window->preview) &&
                                    background.LoadJPEG(module, window->background))) {
    return false;
  }
  // Only the entry for mode 0 sets the number of modes.
  if (mode_ == 0) {
    numModes_ = window->numModes;
  }
  background_ = std::move(background);
  // The background's size goes before the described one. If the result is empty, the window keeps
  // its present size.
  const QSize wanted = background_.IsLoaded() ? background_.GetSize() : window->size;
  setFixedSize(wanted.isEmpty() ? size() : wanted);
  SetHasCaption(window->hasCaption);
  for (const TemplateItem& item : items_) {
    ApplyControlSkin(*item.control, ReadControlSkin(description_, mode_, item.id), module);
  }
  update();
  // A control whose pictures are missing is only left out, but a skin that wants more pixels than
  // any window needs is not one to use.
  return !module.GetPixelAllowance().exceeded;
}

void CDlgSkinBase::SetHasCaption(bool hasCaption) {
  // The two are opposites, so when they differ the window is already as wanted.
  if (windowFlags().testFlag(Qt::FramelessWindowHint) != hasCaption) {
    return;
  }
  // A change of flags hides the window.
  const bool wasVisible = isVisible();
  const QPoint corner = pos();
  setWindowFlag(Qt::FramelessWindowHint, !hasCaption);
  move(corner);
  if (wasVisible) {
    show();
  }
}

void CDlgSkinBase::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  background_.Draw(painter);
}

void CDlgSkinBase::mousePressEvent(QMouseEvent* event) {
  pressPoint_ = event->globalPosition().toPoint() - pos();
}

// A press at (210, 120) on a window at (200, 100) stores (10, 20); with the pointer at (250, 130)
// the window then moves to (240, 110).
void CDlgSkinBase::DragWindow(const QMouseEvent& event) {
  if (event.buttons() & Qt::LeftButton) {
    move(event.globalPosition().toPoint() - pressPoint_);
  }
}

}  // namespace velafon
