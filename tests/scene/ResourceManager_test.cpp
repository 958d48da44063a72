#include "scene/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/NullGraphicsScope.h"
#include "support/TestImages.h"

namespace {
class ResourceManagerTest : public testing::Test {
protected:
    NullGraphicsScope graphics;
    ResourceManager cache;
};
} // namespace

TEST_F(ResourceManagerTest, SameNameLoadsOnce)
{
    std::string path = WritePatternPng("once.png", 4, 4);
    TextureHandle first = cache.GetTexture(path);
    ASSERT_NE(first, 0u);
    std::filesystem::remove(path); // a second load would fail now
    EXPECT_EQ(cache.GetTexture(path), first);
}

TEST_F(ResourceManagerTest, NamesDifferingInCaseAreTwoTextures)
{
    std::string lower = WritePatternPng("case.png", 4, 4);
    std::string upper = WritePatternPng("CASE.png", 4, 4);
    TextureHandle a = cache.GetTexture(lower);
    TextureHandle b = cache.GetTexture(upper);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
}

TEST_F(ResourceManagerTest, FailedLoadIsTriedAgain)
{
    std::string path = TempFile("later.png");
    std::filesystem::remove(path); // left by an earlier run
    EXPECT_EQ(cache.GetTexture(path), 0u);
    WritePatternPng("later.png", 2, 2);
    EXPECT_NE(cache.GetTexture(path), 0u);
}

TEST_F(ResourceManagerTest, PurgeFreesAndKnownNamesLoadAgain)
{
    std::string path = WritePatternPng("purged.png", 8, 4);
    TextureHandle before = cache.GetTexture(path);
    cache.Purge();
    EXPECT_EQ(graphics->GetTextureWidth(before, false), 0) << "freed on the device";
    TextureHandle after = cache.GetTexture(path);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_EQ(graphics->GetTextureWidth(after, true), 8);
    EXPECT_EQ(cache.GetTexture(path), after);
}

TEST_F(ResourceManagerTest, DestructionFreesEveryTexture)
{
    TextureHandle texture = 0;
    {
        ResourceManager local;
        texture = local.GetTexture(WritePatternPng("local.png", 2, 2));
        ASSERT_NE(graphics->GetTextureWidth(texture, false), 0);
    }
    EXPECT_EQ(graphics->GetTextureWidth(texture, false), 0);
}
