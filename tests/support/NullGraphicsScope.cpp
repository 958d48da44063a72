/*
 * Installs a fresh null device as the shared one and initiates it, ending the whole run if the
 * installation is refused.
 */
#include "support/NullGraphicsScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
NullGraphicsDevice* InstallNullGraphics()
{
    auto device = std::make_unique<NullGraphicsDevice>();
    // Taken before the move, which leaves device empty.
    NullGraphicsDevice* installed = device.get();
    if (!GraphicsDevice::Install(std::move(device))) {
        // Every later expectation would be about another test's device.
        ADD_FAILURE() << "a graphics device is still in use";
        std::abort();
    }
    return installed;
}
} // namespace

NullGraphicsScope::NullGraphicsScope() : m_device(InstallNullGraphics())
{
    m_device->Initiate();
}
