#pragma once

#include <string>

#include "core/LogTarget.h"

// Appends every line to a text file, opening and closing the file per line so
// that each line is on disk before the next is built. The file is emptied
// when the target is made. A line that cannot be written is dropped.
class TextFileLogTarget : public LogTarget {
public:
    // fileName is used as it is (a system path, never a data path).
    explicit TextFileLogTarget(const std::string& fileName);
    ~TextFileLogTarget() override;

    void Write(int32_t level, int32_t indent, const std::string& name, const std::string& text,
               const std::string& message) override;
    std::string GetFilePath() const override { return m_fileName; }

private:
    std::string m_fileName;
    // Set while a line is written: the file layer may log its own failure,
    // which must not come back into this target.
    bool m_writing = false;
};
