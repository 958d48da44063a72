/*
 * Loads a list of forbidden phrases and tests the words of a text against it. Each phrase is
 * reduced once, on loading, to a folded stem and the form its asterisks ask for. A text is split
 * into words, and each word is lower-cased, folded through the same table and compared with the
 * stems in list order until one matches. Phrases and words must go through the same folding, or
 * look-alike spellings would no longer meet.
 */
#include "client/protocol/WordFilter.h"

#include <algorithm>
#include <array>
#include <list>

#include "core/CodePage.h"
#include "core/Log.h"
#include "core/TextUtil.h"
#include "core/util/xml/XMLLoader.h"

namespace {

const char* const RootName = "wordfilter";
const char* const PhraseName = "phrase";

// Each look-alike byte of the code page and the one it stands for.
const unsigned char FoldPairs[][2] = {
    {0x30, 'o'},  {0x33, 0xE7}, {0x34, 0xF7}, {0xB3, 'i'}, {0xC0, 'a'}, {0xE0, 'a'}, {0xC2, 'b'}, {0xE1, 'b'},
    {0xC5, 'e'},  {0xE5, 'e'},  {0xC8, 'u'},  {0xE8, 'u'}, {0xCA, 'k'}, {0xEA, 'k'}, {0xCC, 'm'}, {0xEC, 'm'},
    {0xCD, 'h'},  {0xCE, 'o'},  {0xEE, 'o'},  {0xD0, 'p'}, {0xF0, 'p'}, {0xD1, 'c'}, {0xF1, 'c'}, {0xD2, 't'},
    {0xD3, 'y'},  {0xF3, 'y'},  {0xD5, 'x'},  {0xF5, 'x'}, {0xE3, 'r'}, {0xEF, 'n'},
};

std::array<unsigned char, 256> MakeFoldTable()
{
    std::array<unsigned char, 256> table;
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<unsigned char>(c);
    // The table starts as the identity, so bytes without a pair stay as they are. A byte is looked
    // up once: 0x33 gives 0xE7 and stops there.
    for (const auto& pair : FoldPairs)
        table[pair[0]] = pair[1];
    return table;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

WordFilter::WordFilter() : WordFilter(PhraseFile) {}

WordFilter::WordFilter(const std::string& path)
{
    IntrusivePtr<XMLElement> root = XMLLoader(path).Execute(true, false, 0);
    if (!root || root->GetChildren().empty() || root->GetChildren().front().first != RootName) {
        LogLine(LogLevel::Error) << "Word filter list is corrupt: " << path;
        return;
    }
    // Elements with another name are passed over. The texts are converted from UTF-8 because
    // folding and matching work on single code page bytes.
    for (const XMLElement::Child& child : root->GetChildren().front().second->GetChildren()) {
        if (child.first == PhraseName)
            AddPhrase(Utf8ToCodePage(child.second->GetText()));
    }
}

bool WordFilter::IsBadText(const std::string& text) const
{
    // SplitWords takes a quote character; NUL stands for none once the text
    // holds no NUL, and a NUL separates words like any other non-letter.
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), '\0', ' ');
    std::list<std::string> words;
    SplitWords(plain, words, "", '\0');
    return std::any_of(words.begin(), words.end(), [this](const std::string& word) { return ContainsPhrase(word); });
}

bool WordFilter::ContainsPhrase(const std::string& word) const
{
    // Lower-casing comes first because the fold table has no entries for Latin capitals: "N0TE"
    // becomes "n0te" and then "note".
    std::string folded = ToLower(word);
    FoldCharacters(folded);
    for (const Phrase& phrase : m_phrases) {
        bool found = false;
        switch (phrase.form) {
        case Form::Whole:
            found = folded == phrase.stem;
            break;
        case Form::Start:
            found = StartsWith(folded, phrase.stem);
            break;
        case Form::End:
            found = EndsWith(folded, phrase.stem);
            break;
        case Form::Inside:
            found = folded.find(phrase.stem) != std::string::npos;
            break;
        }
        if (found) {
            LogLine(LogLevel::Hint) << "found: " << phrase.stem << " phrase: " << folded;
            return true;
        }
    }
    return false;
}

void WordFilter::FoldCharacters(std::string& text)
{
    static const std::array<unsigned char, 256> table = MakeFoldTable();
    // The cast to unsigned char matters where char is signed: a byte such as 0xE0 would otherwise
    // give a negative index.
    for (char& c : text)
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
}

// Turns "*abc*" into the stem "abc" with the form Inside, "*abc" into End, "abc*" into Start and
// "abc" into Whole.
void WordFilter::AddPhrase(const std::string& text)
{
    const bool leading = !text.empty() && text.front() == '*';
    std::string stem = text.substr(leading ? 1 : 0);
    // Tested on the stem, not on the text, so a lone "*" counts as leading only and leaves an
    // empty stem.
    const bool trailing = !stem.empty() && stem.back() == '*';
    if (trailing)
        stem.pop_back();
    // An empty stem would refuse every line.
    if (stem.empty()) {
        LogLine(LogLevel::Warning) << "Word filter: phrase without letters dropped: \"" << text << "\"";
        return;
    }
    if (stem.find('*') != std::string::npos) {
        LogLine(LogLevel::Warning) << "Word filter: phrase with \"*\" inside dropped: \"" << text << "\"";
        return;
    }
    FoldCharacters(stem);
    Form form = leading ? (trailing ? Form::Inside : Form::End) : (trailing ? Form::Start : Form::Whole);
    m_phrases.push_back(Phrase{form, stem});
}
