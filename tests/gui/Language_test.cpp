/*
 * Checks the lookups behind the choice of a language: a name searched for in a text, an index
 * turned into a name, and a system locale turned first into a numeric identifier and then into a
 * language. None of them reports an error: a text without a known name gives LANGUAGE_NONE, while
 * unknown indexes and locales give English.
 */
#include "gui/Language.h"

#include <gtest/gtest.h>

namespace {

TEST(Language, NameFoundAnywhereInTheTextWithoutCase)
{
    // The name may stand anywhere, with other characters around it. When a text holds two, its
    // order does not decide: "deutsch_english" gives English although Deutsch comes first.
    const std::pair<const char*, int32_t> cases[] = {
        {"Data_ITALIANO_1252.xml", LANGUAGE_ITALIANO}, {"Nederlandse", LANGUAGE_NEDERLANDS},
        {"russian1251.xml", LANGUAGE_RUSSIAN},        {"english.xml", LANGUAGE_ENGLISH},
        {"BULGARIAN", LANGUAGE_BULGARIAN},            {"deutsch_english", LANGUAGE_ENGLISH},
        {"", LANGUAGE_NONE},                          {"Suomi", LANGUAGE_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromName(c.first), c.second) << c.first;
}

TEST(Language, NamesOfTheIndexes)
{
    EXPECT_EQ(LanguageName(LANGUAGE_ENGLISH), "English");
    EXPECT_EQ(LanguageName(LANGUAGE_FRANCAIS), "Francais");
    EXPECT_EQ(LanguageName(LANGUAGE_RUSSIAN), "Russian");
    EXPECT_EQ(LanguageName(LANGUAGE_BULGARIAN), "Bulgarian");
    EXPECT_EQ(LanguageName(19), "English");
    EXPECT_EQ(LanguageName(-1), "English");
    // The round trip also guards against a name that is part of another one, since the search
    // inside a text could then return the wrong index.
    for (int32_t index = 0; index < LANGUAGE_COUNT; ++index)
        EXPECT_EQ(LanguageFromName(LanguageName(index)), index) << LanguageName(index);
}

TEST(Language, LocaleIdentifiersMapToLanguages)
{
    // An identifier has the primary language in its low 10 bits and the variant above them, and
    // both count: 21514 = 21 * 1024 + 10 is Spanish, while 22538 = 22 * 1024 + 10 gives English.
    const std::pair<uint32_t, int32_t> cases[] = {
        {2115, LANGUAGE_RUSSIAN},   {1049, LANGUAGE_RUSSIAN},   {1059, LANGUAGE_RUSSIAN},
        {1058, LANGUAGE_UKRAINIAN}, {1033, LANGUAGE_ENGLISH},   {1035, LANGUAGE_ENGLISH},
        {5127, LANGUAGE_DEUTSCH},   {1070, LANGUAGE_DEUTSCH},   {1156, LANGUAGE_FRANCAIS},
        {1034, LANGUAGE_ESPANOL},   {3082, LANGUAGE_ESPANOL},   {21514, LANGUAGE_ESPANOL},
        {22538, LANGUAGE_ENGLISH},  {1035 + 1024, LANGUAGE_ENGLISH}, {7227, LANGUAGE_SVENSKA},
        {2066, LANGUAGE_KOREAN},    {1041, LANGUAGE_JAPANESE},  {5124, LANGUAGE_CHINESE},
        {1026, LANGUAGE_BULGARIAN}, {0, LANGUAGE_ENGLISH},
        // Only the low 16 bits count: the sort order above them does not.
        {0x40000 | 1049, LANGUAGE_RUSSIAN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLocaleId(c.first), c.second) << "locale " << c.first;
}

TEST(Language, LocaleNamesOfTheSystem)
{
    // For some languages the territory decides: gsw gives French in FR and English in CH, se gives
    // Swedish in SE and English in NO.
    const std::pair<const char*, int32_t> cases[] = {
        {"ru_RU.UTF-8", LANGUAGE_RUSSIAN},     {"uk_UA.UTF-8", LANGUAGE_UKRAINIAN},
        {"de_AT.UTF-8", LANGUAGE_DEUTSCH},     {"sv_FI@euro", LANGUAGE_SVENSKA},
        {"es_AR", LANGUAGE_ESPANOL},           {"uz_UZ.UTF-8@cyrillic", LANGUAGE_RUSSIAN},
        {"be_BY", LANGUAGE_RUSSIAN},           {"gsw_FR.UTF-8", LANGUAGE_FRANCAIS},
        {"gsw_CH.UTF-8", LANGUAGE_ENGLISH},    {"se_SE", LANGUAGE_SVENSKA},
        {"se_NO", LANGUAGE_ENGLISH},           {"ja_JP.eucJP", LANGUAGE_JAPANESE},
        {"en_US.UTF-8", LANGUAGE_ENGLISH},     {"fi_FI", LANGUAGE_ENGLISH},
        {"C.UTF-8", LANGUAGE_ENGLISH},         {"", LANGUAGE_ENGLISH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLocaleId(LocaleIdFromName(c.first)), c.second) << c.first;
    // The territory is dropped for German: Switzerland gives the same 1031 as Germany. se_SE has
    // an identifier of its own, and en_GB gives 0, which LanguageFromLocaleId reads as English.
    EXPECT_EQ(LocaleIdFromName("de_CH.UTF-8"), 1031u);
    EXPECT_EQ(LocaleIdFromName("se_SE.UTF-8"), 2107u);
    EXPECT_EQ(LocaleIdFromName("en_GB.UTF-8"), 0u);
}

} // namespace
