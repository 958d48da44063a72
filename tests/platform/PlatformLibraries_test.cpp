#include "platform/PlatformLibraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace
{
std::string ProbePath()
{
    const char* folder = std::getenv("TALVIK_BINARY_DIR");
    return std::string(folder ? folder : ".") + "/tests/libtalvik_library_probe.so";
}

// A further handle when the object is still loaded, null otherwise.
void* Loaded(const std::string& path)
{
    return dlopen(path.c_str(), RTLD_NOLOAD | RTLD_LAZY);
}
} // namespace

TEST(PlatformLibraries, ALibraryLoadedBeforePinningOutlivesItsLastClose)
{
    const std::string path = ProbePath();
    // Unpinned, closing the only handle unloads it.
    void* handle = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    ASSERT_EQ(dlclose(handle), 0);
    ASSERT_EQ(Loaded(path), nullptr);

    handle = dlopen(path.c_str(), RTLD_NOW);
    ASSERT_NE(handle, nullptr) << dlerror();
    const std::vector<std::string> loaded = PlatformLoadedLibraries();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), path), loaded.end());
    EXPECT_GE(PlatformPinLoadedLibraries(), 2); // the probe and at least the C library
    ASSERT_EQ(dlclose(handle), 0);
    void* still = Loaded(path);
    ASSERT_NE(still, nullptr);
    using Probe = int (*)();
    void* probe = dlsym(still, "talvik_library_probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(reinterpret_cast<Probe>(probe)(), 42);
}
