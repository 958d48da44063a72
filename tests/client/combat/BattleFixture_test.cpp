/*
 * Checks the battle fixture itself before the other combat tests build on it. The first test reads
 * the scenario back through the session and the level: units, chest, bag, door, trap, visible
 * cells and equipped stuff. The second calls a few effects and one request, then finds them in the
 * fixture's own lists of effects and sent messages.
 */
#include "client/combat/BattleFixture.h"

// The scenario world is what its description says, so that the tests built
// on it can trust its cells, relations and stuff.
TEST_F(BattleFixture, TheWorldStandsAsDescribed)
{
    const struct {
        int64_t unitId;
        Point16 cell;
        // Relation 0 is an own unit, 1 an ally and 2 an enemy.
        int32_t relation;
    } units[] = {{kOwnA, OwnACell(), 0}, {kOwnB, OwnBCell(), 0}, {kAlly, AllyCell(), 1}, {kEnemy, EnemyCell(), 2}};
    for (const auto& row : units) {
        SCOPED_TRACE(row.unitId);
        IntrusivePtr<CombatUnit> unit = session->GetUnits()->FindActiveUnitAt(row.cell);
        // An empty cell gives a null pointer here, so the test must stop before the lines that
        // dereference it.
        ASSERT_TRUE(unit);
        EXPECT_EQ(int64_t(unit->GetUnitId()), row.unitId);
        EXPECT_EQ(unit->GetRelation(), row.relation);
        EXPECT_TRUE(unit->GetMapNode());
    }
    EXPECT_EQ(game.GetLobbyData().FindUnitSlot(kOwnB), 1);

    EXPECT_EQ(level->FindItemAtCell(ChestCell(), 2, false), ChestItem());
    EXPECT_EQ(level->FindItemAtCell(BagCell(), 2, false), BagItem());
    EXPECT_EQ(level->FindItemAtCell(DoorCell(), 1, true), DoorItem());
    EXPECT_FALSE(session->IsCellFree(ChestCell()));
    EXPECT_TRUE(session->IsCellFree(Point16(5, 5)));
    ASSERT_EQ(session->GetMapObjects()->GetAtCellExceptTeam(TrapCell(), kOwnTeam).size(), 1u);

    ASSERT_TRUE(session->GetVisibleCells());
    EXPECT_NE(session->GetVisibleCells()->At(11, 11), 0);
    EXPECT_NE(session->GetVisibleCells()->At(0, 0), 0);

    // Give returns the new item's id; its last argument is the equipment slot that is read back
    // below.
    const int64_t rifle = Give(kOwnA, kRifle, 1, 1);
    Give(kOwnA, kRifleAmmo, 30);
    IntrusivePtr<StuffItem> weapon = UnitOf(kOwnA)->GetEquippedStuff(1);
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->GetId(), rifle);
    EXPECT_EQ(weapon->GetPrototypeId(), kRifle);
    EXPECT_TRUE(UnitOf(kOwnA)->GetContainer()->FindAmmoFor(weapon->GetPrototype()));
    for (uint16_t id : {kPistol, kShotgun, kGrenade, kKnife, kLauncher, kMedikit, kOptic, kMineTrap, kMineWeapon})
        EXPECT_TRUE(StuffRepository::Instance()->FindStuffPrototype(id)) << id;
}

// What the doors record and what the client sends can be read back.
TEST_F(BattleFixture, DoorsAndSendsAreRecorded)
{
    session->PlaySound("/sound/x.ogg");
    session->ShowPop(Point16(3, 4), StatusPop{"t", "x", "v", "/p.xml"}, 100);
    session->SetCursorKind(1);
    session->SetCursorNode("/object/cursor/move.xml");
    // Effects are kept in call order, and cursor kind 1 is recorded as "hand".
    EXPECT_EQ(session->effects, (std::vector<std::string>{"sound /sound/x.ogg", "pop 3,4 +100 t|x|v|/p.xml",
                                                          "cursor hand", "cursor /object/cursor/move.xml"}));
    EXPECT_EQ(session->LastCursor(), "/object/cursor/move.xml");

    ASSERT_TRUE(game.SendSwitchWeapon(kOwnA));
    ASSERT_EQ(SentIds(), (std::vector<int16_t>{218}));
    PeerReader reader(sent[0].payload);
    int64_t unitId = 0;
    ASSERT_TRUE(reader.Int(unitId));
    EXPECT_EQ(unitId, kOwnA);

    HoldCtrl(true);
    // Either sign of a held key counts, the key's own state or the modifier.
    EXPECT_TRUE(input.GetKeyboard()->GetKeyState(KEY_LCONTROL) || input.GetKeyboard()->GetModifier() != 0);
    HoldCtrl(false);
}
