#pragma once
// The files that CreateFileA has opened, by the handle it gave out for each.

#include "OpenFileRecord.h"
#include "win32/WinTypes.h"

#include <memory>

namespace host::files {

struct SOpenFile {
    int fd;
    bool bRead;
    bool bWrite;
    host::COpenFileRecord record;
};

// A new handle for the file.
HANDLE AddOpenFile(const std::shared_ptr<SOpenFile>& file);

// Finds the open file of a handle, and forgets it when the handle is closed.
std::shared_ptr<SOpenFile> FindOpenFile(HANDLE hFile, bool bForget = false);

}  // namespace host::files
