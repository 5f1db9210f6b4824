#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QTreeWidget>

#include "app/main_window/command_menu.h"
#include "app/resources/icons.h"
#include "call/session_info.h"
#include "core/protocol.h"

namespace velafon {

/// The list of the current calls, the newest on top. It knows a call only by its identifier. A
/// right click or a long press opens the menu of the calls' commands.
class CSessionList final : public QTreeWidget {
 public:
  enum Column { kRespondent, kStatus, kIncomingMark, kOutgoingMark, kColumnCount };
  static constexpr int kNoRow = -1;

  CSessionList(CommandHandler onCommand, QWidget* parent);

  bool AddCall(ProtocolId callId);
  /// The row of a call that is gone keeps its texts.
  bool UpdateCall(ProtocolId callId);
  bool RemoveCall(ProtocolId callId);

  int FindCall(ProtocolId callId) const;
  /// 0 for a row outside the list.
  ProtocolId GetCallId(int row) const;
  /// From the top down.
  std::vector<ProtocolId> GetCallIds() const;
  std::vector<ProtocolId> GetSelectedCallIds() const;
  /// Selects that call alone, and gives its row.
  int SelectCall(ProtocolId callId);

  void SetIncomingMark(int row, bool on);
  void SetOutgoingMark(int row, bool on);

  /// `point` is in the list's viewport.
  void ShowContextMenu(QPoint point);

  static CallImage GetProgramIcon(const SessionInfo& session);

 private:
  struct Press {
    QPoint point;
    uint32_t tick;
  };

  void resizeEvent(QResizeEvent* event) override;
  void doItemsLayout() override;
  void FitTextColumns();
  int GetLineHeight() const;
  /// Where a cell of that row is drawn, in the viewport. Where a call's name and status do not
  /// both fit side by side, each row takes two lines: the name across the list, then the marks
  /// and the status.
  QRect GetCellRect(int row, Column column) const;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
  bool viewportEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

  void SetMark(int row, Column column, std::optional<CallImage> image);
  void SetCell(QTreeWidgetItem& row, Column column, const std::string& text);
  void SetImage(QTreeWidgetItem& row, Column column, std::optional<CallImage> image);
  void BeforeChange();

  CommandHandler onCommand_;
  std::optional<Press> press_;
  bool stacked_ = false;
};

}  // namespace velafon
