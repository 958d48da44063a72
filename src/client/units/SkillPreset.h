#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"

// The skill preset of "data/preset/skillactions.xml", loaded once. So far it
// holds the preset's version, which identifies the preset to the game server
// when the game client enters it.
class SkillPreset : public Singleton<SkillPreset> {
public:
    // The program's one preset comes from Instance; tests load their own.
    SkillPreset();
    explicit SkillPreset(const std::string& path);

    // 0 until a document with the root "skills" gave one.
    int32_t GetVersion() const { return m_version; }

private:
    int32_t m_version = 0;
};
