#pragma once
// A WinMain gets its command line as one string; test and benchmark runners
// want it as argc and argv.

#include <string>
#include <vector>

namespace test {

// Splits a command line as the Windows parser does.
std::vector<std::string> SplitCommandLine(const char* pLine);

}  // namespace test
