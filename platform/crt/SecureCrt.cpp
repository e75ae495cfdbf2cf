#include "win32/SecureCrt.h"

#include "core/Failures.h"
#include "core/LoadFailures.h"
#include "core/Trace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

errno_t FailOpen(const char* szFileName, const char* szMode, errno_t nError)
{
    QUORVEL_TRACE_FAILURE(host::EService::kCrt, "fopen_s", "\"%s\", mode \"%s\": %s", szFileName, szMode,
                          std::strerror(nError));
    if (szMode[0] == 'r')
        host::NoteFailedOpen(szFileName, std::strerror(nError));
    return nError;
}

}  // namespace

extern "C" errno_t fopen_s(FILE** ppFile, const char* szFileName, const char* szMode)
{
    if (ppFile == nullptr)
        return EINVAL;
    *ppFile = nullptr;
    if (szFileName == nullptr || szMode == nullptr)
        return EINVAL;
    if (host::ShouldFail("fopen_s"))
        return FailOpen(szFileName, szMode, EACCES);

    FILE* pFile = std::fopen(szFileName, szMode);
    if (pFile == nullptr)
        return FailOpen(szFileName, szMode, errno == EISDIR ? EACCES : errno);
    // Windows refuses to open a folder as a stream, where this C library would
    // hand out one that only fails at the first read.
    struct stat status;
    if (fstat(fileno(pFile), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(pFile);
        return FailOpen(szFileName, szMode, EACCES);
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
        QUORVEL_TRACE_FAILURE(host::EService::kCrt, "sprintf_s", "the text needs %d bytes and its buffer has %zu",
                              nLength + 1, nSize);
        pBuffer[0] = '\0';
        return -1;
    }
    return nLength;
}
