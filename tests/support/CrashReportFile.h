#pragma once

#include <string>

// Writes through a null pointer, past the sanitizers, so that the fault
// reaches the crash handler as a real SIGSEGV.
void WriteThroughNull();

// True when text matches pattern character for character, where each '#' in
// the pattern stands for one upper-case hexadecimal digit.
bool MatchesHexPattern(const std::string& text, const std::string& pattern);

// The text of the one crash report in folder. Adds a test failure, and returns
// an empty text, unless exactly one file named "crash-XXXXXXXX.txt" is there.
std::string ReadCrashReport(const std::string& folder);
// The bytes of the minidump beside it, "crash-XXXXXXXX.dmp" of the same name.
std::string ReadCrashDump(const std::string& folder);
