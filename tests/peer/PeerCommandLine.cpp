/*
 * Turns the words after the program's name into a PeerCommandLine in one pass from left to right,
 * then settles the bare numbers once the mode is certain. A mode is taken from the first word
 * alone, so later branches can rest on line.mode. A word that fits no branch goes to
 * MisplacedWord, which picks the message. On failure error is set and line may be half filled, so
 * a caller uses line only after true.
 */
#include "peer/PeerCommandLine.h"

#include <charconv>
#include <climits>

namespace {

// The whole word as a decimal number within the bounds.
bool ReadNumber(const std::string& word, int64_t lowest, int64_t highest, int64_t& value)
{
    const char* end = word.data() + word.size();
    // from_chars stops at the first character that is no digit, so read.ptr == end is what refuses
    // "12s". A number too long for 64 bits sets read.ec. One that parses but breaks the bounds is
    // still written to value, although the result is false.
    const std::from_chars_result read = std::from_chars(word.data(), end, value);
    return !word.empty() && read.ec == std::errc() && read.ptr == end && value >= lowest && value <= highest;
}

// Judges the shape alone: "-5" and "99999999999999999999" pass here and fail later with a message
// about the range. A lone "-" and an empty word have no digits and do not pass.
bool LooksLikeNumber(const std::string& word)
{
    const size_t digits = !word.empty() && word[0] == '-' ? 1 : 0;
    return word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Why the word at i cannot stand there: a word of the usage out of its
// place is named as such, any other as unknown.
std::string MisplacedWord(const std::vector<std::string>& words, size_t i, PeerCommandLine::Mode mode)
{
    const std::string& word = words[i];
    const std::string quoted = "\"" + word + "\"";
    if (word == "--demo" || word == "--battle") {
        if (mode != PeerCommandLine::Mode::Plain)
            return quoted + " after \"" + words[0] + "\": one mode only";
        // Here i is at least 1, since a mode word at 0 is accepted before this is reached; words[i
        // - 1] exists.
        return quoted + " stands after \"" + words[i - 1] + "\": the mode comes first";
    }
    if (word == "--whole")
        return quoted + " goes with --battle, right after it";
    if (word == "--check-word" || word == "--heavy" || word == "--hold")
        return quoted + " goes with --demo, after it";
    return "unknown word " + quoted;
}

} // namespace

bool ReadPeerCommandLine(const std::vector<std::string>& words, PeerCommandLine& line, std::string& error)
{
    line = PeerCommandLine();
    std::vector<std::string> numbers;
    bool holdGiven = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool first = i == 0;
        const bool demo = line.mode == PeerCommandLine::Mode::Demo;
        const bool battle = line.mode == PeerCommandLine::Mode::Battle;
        const bool takesValue = demo && (word == "--check-word" || word == "--heavy" || word == "--hold");
        // Checked before any branch takes its value, so each words[++i] below stays inside the
        // list.
        if (takesValue && i + 1 == words.size()) {
            error = word + " needs a value";
            return false;
        }
        int64_t value = 0;
        if (word == "--help" || word == "-h") {
            // Only a flag: the pass goes on, and a word it does not know is still refused.
            line.help = true;
        } else if (first && word == "--demo") {
            line.mode = PeerCommandLine::Mode::Demo;
        } else if (first && word == "--battle") {
            line.mode = PeerCommandLine::Mode::Battle;
        } else if (battle && word == "--whole" && i == 1) {
            line.whole = true;
        } else if (takesValue && word == "--check-word") {
            if (!ReadNumber(words[++i], INT32_MIN, INT32_MAX, value)) {
                error = "--check-word takes a whole number of 32 bits, not \"" + words[i] + "\"";
                return false;
            }
            line.checkWord = int32_t(value);
        } else if (takesValue && word == "--heavy") {
            if (!PeerHeavyListsNamed(words[++i], line.heavy)) {
                error = "--heavy takes ranks, games, friends or none, not \"" + words[i] + "\"";
                return false;
            }
            line.heavyLists = true;
        } else if (takesValue && word == "--hold") {
            if (!ReadNumber(words[++i], 0, INT32_MAX, line.heavyHoldMs)) {
                error = "--hold takes a whole number of milliseconds, not \"" + words[i] + "\"";
                return false;
            }
            holdGiven = true;
        } else if (LooksLikeNumber(word)) {
            numbers.push_back(word);
        } else {
            error = MisplacedWord(words, i, line.mode);
            return false;
        }
    }
    // Waits for the end of the pass so that --hold may stand before --heavy.
    if (holdGiven && !line.heavyLists) {
        error = "--hold goes with --heavy";
        return false;
    }
    // The battle's check word, when given, comes before the seconds.
    const size_t most = line.mode == PeerCommandLine::Mode::Battle ? 2 : 1;
    if (numbers.size() > most) {
        error = "one number too many: \"" + numbers[most] + "\"";
        return false;
    }
    // Two numbers get this far only with --battle. A single one is the seconds: "--battle 600"
    // runs for 600 seconds, "--battle 12 600" has check word 12 and the same run time.
    if (numbers.size() == 2) {
        int64_t word = 0;
        if (!ReadNumber(numbers[0], INT32_MIN, INT32_MAX, word)) {
            error = "the check word is a whole number of 32 bits, not \"" + numbers[0] + "\"";
            return false;
        }
        line.checkWord = int32_t(word);
    }
    if (!numbers.empty()) {
        int64_t seconds = 0;
        if (!ReadNumber(numbers.back(), 1, kPeerLongestSeconds, seconds)) {
            error = "the run time is a whole number of seconds from 1 to " + std::to_string(kPeerLongestSeconds) +
                    ", not \"" + numbers.back() + "\"";
            return false;
        }
        line.seconds = int(seconds);
    }
    return true;
}
