/*
 * Works out which supported language a text, a Windows locale identifier or a POSIX locale name
 * stands for. The system's locale takes two steps: its name becomes an identifier through the name
 * table, and the identifier becomes a language index through the Spanish rule and the identifier
 * table. A locale that these do not know ends as English, while a search for a language name in a
 * text gives LANGUAGE_NONE.
 */
#include "gui/Language.h"

#include "core/SystemInfo.h"
#include "core/TextUtil.h"

namespace {

// Indexed by LanguageIndex, so the order must follow the enum. LanguageFromName searches for these
// same spellings, so a changed one no longer matches the file names that hold it.
const char* const kLanguageNames[LANGUAGE_COUNT] = {
    "English", "Deutsch", "Francais", "Espanol", "Italiano", "Portugues", "Svenska",
    "Nederlands", "Chinese", "Korean", "Japanese", "Polish", "Russian", "Ukrainian",
    "Czech", "Slovak", "Hungarian", "Romanian", "Bulgarian",
};

struct LocaleLanguage {
    uint32_t localeId;
    int32_t language;
};

// Spanish is not listed: all of its 21 variants are told by a rule.
const LocaleLanguage kLocaleLanguages[] = {
    {1031, LANGUAGE_DEUTSCH}, {2055, LANGUAGE_DEUTSCH}, {3079, LANGUAGE_DEUTSCH},
    {4103, LANGUAGE_DEUTSCH}, {5127, LANGUAGE_DEUTSCH}, {1070, LANGUAGE_DEUTSCH},
    {1036, LANGUAGE_FRANCAIS}, {2060, LANGUAGE_FRANCAIS}, {3084, LANGUAGE_FRANCAIS},
    {4108, LANGUAGE_FRANCAIS}, {5132, LANGUAGE_FRANCAIS}, {6156, LANGUAGE_FRANCAIS},
    {1154, LANGUAGE_FRANCAIS}, {1156, LANGUAGE_FRANCAIS},
    {1040, LANGUAGE_ITALIANO}, {2064, LANGUAGE_ITALIANO},
    {1046, LANGUAGE_PORTUGUES}, {2070, LANGUAGE_PORTUGUES},
    {1053, LANGUAGE_SVENSKA}, {2077, LANGUAGE_SVENSKA}, {2107, LANGUAGE_SVENSKA},
    {5179, LANGUAGE_SVENSKA}, {7227, LANGUAGE_SVENSKA},
    {1043, LANGUAGE_NEDERLANDS}, {2067, LANGUAGE_NEDERLANDS},
    {1028, LANGUAGE_CHINESE}, {2052, LANGUAGE_CHINESE}, {3076, LANGUAGE_CHINESE},
    {4100, LANGUAGE_CHINESE}, {5124, LANGUAGE_CHINESE},
    {1042, LANGUAGE_KOREAN}, {2066, LANGUAGE_KOREAN},
    {1041, LANGUAGE_JAPANESE},
    {1045, LANGUAGE_POLISH},
    {1049, LANGUAGE_RUSSIAN}, {1059, LANGUAGE_RUSSIAN}, {1087, LANGUAGE_RUSSIAN},
    {1088, LANGUAGE_RUSSIAN}, {1090, LANGUAGE_RUSSIAN}, {1091, LANGUAGE_RUSSIAN},
    {1092, LANGUAGE_RUSSIAN}, {1133, LANGUAGE_RUSSIAN}, {1157, LANGUAGE_RUSSIAN},
    {2115, LANGUAGE_RUSSIAN},
    {1058, LANGUAGE_UKRAINIAN},
    {1029, LANGUAGE_CZECH},
    {1051, LANGUAGE_SLOVAK},
    {1038, LANGUAGE_HUNGARIAN},
    {1048, LANGUAGE_ROMANIAN},
    {1026, LANGUAGE_BULGARIAN},
};

// The Spanish variants: 1034 + 1024 k for k = 0 to 20.
const uint32_t kSpanishFirst = 1034;
const uint32_t kSpanishLast = 1034 + 20 * 1024;
const uint32_t kSpanishStep = 1024;

struct LocaleName {
    const char* name;
    uint32_t localeId;
};

// A language alone stands for its main variant; a language with its
// territory is listed only where the territory changes the language.
const LocaleName kLocaleNames[] = {
    {"de", 1031}, {"hsb", 1070}, {"fr", 1036}, {"oc", 1154}, {"gsw_FR", 1156}, {"es", 3082},
    {"it", 1040}, {"pt", 2070}, {"sv", 1053}, {"se_SE", 2107}, {"smj_SE", 5179}, {"sma_SE", 7227},
    {"nl", 1043}, {"zh", 2052}, {"ko", 1042}, {"ja", 1041}, {"pl", 1045}, {"ru", 1049},
    {"be", 1059}, {"kk", 1087}, {"ky", 1088}, {"tk", 1090}, {"uz", 1091}, {"tt", 1092},
    {"ba", 1133}, {"sah", 1157}, {"uk", 1058}, {"cs", 1029}, {"sk", 1051}, {"hu", 1038},
    {"ro", 1048}, {"bg", 1026},
};

// Compares the whole name with case; 0 can mean "not found" because no entry has that identifier.
uint32_t FindLocaleName(const std::string& name)
{
    for (const LocaleName& entry : kLocaleNames) {
        if (name == entry.name)
            return entry.localeId;
    }
    return 0;
}

} // namespace

int32_t LanguageFromName(const std::string& text)
{
    const std::string upper = ToUpper(text);
    for (int32_t index = 0; index < LANGUAGE_COUNT; ++index) {
        if (upper.find(ToUpper(kLanguageNames[index])) != std::string::npos)
            return index;
    }
    return LANGUAGE_NONE;
}

std::string LanguageName(int32_t index)
{
    if (index < 0 || index >= LANGUAGE_COUNT)
        return kLanguageNames[LANGUAGE_ENGLISH];
    return kLanguageNames[index];
}

int32_t LanguageFromLocaleId(uint32_t localeId)
{
    // The high word does not tell the language: 0x10407 becomes 0x0407, which is 1031, German.
    localeId &= 0xFFFF;
    // 3082 is 2048 above 1034, a multiple of 1024, so it is Spanish. 1036 is also in the range but
    // leaves a remainder of 2 and goes on to the table, where it is French.
    if (localeId >= kSpanishFirst && localeId <= kSpanishLast && (localeId - kSpanishFirst) % kSpanishStep == 0)
        return LANGUAGE_ESPANOL;
    for (const LocaleLanguage& entry : kLocaleLanguages) {
        if (entry.localeId == localeId)
            return entry.language;
    }
    return LANGUAGE_ENGLISH;
}

uint32_t LocaleIdFromName(const std::string& locale)
{
    // language[_territory][.codeset][@modifier]: the codeset and the
    // modifier tell no language apart.
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    // The full name goes first so that a listed territory can decide: "se_SE" gives 2107, Swedish,
    // though "se" alone is not listed.
    if (uint32_t exact = FindLocaleName(name))
        return exact;
    // "de_AT" is not listed, so "de" gives 1031. A name without "_" is searched for whole again
    // and gives 0 again.
    return FindLocaleName(name.substr(0, name.find('_')));
}

int32_t LanguageFromLCID()
{
    // An unknown name passes on as 0, which matches no entry and so becomes English.
    return LanguageFromLocaleId(LocaleIdFromName(SystemInfo::Instance()->GetSystemLanguageText()));
}
