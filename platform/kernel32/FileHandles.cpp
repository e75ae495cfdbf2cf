#include "FileHandles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace host::files {

namespace {

std::mutex& HandleLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// Open files by handle value. Values are never reused, so a handle that has
// been closed stays invalid instead of reaching a later file.
std::unordered_map<uintptr_t, std::shared_ptr<SOpenFile>>& OpenFiles()
{
    static std::unordered_map<uintptr_t, std::shared_ptr<SOpenFile>> s_files;
    return s_files;
}

}  // namespace

HANDLE AddOpenFile(const std::shared_ptr<SOpenFile>& file)
{
    static uintptr_t s_nNext = 0x100;
    std::lock_guard<std::mutex> lock(HandleLock());
    uintptr_t nValue = s_nNext;
    s_nNext += 4;
    OpenFiles().emplace(nValue, file);
    return reinterpret_cast<HANDLE>(nValue);
}

std::shared_ptr<SOpenFile> FindOpenFile(HANDLE hFile, bool bForget)
{
    std::lock_guard<std::mutex> lock(HandleLock());
    auto it = OpenFiles().find(reinterpret_cast<uintptr_t>(hFile));
    if (it == OpenFiles().end())
        return nullptr;
    std::shared_ptr<SOpenFile> file = it->second;
    if (bForget)
        OpenFiles().erase(it);
    return file;
}

}  // namespace host::files
