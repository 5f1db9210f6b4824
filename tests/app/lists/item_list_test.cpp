#include <QScrollBar>
#include <gmock/gmock.h>

#include "app/lists/item_list_view.h"
#include "tests/app/support/forms.h"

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

struct ItemListView : testing::Test, Widgets {};

TEST_F(ItemListView, FollowsItsListAndKeepsTheSelectionAcrossARefill) {
  QWidget window;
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
  QWidget window;
  auto* view = MakeControl<CItemListView>(kList);
  view->setParent(&window);
  view->resize(200, 200);
  view->SetColumns(kColumns);
  window.show();
  CItemList list;
  view->Bind(&list, true);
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
  QWidget window;
  auto* view = MakeControl<CItemListView>(kList);
  view->setParent(&window);
  view->resize(600, 200);
  view->SetColumns(kFitted);
  window.show();
  CItemList list;
  view->Bind(&list, true);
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

}  // namespace
}  // namespace velafon::test
