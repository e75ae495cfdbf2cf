/*
 * Splits a command line into strings, then exposes them through a null-terminated array of
 * pointers into those same strings.
 */
#include "CommandLine.h"

namespace test {

std::vector<std::string> SplitCommandLine(const char* pLine)
{
    std::vector<std::string> args;
    const char* p = pLine;
    while (true) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            return args;
        std::string arg;
        bool bQuoted = false;
        while (*p != '\0' && (bQuoted || (*p != ' ' && *p != '\t'))) {
            size_t nBackslashes = 0;
            while (*p == '\\') {
                ++nBackslashes;
                ++p;
            }
            if (*p == '"') {
                // Backslashes are special only before a quote: three and a quote give one
                // backslash and a literal quote, while two give one backslash and toggle quoting.
                arg.append(nBackslashes / 2, '\\');
                if (nBackslashes % 2 == 1)
                    arg += '"';
                else
                    bQuoted = !bQuoted;
                ++p;
            } else {
                arg.append(nBackslashes, '\\');
                if (*p != '\0' && (bQuoted || (*p != ' ' && *p != '\t')))
                    arg += *p++;
            }
        }
        args.push_back(arg);
    }
}

CArguments::CArguments(const char* szProgram, const char* pLine) : m_args(SplitCommandLine(pLine))
{
    // The name goes in before any pointer is taken, since inserting moves the strings and would
    // leave pointers dangling.
    m_args.insert(m_args.begin(), szProgram);
    for (std::string& arg : m_args)
        m_values.push_back(&arg[0]);
    m_values.push_back(nullptr);
    m_nCount = int(m_args.size());
}

}  // namespace test
