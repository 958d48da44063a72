#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/RefCounted.h"

// The lines an edit box sent, for UP and DOWN to bring back.
class InputHistory : public RefCounted {
public:
    // An empty line is ignored; a repeat of the last line is not stored twice.
    void Add(const std::string& line);
    // Walks back from the newest line and stays at the oldest; false without lines.
    bool Previous(std::string& line);
    // Walks forward; false at the newest line or without lines.
    bool Next(std::string& line);

    int32_t GetCurrentIndex() const { return m_current; }
    const std::vector<std::string>& GetLines() const { return m_lines; }

private:
    int32_t m_current = 0;
    std::vector<std::string> m_lines;
};
