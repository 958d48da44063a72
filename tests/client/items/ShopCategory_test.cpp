/*
 * Tests the texts of shop categories: the hint looked up by category number, and the name, which
 * may be plain text or a key. The last test applies the key rule to the demo shop and looks up
 * each of its keys in both sample languages.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/items/ShopCategory.h"
#include "core/Config.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerShopRecords.h"
#include "support/LogCapture.h"

namespace {

class ShopCategoryHint : public ItemTextTest {};

} // namespace

TEST_F(ShopCategoryHint, AsksForTheKeyOfTheNumberInTwoDigitsAtLeast)
{
    // None of these hints has a text, so the warning about the missing key reveals which key was
    // built: 7 is padded to 07, while 123 keeps its three digits.
    for (const auto& [number, key] : std::vector<std::pair<int32_t, std::string>>{
             {7, "Screen.Shop.hintcategory07"}, {12, "Screen.Shop.hintcategory12"}, {123, "Screen.Shop.hintcategory123"}}) {
        ShopCategory category;
        category.number = number;
        LogCapture log;
        EXPECT_EQ(category.GetHint(), "");
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Local resources not found: " + key)) << number;
    }
}

TEST_F(ShopCategoryHint, ANameThatIsATextKeyReadsInThePlayersLanguage)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    // A leading $ marks a key and is dropped for the lookup. If no text is found, the name is
    // shown unchanged, $ included.
    for (const Case& c : {Case{"$hint.forweapon", "forweapon:"}, Case{"Guns", "Guns"}, Case{"2", "2"},
                          Case{"$no.such.key", "$no.such.key"}, Case{"", ""}}) {
        ShopCategory category;
        category.name = c.name;
        EXPECT_EQ(category.GetLocalName(), c.shown) << c.name;
    }
}

// The demo server names its categories by keys of the client's texts: each
// has a text in both sample languages, in words of its own.
using SampleShopTexts = TextTest;

TEST_F(SampleShopTexts, TheDemoShopsCategoryKeysHaveTextsInBothLanguages)
{
    std::vector<std::string> keys;
    // A std::function, because the lambda calls itself for the children and a plain auto variable
    // could not be named inside it.
    const std::function<void(const PeerShopCategory&)> collect = [&](const PeerShopCategory& category) {
        if (!category.name.empty() && category.name[0] == '$')
            keys.push_back(category.name.substr(1));
        for (const PeerShopCategory& child : category.children)
            collect(child);
    };
    for (const PeerShopPart& part : PeerDemoShopAssortment().parts)
        collect(part.root);
    // Without a fixed count, an empty list of keys would let the checks below pass unnoticed.
    EXPECT_EQ(keys.size(), 11u) << "every named category";

    Settings settings;
    Core core;
    LanguageManager languages("data/language", settings, core);
    std::map<int32_t, std::vector<std::string>> texts;
    for (int32_t language : languages.GetAvailableLanguages()) {
        ASSERT_TRUE(languages.SwitchLanguage(language));
        for (const std::string& key : keys) {
            // Texts are added in the order of keys, so one index finds the same key in both
            // languages.
            texts[language].push_back(languages.GetLocalText(key));
            EXPECT_FALSE(texts[language].back().empty()) << LanguageName(language) << ": " << key;
        }
    }
    ASSERT_EQ(texts.size(), 2u);
    for (size_t index = 0; index < keys.size(); ++index)
        EXPECT_NE(texts[LANGUAGE_ENGLISH][index], texts[LANGUAGE_RUSSIAN][index]) << keys[index];
}
