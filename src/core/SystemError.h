#pragma once

#include "core/Printable.h"

// A failure code of the operating system, logged as an error with the
// system's own text.
class SystemError : public Printable {
public:
    explicit SystemError(int code) : m_code(code) {}

    LogLevel GetLevel() const override;
    // "System reports: " and the system's text for the code.
    std::string ToString() const override;

private:
    int m_code;
};
