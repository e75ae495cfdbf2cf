#include "FilePaths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace host::files {

std::string FolderOf(const std::string& path)
{
    size_t nSlash = path.find_last_of('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : path.substr(0, nSlash);
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsReadOnly(const struct stat& status)
{
    return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bSynced = fsync(fd) == 0;
    int nErrno = errno;
    close(fd);
    errno = nErrno;
    return bSynced;
}

}  // namespace host::files
