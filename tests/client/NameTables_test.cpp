/*
 * Pins the length and order of the name tables, where a name's position serves as its number,
 * along with the lookup and the view's sizes; an entry put in the middle would shift the numbers
 * behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "client/items/NameTables.h"

namespace {

TEST(NameTables, AbilityTypesLeaveTwelveToTwentyNineEmpty)
{
    ASSERT_EQ(std::size(PlayerAbilityTypeNames), 32u);
    // The first match counts: the entries from 12 to 29 are all empty, and the search stops at 12.
    EXPECT_EQ(FindName(PlayerAbilityTypeNames, ""), 12);
    for (size_t i = 12; i <= 29; ++i) {
        EXPECT_STREQ(PlayerAbilityTypeNames[i], "") << i;
    }
    EXPECT_STREQ(PlayerAbilityTypeNames[11], "statshidding");
    EXPECT_EQ(FindName(PlayerAbilityTypeNames, "clan_backperk"), 31);
}

TEST(NameTables, SkillsAndWeaponClassesAgreeButForTheLast)
{
    ASSERT_EQ(std::size(SkillNames), 12u);
    ASSERT_EQ(std::size(WeaponClassNames), 11u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_STREQ(SkillNames[i], WeaponClassNames[i]) << i;
    }
    EXPECT_STREQ(SkillNames[10], "trap");
    EXPECT_STREQ(WeaponClassNames[10], "mine");
}

TEST(NameTables, ModificationIdsIndexDirectly)
{
    ASSERT_EQ(std::size(StuffModificationNames), 43u);
    EXPECT_STREQ(StuffModificationNames[0], "");
    EXPECT_STREQ(StuffModificationNames[1], "durable");
    EXPECT_STREQ(StuffModificationNames[42], "fated");
}

TEST(NameTables, LookupsAreExact)
{
    EXPECT_EQ(FindName(CellKindNames, "wall"), CellWall);
    EXPECT_EQ(FindName(CellKindNames, "checkpoint"), CellCheckpoint);
    // Case matters, and a name that is not in the table gives -1.
    EXPECT_EQ(FindName(CellKindNames, "Wall"), -1);
    EXPECT_EQ(FindName(WallPieceNames, "cornercenter"), CornerCenter);
    EXPECT_EQ(FindName(LanguageNames, "Bulgarian"), 18);
    EXPECT_EQ(std::strlen(NameAlphabet), 64u);
}

TEST(NameTables, ViewGeometry)
{
    EXPECT_EQ(ViewTilesAcross, 19);
    EXPECT_EQ(ViewTilesDown, 29);
    EXPECT_FLOAT_EQ(ViewWidth, 800.0f);
    EXPECT_FLOAT_EQ(ViewHeight, 600.0f);
    // Half a tile is 30 across and 15 down, and the root of 900 + 225 is 33.541.
    EXPECT_NEAR(ViewTileHalfDiagonal, 33.541f, 1e-3f);
    EXPECT_FLOAT_EQ(ViewAnchor.z, -1.0f);
}

} // namespace
