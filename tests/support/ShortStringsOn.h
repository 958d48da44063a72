#pragma once

#include "core/util/file/BaseFile.h"

// Strings travel with 16-bit lengths, as start-up sets, while the guard
// lives; the setting before it comes back afterwards.
class ShortStringsOn {
public:
    ShortStringsOn() : m_saved(ShortStringLengths) { ShortStringLengths = true; }
    ~ShortStringsOn() { ShortStringLengths = m_saved; }
    ShortStringsOn(const ShortStringsOn&) = delete;
    ShortStringsOn& operator=(const ShortStringsOn&) = delete;

private:
    bool m_saved;
};
