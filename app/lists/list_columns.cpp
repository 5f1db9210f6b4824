/*
 * Turns column descriptions into pixel widths in two passes: pixel and percent columns are sized
 * first, and then the share columns divide what is left.
 */
#include "app/lists/list_columns.h"

#include <algorithm>
#include <utility>

namespace velafon {
namespace {

constexpr int kScrollBarRoom = 20;

// A share column gets 0 here as a placeholder, which ShareTheRest overwrites.
int GetOwnWidth(const ListColumn& column, int usableWidth) {
  switch (column.mode) {
    case ListColumn::kPixels:
      return static_cast<int>(column.width);
    case ListColumn::kPercent:
      return static_cast<int>(column.width * static_cast<float>(usableWidth) * 0.01F);
    case ListColumn::kShare:
      break;
  }
  return 0;
}

}  // namespace

std::vector<int> LayOutColumns(std::span<const ListColumn> columns, int listWidth) {
  const int usableWidth = listWidth - kScrollBarRoom;
  std::vector<int> widths;
  for (const ListColumn& column : columns) {
    widths.push_back(GetOwnWidth(column, usableWidth));
  }
  return ShareTheRest(columns, usableWidth, std::move(widths));
}

std::vector<int> ShareTheRest(std::span<const ListColumn> columns, int usableWidth,
                              std::vector<int> widths) {
  int rest = usableWidth;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].mode != ListColumn::kShare) {
      rest -= widths[i];
    }
  }
  // When the other columns already exceed the list, the shares become 0 instead of negative.
  rest = std::max(rest, 0);
  // Rounding the borders, not the widths, makes the shares add up.
  const auto shares =
      static_cast<int>(std::ranges::count(columns, ListColumn::kShare, &ListColumn::mode));
  int share = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].mode == ListColumn::kShare) {
      // With a rest of 100 and three shares the borders fall at 33, 66 and 100, so the widths are
      // 33, 33 and 34. The division is reached only if there is a share column, so `shares` is not
      // zero.
      widths[i] = (share + 1) * rest / shares - share * rest / shares;
      ++share;
    }
  }
  return widths;
}

}  // namespace velafon
