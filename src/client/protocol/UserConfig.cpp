/*
 * Keeps the player's settings in a small XML file between runs. The constructor loads it over the
 * built-in defaults and the destructor writes the whole record back, so changes made in place
 * through GetSettings need no further call to be kept. Load and Save share the flag names, whose
 * position in the table is the index into the flags, and they convert texts in opposite directions
 * between UTF-8 and the code page.
 */
#include "client/protocol/UserConfig.h"

#include <algorithm>

#include "core/CodePage.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/file/DiskFile.h"
#include "core/util/xml/XMLLoader.h"
#include "core/util/xml/XMLText.h"

namespace {

const char kFileName[] = "user.cfg";

// Texts are kept in the code page and written as UTF-8, escaped, so any
// title or name reads back whole.
std::string FileText(const std::string& text)
{
    return CodePageToUtf8(EscapeXMLText(text));
}

std::string FlagLine(const UserSettings& settings, int flag)
{
    const char* name = UserConfig::FlagNames[flag];
    return std::string("    <") + name + ">" + (settings.flags[flag] ? "1" : "0") + "</" + name + ">\n";
}

// Finds the switch by a linear search over the names. False means the tag names no switch; Load
// ignores that, so an unknown tag in the file is skipped without spoiling the rest.
bool ReadFlag(UserSettings& settings, const std::string& tag, const std::string& text)
{
    for (int flag = 0; flag < UserSettings::FlagCount; ++flag) {
        if (tag == UserConfig::FlagNames[flag]) {
            settings.flags[flag] = StringToBool(text) ? 1 : 0;
            return true;
        }
    }
    return false;
}

} // namespace

// The order must follow UserSettings::Flag, since the position is the flag's index. A flag added
// there without a name here would leave a null pointer, which FlagLine and ReadFlag would then use
// as text.
const char* const UserConfig::FlagNames[UserSettings::FlagCount] = {
    "ignore_message_common",      "ignore_message_private",       "ignore_message_team",
    "ignore_gamecreate",          "ignore_gamejoin",              "ignore_request",
    "ignore_playerlist",          "notify_friend_onlinestatus",   "notify_friend_changelocation",
    "notify_friend_combatstatus", "notify_friend_levelup",
};

UserConfig::UserConfig(const std::string& folder) : m_folder(folder)
{
    Load();
}

UserConfig::UserConfig() : UserConfig(Core::Instance()->GetStoragePath()) {}

UserConfig::~UserConfig()
{
    Save();
}

bool UserConfig::Load()
{
    IntrusivePtr<DiskFile> file(new DiskFile());
    // The player's own file comes first; only when it does not open is the copy in the working
    // folder tried.
    if (!file->Open(m_folder + kFileName, DiskFile::OpenRead | DiskFile::OpenSystemPath)) {
        file = new DiskFile(kFileName, DiskFile::OpenRead);
    }
    XMLLoader loader(file);
    IntrusivePtr<XMLElement> root = loader.Execute(true, false, 0);
    if (root == nullptr || root->GetChildren().empty()) {
        LogLine(LogLevel::Warning) << "Game configuration file is empty: default settings loaded";
        return false;
    }
    // The loader's root stands for the document, so the file's own top tag is its first child.
    const XMLElement::Child& document = root->GetChildren().front();
    if (document.first != "userconfig") {
        LogLine(LogLevel::Error) << "Configuration file is corrupt: root tag must be <userconfig>";
        return false;
    }
    // Tags may come in any order. A missing one keeps the value the record already has, and of a
    // repeated one the last counts.
    for (const XMLElement::Child& child : document.second->GetChildren()) {
        const std::string& tag = child.first;
        const std::string& text = child.second->GetText();
        if (tag == "lastusername") {
            m_settings.lastUserName = Utf8ToCodePage(text);
        } else if (tag == "gametitle") {
            m_settings.gameTitle = Utf8ToCodePage(text);
        } else if (tag == "gametype") {
            m_settings.gameType = StringToLong(text);
        } else if (tag == "timeout") {
            // Clamped while still 32 bits wide, so that a large number cannot wrap in the int16:
            // 100000 becomes 120, and 5 becomes 40.
            int32_t timeout = std::clamp<int32_t>(StringToLong(text), UserSettings::MinTimeout, UserSettings::MaxTimeout);
            m_settings.timeout = int16_t(timeout);
        } else {
            ReadFlag(m_settings, tag, text);
        }
    }
    return true;
}

void UserConfig::Save() const
{
    // Without a storage folder there is only the delivered copy, which is
    // never written.
    if (m_folder.empty())
        return;
    std::string text = "<userconfig>\n";
    text += "    <lastusername>" + FileText(m_settings.lastUserName) + "</lastusername>\n";
    text += "    <gametitle>" + FileText(m_settings.gameTitle) + "</gametitle>\n";
    text += "    <gametype>" + std::to_string(m_settings.gameType) + "</gametype>\n";
    text += "    <timeout>" + std::to_string(m_settings.timeout) + "</timeout>\n\n";
    for (int flag = 0; flag < UserSettings::FlagCount; ++flag) {
        // A blank line sets the seven ignore switches apart from the four notify switches.
        if (flag == UserSettings::NotifyFriendOnlineStatus)
            text += "\n";
        text += FlagLine(m_settings, flag);
    }
    text += "</userconfig>\n";
    ReplaceFile(m_folder + kFileName, text);
}
