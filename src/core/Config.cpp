/*
 * Loads and saves the settings record as a flat XML document with one element per field. A single
 * table pairs each tag with a pointer to member, and the ReadValue and WriteValue overloads for
 * that member's type convert the text, so reading and writing share one list of names. The
 * constructor loads and the destructor saves. Both use a storage path held outside the object, so
 * the path has to be set before the object is created for the first load to look there.
 */
#include "core/Config.h"

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <variant>

#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/file/DiskFile.h"
#include "core/util/xml/XMLLoader.h"
#include "core/util/xml/XMLText.h"

namespace {

const char kConfigFileName[] = "config.xml";

std::string g_storagePath;
// An empty path is a valid choice, so the path alone cannot tell whether one was set.
bool g_storagePathSet = false;

using SettingField =
    std::variant<bool Settings::*, int32_t Settings::*, float Settings::*, std::string Settings::*>;

// Every setting under its tag, in the order the file lists them.
const std::pair<const char*, SettingField> kFields[] = {
    {"language", &Settings::language},
    {"soundvolume", &Settings::soundVolume},
    {"musicvolume", &Settings::musicVolume},
    {"maxfps", &Settings::maxFps},
    {"fullscreen", &Settings::fullScreen},
    {"windowwidth", &Settings::windowWidth},
    {"windowheight", &Settings::windowHeight},
    {"systemcursor", &Settings::systemCursor},
    {"languagedetected", &Settings::languageDetected},
    {"debuginfo", &Settings::debugInfo},
    {"homelink", &Settings::homeLink},
};

// The match is exact, including case. The result points into the static table; null means an
// unknown tag.
const SettingField* FindField(const std::string& tag)
{
    for (const auto& field : kFields) {
        if (tag == field.first) {
            return &field.second;
        }
    }
    return nullptr;
}

// Numbers read as the C library reads them: leading white space skipped,
// trailing characters ignored, no number gives 0. Any number but 0 is true.
void ReadValue(Settings& settings, bool Settings::*field, const std::string& text)
{
    settings.*field = StringToLong(text) != 0;
}

void ReadValue(Settings& settings, int32_t Settings::*field, const std::string& text)
{
    settings.*field = StringToLong(text);
}

void ReadValue(Settings& settings, float Settings::*field, const std::string& text)
{
    settings.*field = std::strtof(text.c_str(), nullptr);
}

void ReadValue(Settings& settings, std::string Settings::*field, const std::string& text)
{
    settings.*field = text;
}

std::string WriteValue(const Settings& settings, bool Settings::*field)
{
    return settings.*field ? "1" : "0";
}

std::string WriteValue(const Settings& settings, int32_t Settings::*field)
{
    return std::to_string(settings.*field);
}

std::string WriteValue(const Settings& settings, float Settings::*field)
{
    // Room for the widest float in fixed notation.
    char text[64];
    // Writes six decimals, so 0.8f is stored as 0.800000. The longest result is a sign, 39 digits,
    // the point and six decimals, 47 characters in all.
    std::snprintf(text, sizeof(text), "%f", double(settings.*field));
    return text;
}

std::string WriteValue(const Settings& settings, std::string Settings::*field)
{
    return EscapeXMLText(settings.*field);
}

} // namespace

void Config::SetStoragePath(const std::string& path)
{
    g_storagePath = path;
    g_storagePathSet = true;
}

void Config::ClearStoragePath()
{
    g_storagePath.clear();
    g_storagePathSet = false;
}

Config::Config()
{
    Load();
}

Config::~Config()
{
    Save();
}

bool Config::Load()
{
    IntrusivePtr<DiskFile> file(new DiskFile());
    // Path and name are simply joined, so the path must bring its own separator.
    if (!file->Open(g_storagePath + kConfigFileName, DiskFile::OpenRead | DiskFile::OpenSystemPath)) {
        file = new DiskFile(kConfigFileName, DiskFile::OpenRead);
    }
    XMLLoader loader(file);
    IntrusivePtr<XMLElement> root = loader.Execute(true, false, 0);
    if (root == nullptr || root->GetChildren().empty()) {
        LogLine(LogLevel::Warning) << "Configuration file is empty: default settings loaded";
        return false;
    }
    // The loader's root element wraps the document, so the document's own tag is the first child.
    const XMLElement::Child& document = root->GetChildren().front();
    if (document.first != "config") {
        LogLine(LogLevel::Error) << "Configuration file is corrupt: root tag must be <config>";
        return false;
    }
    for (const XMLElement::Child& child : document.second->GetChildren()) {
        const SettingField* field = FindField(child.first);
        if (field == nullptr) {
            LogLine(LogLevel::Warning) << "Unknown tag in config: <" << child.first << ">";
            // An unknown tag is skipped and the rest still load. Fields without a tag in the file
            // keep their values, and of a repeated tag the last one counts.
            continue;
        }
        // The generic lambda receives the pointer to member with its exact type, which picks the
        // matching ReadValue overload.
        std::visit([&](auto member) { ReadValue(m_settings, member, child.second->GetText()); }, *field);
    }
    return true;
}

void Config::Save()
{
    if (!g_storagePathSet)
        return;
    std::string text = "<config>\n";
    for (const auto& field : kFields) {
        std::string value = std::visit([&](auto member) { return WriteValue(m_settings, member); }, field.second);
        // Tags are written unescaped, so a name added to the table must be a valid XML name.
        text += std::string("\t\t<") + field.first + ">" + value + "</" + field.first + ">\n";
    }
    text += "</config>\n";
    ReplaceFile(g_storagePath + kConfigFileName, text);
}
