#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/Singleton.h"

// Decides whether a text holds a forbidden word: chat lines, unit, team and
// game names. A word is a run of the code page's letters and digits; it is
// lower-cased and folded (look-alike digits and Cyrillic letters become one
// Latin letter) and compared with every phrase of the list, folded the same
// way but never lower-cased.
//
// The phrases are the operator's data: one "phrase" element each below the
// root "wordfilter", UTF-8. "stem*" matches a word beginning with the stem,
// "*stem" one ending with it, "*stem*" one containing it, a phrase without
// "*" only the word itself.
class WordFilter : public DirectSingleton<WordFilter> {
public:
    // The program's filter reads PhraseFile when it is first asked.
    static constexpr const char* PhraseFile = "data/preset/wordfilter.xml";

    WordFilter();
    // An unreadable file leaves the filter empty: every text passes.
    explicit WordFilter(const std::string& path);
    WordFilter(const WordFilter&) = delete;
    WordFilter& operator=(const WordFilter&) = delete;

    // True when a word of the text matches a phrase.
    bool IsBadText(const std::string& text) const;
    // True when the one word matches a phrase; the first match is logged.
    bool ContainsPhrase(const std::string& word) const;
    // Maps each look-alike character once; what the mapping produces is not
    // mapped again.
    static void FoldCharacters(std::string& text);

    size_t GetPhraseCount() const { return m_phrases.size(); }

private:
    enum class Form { Whole, Start, End, Inside };
    struct Phrase {
        Form form;
        // Folded; for Whole the whole phrase.
        std::string stem;
    };

    void AddPhrase(const std::string& text);

    std::vector<Phrase> m_phrases;
};
