#include "scene/PackedNodeSet.h"

#include <gtest/gtest.h>

#include <string>

#include "NodeFixture.h"
#include "scene/PackedNodeRepository.h"

namespace {
const std::string kFaces = "tests/scene/fixtures/packed/faces.xml";

class PackedNodeSetTest : public NodeFileTest {
protected:
    // Sets load through the application, which starts in SetUp.
    void SetUp() override
    {
        NodeFileTest::SetUp();
        faces = new PackedNodeSet(kFaces);
    }

    IntrusivePtr<PackedNodeSet> faces;
};

void ExpectSamePicture(const SceneNode& a, const SceneNode& b)
{
    EXPECT_EQ(a.GetQuad().width, b.GetQuad().width);
    EXPECT_EQ(a.GetQuad().textureX, b.GetQuad().textureX);
    EXPECT_EQ(a.GetQuad().hotSpotY, b.GetQuad().hotSpotY);
    EXPECT_EQ(a.GetTextureKey().Get() != nullptr, b.GetTextureKey().Get() != nullptr);
    EXPECT_TRUE(*a.GetTextureKey() == *b.GetTextureKey());
}
} // namespace

TEST_F(PackedNodeSetTest, EntriesCutTheTextureIntoNodes)
{
    EXPECT_EQ(faces->GetName(), kFaces);
    EXPECT_EQ(faces->GetWidth(), 64);
    EXPECT_EQ(faces->GetHeight(), 16);
    EXPECT_EQ(faces->GetCount(), 8);
    ASSERT_TRUE(faces->GetTexture());
    EXPECT_EQ(faces->GetTexture()->GetWidth(), 64);

    IntrusivePtr<SceneNode> first = faces->GetNode(0);
    ASSERT_TRUE(first);
    const QuadGeometry& quad = first->GetQuad();
    EXPECT_EQ(quad.width, 16.0f);
    EXPECT_EQ(quad.height, 16.0f);
    EXPECT_EQ(quad.textureX, 16.0f);
    EXPECT_EQ(quad.hotSpotX, 8.0f);
    EXPECT_EQ(quad.hotSpotY, 15.0f);
    EXPECT_EQ(first->GetScale().x, 1.0f);

    // Every request is a new node.
    IntrusivePtr<SceneNode> again = faces->GetNode(0);
    EXPECT_NE(again.Get(), first.Get());
    ExpectSamePicture(*first, *again);

    // Mirrored by the scale, never by the quad.
    IntrusivePtr<SceneNode> mirrored = faces->GetNode(7);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->GetScale().x, -1.0f);
    EXPECT_FALSE(mirrored->GetQuad().flipHorizontal);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(PackedNodeSetTest, IdentityEntriesReuseAnEarlierPicture)
{
    IntrusivePtr<SceneNode> base = faces->GetNode(0);
    IntrusivePtr<SceneNode> same = faces->GetNode(1);
    IntrusivePtr<SceneNode> flipped = faces->GetNode(2);
    ASSERT_TRUE(base && same && flipped);
    ExpectSamePicture(*base, *same);
    EXPECT_EQ(same->GetScale().x, 1.0f);
    ExpectSamePicture(*base, *flipped);
    EXPECT_EQ(flipped->GetScale().x, -1.0f);
    EXPECT_EQ(flipped->GetScale().y, 1.0f);

    // An identity at or after its own index is no identity: the entry's own picture.
    IntrusivePtr<SceneNode> own = faces->GetNode(3);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetQuad().width, 8.0f);
    EXPECT_EQ(own->GetQuad().textureY, 8.0f);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(PackedNodeSetTest, IgnoredEntriesLeaveTheirSlotsEmptyWithoutALogLine)
{
    EXPECT_FALSE(faces->GetNode(4)); // never filled
    EXPECT_FALSE(faces->GetNode(5)); // its identity slot is empty
    EXPECT_FALSE(faces->GetNode(6)); // no width
    EXPECT_TRUE(log.Messages().empty());

    EXPECT_FALSE(faces->GetNode(8)); // beyond the count
    EXPECT_FALSE(faces->GetNode(-1));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PackedNodeSet \"" + kFaces + "\": invalid node index: 8"));
    EXPECT_TRUE(log.Has(LogLevel::Warning, "PackedNodeSet \"" + kFaces + "\": invalid node index: -1"));
}

TEST_F(PackedNodeSetTest, ElementsApplyInDocumentOrder)
{
    IntrusivePtr<PackedNodeSet> set = new PackedNodeSet("tests/scene/fixtures/packed/order.xml");
    EXPECT_EQ(set->GetCount(), 3); // cut to 2, then grown to 3
    EXPECT_FALSE(set->GetNode(0));  // read before the texture
    EXPECT_TRUE(set->GetNode(1));
    EXPECT_FALSE(set->GetNode(2));  // a new slot
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(PackedNodeSetTest, AMissingOrInvalidFileGivesAnEmptySet)
{
    IntrusivePtr<PackedNodeSet> missing = new PackedNodeSet("tests/scene/fixtures/packed/missing.xml");
    EXPECT_EQ(missing->GetCount(), 0);
    EXPECT_FALSE(missing->GetTexture());

    IntrusivePtr<PackedNodeSet> invalid = new PackedNodeSet("tests/scene/fixtures/packed/invalid.xml");
    EXPECT_EQ(invalid->GetCount(), 0);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Invalid PackedNodeSet"));
    EXPECT_FALSE(invalid->Load(nullptr));
}

// A figure's part whose sheet is missing draws nothing: each of its
// pictures names the sheet, so that its log line says which and a check of
// the picture can read that it is missing.
TEST_F(PackedNodeSetTest, TheNodesOfASheetThatCannotBeReadNameIt)
{
    IntrusivePtr<PackedNodeSet> set = new PackedNodeSet("tests/scene/fixtures/nosheet.xml");
    ASSERT_EQ(set->GetCount(), 2);
    for (int32_t index : {0, 1}) {
        ASSERT_TRUE(set->GetNode(index)) << index;
        EXPECT_EQ(set->GetNode(index)->GetTextureName(), "/texture/face/nosuch.png") << index;
    }
    EXPECT_TRUE(log.Has(LogLevel::Error, "Texture not found: /texture/face/nosuch.png"));
    EXPECT_FALSE(log.Has(LogLevel::Error, "Texture not found: "));
    // A sheet that is read keeps its copy, unnamed.
    EXPECT_EQ(faces->GetNode(0)->GetTextureName(), "");
}

TEST_F(PackedNodeSetTest, TheRepositoryLoadsEachPathOnce)
{
    IntrusivePtr<PackedNodeRepository> repository = new PackedNodeRepository("");
    IntrusivePtr<PackedNodeSet> set = repository->GetSet(kFaces, 0);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetCount(), 8);
    EXPECT_EQ(repository->GetSet("TESTS\\scene\\fixtures\\packed\\Faces.xml", 0).Get(), set.Get());
    EXPECT_FALSE(repository->LoadEntry(""));
    EXPECT_FALSE(repository->GetSet("", 0));

    // A missing file is kept as an empty set.
    IntrusivePtr<PackedNodeSet> missing = repository->GetSet("tests/scene/fixtures/packed/missing.xml", 0);
    ASSERT_TRUE(missing);
    EXPECT_EQ(repository->GetSet("tests/scene/fixtures/packed/missing.xml", 0).Get(), missing.Get());
}

TEST_F(PackedNodeSetTest, ABalanceColoursACopyOfTheSet)
{
    IntrusivePtr<PackedNodeRepository> repository = new PackedNodeRepository("");
    IntrusivePtr<PackedNodeSet> plain = repository->GetSet(kFaces, 0);
    IntrusivePtr<PackedNodeSet> blue = repository->GetSet(kFaces, 0x0000FF);
    ASSERT_TRUE(plain && blue);
    EXPECT_NE(plain.Get(), blue.Get());
    EXPECT_EQ(repository->GetSet(kFaces, 0x0000FF).Get(), blue.Get());
    EXPECT_EQ(blue->GetCount(), plain->GetCount());

    plain->GetTexture()->BeginDraw(0, 0, 0, 0);
    blue->GetTexture()->BeginDraw(0, 0, 0, 0);
    for (int32_t x = 0; x < 64; x += 7) {
        const uint32_t original = plain->GetTexture()->GetPixel(x, 3);
        EXPECT_EQ(blue->GetTexture()->GetPixel(x, 3), original | 0xFF) << x;
    }
    plain->GetTexture()->EndDraw();
    blue->GetTexture()->EndDraw();
    // The set of the file itself is untouched, and its nodes show it.
    EXPECT_TRUE(*plain->GetNode(0)->GetTextureKey() == TextureKey(plain->GetTexture()));
}

TEST_F(PackedNodeSetTest, ARepositoryOfAFolderLoadsEverySetBelowIt)
{
    IntrusivePtr<PackedNodeRepository> repository = new PackedNodeRepository("tests/scene/fixtures/packed");
    EXPECT_TRUE(log.Has(LogLevel::Hint, "PackedNodeRepository: packed node loaded: 3"));
    log.Clear();
    EXPECT_EQ(repository->GetSet(kFaces, 0)->GetCount(), 8);
    EXPECT_TRUE(log.Messages().empty()); // not read again
}
