/*
 * Checks the order in which identifiers are handed out, and that a subsystem's name belongs to its
 * first holder.
 */
#include "core/id_map.h"

#include <gmock/gmock.h>

#include "core/subsystem_registry.h"

namespace velafon {
namespace {

std::vector<uint32_t> Allocate(IdMap<int>& map, size_t count) {
  std::vector<uint32_t> ids(count);
  std::ranges::generate(ids, [&map] { return map.Allocate(1); });
  return ids;
}

TEST(IdMap, RisesPastUsedAndReleasedIdentifiers) {
  IdMap<int> map;
  ASSERT_TRUE(map.Insert(5, 7));
  EXPECT_THAT(Allocate(map, 2), testing::ElementsAre(2, 3));
  EXPECT_EQ(map.Release(3), 1);
  // 3 is free again but not reused while higher numbers remain, and 5 is skipped because Insert
  // took it.
  EXPECT_THAT(Allocate(map, 2), testing::ElementsAre(4, 6));
  EXPECT_EQ(map.IdOf(7), 5);
  EXPECT_EQ(map.Replace(3, 9), 0);
  EXPECT_FALSE(map.Contains(3));
}

TEST(IdMap, WrapsRoundTheReservedStretchUntilExhausted) {
  // Of 1 to 6, the stretch 3 to 4 is reserved, leaving four to give. The fifth call returns 3, the
  // first reserved number, and stores nothing, so the count stays 4.
  IdMap<int> map(1, 6, 3, 4);
  EXPECT_THAT(Allocate(map, 5), testing::ElementsAre(2, 5, 6, 1, 3));
  EXPECT_EQ(map.GetCount(), 4);
  map.Release(2);
  EXPECT_EQ(map.Allocate(1), 2);
}

TEST(SubsystemRegistry, FirstRegistrationHoldsTheName) {
  constexpr SubsystemName<int> kName{"Test.Number"};
  int first = 0;
  int second = 0;
  {
    const SubsystemRegistration holder(kName, &first);
    EXPECT_FALSE(SubsystemRegistration(kName, &second).IsRegistered());
    // The refused registration is already destroyed here and must not have taken the holder's
    // entry with it.
    EXPECT_EQ(FindSubsystem(kName), &first);
  }
  EXPECT_EQ(UnregisterSubsystem(kName), nullptr);
}

}  // namespace
}  // namespace velafon
