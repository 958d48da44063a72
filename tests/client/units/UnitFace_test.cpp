/*
 * Checks the data behind a unit's face: the repository that loads face elements from a folder and
 * looks them up, the face record with its base, overlay and expiry for each slot, and the team
 * that holds such faces. Tests that look up elements switch the shared repository to a fixture
 * folder first. Tests of the byte format compare with bytes put together by hand through
 * PeerWriter, so reading and writing are checked against something other than each other.
 */
#include "client/units/UnitFace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "FaceFixtures.h"
#include "client/units/GameTeam.h"
#include "core/util/file/MemoryFile.h"
#include "peer/PeerPayload.h"
#include "support/LogCapture.h"

namespace {

// One day in ticks of 100 ns: 24 * 60 * 60 seconds times 10,000,000. Expiry times and the
// lifetimes added to them are in this unit.
const int64_t kDay = 864000000000LL;

bool SameFace(const UnitFace& a, const UnitFace& b)
{
    return std::equal(std::begin(a.base), std::end(a.base), std::begin(b.base)) &&
           std::equal(std::begin(a.overlay), std::end(a.overlay), std::begin(b.overlay)) &&
           std::equal(std::begin(a.expiry), std::end(a.expiry), std::begin(b.expiry));
}

// Writing leaves the file position at the end, so it is moved back to the start; without that a
// Read would find no bytes.
IntrusivePtr<MemoryFile> Payload(const PeerBytes& bytes)
{
    IntrusivePtr<MemoryFile> file = new MemoryFile();
    file->Write(bytes.data(), long(bytes.size()));
    file->Seek(0, BaseFile::SeekBegin);
    return file;
}

// Copies from the start of the buffer, so the file position after writing does not matter.
PeerBytes WrittenBytes(MemoryFile& file)
{
    return PeerBytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

// A face whose every field differs from the others, written as the server
// writes it: slot s has base 1000 + s, overlay -(s + 1) and expiry
// s * 2^40 + 7.
PeerBytes ServerFace()
{
    // The three arrays follow one another whole, not slot by slot. The casts choose the width on
    // the wire, 4 bytes for base and overlay and 8 for expiry. With 13 slots that makes 52 + 52 +
    // 104 = 208 bytes.
    PeerWriter writer;
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
        writer.Int(int32_t(1000 + slot));
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
        writer.Int(int32_t(-(slot + 1)));
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
        writer.Int(int64_t(slot) * (int64_t(1) << 40) + 7);
    return writer.Get();
}

size_t CountStartingWith(const LogCapture& log, const std::string& prefix)
{
    const std::vector<std::string> messages = log.Messages();
    // Searching backwards from position 0 can only match at the very start of a message, so the
    // prefix further inside one is not counted.
    return size_t(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST(UnitFaceRepository, LoadsEveryFileWithItsWarnings)
{
    LogCapture log;
    UnitFaceRepository& repository = UseFaceFixtures();
    repository.Preload();
    // Id 5 comes twice and counts twice; the later file wins.
    EXPECT_TRUE(log.Has(LogLevel::Hint, "UnitFaceRepository: element loaded: 16"));
    // One less than the 16 in the log: the message counts elements as they are read, the
    // repository holds one for each id.
    EXPECT_EQ(repository.GetElementCount(), 15u);
    ASSERT_TRUE(repository.Find(5));
    EXPECT_EQ(repository.Find(5)->GetCategory(), 2);
    EXPECT_EQ(repository.Find(5)->GetColor(), 2) << "258 keeps its low 8 bits";
    EXPECT_TRUE(repository.Find(40)) << "sub-folders are read";
    EXPECT_FALSE(repository.Find(31)) << "another root is skipped";
    EXPECT_FALSE(repository.Find(99)) << "other children of a group are skipped";

    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "UnitFaceRepository: invalid face element in file: " + FaceFixtureFolder + "/10-group.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Empty UnitFaceElement file: " + FaceFixtureFolder + "/60-empty.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid or empty UnitFaceElement found"));
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "UnitFaceRepository: invalid face element: " + FaceFixtureFolder + "/80-bare.xml"));
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("70-other-root"), std::string::npos) << message;

    // With the log emptied, a second load would show up again as messages, the hint about the
    // number of elements among them.
    log.Clear();
    repository.Preload();
    EXPECT_TRUE(log.Messages().empty()) << "nothing is loaded twice";
}

TEST(UnitFaceRepository, ElementsKeepTheirFields)
{
    UnitFaceRepository& repository = UseFaceFixtures();
    IntrusivePtr<UnitFaceElement> body = repository.Find(4);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetForGender(), 2);
    EXPECT_EQ(body->GetCategory(), 0);
    EXPECT_EQ(body->GetAnalogId(), 3);
    EXPECT_EQ(body->GetLifetime(), 0);
    EXPECT_FALSE(body->IsRemover());

    IntrusivePtr<UnitFaceElement> plain = repository.Find(28);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetCategory(), -1) << "no category given";
    EXPECT_EQ(plain->GetGroup(), 0);
    EXPECT_TRUE(plain->GetParts().empty());

    IntrusivePtr<UnitFaceElement> remover = repository.Find(25);
    ASSERT_TRUE(remover);
    EXPECT_TRUE(remover->IsRemover());
    EXPECT_EQ(remover->GetLifetime(), 7);
}

// The figure has 27 layers: a part of any other type could never be drawn.
TEST(UnitFaceRepository, PartsOutsideTheFigureLayersAreDropped)
{
    LogCapture log;
    // The capture has to exist before this line, because the warnings about dropped parts come
    // while the files are being loaded, not when the parts are read. Types 0 and 26 are the two
    // ends of the allowed range, and a part with an empty visual is kept.
    IntrusivePtr<UnitFaceElement> hat = UseFaceFixtures().Find(30);
    ASSERT_TRUE(hat);
    ASSERT_EQ(hat->GetParts().size(), 2u);
    EXPECT_EQ(hat->GetParts()[0].type, 0);
    EXPECT_EQ(hat->GetParts()[0].visual, "/object/face/hat.xml");
    EXPECT_EQ(hat->GetParts()[1].type, 26);
    EXPECT_EQ(hat->GetParts()[1].visual, "");
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid Face element: type \"-1\", visual \"minus\""));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid Face element: type \"27\", visual \"beyond\""));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid Face element: type \"\", visual \"untyped\""));
    EXPECT_EQ(CountStartingWith(log, "Invalid Face element: "), 3u);
}

TEST(UnitFaceRepository, LookupsByGroupColourCategoryAndGender)
{
    UnitFaceRepository& repository = UseFaceFixtures();
    struct Case {
        int32_t group;
        int32_t color;
        int32_t expected; // 0: none
    };
    // Group 7 with colour 0 finds element 20, although CollectColors below reports only colours 1
    // and 2 among its kin, so a 0 does not ask for a colour of that number. Group 8 and colour 9
    // exist in no matching element and find nothing.
    const Case cases[] = {{0, 0, 3}, {7, 0, 20}, {7, 2, 21}, {0, 3, 22}, {7, 4, 23}, {8, 1, 0}, {7, 9, 0}};
    for (const Case& c : cases) {
        IntrusivePtr<UnitFaceElement> found = repository.FindByGroupColor(c.group, c.color);
        EXPECT_EQ(found ? found->GetId() : 0, c.expected) << c.group << "/" << c.color;
    }

    // The arguments are category, gender (1 male, 2 female) and whether permanent elements are
    // wanted; false lists the ones with a lifetime. Elements 25 and 29 appear for both genders.
    EXPECT_EQ(repository.GetElements(6, 1, true), std::vector<int32_t>({20, 21}));
    EXPECT_EQ(repository.GetElements(6, 1, false), std::vector<int32_t>({24, 25, 27, 29}));
    EXPECT_EQ(repository.GetElements(6, 2, true), std::vector<int32_t>({22}));
    EXPECT_EQ(repository.GetElements(6, 2, false), std::vector<int32_t>({25, 29}));
    EXPECT_TRUE(repository.GetElements(1, 1, true).empty());

    // The 9 is put in beforehand to show that the colours are added to what the caller already
    // has. Neither 24 nor the unknown 999 adds a colour.
    std::set<int32_t> colors = {9};
    repository.CollectColors(20, colors);
    EXPECT_EQ(colors, std::set<int32_t>({1, 2, 9})) << "same category, gender and group; the set is not cleared";
    std::set<int32_t> none;
    repository.CollectColors(24, none);
    repository.CollectColors(999, none);
    EXPECT_TRUE(none.empty());
}

TEST(UnitFaceRepository, AnEmptyFolderLoadsAgainOnEachLookup)
{
    LogCapture log;
    UnitFaceRepository& repository = UseFaceFolder("tests/client/fixtures/faces/no-such-folder");
    // A repository that holds no elements does not count as loaded, so both lookups read the
    // folder again and the hint appears twice. Once there are elements, a further Preload stays
    // silent, as the first test shows.
    EXPECT_FALSE(repository.Find(3));
    EXPECT_FALSE(repository.FindByGroupColor(0, 0));
    EXPECT_EQ(log.Count(LogLevel::Hint, "UnitFaceRepository: element loaded: 0"), 2u);
}

TEST(UnitFace, SlotElementFallsBackToTheBase)
{
    UseFaceFixtures();
    struct Case {
        int32_t slot;
        int32_t overlay;
        int32_t expected;
    };
    // Slot 6 holds base 21 under each overlay.
    const Case cases[] = {
        {6, 0, 21},   // no overlay
        {6, 24, 24},  // a known timed element
        {6, 25, 21},  // a remover
        {6, 999, 21}, // an element the repository does not know
        {-1, 24, 0},  // no such slot
        {13, 24, 0},
    };
    // The overlay counts only if it names a known element that is not a remover; otherwise the
    // base shows through. A slot below 0 or past the last gives 0 before any array is read.
    for (const Case& c : cases) {
        UnitFace face;
        face.base[6] = 21;
        face.overlay[6] = c.overlay;
        EXPECT_EQ(face.GetSlotElement(c.slot), c.expected) << c.slot << "/" << c.overlay;
    }
}

TEST(UnitFace, PutElementFillsTheSlotOfItsCategory)
{
    UseFaceFixtures();
    UnitFace face;
    face.base[6] = 20;
    face.overlay[6] = 24;
    face.expiry[6] = 11;

    // Each case works on its own copy, so the values set above stay the common starting point. A
    // timed element replaces overlay and expiry and leaves the base: 0 + 30 * 864000000000 =
    // 25920000000000.
    UnitFace timed = face;
    EXPECT_TRUE(timed.PutElement(24, 0));
    EXPECT_EQ(timed.overlay[6], 24);
    EXPECT_EQ(timed.expiry[6], 25920000000000LL) << "30 days in 100-ns ticks";
    EXPECT_EQ(timed.base[6], 20);

    UnitFace remover = face;
    // A remover is stored like any timed element, its own id in the overlay, and runs out after
    // its 7 days. Until then GetSlotElement shows the base.
    EXPECT_TRUE(remover.PutElement(25, 1000));
    EXPECT_EQ(remover.overlay[6], 25);
    EXPECT_EQ(remover.expiry[6], 1000 + 7 * kDay);

    UnitFace permanent = face;
    // A permanent element goes into the base only. The running overlay and its expiry stay, so the
    // new element is not seen until the overlay is gone.
    EXPECT_TRUE(permanent.PutElement(21, 5));
    EXPECT_EQ(permanent.base[6], 21);
    EXPECT_EQ(permanent.overlay[6], 24);
    EXPECT_EQ(permanent.expiry[6], 11);

    UnitFace far = face;
    EXPECT_TRUE(far.PutElement(29, kDay));
    EXPECT_EQ(far.expiry[6], std::numeric_limits<int64_t>::max()) << "a lifetime beyond the clock's range saturates";

    // Id 0, an unknown id, and elements whose category is no slot.
    for (int32_t id : {0, 999, 26, 28}) {
        // The refusal must come before the first write: a face changed halfway would fail the
        // comparison even though the call returned false.
        UnitFace refused = face;
        EXPECT_FALSE(refused.PutElement(id, 0)) << id;
        EXPECT_TRUE(SameFace(refused, face)) << id;
    }
}

TEST(UnitFace, UsesElementInEitherLayer)
{
    UnitFace face;
    face.base[3] = 7;
    face.overlay[12] = 9;
    EXPECT_TRUE(face.UsesElement(7));
    EXPECT_TRUE(face.UsesElement(9));
    EXPECT_FALSE(face.UsesElement(8));
    // Most slots of this face hold 0, so a plain search would find it; 0 means an empty slot and
    // is refused as an id.
    EXPECT_FALSE(face.UsesElement(0)) << "empty slots hold 0";
}

TEST(UnitFace, ReadsFieldByFieldAndWritesTheSameBytes)
{
    const PeerBytes wire = ServerFace();
    ASSERT_EQ(wire.size(), size_t(UnitFace::WireSize));
    IntrusivePtr<MemoryFile> payload = Payload(wire);
    UnitFace face;
    ASSERT_TRUE(face.Read(*payload));
    for (int32_t slot = 0; slot < FaceSlotCount; ++slot) {
        EXPECT_EQ(face.base[slot], 1000 + slot);
        EXPECT_EQ(face.overlay[slot], -(slot + 1));
        // From slot 1 on the value does not fit in 32 bits, so an expiry read too narrowly would
        // differ here.
        EXPECT_EQ(face.expiry[slot], int64_t(slot) * (int64_t(1) << 40) + 7);
    }
    MemoryFile written;
    face.Write(written);
    EXPECT_EQ(WrittenBytes(written), wire);
}

TEST(UnitFace, AFaceCutShortIsNotTaken)
{
    PeerBytes wire = ServerFace();
    // The cuts fall one byte short of the end of the bases (52), exactly between overlays and
    // expiries, and one byte short of the whole 208, besides no bytes at all. Read must leave the
    // face as it was in all of them, including the 42 put into the first slot.
    for (size_t cut : {size_t(0), size_t(51), size_t(104), size_t(207)}) {
        IntrusivePtr<MemoryFile> payload = Payload(PeerBytes(wire.begin(), wire.begin() + long(cut)));
        UnitFace face;
        face.base[0] = 42;
        const UnitFace before = face;
        EXPECT_FALSE(face.Read(*payload)) << cut;
        EXPECT_TRUE(SameFace(face, before)) << cut;
    }
}

TEST(GameTeam, WritesTheTeamNameThenEachUnit)
{
    GameTeam team;
    team.name = "Ravens";
    const char* const names[] = {"Ash", "Bo", "Cy"};
    // Each unit gets a base in a slot of its own and an expiry in the last slot, so units written
    // in the wrong order or arrays swapped would change the bytes.
    for (int32_t unit = 0; unit < GameTeam::UnitCount; ++unit) {
        team.unitNames[unit] = names[unit];
        team.faces[unit].base[unit] = 100 + unit;
        team.faces[unit].expiry[12] = unit;
    }
    MemoryFile written;
    team.Write(written);

    PeerWriter expected;
    expected.String("Ravens");
    for (int32_t unit = 0; unit < GameTeam::UnitCount; ++unit) {
        expected.String(names[unit]);
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            expected.Int(int32_t(slot == unit ? 100 + unit : 0));
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            expected.Int(int32_t(0));
        for (int32_t slot = 0; slot < FaceSlotCount; ++slot)
            expected.Int(int64_t(slot == 12 ? unit : 0));
    }
    EXPECT_EQ(WrittenBytes(written), expected.Get());
}

TEST(GameTeam, ValidateUnitFaceKeepsOnlyPermanentElementsOfTheGender)
{
    UseFaceFixtures();
    GameTeam team;
    UnitFace& face = team.faces[1];
    face.base[0] = 4;   // the female body
    face.base[1] = 77;  // no permanent element stands in slot 1 any more
    face.base[6] = 21;  // allowed
    face.base[5] = 0;   // gets the lowest allowed
    face.overlay[6] = 24;
    face.expiry[6] = 5;
    // The second argument asks for male elements. Base 21 stays although 20 is also allowed and
    // lower: a permitted choice is not replaced. Slot 5 was empty and gets 23, and slot 1 has
    // nothing to offer and falls to 0.
    EXPECT_TRUE(team.ValidateUnitFace(1, true));
    EXPECT_EQ(face.base[0], 3);
    EXPECT_EQ(face.base[1], 0);
    EXPECT_EQ(face.base[6], 21);
    EXPECT_EQ(face.base[5], 23);
    EXPECT_EQ(face.base[2], 5) << "an element for both genders";
    EXPECT_EQ(face.overlay[6], 24) << "timed elements stay";
    EXPECT_EQ(face.expiry[6], 5);

    // Works on the face the first call left behind. Now 21 is not allowed and gives way to 22, the
    // only permanent female element of its slot.
    EXPECT_TRUE(team.ValidateUnitFace(1, false));
    EXPECT_EQ(face.base[0], 4);
    EXPECT_EQ(face.base[6], 22);
    EXPECT_EQ(face.base[5], 0) << "no permanent female element for slot 5";

    LogCapture log;
    // The whole team is copied, since a bad index must leave the other units' faces untouched too.
    // With three units, 3 is the first index past the end.
    const GameTeam before = team;
    EXPECT_FALSE(team.ValidateUnitFace(3, true));
    EXPECT_FALSE(team.ValidateUnitFace(-1, true));
    for (int32_t unit = 0; unit < GameTeam::UnitCount; ++unit)
        EXPECT_TRUE(SameFace(team.faces[unit], before.faces[unit]));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GameTeam: invalid unit index: 3"));
}
