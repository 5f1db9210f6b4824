/*
 * Tests the address book store against real files: lookup by key, conflicts between records, the
 * octets written, and what becomes of draft and damaged files. The fixture is itself the conflict
 * resolver and the listener, so a test queues its answers beforehand and reads the recorded events
 * afterwards. Passing `this` to an add lets the fixture settle conflicts, while a null resolver
 * leaves that to whichever one is registered.
 */
#include "app/address_book/address_book_store.h"

#include <algorithm>
#include <deque>
#include <filesystem>

#include <gmock/gmock.h>

#include "app/address_book/address_book_file.h"
#include "core/options.h"
#include "platform/folders.h"
#include "tests/app/address_book/people.h"
#include "tests/support/failing_writes.h"
#include "tests/support/scratch_files.h"

namespace velafon::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using enum ConflictAnswer;
using enum AddressBookEvent;

class AddressBookStore : public testing::Test,
                         public IAddressBookConflictResolver,
                         public IAddressBookListener {
 protected:
  AddressBookStore() { book.AddListener(this); }

  // Takes one queued answer for each question; at(0) throws if a test has queued too few. The
  // changed record keeps the incoming full name under the nickname "other", which the kChanged
  // case then finds in the book.
  ConflictAnswer ResolveConflict(IAddressBook& /*book*/, const CRespondent& /*existing*/,
                                 const CRespondent& incoming, CRespondent& changed,
                                 bool /*single*/) override {
    changed = Person(incoming.FullName, "other");
    const ConflictAnswer answer = answers.at(0);
    answers.pop_front();
    return answer;
  }

  void OnAddressBookEvent(AddressBookEvent event, IAddressBook& /*book*/, RecordId id) override {
    // A removed record must be out of the book by the time the listener hears of it, and an added
    // or replaced one must already be in it.
    EXPECT_EQ(book.GetRecord(id) == nullptr, event == kRecordRemoved);
    events.push_back(event);
  }

  static std::vector<CRespondent> Three(const std::string& host) {
    return {Person("Ann", "a", host), Person("Bob", "b", host), Person("Cy", "c", host)};
  }

  // With hosts of one character this gives one character for each record, in the order of the
  // book: "122" means that only the first record kept host 1.
  std::string GetHosts() const {
    std::string hosts;
    for (const RecordId id : book.GetIds()) {
      hosts += book.GetRecord(id)->DirectCallAddress;
    }
    return hosts;
  }

  // Taken once, when the fixture is built, so it does not follow a later change of the options.
  const std::string path = CAddressBookStore::GetFilePath();
  std::deque<ConflictAnswer> answers;
  std::vector<AddressBookEvent> events;
  // Declared last, so the book is destroyed before the answers and events that its callbacks use.
  CAddressBookStore book;
};

TEST_F(AddressBookStore, FindsAndRemovesRecordsByKeyWhateverTheCase) {
  ASSERT_TRUE(book.AddRecords(Three("1"), this));
  EXPECT_EQ(book.GetKeys().at(0), "NAMEFULL=Ann;NAMENICK=a");
  const std::optional<RecordId> bob = book.GetIdByKey("namefull=BOB;namenick=B");
  ASSERT_TRUE(bob);
  EXPECT_TRUE(book.RemoveRecord(*bob));
  EXPECT_FALSE(book.RemoveRecord(*bob));
  // Bob has already gone, so only Cy is removed here. That makes five events in all: the failed
  // second removal and the unknown key add none.
  book.RemoveRecordsByKey({{"NAMEFULL=Bob;NAMENICK=b", "NAMEFULL=cy;NAMENICK=C"}});
  EXPECT_EQ(book.GetCount(), 1u);
  EXPECT_THAT(events, ElementsAre(kRecordAdded, kRecordAdded, kRecordAdded, kRecordRemoved,
                                  kRecordRemoved));
}

TEST_F(AddressBookStore, SettlesConflictsAsTheResolverSays) {
  // Ann, Bob and Cy are in the book with host 1 and come again with host 2. With kLeave and
  // kReplaceAll, Ann stays and the other two are replaced after one more question: "122". With
  // kReplace and kCancel, Ann is replaced and the batch ends at Bob: "211".
  const struct {
    std::deque<ConflictAnswer> answers;
    bool succeeds;
    std::string_view hosts;
  } cases[] = {
      {{kLeaveAll}, true, "111"},
      {{kLeave, kReplaceAll}, true, "122"},
      {{kReplace, kCancel}, false, "211"},
  };
  for (const auto& test : cases) {
    book.RemoveAll();
    // The book is empty, so this must ask nothing; no answers are queued yet.
    book.AddRecords(Three("1"), this);
    answers = test.answers;
    EXPECT_EQ(book.AddRecords(Three("2"), this), test.succeeds);
    EXPECT_EQ(GetHosts(), test.hosts);
    // An answer left over would mean that a question was not asked.
    EXPECT_TRUE(answers.empty());
  }
  EXPECT_EQ(events.back(), kRecordReplaced);
  EXPECT_EQ(book.GetLastErrorText(),
            "operation cancelled (operation InternalAddRecord, operation cancelled: "
            "record for \"Bob\" (b))");

  // Keys ignore case, so this clashes with Ann. Without a resolver the record is refused; once one
  // is registered, the same call goes through with the changed nickname.
  EXPECT_FALSE(book.AddRecord(Person("ANN", "A"), nullptr));
  const SubsystemRegistration registered(kAddressBookConflictResolverName, this);
  answers = {kChanged};
  EXPECT_TRUE(book.AddRecord(Person("ANN", "A"), nullptr));
  EXPECT_EQ(book.GetKeys().back(), "NAMEFULL=ANN;NAMENICK=other");
}

TEST_F(AddressBookStore, WritesTheKnownOctetsIntoTheDataFolder) {
  // A file that does not exist yet gives false but no error, so a first start can be told from a
  // damaged book.
  EXPECT_FALSE(book.Load());
  EXPECT_EQ(book.GetLastError(), IAddressBook::kNoError);
  EXPECT_TRUE(path.starts_with(DataFolder()));
  ASSERT_TRUE(book.Save());
  EXPECT_EQ(ToHex(AsBytes(ReadTestFile(path))), "0100000000000000");

  // Literal octets are compared, not a round trip, because a change made alike to writing and
  // reading would pass a round trip.
  book.AddRecord({}, this);
  ASSERT_TRUE(book.Save());
  const std::string saved = ReadTestFile(path);
  EXPECT_EQ(saved.size(), 117u);
  EXPECT_EQ(ToBytes(AsBytes(saved)),
            FromHex("01000000 01000000 FFFF 0500 0B00 43526573706F6E64656E74"
                    "FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00 FFFEFF00"
                    "00000000 FFFEFF00 B8060000 FFFEFF00 B8060000 FFFEFF00 FFFEFF00 FFFEFF00"
                    "00000000 FFFEFF00 FFFEFF00 00000000 FFFEFF00 FFFEFF00 85010000"));
}

TEST_F(AddressBookStore, DraftsOfSavesCutShortAreRemovedAtTheStart) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  ASSERT_TRUE(book.AddRecord(Person("Ann", "a"), this));
  ASSERT_TRUE(book.Save());
  // Only the book's own file name followed by `.new` and digits counts as a draft. So new123 and
  // new4 go, while `.newer`, the damaged copy and the draft of another file stay.
  for (const char* name :
       {"address_book.dat.new123", "address_book.dat.new4", "address_book.dat.newer",
        "address_book.dat.damaged", "other.dat.new5"}) {
    WriteTestFile(folder / name, "draft");
  }
  CAddressBookStore started;
  EXPECT_TRUE(started.Load());
  EXPECT_EQ(started.GetCount(), 1u);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    left.push_back(entry.path().filename());
  }
  std::ranges::sort(left);
  EXPECT_THAT(left, ElementsAre("address_book.dat", "address_book.dat.damaged",
                                "address_book.dat.newer", "other.dat.new5"));

  // Even the first save may have been cut short.
  std::filesystem::remove(path);
  WriteTestFile(path + ".new6", "draft");
  EXPECT_FALSE(CAddressBookStore().Load());
  EXPECT_FALSE(std::filesystem::exists(path + ".new6"));
}

TEST_F(AddressBookStore, EveryFieldSurvivesTheFileThatTheOptionsName) {
  GetOptions().AddressBook = NewScratchPath("book");
  // The name holds a character that takes two UTF-16 units, and 300 characters are more than a
  // single octet can count, so the comparison at the end covers both kinds of text.
  const CRespondent full{"Zoë 𝄞", "z",    "mail",  "42",      "town", std::string(300, 'c'),
                         "+1",    "9-17", 2,       "pc",      1,      "gw",
                         2,       "12",   "34",    "account", 2,      "s1",
                         "s2",    1,      "alias", "server",  3};
  book.AddRecords({{Person("Ann", "a"), full}}, this);
  ASSERT_TRUE(book.Save());
  book.RemoveAll();
  // A failed save must leave the earlier file whole: the book is empty now, yet the load below
  // still finds both records.
  EXPECT_FALSE(WithFailingWrites([this] { return book.Save(); }));
  EXPECT_THAT(book.GetLastErrorText(), HasSubstr(GetOptions().AddressBook));

  ASSERT_TRUE(book.Load());
  ASSERT_EQ(book.GetCount(), 2u);
  EXPECT_EQ(*book.GetRecordByKey(full.GetKey()), full);
}

TEST_F(AddressBookStore, KeepsACopyOfEachDamagedFile) {
  const std::string good(AsText(EncodeAddressBook(Three("1"))));
  const auto with = [&good](size_t offset, char octet) {
    return std::string(good).replace(offset, 1, 1, octet);
  };
  // The order of the cases matters, since the copies pile up in one folder. The first two have the
  // same contents and share `.damaged`; each new content takes the next number, from `.damaged.2`
  // on. Cutting off nine octets spoils only the third record, so two are still read.
  const struct {
    std::string contents;
    size_t recordsRead;
    std::string copy;
  } cases[] = {
      {good.substr(0, good.size() - 9), 2, ".damaged"},
      {good.substr(0, good.size() - 9), 2, ".damaged"},
      {with(0, 2), 0, ".damaged.2"},     // The version.
      {with(4, 1), 1, ".damaged.3"},     // The count.
      {with(10, 6), 0, ".damaged.4"},    // The schema.
      {with(14, 'X'), 0, ".damaged.5"},  // The class.
  };
  for (const auto& [contents, recordsRead, copy] : cases) {
    WriteTestFile(path, contents);
    book.RemoveAll();
    EXPECT_FALSE(book.Load());
    EXPECT_EQ(book.GetCount(), recordsRead);
    // The closing bracket pins the whole name; without it `.damaged` would also match
    // `.damaged.2`.
    EXPECT_THAT(book.GetLastErrorText(), HasSubstr(path + copy + ")"));
    // Once a copy exists, the damaged file may be overwritten, and the copy must still hold the
    // old contents.
    EXPECT_TRUE(book.Save());
    EXPECT_EQ(ReadTestFile(path + copy), contents);
  }
}

TEST_F(AddressBookStore, DoesNotOverwriteADamagedFileOfWhichThereIsNoCopy) {
  WriteTestFile(path, "damaged");
  EXPECT_FALSE(WithFailingWrites([this] { return book.Load(); }));
  // Writing works again here, but the save is still refused, because no copy was made and the file
  // holds the only data.
  EXPECT_FALSE(book.Save());
  EXPECT_EQ(ReadTestFile(path), "damaged");
}

}  // namespace
}  // namespace velafon::test
