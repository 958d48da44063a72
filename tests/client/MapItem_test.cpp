/*
 * Builds map items from fixture prototypes, changes their state and reads back the cell codes, the
 * hint key and the warnings. SetState either changes state and codes together or refuses and
 * leaves both alone. The record tests take another path: bytes laid out by hand go through Read,
 * and whole records are compared with Equals. A LogCapture has to exist before the call whose
 * warning it is to catch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MapFixtures.h"
#include "client/levelgen/MapItem.h"
#include "client/levelgen/MapItemRecord.h"
#include "core/Log.h"
#include "core/util/file/MemoryFile.h"
#include "core/util/xml/XMLLoader.h"
#include "support/LogCapture.h"

namespace {

// Flattens the codes row by row, x running fastest, so a one-row object such as the 3 by 1
// "gapped" reads left to right.
std::vector<int32_t> Codes(const MapItem& item)
{
    std::vector<int32_t> codes;
    const Matrix& matrix = item.GetCellCodes();
    for (int32_t y = 0; y < matrix.GetHeight(); ++y) {
        for (int32_t x = 0; x < matrix.GetWidth(); ++x) {
            codes.push_back(matrix.At(x, y));
        }
    }
    return codes;
}

TEST(MapItem, ADoorHasTwoStates)
{
    MapItem door(Point16(3, 4), FixtureObject("door"));
    EXPECT_EQ(door.GetState(), 0);
    EXPECT_EQ(Codes(door), (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(door.SetState(1));
    // The frame has one state and keeps blocking.
    EXPECT_EQ(Codes(door), (std::vector<int32_t>{0, 3}));

    LogCapture log;
    EXPECT_FALSE(door.SetState(2));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid MapItemState: 2"));
    EXPECT_EQ(door.GetState(), 1);
    EXPECT_EQ(Codes(door), (std::vector<int32_t>{0, 3}));
}

TEST(MapItem, AnElementWithoutTheStateKeepsItsLast)
{
    MapItem door(Point16(0, 0), FixtureObject("door"));
    door.SetState(1);
    // The capture starts after the first change, so the warning comes from the repeated call. Then
    // old and new state are both 1, which the frame lacks, and it falls back to state 0 with code
    // 3.
    LogCapture log;
    // Neither the new state nor the old one exists for the frame.
    EXPECT_TRUE(door.SetState(1));
    EXPECT_EQ(Codes(door), (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid MapItemState: 1 for an element of door, using state 0"));
}

TEST(MapItem, AnObjectOfUnknownKindHasNoState)
{
    // Construction itself tries state 0 and logs the refusal, so the capture has to come before
    // the item.
    LogCapture log;
    IntrusivePtr<MapObjectProto> oddity = FixtureObject("oddity");
    MapItem item(Point16(1, 1), oddity);
    EXPECT_EQ(item.GetState(), -1);
    EXPECT_EQ(Codes(item), (std::vector<int32_t>{0}));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid MapItemState: 0"));
    MapItem none(Point16(1, 1), nullptr);
    EXPECT_EQ(none.GetType(), -1);
    EXPECT_EQ(none.GetCellCodes().GetWidth(), 0);
}

TEST(MapItem, StrongestElementWinsButMinusOneOverrides)
{
    MapItem gapped(Point16(0, 0), FixtureObject("gapped"));
    // Cells 0 and 1 read 0 in both states; the cell at x = 2 goes from 1 to 3.
    EXPECT_EQ(Codes(gapped), (std::vector<int32_t>{0, 0, 1}));
    gapped.SetState(2);
    EXPECT_EQ(Codes(gapped), (std::vector<int32_t>{0, 0, 3}));
    MapItem marker(Point16(0, 0), FixtureObject("marker"));
    EXPECT_EQ(Codes(marker), (std::vector<int32_t>{-1}));
}

// Packed little-endian bytes of a record as the server sends it.
IntrusivePtr<MemoryFile> Wire(std::initializer_list<uint8_t> bytes)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    const std::vector<uint8_t> data(bytes);
    file->Write(data.data(), long(data.size()));
    // Writing leaves the position at the end; without the rewind Read would find no bytes.
    file->Seek(0, BaseFile::SeekBegin);
    return file;
}

TEST(MapItem, StateHintKeysFollowTheKindAndTheState)
{
    struct Case {
        const char* object;
        int8_t state;
        const char* key;
    };
    const Case cases[] = {
        {"door", 0, "hint.door_closed"},
        {"door", 1, "hint.door_opened"},
        {"chest", 0, ""},
        {"chest", 1, "hint.container_closed"},
        {"chest", 2, "hint.container_opened"},
        {"bag", 0, ""},
        {"bag", 1, "hint.temp_container"},
        {"bag", 2, "hint.temp_container"},
        {"crate", 0, ""},
    };
    for (const Case& c : cases) {
        MapItem item(Point16(1, 1), FixtureObject(c.object));
        ASSERT_TRUE(item.SetState(c.state)) << c.object;
        EXPECT_EQ(item.GetStateHintKey(), c.key) << c.object << " in state " << int(c.state);
    }
}

TEST(MapItem, TheSampleLanguagesHaveEveryStateHint)
{
    std::vector<std::string> keys;
    for (const char* object : {"door", "chest", "bag"}) {
        for (int8_t state = 0; state < 3; ++state) {
            MapItem item(Point16(1, 1), FixtureObject(object));
            // A refused state must be skipped: state 2 would leave the door in state 0 and count
            // its closed hint a second time.
            if (item.SetState(state) && !item.GetStateHintKey().empty())
                keys.push_back(item.GetStateHintKey());
        }
    }
    // Nine tries leave six keys, two from each object, and the bag's two are the same key. The
    // count also keeps the checks below from passing on an empty list.
    ASSERT_EQ(keys.size(), 6u);
    for (const char* language : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        IntrusivePtr<XMLElement> tree = XMLLoader(language).Execute(true, false, 0);
        ASSERT_NE(tree, nullptr) << language;
        for (const std::string& key : keys) {
            IntrusivePtr<XMLElement> text = tree->GetByPath("hierarchy." + key);
            EXPECT_TRUE(text != nullptr && !text->GetText().empty()) << language << ": " << key;
        }
    }
}

TEST(MapItemRecord, ReadsTheFieldsOfItsKind)
{
    // Kind 3, state 1, cell (258, -2), id 0x0000000100000005, team 2,
    // radius 6.5 (0x40D00000), view value 3, threshold 4, extra -1.
    IntrusivePtr<MemoryFile> unit = Wire({0x03, 0x01, 0x02, 0x01, 0xFE, 0xFF, 0x05, 0, 0, 0, 0x01, 0, 0, 0, 0x02,
                                          0x00, 0x00, 0xD0, 0x40, 0x03, 0x04, 0xFF});
    MapItemRecord record(0, 0, Point16(), 0, 0);
    EXPECT_TRUE(record.Read(*unit));
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.cell, Point16(258, -2));
    EXPECT_EQ(record.id, 0x0000000100000005LL);
    EXPECT_EQ(record.team, 2);
    EXPECT_FLOAT_EQ(record.radius, 6.5f);
    EXPECT_EQ(record.viewValue, 3);
    EXPECT_EQ(record.visibilityThreshold, 4);
    EXPECT_EQ(record.extra, -1);
    // All 22 bytes are used: 1 for the kind, 1 state, 4 cell, 8 id, 1 team, 4 radius, then one
    // each for view value, threshold and extra.
    EXPECT_TRUE(unit->IsEOF());

    // A door: state 255 (removed), its id, nothing more.
    IntrusivePtr<MemoryFile> door = Wire({0x01, 0xFF, 0x04, 0x00, 0x05, 0x00, 0x09, 0, 0, 0, 0, 0, 0, 0, 0x77});
    MapItemRecord doorRecord(0, 0, Point16(), 0, 0);
    EXPECT_TRUE(doorRecord.Read(*door));
    EXPECT_EQ(doorRecord.state, MapItemRecord::RemovedState);
    EXPECT_EQ(doorRecord.id, 9);
    EXPECT_EQ(doorRecord.viewValue, 1) << "not on the wire: the constructor's value";
    // 1 + 1 + 4 + 8 = 14, so the trailing 0x77 stays unread for whatever follows in the stream.
    EXPECT_EQ(door->GetPosition(), 14);

    // Kind 0 carries no id.
    IntrusivePtr<MemoryFile> plain = Wire({0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x55});
    MapItemRecord plainRecord(0, 0, Point16(), 7, 0);
    EXPECT_TRUE(plainRecord.Read(*plain));
    // A field that this kind does not carry stays as it was, here the 7 given to the constructor.
    EXPECT_EQ(plainRecord.id, 7);
    EXPECT_EQ(plain->GetPosition(), 6);
}

TEST(MapItemRecord, AShortRecordFails)
{
    LogCapture log;
    // Nine bytes end three bytes into the id, while kind 3 needs 22.
    IntrusivePtr<MemoryFile> cut = Wire({0x03, 0x01, 0x02, 0x01, 0xFE, 0xFF, 0x05, 0, 0});
    MapItemRecord record(0, 0, Point16(), 0, 0);
    EXPECT_FALSE(record.Read(*cut));
}

TEST(MapItemRecord, EqualityLooksAtCellStateRadiusAndExtra)
{
    const MapItemRecord base(3, 1, Point16(4, 5), 10, 0);
    // Five fields differ at once and the records still count as equal, so Equals cannot tell that
    // the kind, id or team has changed.
    MapItemRecord other = base;
    other.team = 9;
    other.viewValue = 7;
    other.visibilityThreshold = 2;
    other.kind = 4;
    other.id = 11;
    EXPECT_TRUE(base.Equals(other));
    MapItemRecord moved = base;
    moved.cell = Point16(4, 6);
    MapItemRecord turned = base;
    turned.state = 2;
    MapItemRecord wider = base;
    wider.radius = 0.5f;
    MapItemRecord marked = base;
    marked.extra = 1;
    // Each copy differs in one field, so each of the four is enough alone to break equality.
    for (const MapItemRecord* differs : {&moved, &turned, &wider, &marked}) {
        EXPECT_FALSE(base.Equals(*differs));
    }
}

} // namespace
