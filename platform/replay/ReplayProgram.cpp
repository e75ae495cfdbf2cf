/*
 * Finds the running program's name and takes a file's size and hash; recorder and player share
 * both, so their values can be compared.
 */
#include "ReplayProgram.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace host {

std::string ProgramName()
{
    char szPath[4096];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", szPath, sizeof szPath - 1);
    if (n <= 0)
        return program_invocation_short_name;
    const std::string path(szPath, size_t(n));
    const size_t nSlash = path.rfind('/');
    return nSlash == std::string::npos ? path : path.substr(nSlash + 1);
}

void ReadFileState(const char* szPath, SReplayRecord& record)
{
    record.m_bPresent = false;
    record.m_nSize = 0;
    record.m_nHash = 0;
    // Only a file holds what a program reads; anything else it is refused.
    struct stat status;
    if (stat(szPath, &status) != 0 || !S_ISREG(status.st_mode))
        return;
    std::FILE* pFile = std::fopen(szPath, "rb");
    if (pFile == nullptr)
        return;
    // An empty file has size 0 and hash 0 like an absent one; only this flag tells them apart.
    record.m_bPresent = true;
    std::vector<uint8_t> buffer(1 << 16);
    uint64_t nHash = 0;
    size_t nRead;
    while ((nRead = std::fread(buffer.data(), 1, buffer.size(), pFile)) > 0) {
        // Each chunk's hash continues from the last, so the file is never held whole.
        nHash = HashBytes(buffer.data(), nRead, nHash);
        record.m_nSize += nRead;
    }
    std::fclose(pFile);
    record.m_nHash = nHash;
}

}  // namespace host
