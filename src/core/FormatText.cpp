/*
 * Formats text in the manner of printf from arguments that carry their own kind. Formatter copies
 * the plain text, parses each conversion into a Conversion record and takes the arguments in
 * order; AppendArgument then checks the argument's kind against the conversion letter. snprintf
 * sees only directives rebuilt from the checked parts, each with a value of the matching C type. A
 * conversion that cannot be carried out is logged and left in the text as written, and formatting
 * continues after it.
 */
#include "core/FormatText.h"

#include <cstdio>
#include <cstring>

#include "core/Log.h"

namespace {

// Far beyond any text on screen, and a bound on what one conversion may
// allocate.
const int32_t kMaxWidth = 4096;
const char* const kOutOfRange = "width or precision out of range";

// What a conversion's length modifier makes of an integer argument.
enum class IntegerWidth { Char, Short, Int, Long };

// One parsed conversion: the parts that are handed to snprintf, which are
// all checked here, never taken from the format as they stand.
struct Conversion {
    std::string flags;
    // -1 means not given. For the precision this differs from 0, which asks for no decimals.
    int32_t width = -1;
    int32_t precision = -1;
    IntegerWidth size = IntegerWidth::Int;
    char type = 0;

    // Rebuilds the directive: flags "-", width 8, precision 3, length "ll" and type 'd' give
    // "%-8.3lld". The caller passes the length because it must match the C type of the value it
    // hands over, not the modifier in the format.
    std::string Directive(const char* length) const
    {
        std::string directive = "%" + flags;
        if (width >= 0) {
            directive += std::to_string(width);
        }
        if (precision >= 0) {
            directive += "." + std::to_string(precision);
        }
        return directive + length + type;
    }
};

// Value must be the type the directive names, as snprintf has no means of checking it.
template <class Value>
void AppendPrintf(std::string& out, const std::string& directive, Value value)
{
    // The first call only measures. A length of 0, as for the value 0 with precision 0, or a
    // negative error result appends nothing.
    const int length = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (length <= 0) {
        return;
    }
    const size_t at = out.size();
    // snprintf also writes a closing zero, so the string is one character longer for the call and
    // is then cut back.
    out.resize(at + size_t(length) + 1);
    std::snprintf(&out[at], size_t(length) + 1, directive.c_str(), value);
    out.resize(at + size_t(length));
}

bool IsInteger(const FormatArg& arg)
{
    return arg.GetKind() == FormatArg::Signed || arg.GetKind() == FormatArg::Unsigned;
}

void AppendSigned(std::string& out, const Conversion& c, int64_t value)
{
    // The value is cut to the width of the modifier before printing: 300 with "hh" becomes 44.
    switch (c.size) {
    case IntegerWidth::Char: AppendPrintf(out, c.Directive(""), int(int8_t(value))); break;
    case IntegerWidth::Short: AppendPrintf(out, c.Directive(""), int(int16_t(value))); break;
    case IntegerWidth::Int: AppendPrintf(out, c.Directive(""), int32_t(value)); break;
    // long long with "ll" holds 64 bits on every platform, whereas the size of long varies.
    case IntegerWidth::Long: AppendPrintf(out, c.Directive("ll"), (long long)value); break;
    }
}

void AppendUnsigned(std::string& out, const Conversion& c, uint64_t value)
{
    switch (c.size) {
    case IntegerWidth::Char: AppendPrintf(out, c.Directive(""), unsigned(uint8_t(value))); break;
    case IntegerWidth::Short: AppendPrintf(out, c.Directive(""), unsigned(uint16_t(value))); break;
    case IntegerWidth::Int: AppendPrintf(out, c.Directive(""), uint32_t(value)); break;
    case IntegerWidth::Long: AppendPrintf(out, c.Directive("ll"), (unsigned long long)value); break;
    }
}

// Pads by hand, always with spaces, whatever other flags are given. Width and precision count
// bytes, and zero bytes in the text are kept.
void AppendText(std::string& out, const Conversion& c, std::string text)
{
    if (c.precision >= 0 && text.size() > size_t(c.precision)) {
        text.resize(size_t(c.precision));
    }
    // Width 6 with "abc" gives 3 spaces. A text longer than the width is not cut; only the
    // precision shortens it.
    const size_t pad = c.width > 0 && size_t(c.width) > text.size() ? size_t(c.width) - text.size() : 0;
    const bool left = c.flags.find('-') != std::string::npos;
    if (!left) {
        out.append(pad, ' ');
    }
    out += text;
    if (left) {
        out.append(pad, ' ');
    }
}

// Appends the argument in the conversion; false when its type does not fit.
bool AppendArgument(std::string& out, const Conversion& c, const FormatArg& arg)
{
    switch (c.type) {
    case 'd':
    case 'i':
        if (!IsInteger(arg)) {
            return false;
        }
        AppendSigned(out, c, arg.GetSigned());
        return true;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (!IsInteger(arg)) {
            return false;
        }
        AppendUnsigned(out, c, arg.GetUnsigned());
        return true;
    case 'c': {
        if (!IsInteger(arg)) {
            return false;
        }
        // Only the width and "-" apply to a character.
        Conversion character = c;
        character.precision = -1;
        AppendText(out, character, std::string(1, char(arg.GetUnsigned())));
        return true;
    }
    case 's':
        if (arg.GetKind() != FormatArg::Text) {
            return false;
        }
        AppendText(out, c, arg.GetText());
        return true;
    default:
        // Convert lets only the floating-point letters get this far. Integers are accepted and
        // converted, so 3 with "%.1f" prints 3.0.
        if (arg.GetKind() == FormatArg::Text) {
            return false;
        }
        AppendPrintf(out, c.Directive(""), arg.GetFloating());
        return true;
    }
}

// Reads the digits that stand at i into value, which keeps its value when
// there are none; false when the number exceeds the limit.
bool ReadNumber(const std::string& format, size_t& i, int32_t& value)
{
    if (i >= format.size() || format[i] < '0' || format[i] > '9') {
        return true;
    }
    value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        value = value * 10 + (format[i++] - '0');
        // Checked after each digit, so value cannot pass 40969 and never overflows. i stops after
        // the digit that broke the limit, and the digits left over come out as plain text.
        if (value > kMaxWidth) {
            return false;
        }
    }
    return true;
}

bool IsOneOf(char c, const char* set)
{
    // strchr also finds the zero that ends the set, so a zero character is ruled out first.
    return c != 0 && std::strchr(set, c) != nullptr;
}

void ReadLength(const std::string& format, size_t& i, IntegerWidth& size)
{
    // compare throws when i is beyond the end, so callers must pass i no greater than the size; at
    // the end itself nothing matches.
    const auto at = [&](const char* text) { return format.compare(i, std::strlen(text), text) == 0; };
    // Longer names must come before their beginnings: with "l" ahead of "ll", "%lld" would take
    // the second l as its conversion letter.
    for (const char* longName : {"I64", "ll", "l", "j", "z", "t", "q", "L"}) {
        if (at(longName)) {
            i += std::strlen(longName);
            size = IntegerWidth::Long;
            return;
        }
    }
    // "I32" leaves the size at Int, its default. "hh" is tried before "h" for the same reason as
    // above.
    if (at("I32")) {
        i += 3;
    } else if (at("hh")) {
        i += 2;
        size = IntegerWidth::Char;
    } else if (at("h")) {
        i += 1;
        size = IntegerWidth::Short;
    }
}

// Keeps a reference to the format and pointers into the argument list instead of copies, so it
// must not outlive the call that supplied them. FormatText creates and runs it in one expression.
class Formatter {
public:
    Formatter(const std::string& format, std::initializer_list<FormatArg> args)
        : m_format(format), m_next(args.begin()), m_end(args.end())
    {
    }

    std::string Run()
    {
        m_out.reserve(m_format.size());
        size_t i = 0;
        while (i < m_format.size()) {
            const size_t percent = m_format.find('%', i);
            if (percent == std::string::npos) {
                m_out.append(m_format, i, std::string::npos);
                break;
            }
            m_out.append(m_format, i, percent - i);
            // Convert returns the index after the conversion: in "a%db", "a" is copied first and
            // the loop resumes at "b".
            i = Convert(percent);
        }
        return m_out;
    }

private:
    // Handles the conversion that starts at the percent sign; returns where
    // the text goes on.
    size_t Convert(size_t start)
    {
        size_t i = start + 1;
        // Only two adjacent percent signs make one; "%5%" goes through the parser and is refused.
        if (i < m_format.size() && m_format[i] == '%') {
            m_out += '%';
            return i + 1;
        }
        Conversion c;
        while (i < m_format.size() && IsOneOf(m_format[i], "-+ #0")) {
            c.flags += m_format[i++];
        }
        // A problem is held until the conversion letter has been read, so that "%*d" without an
        // argument is written back whole.
        const char* problem = ReadWidth(i, c);
        if (problem == nullptr) {
            problem = ReadPrecision(i, c);
        }
        ReadLength(m_format, i, c.size);
        if (i >= m_format.size()) {
            return Refuse(start, i, "incomplete conversion");
        }
        c.type = m_format[i++];
        if (problem != nullptr) {
            return Refuse(start, i, problem);
        }
        // Checked before the value is taken, so a refused letter leaves that argument to the next
        // conversion.
        if (!IsOneOf(c.type, "diuoxXceEfFgGaAs")) {
            return Refuse(start, i, "refused conversion");
        }
        if (m_next == m_end) {
            return Refuse(start, i, "missing argument");
        }
        // Taken before its kind is checked, so an argument that does not fit is used up and the
        // later ones keep their places.
        const FormatArg& arg = *m_next++;
        if (!AppendArgument(m_out, c, arg)) {
            return Refuse(start, i, "argument of another type");
        }
        return i;
    }

    // Each returns null, or what is wrong with the conversion.
    const char* ReadWidth(size_t& i, Conversion& c)
    {
        if (i < m_format.size() && m_format[i] == '*') {
            ++i;
            int64_t width = 0;
            if (const char* problem = TakeStar(width)) {
                return problem;
            }
            // As in printf, a negative width means left alignment: -5 becomes the flag "-" and
            // width 5. TakeStar has already limited the value, so negating it cannot overflow.
            if (width < 0) {
                c.flags += '-';
                width = -width;
            }
            c.width = int32_t(width);
            return nullptr;
        }
        return ReadNumber(m_format, i, c.width) ? nullptr : kOutOfRange;
    }

    const char* ReadPrecision(size_t& i, Conversion& c)
    {
        if (i >= m_format.size() || m_format[i] != '.') {
            return nullptr;
        }
        ++i;
        if (i < m_format.size() && m_format[i] == '*') {
            ++i;
            int64_t precision = 0;
            if (const char* problem = TakeStar(precision)) {
                return problem;
            }
            // A negative precision counts as none, as in printf.
            c.precision = precision < 0 ? -1 : int32_t(precision);
            return nullptr;
        }
        // A point without digits means precision 0, so 2.6 with "%.f" prints 3.
        c.precision = 0;
        return ReadNumber(m_format, i, c.precision) ? nullptr : kOutOfRange;
    }

    // Takes the integer argument of a "*".
    const char* TakeStar(int64_t& value)
    {
        if (m_next == m_end) {
            return "missing argument";
        }
        const FormatArg& arg = *m_next++;
        if (!IsInteger(arg)) {
            return "argument of another type";
        }
        value = arg.GetSigned();
        return value >= -kMaxWidth && value <= kMaxWidth ? nullptr : kOutOfRange;
    }

    // Writes the source text from start up to end and returns end, where Run goes on.
    size_t Refuse(size_t start, size_t end, const char* problem)
    {
        const std::string written = m_format.substr(start, end - start);
        m_out += written;
        LogLine(LogLevel::Warning) << "Format text: " << problem << " for \"" << written << "\" in \"" << m_format
                                   << "\"";
        return end;
    }

    const std::string& m_format;
    const FormatArg* m_next;
    const FormatArg* m_end;
    std::string m_out;
};

} // namespace

double FormatArg::GetFloating() const
{
    switch (m_kind) {
    case Signed: return double(m_signed);
    case Unsigned: return double(m_unsigned);
    case Floating: return m_floating;
    case Text: break;
    }
    // Reached for a text, which has no number; AppendArgument turns texts away before asking.
    return 0.0;
}

std::string FormatText(const std::string& format, std::initializer_list<FormatArg> args)
{
    return Formatter(format, args).Run();
}
