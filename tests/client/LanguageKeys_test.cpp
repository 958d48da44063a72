#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/util/xml/XMLElement.h"
#include "core/util/xml/XMLLoader.h"

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool IsKeyCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// The key that starts at the text's position when one of the closings
// follows it whole; empty otherwise (a key built at run time).
std::string KeyAt(const std::string& text, size_t at, const std::vector<std::string>& closings)
{
    size_t end = at;
    while (end < text.size() && IsKeyCharacter(text[end]))
        ++end;
    if (end == at)
        return "";
    for (const std::string& closing : closings) {
        if (text.compare(end, closing.size(), closing) == 0)
            return text.substr(at, end - at);
    }
    return "";
}

// Every key written out whole after the opening, with the file it came from.
void CollectKeys(const std::string& text, const std::string& opening, const std::vector<std::string>& closings,
                 const std::string& file, std::map<std::string, std::string>& keys)
{
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        const std::string key = KeyAt(text, at + opening.size(), closings);
        if (!key.empty())
            keys.emplace(key, file);
    }
}

// The language keys the program names literally: system lines ("$msg.x"),
// LocalText("x.y") and Local("x.y") in the code, "$Screen.x" captions and
// hints in the layouts.
std::map<std::string, std::string> NamedKeys()
{
    std::map<std::string, std::string> keys;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("src")) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        const std::string text = ReadAll(entry.path());
        const std::string file = entry.path().string();
        CollectKeys(text, "\"$", {"\");", "\")", "\",", "|"}, file, keys);
        CollectKeys(text, "LocalText(\"", {"\")"}, file, keys);
        CollectKeys(text, "Local(\"", {"\")"}, file, keys);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator("data/gui")) {
        if (entry.path().extension() == ".xml")
            CollectKeys(ReadAll(entry.path()), ">$", {"<"}, entry.path().string(), keys);
    }
    return keys;
}

} // namespace

// A text the program names but a language lacks shows its bare key to the
// player.
TEST(LanguageKeys, BothSampleLanguagesHoldEveryKeyTheProgramNames)
{
    const std::map<std::string, std::string> keys = NamedKeys();
    ASSERT_GT(keys.size(), 100u) << "the scan finds the program's keys";
    for (const char* language : {"data/language/english.xml", "data/language/russian1251.xml"}) {
        XMLLoader loader(language);
        const IntrusivePtr<XMLElement> root = loader.Execute(true, false, 0);
        ASSERT_TRUE(root) << language;
        for (const auto& [key, file] : keys)
            EXPECT_TRUE(root->GetByPath("hierarchy." + key)) << language << " lacks " << key << " (" << file << ")";
    }
}
