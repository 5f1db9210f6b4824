#pragma once

#include <QWidget>

#include "app/skin/picture.h"

namespace velafon {

/// Shows a picture centred, or the top-left part of one that is too large.
class CSkinPreview : public QWidget {
 public:
  using QWidget::QWidget;

  /// The picture stays the caller's; null shows nothing. Call it again when the picture changes.
  void SetPicture(const CPicture* picture);

 private:
  void paintEvent(QPaintEvent* event) override;

  const CPicture* picture_ = nullptr;
};

}  // namespace velafon
