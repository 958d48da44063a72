#include "core/Singleton.h"

#include <cstdlib>

namespace {
// Plain data with constant initialisation: no destructor can run before the
// exit hook does.
SingletonRegistry::Entry* g_latest = nullptr;
bool g_hooked = false;

void DestroyAtExit()
{
    SingletonRegistry::DestroyAll();
}
} // namespace

void SingletonRegistry::Register(Entry& entry)
{
    entry.next = g_latest;
    g_latest = &entry;
    if (!g_hooked) {
        g_hooked = true;
        std::atexit(DestroyAtExit);
    }
}

void SingletonRegistry::DestroyAll()
{
    while (g_latest != nullptr) {
        Entry* entry = g_latest;
        g_latest = entry->next;
        entry->next = nullptr;
        entry->destroy();
    }
}
