#pragma once

#include <string>

#include "core/LogLevel.h"
#include "core/RefCounted.h"

// An object that a log line can carry: streamed into a line, it becomes a
// line of its own, "{" + ToString() + "}" at GetLevel().
class Printable : public RefCounted {
public:
    virtual LogLevel GetLevel() const = 0;
    virtual std::string ToString() const = 0;
};
