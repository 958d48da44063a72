/*
 * Keeps added lines, oldest first, and walks them with one index that Add sets back to the newest
 * line, even when it skips a repeat.
 */
#include "gui/InputHistory.h"

void InputHistory::Add(const std::string& line)
{
    if (line.empty())
        return;
    if (m_lines.empty() || m_lines.back() != line)
        m_lines.push_back(line);
    m_current = int32_t(m_lines.size()) - 1;
}

bool InputHistory::Previous(std::string& line)
{
    if (m_lines.empty())
        return false;
    if (m_current < 0)
        return true;
    line = m_lines[size_t(m_current)];
    // The index stops at 0, so further calls give the oldest line again.
    if (m_current > 0)
        --m_current;
    return true;
}

bool InputHistory::Next(std::string& line)
{
    if (m_lines.empty() || m_current >= int32_t(m_lines.size()) - 1)
        return false;
    ++m_current;
    line = m_lines[size_t(m_current)];
    return true;
}
