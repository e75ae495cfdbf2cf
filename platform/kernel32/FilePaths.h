#pragma once
// What the file calls ask of the file system about a name beside the call itself.

#include <sys/stat.h>

#include <string>

namespace host::files {

// The folder that holds the path: "." for a bare name.
std::string FolderOf(const std::string& path);

bool IsFolder(const std::string& path);

// What Windows' FILE_ATTRIBUTE_READONLY is here: a file no one may write.
// Windows keeps everyone to it, so the host does so even where the system
// would let the caller (root) write it.
bool IsReadOnly(const struct stat& status);

// Puts the folder's names on the disk; false with errno when that fails.
bool SyncFolder(const std::string& folder);

}  // namespace host::files
