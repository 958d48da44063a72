#pragma once

#include <cstdint>
#include <string>

// Language indexes, in the fixed order of their names; -1 is no language.
enum LanguageIndex : int32_t {
    LANGUAGE_NONE = -1,
    LANGUAGE_ENGLISH,
    LANGUAGE_DEUTSCH,
    LANGUAGE_FRANCAIS,
    LANGUAGE_ESPANOL,
    LANGUAGE_ITALIANO,
    LANGUAGE_PORTUGUES,
    LANGUAGE_SVENSKA,
    LANGUAGE_NEDERLANDS,
    LANGUAGE_CHINESE,
    LANGUAGE_KOREAN,
    LANGUAGE_JAPANESE,
    LANGUAGE_POLISH,
    LANGUAGE_RUSSIAN,
    LANGUAGE_UKRAINIAN,
    LANGUAGE_CZECH,
    LANGUAGE_SLOVAK,
    LANGUAGE_HUNGARIAN,
    LANGUAGE_ROMANIAN,
    LANGUAGE_BULGARIAN,
    LANGUAGE_COUNT
};

// The first language, in index order, whose name occurs anywhere in the text,
// compared without case for a to z ("Data_ITALIANO_1252.xml" is Italiano);
// -1 when none does.
int32_t LanguageFromName(const std::string& text);
// The name of a language index ("English" ... "Bulgarian"); "English" for -1
// and for every value that is no index.
std::string LanguageName(int32_t index);

// The language of a Windows locale identifier (its low 16 bits count):
// the variants of each language, and a few neighbours that read Cyrillic,
// French or Swedish best; English for all others.
int32_t LanguageFromLocaleId(uint32_t localeId);
// A Windows locale identifier of the language of a POSIX locale name
// ("de_AT.UTF-8", "sv_FI@euro"), exact where the territory decides the
// language; 0 for a name of no language we tell apart (English among them).
uint32_t LocaleIdFromName(const std::string& locale);
// The language of the system's locale.
int32_t LanguageFromLCID();
