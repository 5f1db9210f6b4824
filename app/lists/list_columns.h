#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace velafon {

struct ListColumn {
  enum WidthMode {
    kPixels,
    kPercent,
    /// An equal share of what the other columns leave.
    kShare,
  };

  std::string_view title;
  WidthMode mode = kShare;
  float width = 0;
};

/// The columns' widths in a list of that width, of which a scroll bar may take some.
std::vector<int> LayOutColumns(std::span<const ListColumn> columns, int listWidth);

/// The widths of columns that take `usableWidth` in all, where those that have no share are as
/// wide as `widths` says.
std::vector<int> ShareTheRest(std::span<const ListColumn> columns, int usableWidth,
                              std::vector<int> widths);

}  // namespace velafon
