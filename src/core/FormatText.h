#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

// One argument of FormatText, which remembers its type so that a
// conversion can be checked against it.
class FormatArg {
public:
    enum Kind { Signed, Unsigned, Floating, Text };

    template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    FormatArg(Integer value)
    {
        if constexpr (std::is_signed_v<Integer>) {
            m_kind = Signed;
            m_signed = value;
        } else {
            m_kind = Unsigned;
            m_unsigned = value;
        }
    }
    FormatArg(double value) : m_kind(Floating), m_floating(value) {}
    // A null pointer reads as the empty text.
    FormatArg(const char* text) : m_kind(Text), m_text(text ? text : ""), m_size(text ? std::char_traits<char>::length(text) : 0) {}
    FormatArg(const std::string& text) : m_kind(Text), m_text(text.data()), m_size(text.size()) {}

    Kind GetKind() const { return m_kind; }
    int64_t GetSigned() const { return m_kind == Unsigned ? int64_t(m_unsigned) : m_signed; }
    uint64_t GetUnsigned() const { return m_kind == Signed ? uint64_t(m_signed) : m_unsigned; }
    double GetFloating() const;
    std::string GetText() const { return std::string(m_text, m_size); }

private:
    Kind m_kind;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_floating = 0.0;
    const char* m_text = nullptr;
    size_t m_size = 0;
};

// Applies a printf-style format, typically a language text, to typed
// arguments: flags, width, precision (also given as "*"), the length
// modifiers hh, h, l, ll, L, j, z, t, q and I64, the conversions d i u o x X
// c e E f F g G a A s and "%%". Integers may feed the floating conversions;
// no other mixing is accepted. A conversion without its argument, of the
// wrong type, or of a kind that is never executed ("%n", "%p") stays in the
// result as written and logs a warning; so does a width or precision above
// 4096. The result may have any length.
std::string FormatText(const std::string& format, std::initializer_list<FormatArg> args);

template <class... Args>
std::string FormatText(const std::string& format, const Args&... args)
{
    return FormatText(format, {FormatArg(args)...});
}
