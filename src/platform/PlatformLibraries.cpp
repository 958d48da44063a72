#include "platform/PlatformLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace
{
int CollectName(dl_phdr_info* info, size_t, void* names)
{
    // The program itself has no name.
    if (info->dlpi_name && info->dlpi_name[0] != '\0')
        static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
    return 0;
}
} // namespace

std::vector<std::string> PlatformLoadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(&CollectName, &names);
    return names;
}

int PlatformPinLoadedLibraries()
{
    // Names first: dlopen is not called while the loader walks its list.
    int pinned = 0;
    for (const std::string& name : PlatformLoadedLibraries())
    {
        // Loads nothing new; the object stays mapped even once every other
        // reference has been closed. The handle is never closed either.
        if (dlopen(name.c_str(), RTLD_NOLOAD | RTLD_NODELETE | RTLD_LAZY))
            ++pinned;
    }
    return pinned;
}
