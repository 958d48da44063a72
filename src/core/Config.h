#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"

// The engine's settings, as "config.xml" keeps them; every field starts at
// its default.
struct Settings {
    bool fullScreen = false;
    int32_t windowWidth = 800;
    int32_t windowHeight = 600;
    bool systemCursor = true;
    bool languageDetected = false;
    bool debugInfo = false;
    std::string language;
    int32_t maxFps = 300;
    float soundVolume = 0.8f;
    float musicVolume = 0.8f;
    std::string homeLink = "https://www.talvik.example/";
};

// Owns the one live Settings record: read from "config.xml" in the storage
// folder on the first Instance, written back when the options screen closes
// and when the program ends.
class Config : public Singleton<Config> {
public:
    // The folder that holds "config.xml", ending in a path separator. Start-up
    // sets it before the first Instance; Save writes to the folder set at the
    // time; an empty path, where start-up found no writable folder, is the
    // working folder. Until one is set (a tool, a test) the working folder's
    // copy is read and nothing is written, so no run leaves a file where it
    // started.
    static void SetStoragePath(const std::string& path);
    // Back to none set: nothing is written.
    static void ClearStoragePath();

    // Callers read and change the fields in place.
    Settings& GetSettings() { return m_settings; }

    // Reads the file over the record. False, with the record unchanged, when
    // there is no readable config document; a file missing from the storage
    // folder is looked for in the working folder.
    bool Load();
    // Writes the whole record; the old file stays whole when writing fails.
    void Save();

private:
    friend class Singleton<Config>;
    Config();
    ~Config();

    Settings m_settings;
};
