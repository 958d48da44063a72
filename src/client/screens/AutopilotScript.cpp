/*
 * Turns the text of an autopilot script into a list of checked steps, or into the number and
 * reason of its first bad line. ParseAutopilotScript cuts the text into lines and hands each to
 * ParseAutopilotLine, which finds the line's first word in a table, checks how many words follow
 * and then reads them by the step's action. The small readers above report failure by returning
 * false, and the parser turns that into a message through Bad. No state is kept between calls, so
 * a line's result depends on that line alone.
 */
#include "client/screens/AutopilotScript.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "gui/KeyCodes.h"

namespace {

// Screens, paths and waits stay far below these; anything larger is a typo.
const int64_t kMaxSeconds = 3600;
// The limit of a "wait" step, 3600000 ms. Time-outs are checked in seconds against kMaxSeconds,
// which comes to the same hour.
const int64_t kMaxWaitMs = kMaxSeconds * 1000;
// Bounds both a cell's coordinates and the size of an offset, which may run from -32767 to 32767.
const int64_t kMaxCell = 32767;
// A game step longer than a second would make the battle jump.
const int64_t kMaxGameStepMs = 1000;

// '\r' counts as a blank, so a script with Windows line ends parses the same: getline cuts at '\n'
// and leaves the '\r' on the line.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    std::string word;
    while (stream >> word)
        words.push_back(word);
    return words;
}

// Tells a signed word from a plain one. Cells use it to choose between offset and absolute; other
// readers use it to refuse a sign that ReadNumber would let through.
bool IsOffset(const std::string& text)
{
    return !text.empty() && (text[0] == '+' || text[0] == '-');
}

// Digits only, with an optional sign, within the limits.
bool ReadNumber(const std::string& text, int64_t low, int64_t high, int64_t& value)
{
    // A lone "+" or "-" keeps at = 0, so the digit check below refuses the sign itself.
    size_t at = text.size() > 1 && IsOffset(text) ? 1 : 0;
    // The empty text ends here. The limit of 19 characters still admits numbers beyond int64_t,
    // such as nineteen nines; strtoll then gives INT64_MAX, which lies above each high limit
    // passed in this code.
    if (at == text.size() || text.size() > 19)
        return false;
    for (size_t i = at; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    // The value is written before its range is checked, so a caller must not use it after a false
    // return.
    value = std::strtoll(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

// One script word, the action it stands for and how many words may follow it.
struct Grammar {
    const char* word;
    AutopilotAction action;
    size_t least; // words after the action's own
    size_t most;
};

// Several words may share an action: click, click-end and jump are all Click, and the parser tells
// them apart later by the word itself. The counts for "type" are not consulted, since its text is
// taken before the count check.
const Grammar kGrammar[] = {
    {"screen", AutopilotAction::Screen, 1, 2}, {"click", AutopilotAction::Click, 1, 2},
    {"click-end", AutopilotAction::Click, 1, 2},   {"jump", AutopilotAction::Click, 1, 2},
    {"type", AutopilotAction::Type, 1, 1},     {"key", AutopilotAction::Key, 1, 1},
    {"wait", AutopilotAction::Wait, 1, 1},     {"cell", AutopilotAction::Cell, 2, 2},
    {"unit", AutopilotAction::Unit, 1, 1},     {"until-turn", AutopilotAction::UntilTurn, 0, 1},
    {"hint", AutopilotAction::Hint, 1, 1},     {"quit", AutopilotAction::Quit, 0, 0},
    {"point", AutopilotAction::Point, 2, 2},   {"drawn", AutopilotAction::Drawn, 0, 0},
    {"look", AutopilotAction::Look, 1, 2},     {"shot", AutopilotAction::Shot, 2, 2},
    {"seed", AutopilotAction::Seed, 1, 1},     {"clock", AutopilotAction::Clock, 1, 1},
    {"game-step", AutopilotAction::GameStep, 1, 1},
};

const size_t kMaxPictureName = 64;

// Letters, digits, '-' and '_' alone: the name stays inside its folder.
bool ValidPictureName(const std::string& name)
{
    // The empty name needs its own test, because all_of holds for an empty range.
    return !name.empty() && name.size() <= kMaxPictureName &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // The cast matters: isalnum is undefined for a negative char, which a byte above
               // 127 can be.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

// Builds a fresh line, so nothing half read from a refused step reaches the caller.
AutopilotLine Bad(const std::string& why)
{
    AutopilotLine result;
    result.bad = true;
    result.why = why;
    return result;
}

// The optional time-out in seconds at words[index], else the default.
bool ReadTimeOut(const std::vector<std::string>& words, size_t index, int64_t& milliseconds)
{
    // Set first, so a missing word leaves the default in place. With "click ok 5" and index 2 the
    // result is 5000.
    milliseconds = kAutopilotDefaultWaitMs;
    if (words.size() <= index)
        return true;
    int64_t seconds = 0;
    if (!ReadNumber(words[index], 1, kMaxSeconds, seconds))
        return false;
    milliseconds = seconds * 1000;
    return true;
}

const int64_t kMaxChildPlace = 9999;

// "HH:MM:SS", two digits each, as seconds from midnight.
bool ReadTimeOfDay(const std::string& text, int64_t& seconds)
{
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    // The highest hour, minute and second, in the order the loop reads them.
    const int64_t limits[3] = {23, 59, 59};
    seconds = 0;
    for (size_t i = 0; i < 3; ++i) {
        // The parts start at 0, 3 and 6, each stepping over a colon.
        const std::string part = text.substr(i * 3, 2);
        int64_t value = 0;
        // Without the sign test "+1:00:00" would pass, as ReadNumber accepts "+1".
        if (IsOffset(part) || !ReadNumber(part, 0, limits[i], value))
            return false;
        // For "01:02:03" this runs 1, then 62, then 3723.
        seconds = seconds * 60 + value;
    }
    return true;
}

bool ValidPath(const std::string& path)
{
    // Refusing outer and double slashes leaves no empty part, so part[0] below is a real
    // character. The path itself must not be empty, which holds for the words passed in.
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        return false;
    std::istringstream parts(path);
    std::string part;
    int32_t place = 0;
    while (std::getline(parts, part, '/')) {
        // A part that starts with '@' must be a valid place: "list/@2" passes, "list/@0" and
        // "list/@x" do not. The number read is dropped here, as the step keeps the path as text.
        if (part[0] == '@' && !ReadChildPlace(part, place))
            return false;
    }
    return true;
}

AutopilotLine BadPath()
{
    return Bad("a path names components (or \"@N\", the Nth child, N from 1 to " + std::to_string(kMaxChildPlace) +
               ") with single slashes between them");
}

} // namespace

bool ReadChildPlace(const std::string& part, int32_t& place)
{
    int64_t value = 0;
    // "@+2" is refused although ReadNumber would take the sign. On failure the place stays as it
    // was.
    if (part.size() < 2 || part[0] != '@' || IsOffset(part.substr(1)) ||
        !ReadNumber(part.substr(1), 1, kMaxChildPlace, value))
        return false;
    place = int32_t(value);
    return true;
}

AutopilotLine ParseAutopilotLine(const std::string& line)
{
    // Measured before trimming, so outer blanks count, and an overlong comment is refused too.
    if (line.size() > kAutopilotMaxLine)
        return Bad("the line is longer than " + std::to_string(kAutopilotMaxLine) + " characters");
    AutopilotLine result;
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') {
        result.empty = true;
        return result;
    }
    const std::vector<std::string> words = Words(trimmed);
    const Grammar* grammar = nullptr;
    for (const Grammar& entry : kGrammar) {
        if (words[0] == entry.word)
            grammar = &entry;
    }
    if (grammar == nullptr)
        return Bad("unknown step \"" + words[0] + "\"");
    AutopilotStep& step = result.step;
    step.action = grammar->action;
    step.source = trimmed;
    // The text to type is the rest of the line, blanks inside included.
    if (step.action == AutopilotAction::Type) {
        // The trimmed line begins with the word itself, so cutting its length leaves the text.
        // Blanks between words survive, which joining the split words would lose.
        step.text = Trim(trimmed.substr(words[0].size()));
        if (step.text.empty())
            return Bad("type needs a text");
        return result;
    }
    const size_t arguments = words.size() - 1;
    // A count outside the table's range names both: "cell 4" gives "cell takes 2 values, not 1".
    // Past this check the cases below may index the required words freely.
    if (arguments < grammar->least || arguments > grammar->most)
        return Bad(std::string(grammar->word) + " takes " + std::to_string(grammar->least) +
                   (grammar->least == grammar->most ? "" : " to " + std::to_string(grammar->most)) +
                   (grammar->most == 1 ? " value" : " values") + ", not " + std::to_string(arguments));
    switch (step.action) {
    case AutopilotAction::Screen:
    case AutopilotAction::Click:
    case AutopilotAction::Look:
        step.text = words[1];
        // Records which of the three click words was used; screen, look and plain click get 0.
        step.first = words[0] == "click-end" ? kClickAtEnd : words[0] == "jump" ? kClickWithJump : 0;
        // A screen's name is not a path, so its slashes and '@' are not checked.
        if (step.action != AutopilotAction::Screen && !ValidPath(step.text))
            return BadPath();
        if (!ReadTimeOut(words, 2, step.waitMs))
            return Bad("the time-out is 1 to " + std::to_string(kMaxSeconds) + " seconds");
        break;
    case AutopilotAction::Shot:
        step.picture = words[1];
        step.text = words[2];
        if (!ValidPictureName(step.picture))
            return Bad("a picture's name is 1 to " + std::to_string(kMaxPictureName) +
                       " letters, digits, '-' or '_'");
        if (!ValidPath(step.text))
            return BadPath();
        break;
    case AutopilotAction::Key: {
        // The script leaves out the prefix: "RETURN" is looked up as "KEY_RETURN". A virtual key
        // of 0 means that the name led to no key.
        const int32_t code = KeyCodeFromName("KEY_" + words[1]);
        step.text = words[1];
        step.first = KeyCodeToVirtualKey(code);
        if (step.first == 0)
            return Bad("no key is named \"" + words[1] + "\"");
        break;
    }
    case AutopilotAction::Wait:
        if (!ReadNumber(words[1], 0, kMaxWaitMs, step.waitMs))
            return Bad("wait takes 0 to " + std::to_string(kMaxWaitMs) + " milliseconds");
        break;
    case AutopilotAction::Cell:
    case AutopilotAction::Point: {
        // The first number's sign decides for both, and the second must agree: "+2 -1" is an
        // offset, "2 1" a cell, "+2 1" is refused. An offset of zero therefore needs its sign, as
        // in "+0 -1".
        step.relative = IsOffset(words[1]);
        const int64_t low = step.relative ? -kMaxCell : 0;
        if (IsOffset(words[2]) != step.relative || !ReadNumber(words[1], low, kMaxCell, step.first) ||
            !ReadNumber(words[2], low, kMaxCell, step.second))
            return Bad("a cell is two numbers from 0 to " + std::to_string(kMaxCell) +
                       ", or two offsets from the selected unit's (+2 -1)");
        break;
    }
    case AutopilotAction::Unit:
    case AutopilotAction::Hint:
        // The upper limit lies below INT64_MAX, so an id too large for int64_t, which strtoll
        // clamps, is refused instead of becoming another id.
        if (!ReadNumber(words[1], 1, INT64_MAX / 10, step.first))
            return Bad("a unit's id is a positive number");
        break;
    case AutopilotAction::UntilTurn:
        if (!ReadTimeOut(words, 1, step.waitMs))
            return Bad("the time-out is 1 to " + std::to_string(kMaxSeconds) + " seconds");
        break;
    case AutopilotAction::Seed:
        if (IsOffset(words[1]) || !ReadNumber(words[1], 0, UINT32_MAX, step.first))
            return Bad("a seed is a number from 0 to " + std::to_string(UINT32_MAX));
        break;
    case AutopilotAction::Clock:
        if (!ReadTimeOfDay(words[1], step.first))
            return Bad("a time of day is HH:MM:SS, 00:00:00 to 23:59:59");
        break;
    case AutopilotAction::GameStep:
        // Zero is allowed because it hands the game clock back to real time.
        if (IsOffset(words[1]) || !ReadNumber(words[1], 0, kMaxGameStepMs, step.first))
            return Bad("a game step takes 0 to " + std::to_string(kMaxGameStepMs) + " milliseconds");
        break;
    case AutopilotAction::Type:
    case AutopilotAction::Quit:
    case AutopilotAction::Drawn:
        break;
    }
    return result;
}

bool ParseAutopilotScript(const std::string& text, std::vector<AutopilotStep>& steps, int32_t& badLine,
                          std::string& why)
{
    // Steps from an earlier call are dropped. After a failure the list still holds the steps
    // before the bad line, so the return value must be checked before they are used.
    steps.clear();
    std::istringstream stream(text);
    std::string line;
    for (int32_t number = 1; std::getline(stream, line); ++number) {
        AutopilotLine parsed = ParseAutopilotLine(line);
        if (parsed.bad) {
            badLine = number;
            why = parsed.why;
            return false;
        }
        if (parsed.empty)
            continue;
        // Blank lines and comments are counted as well, so the number matches what an editor
        // shows.
        parsed.step.line = number;
        steps.push_back(parsed.step);
    }
    return true;
}
