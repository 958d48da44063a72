#pragma once

#include "platform/NullGraphicsDevice.h"

// Makes a fresh null graphics device the shared one while it lives, so that
// everything that draws or loads textures in a test records into it.
class NullGraphicsScope {
public:
    NullGraphicsScope();
    NullGraphicsScope(const NullGraphicsScope&) = delete;
    NullGraphicsScope& operator=(const NullGraphicsScope&) = delete;

    NullGraphicsDevice& Device() const { return *m_device; }
    NullGraphicsDevice* operator->() const { return m_device; }

private:
    NullGraphicsDevice* m_device;
    GraphicsRef m_reference; // keeps the device alive to the end of the test
};
