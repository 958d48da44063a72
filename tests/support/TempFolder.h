#pragma once

#include <string>
#include <vector>

// A fresh, empty folder under the test temp directory, removed with all its
// contents when the object goes. Path() ends without a separator.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // Writes a file (and its parent folders) below the folder; returns its path.
    std::string WriteFile(const std::string& relativePath, const std::string& content) const;
    // Names of the entries directly below the folder whose names start with
    // prefix, sorted.
    std::vector<std::string> Names(const std::string& prefix = std::string()) const;

private:
    std::string m_path;
};
