#pragma once
// A WinMain gets its command line as one string; test and benchmark runners
// want it as argc and argv.

#include <string>
#include <vector>

namespace test {

// Splits a command line as the Windows parser does.
std::vector<std::string> SplitCommandLine(const char* pLine);

// A command line as argc and argv, behind a program name, for a runner's
// Initialize; the strings live as long as this object.
class CArguments {
public:
    CArguments(const char* szProgram, const char* pLine);
    int* Count() { return &m_nCount; }
    char** Values() { return m_values.data(); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_values;
    int m_nCount;
};

}  // namespace test
