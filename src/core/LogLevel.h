#pragma once

#include <cstdint>

// The level of a log line. -1 marks a banner line; values outside 1 to 4
// other than that are written without a tag.
class LogLevel {
public:
    constexpr explicit LogLevel(int32_t value) : m_value(value) {}

    int32_t GetValue() const { return m_value; }

    // "Hint: " to "Fatal: " for 1 to 4, else the empty text.
    static const char* Tag(int32_t level);

    static const LogLevel Hint;
    static const LogLevel Warning;
    static const LogLevel Error;
    static const LogLevel Fatal;

private:
    int32_t m_value;
};

// The level value of a banner line.
constexpr int32_t kBannerLevel = -1;
