#pragma once

#include <cstdint>

#include <QWidget>

namespace velafon {

/// A level meter: a row of green bars.
class CLevelIndicator : public QWidget {
 public:
  static constexpr uint32_t kDefaultMaximum = 0x7FFF;

  explicit CLevelIndicator(QWidget* parent = nullptr);

  uint32_t GetPos() const { return level_; }
  /// The highest level since the last SetMax.
  uint32_t GetPeak() const { return peak_; }

  void SetPos(uint32_t value);
  void SetMax(uint32_t value);
  void SetBkColor(const QColor& color);
  void ResetBkColor() { SetBkColor(palette().button().color()); }

 protected:
  virtual void Draw(QPainter& painter) const;

 private:
  void paintEvent(QPaintEvent* event) override;

  uint32_t level_ = 0;
  uint32_t peak_ = 0;
  uint32_t maximum_ = kDefaultMaximum;
  QColor background_;
};

}  // namespace velafon
