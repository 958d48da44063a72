#pragma once

#include "core/LogTarget.h"

// Writes every line to the process's standard error, where a debugger or
// the terminal shows it.
class DebuggerLogTarget : public LogTarget {
public:
    DebuggerLogTarget();
    ~DebuggerLogTarget() override;

    void Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
               const std::string& message) override;
};
