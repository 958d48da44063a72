#include <gtest/gtest.h>

#include <string>

#include "client/MapFixtures.h"
#include "client/items/NameTables.h"
#include "client/items/StuffFixtures.h"
#include "client/items/StuffRepository.h"
#include "client/levelgen/MapPrototypeRepository.h"
#include "client/units/FaceFixtures.h"
#include "client/units/UnitFaceRepository.h"

namespace {

// The data repositories live as long as the process and keep whatever
// folder a test pointed them at. Every test of this program starts with
// them on the program's own folders, as it would in a process of its own,
// so no test meets the fixtures an earlier one chose. A repository on its
// own folder keeps what it has loaded; one not made yet stays unmade.
template <class Repository>
void PutBack(const std::string& folder)
{
    if (Repository::Exists() && Repository::Instance()->GetFolder() != folder)
        Repository::Instance()->SetFolder(folder);
}

class OwnDataFolders : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        PutBack<StuffRepository>(PrototypeFolder);
        PutBack<UnitFaceRepository>(FaceElementFolder);
        PutBack<MapPrototypeRepository>(PrototypeFolder);
    }
};

// Joins the program's listeners before main runs the tests; GoogleTest
// owns and deletes it.
[[maybe_unused]] const bool g_joined = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new OwnDataFolders());
    return true;
}();

TEST(OwnDataFolders, ATestStartsWithEveryRepositoryOnTheProgramsOwnFolder)
{
    UseStuffFixture("main");
    UseFaceFixtures();
    UseMapFixtures();
    OwnDataFolders().OnTestStart(*testing::UnitTest::GetInstance()->current_test_info());
    EXPECT_EQ(StuffRepository::Instance()->GetFolder(), PrototypeFolder);
    EXPECT_EQ(UnitFaceRepository::Instance()->GetFolder(), FaceElementFolder);
    EXPECT_EQ(MapPrototypeRepository::Instance()->GetFolder(), PrototypeFolder);
}

TEST(OwnDataFolders, ARepositoryOnItsOwnFolderKeepsWhatItLoaded)
{
    StuffRepository& stuff = *StuffRepository::Instance();
    stuff.SetFolder(PrototypeFolder);
    const StuffRepository::PerkList* perks = stuff.LoadPerkList(ClanPerks);
    ASSERT_TRUE(perks != nullptr);
    ASSERT_FALSE(perks->empty()) << "the sample clan perks";
    const IntrusivePtr<Perk> first = perks->front();
    OwnDataFolders().OnTestStart(*testing::UnitTest::GetInstance()->current_test_info());
    ASSERT_TRUE(stuff.GetPerkList(ClanPerks) != nullptr);
    ASSERT_FALSE(stuff.GetPerkList(ClanPerks)->empty()) << "not read again";
    EXPECT_EQ(stuff.GetPerkList(ClanPerks)->front(), first);
}

} // namespace
