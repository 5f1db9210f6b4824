#include <functional>
#include <memory>
#include <span>
#include <utility>

#include <QHeaderView>
#include <QScrollBar>
#include <gmock/gmock.h>

#include "app/lists/item_list_view.h"
#include "tests/app/support/forms.h"
#include "tests/support/manual_loop.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;

constexpr int kList = 1;
constexpr ListColumn kColumns[] = {{"Letter"}};

struct Letter : CListItem {
  explicit Letter(char value) : letter(value) {}
  std::string GetText(int /*column*/) const override { return {letter}; }
  ItemData GetData() const override { return letter; }

  char letter;
};

void Fill(CItemList& list, std::string_view letters) {
  for (const char letter : letters) {
    list.AddItem(std::make_unique<Letter>(letter));
  }
}

TEST(ItemList, MovesASelectionAsAWholeOrNotAtAll) {
  const struct {
    void (CItemList::*change)(CItemList::Selection);
    std::vector<ItemData> selection;
    std::string_view order;
  } cases[] = {
      {&CItemList::MoveUpSelection, {'b', 'c', 'e'}, "bcaed"},
      {&CItemList::MoveUpSelection, {'a', 'd'}, "abcde"},
      {&CItemList::MoveDownSelection, {'a', 'c', 'd'}, "baecd"},
      {&CItemList::MoveDownSelection, {'b', 'e'}, "abcde"},
      {&CItemList::MoveToTopSelection, {'c', 'e'}, "ceabd"},
      {&CItemList::MoveToBottomSelection, {'a', 'c', 'x'}, "bdeac"},
      {&CItemList::DeleteItemsByData, {'b', 'x', 'e'}, "acd"},
  };
  for (const auto& [change, selection, expected] : cases) {
    CItemList list;
    Fill(list, "abcde");
    (list.*change)(selection);
    std::string order;
    for (const CListItem* item : list.GetItems()) {
      order += item->GetText(0);
    }
    EXPECT_EQ(order, expected);
  }
}

TEST(ListColumns, ShareTheWidthWithoutRemainder) {
  const ListColumn book[] = {
      {"", ListColumn::kPercent, 100.0F / 3}, {"", ListColumn::kPercent, 50.0F / 3}, {}};
  EXPECT_THAT(LayOutColumns(book, 250), ElementsAre(76, 38, 116));
  const ListColumn shares[] = {{}, {"", ListColumn::kPixels, 40.9F}, {}, {}};
  EXPECT_THAT(LayOutColumns(shares, 160), ElementsAre(33, 40, 33, 34));
}

struct ItemListView : testing::Test, Widgets {
  /// Shows `list` in a view of that width, in the window.
  CItemListView* Show(CItemList& list, std::span<const ListColumn> columns, int width) {
    auto* view = MakeControl<CItemListView>(kList);
    view->setParent(&window);
    view->resize(width, 200);
    view->SetColumns(columns);
    window.show();
    view->Bind(&list, true);
    return view;
  }

  QWidget window;
};

TEST_F(ItemListView, FollowsItsListAndKeepsTheSelectionAcrossARefill) {
  auto* view = MakeControl<CItemListView>(kList);
  view->setParent(&window);
  view->SetColumns(kColumns);
  window.show();
  {
    CItemList list;
    Fill(list, "ab");
    view->Bind(&list, true);
    Fill(list, "cd");
    list.RemoveItemByData('b');
    SelectRows(window, kList, {2, 1});
    EXPECT_THAT(view->GetSelectedData(), ElementsAre('c', 'd'));

    list.MoveToTop('d');
    view->Refill();
    EXPECT_THAT(GetRows(window, kList), ElementsAre(">d", "a", ">c"));
    EXPECT_EQ(view->GetFirstSelectedItem(), list.FindByData('d'));
    EXPECT_EQ(list.IndexOf('c'), 2u);
  }
  view->Refill();
  EXPECT_TRUE(view->GetAllData().empty());
}

struct Numbered : CListItem {
  explicit Numbered(ItemData value) : number(value) {}
  std::string GetText(int /*column*/) const override { return std::to_string(number); }
  ItemData GetData() const override { return number; }

  ItemData number;
};

// Removing people one by one, as the address book does, leaves the others where the user was.
TEST_F(ItemListView, RemovingAnItemLeavesTheSelectionTheFocusAndTheScrollPositionOfTheRest) {
  constexpr int kItems = 400;
  CItemList list;
  auto* view = Show(list, kColumns, 200);
  for (int item = 0; item < kItems; ++item) {
    list.AddItem(std::make_unique<Numbered>(item));
  }
  const std::vector<ItemData> chosen = {200, 202, 203};
  view->SetSelection(chosen);
  view->selectionModel()->setCurrentIndex(view->model()->index(203, 0),
                                          QItemSelectionModel::NoUpdate);
  view->scrollTo(view->model()->index(200, 0), QAbstractItemView::PositionAtTop);
  QApplication::processEvents();
  const int scrolled = view->verticalScrollBar()->value();
  ASSERT_GT(scrolled, 0);
  int resets = 0;
  QObject::connect(view->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });

  for (const ItemData gone : {ItemData{201}, ItemData{399}, ItemData{350}}) {
    list.RemoveItemByData(gone);
  }
  QApplication::processEvents();
  EXPECT_EQ(view->model()->rowCount(), kItems - 3);
  EXPECT_EQ(view->GetSelectedData(), chosen);
  EXPECT_EQ(view->model()->data(view->currentIndex()).toString(), "203");
  EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
  EXPECT_EQ(resets, 0) << "Each removal made every row again";
  EXPECT_THAT(GetRows(window, kList)[201], ">202");
}

struct Word : CListItem {
  Word(ItemData value, std::string_view word) : number(value), text(word) {}
  std::string GetText(int /*column*/) const override { return text; }
  ItemData GetData() const override { return number; }

  ItemData number;
  std::string text;
};

// A column of fixed width grows to the widest text of the rows however they come, a text that was
// measured before is measured again in a new font, and the column grows no further than its cap.
TEST_F(ItemListView, AFittedColumnTakesTheWidestTextOfItsRows) {
  constexpr ListColumn kFitted[] = {{"", ListColumn::kPixels, 10}, {"Rest"}};
  constexpr int kMargins = 16;
  constexpr int kWidest = 240;
  CItemList list;
  auto* view = Show(list, kFitted, 600);
  const auto needs = [&](const char* text) {
    return std::min(view->fontMetrics().horizontalAdvance(text) + kMargins, kWidest);
  };
  const auto add = [&](std::initializer_list<const char*> words) {
    for (const char* word : words) {
      list.AddItem(std::make_unique<Word>(list.GetCount(), word));
    }
  };

  add({"ii", "WWWWW", "ii"});
  view->Refill();
  EXPECT_EQ(view->columnWidth(0), needs("WWWWW")) << "the widest of a batch";
  add({"iii"});
  EXPECT_EQ(view->columnWidth(0), needs("WWWWW")) << "a narrower text leaves the column";

  QFont larger = view->font();
  larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
  view->setFont(larger);
  add({"WWWWW"});
  EXPECT_EQ(view->columnWidth(0), needs("WWWWW")) << "measured again in the larger font";

  add({"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
  EXPECT_EQ(view->columnWidth(0), kWidest);
}

// The column that shares the rest ends at the list's edge, where it needs no scroll bar across,
// when a scroll bar comes down the side and when the user widens or narrows the column before it.
TEST_F(ItemListView, TheSharedColumnFollowsTheListsEdge) {
  constexpr ListColumn kNameAndRest[] = {{"Name", ListColumn::kPercent, 40}, {"Rest"}};
  const struct {
    const char* what;
    std::function<void(CItemListView&, CItemList&)> change;
  } kCases[] = {
      {"a scroll bar came down the side",
       [](CItemListView& view, CItemList& list) {
         for (int item = 0; item < 100; ++item) {
           list.AddItem(std::make_unique<Word>(item, "ii"));
         }
         // The rows are laid out, then the scroll bar shown.
         view.scrollToBottom();
         QApplication::processEvents();
         ASSERT_TRUE(view.verticalScrollBar()->isVisible());
       }},
      {"the name was widened",
       [](CItemListView& view, CItemList& /*list*/) { view.setColumnWidth(0, 200); }},
      {"the name was narrowed",
       [](CItemListView& view, CItemList& /*list*/) { view.setColumnWidth(0, 40); }},
  };
  for (const auto& [what, change] : kCases) {
    SCOPED_TRACE(what);
    CItemList list;
    CItemListView* view = Show(list, kNameAndRest, 300);
    QApplication::processEvents();
    change(*view, list);
    QApplication::processEvents();
    EXPECT_EQ(view->header()->length(), view->viewport()->width());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    delete view;
  }
}

/// Counts the reads of its first column's text.
struct CountedWord : Word {
  CountedWord(ItemData value, std::string_view word, int& count)
      : Word(value, word), reads(count) {}
  std::string GetText(int column) const override {
    reads += column == 0 ? 1 : 0;
    return Word::GetText(column);
  }

  int& reads;
};

struct ItemListViewOnTheClock : ItemListView {
  ManualLoop loop;
};

// Past the first thousand, rows are shown a batch at a time. A batch of thousands, as a directory
// that answers fast brings between two, is measured a slice a turn so that the window is served in
// between, and the column still takes the widest text of them all, also when a row above the
// slices still to come goes meanwhile.
TEST_F(ItemListViewOnTheClock, ABigBatchIsMeasuredASliceATurnToItsWidestText) {
  constexpr ListColumn kFitted[] = {{"", ListColumn::kPixels, 10}, {"Rest"}};
  constexpr int kShownAtOnce = 1001;
  constexpr int kBatch = 5000;
  constexpr int kSlice = 1000;
  // A slice, and the rows in sight as they are drawn.
  constexpr int kMostReadInATurn = kSlice + 100;
  CItemList list;
  auto* view = Show(list, kFitted, 600);
  int reads = 0;
  for (int item = 0; item < kShownAtOnce + kBatch; ++item) {
    // The first row that the second slice measures.
    const bool widest = item == kShownAtOnce + kSlice;
    list.AddItem(std::make_unique<CountedWord>(item, widest ? "WWWWW" : "ii", reads));
  }
  ASSERT_EQ(view->model()->rowCount(), kShownAtOnce) << "the rest wait for the next batch";
  const int narrow = view->columnWidth(0);

  reads = 0;
  loop.Skip(100);
  ASSERT_TRUE(loop.RunOne(0));
  QApplication::processEvents();
  EXPECT_EQ(view->model()->rowCount(), kShownAtOnce + kBatch) << "the batch is shown at once";
  EXPECT_LE(reads, kMostReadInATurn) << "the whole batch was measured in one turn";
  EXPECT_EQ(view->columnWidth(0), narrow);

  list.RemoveItemByData(0);
  EXPECT_GE(loop.RunPending(), kBatch / kSlice - 1);
  EXPECT_EQ(view->columnWidth(0), view->fontMetrics().horizontalAdvance("WWWWW") + 16)
      << "a row was left unmeasured";
}

/// Counts how often what it watches is painted.
struct PaintCounter : QObject {
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    paints += event->type() == QEvent::Paint ? 1 : 0;
    return false;
  }
  int paints = 0;
};

// Rows that come a few a turn, as a directory's do, show at once while they can be seen. Those
// that come below a full view wait for the next batch, rather than have the rows in sight painted
// again for each of them, and the batch brings them all.
TEST_F(ItemListViewOnTheClock, RowsBelowAFullViewWaitForTheNextBatch) {
  constexpr int kRows = 300;
  CItemList list;
  auto* view = Show(list, kColumns, 200);
  PaintCounter counter;
  view->viewport()->installEventFilter(&counter);
  int inSight = 0;
  for (int item = 0; item < kRows; ++item) {
    const bool full = view->verticalScrollBar()->maximum() > 0;
    list.AddItem(std::make_unique<Numbered>(item));
    if (!full) {
      ++inSight;
      ASSERT_EQ(view->model()->rowCount(), item + 1) << "a row that can be seen waited";
    }
    QApplication::processEvents();
  }
  ASSERT_LT(inSight, kRows / 10) << "the view never filled";
  EXPECT_LT(view->model()->rowCount(), kRows) << "the rows below the view were shown at once";
  EXPECT_LT(counter.paints, 2 * inSight) << "the rows in sight were painted for each row below";

  loop.Skip(100);
  ASSERT_TRUE(loop.RunOne(0));
  EXPECT_EQ(view->model()->rowCount(), kRows);
  EXPECT_EQ(GetRows(window, kList).back(), std::to_string(kRows - 1));
}

// A list emptied, refilled or gone, or a view closed, while a batch's slices are still to come
// leaves no slice to run on the rows or the view that went.
TEST_F(ItemListViewOnTheClock, LeavesNoSliceBehindWhenItsRowsOrItselfGo) {
  constexpr ListColumn kFitted[] = {{"", ListColumn::kPixels, 10}, {"Rest"}};
  const struct {
    const char* what;
    std::function<void(CItemListView*&, std::unique_ptr<CItemList>&)> go;
  } kCases[] = {
      {"emptied", [](auto*& /*view*/, auto& list) { list->RemoveAllItems(); }},
      {"refilled", [](auto*& view, auto& /*list*/) { view->Refill(); }},
      {"list gone", [](auto*& /*view*/, auto& list) { list.reset(); }},
      {"view closed", [](auto*& view, auto& /*list*/) { delete std::exchange(view, nullptr); }},
  };
  for (const auto& [what, go] : kCases) {
    auto list = std::make_unique<CItemList>();
    CItemListView* view = Show(*list, kFitted, 600);
    for (int item = 0; item < 6000; ++item) {
      list->AddItem(std::make_unique<Word>(item, "ii"));
    }
    loop.Skip(100);
    ASSERT_TRUE(loop.RunOne(0)) << what;
    go(view, list);
    EXPECT_EQ(loop.RunPending(), 0) << what;
    delete view;
  }
}

}  // namespace
}  // namespace velafon::test
