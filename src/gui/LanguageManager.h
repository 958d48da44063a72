#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/Core.h"
#include "core/IntrusivePtr.h"
#include "core/Singleton.h"
#include "core/util/xml/XMLElement.h"
#include "gui/Font.h"
#include "gui/Language.h"

// The player's language: its resource file, the texts looked up by dotted
// keys ("Screen.Trade.Title", "hierarchy.msg.x"), and the fonts and icon
// sets the file names. A language's file is any file directly in the
// language folder whose name holds the language's name, without regard to
// case; the number in the name, if any, is the code page its texts are
// converted to ("russian1251.xml"), none keeping them in UTF-8.
class LanguageManager : public Singleton<LanguageManager> {
public:
    // The slots "font1" to "font5".
    static const int32_t kFontCount = 5;
    // The entries "iconset1" to "iconset10".
    static const int32_t kIconSetCount = 10;

    // When the fonts and icon sets a loaded file names are loaded: with the
    // file, or only once LoadFontsAndIcons is called. Icon sets are
    // textures, which need the graphics device and so the window.
    enum class Pictures { WithTheFile, Later };

    // A manager of its own (tests) on a folder, settings and a core of its
    // own. Chooses the language: the configured one once it was detected and
    // while it has a file, else the system's, else English; the settings
    // then hold the choice. Without any language file the core shuts down.
    LanguageManager(const std::string& folder, Settings& settings, Core& core,
                    Pictures pictures = Pictures::WithTheFile);
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // Start-up's first use, before the window exists: the program's manager,
    // its language chosen and its texts read, its fonts and icon sets left
    // to LoadFontsAndIcons.
    static LanguageManager* ChooseLanguage();
    // Loads the fonts and icon sets that wait; every later file loads its
    // own at once.
    void LoadFontsAndIcons();

    // Refills the available languages from the folder; false when there is none.
    bool ScanLanguages();
    // Stores the language's name in the settings, makes it current and loads
    // it; an index that is no language is stored as "English".
    bool SwitchLanguage(int32_t language);
    // Loads the first file, in name order, whose name holds the name; false,
    // keeping the texts, fonts and icon sets loaded before, when there is
    // none or it cannot be read.
    bool LoadLanguage(const std::string& name);
    // Loads a language file at a path the system chose (a test's language),
    // as LoadLanguage loads the one it found.
    bool LoadLanguageFile(const std::string& path);

    // The text of the key, "hierarchy." put in front unless the key holds it;
    // the empty text, with a warning, for a key without an element.
    std::string GetLocalText(const std::string& key) const;
    // A text beginning with "$" is a key: its text, or the text itself when
    // the key has none. Other texts come back as they are.
    std::string ResolveText(const std::string& text) const;

    // The resource path that the slot's font loads from: the last one a
    // loaded file named for it; empty for an index outside 0 to 4 or a slot
    // never named.
    std::string GetFontPath(int32_t index) const;
    // The font of the slot, 0 to 4; null outside that range or for a slot
    // that no loaded file named.
    IntrusivePtr<Font> GetFont(int32_t index) const;
    // The font of the slot, or, with a warning, font 0 when the slot holds
    // none; null, with an error, when font 0 is missing too.
    IntrusivePtr<Font> GetFontOrFirst(int32_t index) const;
    // Puts a font into a slot 0 to 4 (a test's own font); false outside.
    bool SetFont(int32_t index, const IntrusivePtr<Font>& font);
    // The icon-set files the current file names, in entry order.
    const std::vector<std::string>& GetIconSetPaths() const { return m_iconSets; }

    std::set<int32_t> GetAvailableLanguages() const { return m_available; }
    // -1 until a language was switched to.
    int32_t GetCurrentLanguage() const { return m_current; }

private:
    friend class Singleton<LanguageManager>;
    // The program's one manager: the files of "data/language", the engine
    // settings of Config and the one Core.
    LanguageManager();

    // The files directly in the folder, in name order, as paths.
    std::list<std::string> LanguageFiles() const;
    std::string FileName(const std::string& path) const { return path.substr(m_folder.size() + 1); }

    std::string m_folder;
    Settings& m_settings;
    Pictures m_pictures;
    std::string m_fontPaths[kFontCount];
    // Slots a loaded file named whose font waits for LoadFontsAndIcons.
    bool m_fontWaits[kFontCount] = {};
    IntrusivePtr<Font> m_fonts[kFontCount];
    std::set<int32_t> m_available;
    int32_t m_current = LANGUAGE_NONE;
    IntrusivePtr<XMLElement> m_texts;
    std::vector<std::string> m_iconSets;
};
