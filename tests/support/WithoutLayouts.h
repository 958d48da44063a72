#pragma once

#include <filesystem>

#include "support/TempFolder.h"

// Run from a folder without the sample data while it lives: no layout loads.
class WithoutLayouts {
public:
    WithoutLayouts() : m_started(std::filesystem::current_path()) { std::filesystem::current_path(m_folder.Path()); }
    ~WithoutLayouts() { std::filesystem::current_path(m_started); }

private:
    TempFolder m_folder;
    std::filesystem::path m_started;
};
