#include "app/main_window/session_list.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

#include "app/desktop/controls.h"
#include "app/desktop/qt_text.h"
#include "app/main_window/call_menu.h"
#include "app/main_window/call_texts.h"
#include "call/protocol_call.h"
#include "platform/message_loop.h"

namespace velafon {
namespace {

constexpr int kImageSize = 16;
constexpr int kRowHeight = 20;
/// Above and below a line of text.
constexpr int kLineMargins = 4;
/// For the two marks and the frame.
constexpr int kReservedWidth = 38;
constexpr int kEmptyTextTop = 10;
constexpr int kHoldMs = 1200;
constexpr int kHoldDrift = 5;

/// Draws an image in a column that is too narrow for the margins of an ordinary cell. Its height
/// is the rows'.
class MarkDelegate : public QStyledItemDelegate {
 public:
  MarkDelegate(std::function<int()> rowHeight, QObject* parent)
      : QStyledItemDelegate(parent), rowHeight_(std::move(rowHeight)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    option.widget->style()->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter,
                                          option.widget);
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, option.rect);
  }

  QSize sizeHint(const QStyleOptionViewItem& /*option*/,
                 const QModelIndex& /*index*/) const override {
    return {kImageSize, rowHeight_()};
  }

 private:
  std::function<int()> rowHeight_;
};

/// Where a cell keeps the image that it shows, so that an update can tell whether it changed.
constexpr int kImageRole = Qt::UserRole + 1;

QVariant ToImageData(std::optional<CallImage> image) {
  return image ? QVariant(static_cast<int>(*image)) : QVariant();
}

}  // namespace

CSessionList::CSessionList(CommandHandler onCommand, QWidget* parent)
    : QTreeWidget(parent), onCommand_(std::move(onCommand)) {
  setHeaderLabels({"Respondent", "Status", "O", "I"});
  setHeaderHidden(true);
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(0);
  header()->moveSection(kIncomingMark, 0);
  header()->moveSection(kOutgoingMark, 1);
  for (const Column column : {kIncomingMark, kOutgoingMark}) {
    setColumnWidth(column, kImageSize);
    setItemDelegateForColumn(
        column,
        MakeChild<MarkDelegate>([this] { return GetLineHeight() * (stacked_ ? 2 : 1); }, this));
  }
  setRootIsDecorated(false);
  // Every row has the same height, so the list measures one rather than each.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setIconSize({kImageSize, kImageSize});
  setSelectionMode(ExtendedSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // A pale selection, on which the coloured images can still be told.
  QColor selection = palette().highlight().color();
  selection.setAlphaF(0.25F);
  QPalette colors;
  colors.setColor(QPalette::Highlight, selection);
  colors.setColor(QPalette::HighlightedText, palette().text().color());
  setPalette(colors);
}

bool CSessionList::AddCall(ProtocolId callId) {
  if (!CProtocolCall::FindCall(callId)) {
    return false;
  }
  auto* row = MakeChild<QTreeWidgetItem>();
  row->setText(kRespondent, QString("...new session %1").arg(callId));
  row->setData(kRespondent, Qt::UserRole, callId);
  insertTopLevelItem(0, row);
  return UpdateCall(callId);
}

bool CSessionList::UpdateCall(ProtocolId callId) {
  QTreeWidgetItem* row = topLevelItem(FindCall(callId));
  if (!row) {
    return false;
  }
  const CProtocolCall* call = CProtocolCall::FindCall(callId);
  const SessionInfo session = call ? call->GetSessionInfo() : SessionInfo();
  if (call) {
    SetCell(*row, kRespondent, session.GetDisplayName());
    SetCell(*row, kStatus, session.status);
  }
  SetImage(*row, kRespondent, GetProgramIcon(session));
  return true;
}

// Each change makes the list measure and paint the row again, so what is already shown is not set.
void CSessionList::SetCell(QTreeWidgetItem& row, Column column, const std::string& text) {
  // The columns are narrow. A tip is HTML, so the peer's words are escaped. It keeps the line
  // breaks and spaces that the row's text folds, so either may change alone.
  const QString full = ToQt(text);
  const QString shown = full.simplified();
  if (row.text(column) != shown) {
    BeforeChange();
    row.setText(column, shown);
  }
  // A tip costs no measuring, and Qt reports it changed only when it did.
  row.setToolTip(column, Qt::convertFromPlainText(full));
}

void CSessionList::SetImage(QTreeWidgetItem& row, Column column, std::optional<CallImage> image) {
  if (row.data(column, kImageRole) != ToImageData(image)) {
    BeforeChange();
    row.setData(column, kImageRole, ToImageData(image));
    row.setIcon(column, image ? GetCallIcon(*image) : QIcon());
  }
}

// The list is laid out once, when the loop next turns, however many rows change before then; while
// that is pending, a change costs no measuring.
void CSessionList::BeforeChange() {
  scheduleDelayedItemsLayout();
}

bool CSessionList::RemoveCall(ProtocolId callId) {
  const std::unique_ptr<QTreeWidgetItem> row(takeTopLevelItem(FindCall(callId)));
  if (!row) {
    return false;
  }
  // The tip of the pointer's row would otherwise stay over the list until its time is up.
  if (QToolTip::isVisible()) {
    for (int column = 0; column < kColumnCount; ++column) {
      if (const QString tip = row->toolTip(column); !tip.isEmpty() && tip == QToolTip::text()) {
        QToolTip::hideText();
        break;
      }
    }
  }
  return true;
}

int CSessionList::FindCall(ProtocolId callId) const {
  for (int row = 0; row < topLevelItemCount(); ++row) {
    if (GetCallId(row) == callId) {
      return row;
    }
  }
  return kNoRow;
}

ProtocolId CSessionList::GetCallId(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->data(kRespondent, Qt::UserRole).toUInt() : 0;
}

std::vector<ProtocolId> CSessionList::GetCallIds() const {
  std::vector<ProtocolId> ids;
  for (int row = 0; row < topLevelItemCount(); ++row) {
    ids.push_back(GetCallId(row));
  }
  return ids;
}

std::vector<ProtocolId> CSessionList::GetSelectedCallIds() const {
  std::vector<ProtocolId> ids = GetCallIds();
  std::erase_if(ids, [this](ProtocolId id) { return !topLevelItem(FindCall(id))->isSelected(); });
  return ids;
}

int CSessionList::SelectCall(ProtocolId callId) {
  const int row = FindCall(callId);
  setCurrentItem(topLevelItem(row), kRespondent,
                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  return row;
}

void CSessionList::SetIncomingMark(int row, bool on) {
  SetMark(row, kIncomingMark, on ? std::optional(CallImage::kIncomingAudio) : std::nullopt);
}

void CSessionList::SetOutgoingMark(int row, bool on) {
  SetMark(row, kOutgoingMark, on ? std::optional(CallImage::kOutgoingAudio) : std::nullopt);
}

void CSessionList::SetMark(int row, Column column, std::optional<CallImage> image) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    SetImage(*item, column, image);
  }
}

void CSessionList::ShowContextMenu(QPoint point) {
  if (topLevelItemCount() == 0) {
    return;
  }
  auto* menu = MakeChild<QMenu>(window());
  menu->setAttribute(Qt::WA_DeleteOnClose);
  FillMenu(*menu, GetCallMenu(GetSelectedCallIds()), onCommand_);
  menu->popup(viewport()->mapToGlobal(point));
}

CallImage CSessionList::GetProgramIcon(const SessionInfo& session) {
  if (IsSameProductPeer(session)) {
    return CallImage::kSameProduct;
  }
  if (session.program.find("NetMeeting") != std::string::npos) {
    return CallImage::kNetMeeting;
  }
  return IsGatewayPeer(session) ? CallImage::kGateway : CallImage::kOtherProgram;
}

void CSessionList::resizeEvent(QResizeEvent* event) {
  FitTextColumns();
  QTreeWidget::resizeEvent(event);
}

void CSessionList::doItemsLayout() {
  QTreeWidget::doItemsLayout();
  FitTextColumns();
}

// A status is mostly a word or two, so the respondent's name has what the statuses leave of the
// width. Where both need more than there is, the statuses have at most half, or what the names
// leave if that is more; and the rows take two lines, the name having the first to itself.
void CSessionList::FitTextColumns() {
  const int textWidth = std::max(0, width() - kReservedWidth);
  const int statusNeeds = std::max(0, sizeHintForColumn(kStatus));
  const int respondentNeeds = std::max(0, sizeHintForColumn(kRespondent));
  const int status = std::min(statusNeeds, std::max(textWidth / 2, textWidth - respondentNeeds));
  setColumnWidth(kStatus, status);
  setColumnWidth(kRespondent, textWidth - status);
  if (const bool stacked = respondentNeeds + statusNeeds > textWidth; stacked != stacked_) {
    stacked_ = stacked;
    // The rows' height changes with it.
    scheduleDelayedItemsLayout();
  }
}

int CSessionList::GetLineHeight() const {
  return std::max(kRowHeight, fontMetrics().height() + kLineMargins);
}

QRect CSessionList::GetCellRect(int row, Column column) const {
  const QModelIndex index = indexFromItem(topLevelItem(row), column);
  const QRect cell = visualRect(index);
  // A column may be narrowed to nothing, such as the status of a call that has none yet; its line
  // is drawn all the same.
  if (!stacked_ || cell.height() <= 0) {
    return cell;
  }
  const int lineHeight = GetLineHeight();
  // As far as the columns reach, where the view finds the row under a click and repaints a row
  // whose selection changed, not to the viewport's edge.
  const int rowWidth = header()->length();
  const int secondLine = cell.top() + lineHeight;
  switch (column) {
    case kRespondent:
      return {0, cell.top(), rowWidth, lineHeight};
    case kIncomingMark:
      return {0, secondLine, kImageSize, cell.height() - lineHeight};
    case kOutgoingMark:
      return {kImageSize, secondLine, kImageSize, cell.height() - lineHeight};
    case kStatus:
    case kColumnCount:
      break;
  }
  return {2 * kImageSize, secondLine, rowWidth - 2 * kImageSize, cell.height() - lineHeight};
}

void CSessionList::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  if (!stacked_) {
    QTreeWidget::drawRow(painter, option, index);
    return;
  }
  QStyleOptionViewItem cell = option;
  if (selectionModel()->isSelected(index)) {
    cell.state |= QStyle::State_Selected;
  }
  for (const Column column : {kRespondent, kIncomingMark, kOutgoingMark, kStatus}) {
    const QModelIndex shown = index.siblingAtColumn(column);
    cell.rect = GetCellRect(index.row(), column);
    itemDelegateForIndex(shown)->paint(painter, cell, shown);
  }
  if (hasFocus() && currentIndex().row() == index.row()) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.state |= QStyle::State_KeyboardFocusChange;
    focus.rect = GetCellRect(index.row(), kRespondent).united(GetCellRect(index.row(), kStatus));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
  }
}

// The view would give the tip of the column under the pointer, which two lines do not follow.
bool CSessionList::viewportEvent(QEvent* event) {
  if (!stacked_ || event->type() != QEvent::ToolTip) {
    return QTreeWidget::viewportEvent(event);
  }
  const auto* help = static_cast<QHelpEvent*>(event);
  for (int row = 0; row < topLevelItemCount(); ++row) {
    for (const Column column : {kRespondent, kStatus}) {
      if (const QRect cell = GetCellRect(row, column); cell.contains(help->pos())) {
        QToolTip::showText(help->globalPos(), topLevelItem(row)->toolTip(column), viewport(), cell);
        return true;
      }
    }
  }
  QToolTip::hideText();
  return true;
}

void CSessionList::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (topLevelItemCount() == 0) {
    QPainter painter(viewport());
    painter.drawText(viewport()->rect().adjusted(0, kEmptyTextTop, 0, 0),
                     Qt::AlignHCenter | Qt::TextWordWrap, "no active calls");
  }
}

void CSessionList::mousePressEvent(QMouseEvent* event) {
  QTreeWidget::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    press_ = Press{event->pos(), GetTickCount()};
  } else if (!itemAt(event->pos())) {
    // The way to the menu for all calls.
    clearSelection();
  }
}

void CSessionList::mouseMoveEvent(QMouseEvent* event) {
  if (press_) {
    const QPoint drift = event->pos() - press_->point;
    if (std::abs(drift.x()) <= kHoldDrift && std::abs(drift.y()) <= kHoldDrift) {
      return;
    }
    press_.reset();
  }
  QTreeWidget::mouseMoveEvent(event);
}

void CSessionList::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<Press> press = std::exchange(press_, std::nullopt);
  if (press && TicksAfter(GetTickCount(), press->tick) > kHoldMs) {
    // An ordinary release would narrow the selection to the pressed row.
    ShowContextMenu(press->point);
  } else {
    QTreeWidget::mouseReleaseEvent(event);
  }
}

void CSessionList::contextMenuEvent(QContextMenuEvent* event) {
  ShowContextMenu(event->pos());
}

}  // namespace velafon
