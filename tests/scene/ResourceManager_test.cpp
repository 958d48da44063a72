/*
 * Checks the texture cache against a null graphics device, using small PNG files written by the
 * tests. GetTexture hands out a plain handle, while HoldTexture hands out a shared hold that tells
 * the cache the texture is in use. ReleaseUnheld is the periodic sweep: it frees a once-held
 * texture at the second sweep in a row that finds no holder. Purge frees regardless of holders,
 * and names load again afterwards.
 */
#include "scene/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/NullGraphicsScope.h"
#include "support/TestImages.h"

namespace {
class ResourceManagerTest : public testing::Test {
protected:
    // Declared before the cache, so it is destroyed after it: the cache still needs the device to
    // free its textures.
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
    // The failure must not be remembered under the name, or the file written next would never be
    // loaded.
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
    // A handle kept across a purge is stale; callers have to ask for the name again.
    EXPECT_NE(after, before);
    EXPECT_EQ(graphics->GetTextureWidth(after, true), 8);
    EXPECT_EQ(cache.GetTexture(path), after);
}

TEST_F(ResourceManagerTest, DestructionFreesEveryTexture)
{
    TextureHandle texture = 0;
    {
        // The inner scope ends the manager's life while the device is still there to be asked.
        ResourceManager local;
        texture = local.GetTexture(WritePatternPng("local.png", 2, 2));
        ASSERT_NE(graphics->GetTextureWidth(texture, false), 0);
    }
    EXPECT_EQ(graphics->GetTextureWidth(texture, false), 0);
}

TEST_F(ResourceManagerTest, AHeldTextureIsFreedAtTheSecondSweepWithoutAHolder)
{
    const std::string path = WritePatternPng("held.png", 4, 4);
    ResourceManager::Hold hold = cache.HoldTexture(path);
    ASSERT_TRUE(hold);
    const TextureHandle texture = hold->handle;
    EXPECT_EQ(cache.ReleaseUnheld(), 0);
    EXPECT_EQ(cache.ReleaseUnheld(), 0) << "held, whatever the sweeps";
    hold.reset();
    EXPECT_EQ(cache.ReleaseUnheld(), 0) << "a whole interval without a holder first";
    EXPECT_EQ(graphics->GetTextureWidth(texture, false), 4);
    EXPECT_EQ(cache.ReleaseUnheld(), 1);
    EXPECT_EQ(graphics->GetTextureWidth(texture, false), 0) << "freed on the device";
    EXPECT_EQ(cache.GetLoadedCount(), 0u);

    ResourceManager::Hold again = cache.HoldTexture(path);
    ASSERT_TRUE(again) << "loads again when asked for";
    EXPECT_NE(again->handle, texture);
}

TEST_F(ResourceManagerTest, HeldAgainBetweenSweepsItStaysLoaded)
{
    const std::string path = WritePatternPng("again.png", 4, 4);
    // The temporary hold ends with this statement, so the first sweep already finds no holder.
    const TextureHandle texture = cache.HoldTexture(path)->handle;
    EXPECT_EQ(cache.ReleaseUnheld(), 0);
    // Holding it again must clear the idle mark left by the first sweep, or the first sweep after
    // the reset would free it.
    ResourceManager::Hold hold = cache.HoldTexture(path);
    EXPECT_EQ(hold->handle, texture);
    EXPECT_EQ(cache.ReleaseUnheld(), 0);
    hold.reset();
    EXPECT_EQ(cache.ReleaseUnheld(), 0) << "the idle interval starts again";
    EXPECT_EQ(cache.ReleaseUnheld(), 1);
}

TEST_F(ResourceManagerTest, ATextureNoHolderAskedForStaysThroughSweeps)
{
    const TextureHandle preloaded = cache.GetTexture(WritePatternPng("preloaded.png", 2, 2));
    // Three sweeps are one more than a texture that had lost its holder would survive.
    for (int sweep = 0; sweep < 3; ++sweep)
        EXPECT_EQ(cache.ReleaseUnheld(), 0);
    EXPECT_EQ(graphics->GetTextureWidth(preloaded, false), 2);
    EXPECT_EQ(cache.GetLoadedCount(), 1u);
}

TEST_F(ResourceManagerTest, APurgeTurnsHoldsToNoTextureAndAHolderLoadsAgain)
{
    const std::string path = WritePatternPng("purgedhold.png", 2, 2);
    ResourceManager::Hold hold = cache.HoldTexture(path);
    const TextureHandle before = hold->handle;
    cache.Purge();
    // The purge reaches into the live hold, so its owner sees 0 instead of a freed handle.
    EXPECT_EQ(hold->handle, 0u);
    EXPECT_EQ(graphics->GetTextureWidth(before, false), 0) << "freed on the device";
    ResourceManager::Hold after = cache.HoldTexture(path);
    ASSERT_TRUE(after);
    EXPECT_NE(after->handle, before);
    // Loading the name again also fills the old hold.
    EXPECT_EQ(hold->handle, after->handle) << "one texture per name";
}
