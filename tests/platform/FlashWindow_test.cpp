/*
 * FlashWindow reports false on an OpenGL device that was given no window, and true on the null
 * device, which counts calls.
 */
#include "platform/NullGraphicsDevice.h"
#include "platform/OpenGLGraphicsDevice.h"

#include <gtest/gtest.h>

TEST(FlashWindow, ADeviceWithoutAWindowHasNothingToFlash)
{
    OpenGLGraphicsDevice device;
    EXPECT_FALSE(device.FlashWindow());
}

TEST(FlashWindow, TheNullDeviceCountsTheFlashes)
{
    NullGraphicsDevice device;
    EXPECT_TRUE(device.FlashWindow());
    EXPECT_TRUE(device.FlashWindow());
    EXPECT_EQ(device.GetFlashes(), 2);
}
