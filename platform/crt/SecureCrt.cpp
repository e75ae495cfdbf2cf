#include "win32/SecureCrt.h"

#include "core/Failures.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>

extern "C" errno_t fopen_s(FILE** ppFile, const char* szFileName, const char* szMode)
{
    if (ppFile == nullptr)
        return EINVAL;
    *ppFile = nullptr;
    if (szFileName == nullptr || szMode == nullptr)
        return EINVAL;
    if (host::ShouldFail("fopen_s"))
        return EACCES;

    FILE* pFile = std::fopen(szFileName, szMode);
    if (pFile == nullptr)
        return errno == EISDIR ? EACCES : errno;
    // Windows refuses to open a folder as a stream, where this C library would
    // hand out one that only fails at the first read.
    struct stat status;
    if (fstat(fileno(pFile), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(pFile);
        return EACCES;
    }
    *ppFile = pFile;
    return 0;
}

extern "C" int sprintf_s(char* pBuffer, size_t nSize, const char* szFormat, ...)
{
    if (pBuffer == nullptr || nSize == 0)
        return -1;
    if (szFormat == nullptr) {
        pBuffer[0] = '\0';
        return -1;
    }
    va_list args;
    va_start(args, szFormat);
    int nLength = std::vsnprintf(pBuffer, nSize, szFormat, args);
    va_end(args);
    // A text cut short would be read as the whole one, so none is left at all.
    if (nLength < 0 || size_t(nLength) >= nSize) {
        pBuffer[0] = '\0';
        return -1;
    }
    return nLength;
}
