#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QWidget>

#include "app/skin/picture.h"
#include "app/skin/resource_module.h"
#include "app/skin/skin_description.h"

namespace velafon {

/// A window whose size, background and controls are laid out by a skin, in one of the skin's
/// display modes.
class CDlgSkinBase : public QWidget {
 public:
  /// A library's description of this window is the resource "SKIN" + `templateId`.
  explicit CDlgSkinBase(int templateId, QWidget* parent = nullptr);

  /// Takes a skin library, a text file whose name ends in "ski", or nothing for the built-in skin,
  /// and shows mode 0. On failure the window is as it was.
  virtual bool LoadSkin(std::string_view path);
  /// Back to the template and the built-in skin.
  virtual void ResetSkin();
  /// After the last mode comes the first.
  virtual void NextMode();
  virtual void PrevMode();
  /// Applies the description again for the present mode. Only the pictures are read anew.
  virtual bool ReloadSkin();

  int GetMode() const { return mode_; }

 protected:
  /// Puts a child under the skin's rule. Until a skin places it, it lies at `templateRect`.
  void AddControl(QWidget& control, int id, const QRect& templateRect);

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  /// Keeps the point that was pressed under the pointer while the left button is down.
  void DragWindow(const QMouseEvent& event);

 private:
  struct TemplateItem {
    QWidget* control;
    int id;
    QRect rect;
  };

  bool IsTextSkin() const { return path_.ends_with("ski"); }
  std::string_view GetModulePath() const { return IsTextSkin() ? std::string_view() : path_; }
  bool LoadDescription(const CResourceModule& module);
  bool ApplySkin(const CResourceModule& module);
  void SetHasCaption(bool hasCaption);

  int templateId_;
  std::vector<TemplateItem> items_;
  std::string path_;
  CSkinDescription description_;
  CPicture background_;
  int mode_ = 0;
  int numModes_ = 1;
  QPoint pressPoint_;  // From the corner of the window's frame.
};

}  // namespace velafon
