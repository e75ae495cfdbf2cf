#include "win32/SecureCrt.h"

#include "backend_interface/Backend.h"
#include "core/Failures.h"
#include "core/LoadFailures.h"
#include "core/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

    int nFlags = 0;
    switch (szMode[0]) {
    case 'r':
        nFlags = std::strchr(szMode, '+') != nullptr ? O_RDWR : O_RDONLY;
        break;
    case 'w':
        nFlags = (std::strchr(szMode, '+') != nullptr ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        nFlags = (std::strchr(szMode, '+') != nullptr ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        return FailOpen(szFileName, szMode, EINVAL);
    }
    if ((nFlags & O_ACCMODE) != O_WRONLY)
        host::GetBackend().OnFileRead(szFileName);
    // Only a file holds a program's data: a FIFO would hold the open until its
    // other end came, and a device's driver may act on being opened. What the
    // name is is looked at first, and the open itself never waits, should a
    // FIFO take the file's place in between; a folder, as on Windows, is no
    // stream either.
    struct stat status;
    if (stat(szFileName, &status) == 0 && !S_ISREG(status.st_mode))
        return FailOpen(szFileName, szMode, EACCES);
    const int fd = open(szFileName, nFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return FailOpen(szFileName, szMode, errno == EISDIR || errno == ENXIO ? EACCES : errno);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return FailOpen(szFileName, szMode, EACCES);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* pFile = fdopen(fd, szMode);
    if (pFile == nullptr) {
        const errno_t nError = errno;
        close(fd);
        return FailOpen(szFileName, szMode, nError);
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
