/*
 * Picks the player's language, loads its resource file and serves the texts, fonts and icon sets
 * named there. The constructor scans the folder, chooses a language and hands it to
 * SwitchLanguage, which goes through LoadLanguage to LoadLanguageFile. That method records the
 * font and icon set paths, while LoadFontsAndIcons makes the objects from them, at once or when
 * called later, as m_pictures says. Text lookups read the tree of the last file that parsed.
 */
#include "gui/LanguageManager.h"

#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/file/DiskFile.h"
#include "core/util/file/Directory.h"
#include "core/util/xml/XMLLoader.h"
#include "gui/IconSet.h"

namespace {

const char kLanguageFolder[] = "data/language";
const char kRoot[] = "hierarchy.";

// The number that starts at the first digit of a file name; 0 when it has
// no digit.
unsigned int CodePageOfFile(const std::string& fileName)
{
    size_t digit = fileName.find_first_of("0123456789");
    if (digit == std::string::npos)
        return 0;
    // For "russian1251.xml" the text passed on is "1251.xml", so the conversion must stop at the
    // first character that is no digit.
    unsigned int codePage = static_cast<unsigned int>(StringToLong(fileName.substr(digit)));
    LogLine(LogLevel::Hint) << "Code page: " << codePage;
    return codePage;
}

} // namespace

LanguageManager::LanguageManager() : LanguageManager(kLanguageFolder, Config::Instance()->GetSettings(), *Core::Instance())
{
}

LanguageManager* LanguageManager::ChooseLanguage()
{
    return Make(kLanguageFolder, Config::Instance()->GetSettings(), *Core::Instance(), Pictures::Later);
}

LanguageManager::LanguageManager(const std::string& folder, Settings& settings, Core& core, Pictures pictures)
    : m_folder(folder), m_settings(settings), m_pictures(pictures)
{
    // Leaving here keeps m_texts null and m_current at LANGUAGE_NONE, a state the lookups below
    // can handle.
    if (!ScanLanguages()) {
        LogLine(LogLevel::Error) << "Language resources not found: program stopped";
        core.Shutdown(0);
        return;
    }
    int32_t configured = LanguageFromName(m_settings.language);
    // Until a detection has been recorded, a name in the settings is passed over for the system's
    // language. A name that is no language gives LANGUAGE_NONE, which is never in m_available, so
    // it leads to detection too.
    if (m_settings.languageDetected && m_available.count(configured) != 0) {
        SwitchLanguage(configured);
        return;
    }
    int32_t preferred = LanguageFromLCID();
    if (m_available.count(preferred) != 0) {
        LogLine(LogLevel::Hint) << "Preferred language is " << LanguageName(preferred);
    } else {
        LogLine(LogLevel::Hint) << "Preferred language is \"" << LanguageName(preferred) << "\" but we don't have it";
        preferred = LANGUAGE_ENGLISH;
    }
    // From now on the stored choice wins over the system's locale for as long as it has a file.
    m_settings.languageDetected = true;
    SwitchLanguage(preferred);
}

std::list<std::string> LanguageManager::LanguageFiles() const
{
    std::list<std::string> files;
    ListFiles(m_folder, std::string(), files, false);
    return files;
}

bool LanguageManager::ScanLanguages()
{
    m_available.clear();
    for (const std::string& path : LanguageFiles()) {
        // The folder is cut off first, so a language name within the folder's own path cannot
        // match.
        int32_t language = LanguageFromName(FileName(path));
        if (language != LANGUAGE_NONE) {
            m_available.insert(language);
            LogLine(LogLevel::Hint) << "Found resources for language: " << LanguageName(language);
        }
    }
    return !m_available.empty();
}

bool LanguageManager::SwitchLanguage(int32_t language)
{
    // The settings and m_current change before the file is read and keep the new language even if
    // loading fails; only the result tells.
    m_settings.language = LanguageName(language);
    LogLine(LogLevel::Hint) << "Language switched to: " << m_settings.language;
    m_current = language;
    return LoadLanguage(m_settings.language);
}

bool LanguageManager::LoadLanguage(const std::string& name)
{
    const std::string wanted = ToUpper(name);
    std::string path;
    for (const std::string& file : LanguageFiles()) {
        if (ToUpper(FileName(file)).find(wanted) != std::string::npos) {
            path = file;
            break;
        }
    }
    // Without a match the path is still empty, which LoadLanguageFile treats like a file that did
    // not parse.
    return LoadLanguageFile(path);
}

bool LanguageManager::LoadLanguageFile(const std::string& path)
{
    // A file that does not parse counts as missing: the language loaded
    // before stays whole.
    IntrusivePtr<XMLElement> texts;
    if (!path.empty()) {
        // Only the part after the last slash is searched, since a digit in a folder name would be
        // taken for the code page. FileName does not fit here, as the path may lie outside
        // m_folder.
        const size_t slash = path.find_last_of('/');
        unsigned int codePage = CodePageOfFile(slash == std::string::npos ? path : path.substr(slash + 1));
        // The listing gave the name as it is on disk: it is no data path.
        XMLLoader loader(IntrusivePtr<BaseFile>(new DiskFile(path, DiskFile::OpenRead | DiskFile::OpenSystemPath)));
        texts = loader.Execute(false, false, codePage);
    }
    if (texts == nullptr) {
        LogLine(LogLevel::Error) << "Language data is corrupt";
        return false;
    }
    m_texts = texts;
    LogLine(LogLevel::Hint) << "Language file \"" << path << "\" is loaded.";

    // Slot 0 reads "hierarchy.font1". A slot this file does not name keeps its earlier path and
    // font.
    for (int32_t slot = 0; slot < kFontCount; ++slot) {
        IntrusivePtr<XMLElement> font = m_texts->GetByPath(kRoot + std::string("font") + std::to_string(slot + 1));
        if (font != nullptr) {
            m_fontPaths[slot] = font->GetText();
            m_fontWaits[slot] = true;
        }
    }
    // Unlike the fonts, the icon sets of the file before are dropped. Gaps in the numbers are
    // skipped, so "iconset1" and "iconset3" give two entries.
    m_iconSets.clear();
    for (int32_t number = 1; number <= kIconSetCount; ++number) {
        IntrusivePtr<XMLElement> iconSet = m_texts->GetByPath(kRoot + std::string("iconset") + std::to_string(number));
        if (iconSet != nullptr)
            m_iconSets.push_back(iconSet->GetText());
    }
    if (m_pictures == Pictures::WithTheFile)
        LoadFontsAndIcons();
    return true;
}

void LanguageManager::LoadFontsAndIcons()
{
    m_pictures = Pictures::WithTheFile;
    for (int32_t slot = 0; slot < kFontCount; ++slot) {
        // Only slots named since their last load are loaded, so a repeated call makes no new
        // fonts.
        if (!m_fontWaits[slot])
            continue;
        LogLine(LogLevel::Hint) << "Loading font:" << m_fontPaths[slot];
        m_fonts[slot] = new Font(m_fontPaths[slot]);
        m_fontWaits[slot] = false;
    }
    // A later set overrides icons of the same name.
    IconSet::RegistryInstance()->Clear();
    for (const std::string& iconSet : m_iconSets)
        IconSet::RegistryInstance()->Load(iconSet);
}

std::string LanguageManager::GetLocalText(const std::string& key) const
{
    // "msg.x" becomes "hierarchy.msg.x"; a key that already holds the prefix is used as it is.
    const std::string path = key.find(kRoot) == std::string::npos ? kRoot + key : key;
    IntrusivePtr<XMLElement> element = m_texts != nullptr ? m_texts->GetByPath(path) : nullptr;
    if (element != nullptr)
        return element->GetText();
    LogLine(LogLevel::Warning) << "Local resources not found: " << key;
    return std::string();
}

std::string LanguageManager::ResolveText(const std::string& text) const
{
    if (text.empty() || text[0] != '$')
        return text;
    // "$msg.x" looks up "msg.x". An element with an empty text counts as missing here, so "$msg.x"
    // itself comes back.
    std::string local = GetLocalText(text.substr(1));
    return local.empty() ? text : local;
}

IntrusivePtr<Font> LanguageManager::GetFont(int32_t index) const
{
    if (index < 0 || index >= kFontCount)
        return nullptr;
    return m_fonts[index];
}

IntrusivePtr<Font> LanguageManager::GetFontOrFirst(int32_t index) const
{
    IntrusivePtr<Font> font = GetFont(index);
    if (font != nullptr)
        return font;
    LogLine(LogLevel::Warning) << "Font " << index << " is not loaded, font 0 is used";
    font = GetFont(0);
    if (font == nullptr)
        LogLine(LogLevel::Error) << "Font 0 is not loaded";
    return font;
}

bool LanguageManager::SetFont(int32_t index, const IntrusivePtr<Font>& font)
{
    if (index < 0 || index >= kFontCount)
        return false;
    // The slot's path and waiting mark stay as they are, so a slot that still waits has this font
    // replaced by the next LoadFontsAndIcons.
    m_fonts[index] = font;
    return true;
}

std::string LanguageManager::GetFontPath(int32_t index) const
{
    if (index < 0 || index >= kFontCount)
        return std::string();
    // The path is known once the file is read, even while the font still waits.
    return m_fontPaths[index];
}
