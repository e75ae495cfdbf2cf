// LoadImageA for bitmaps: from the program's resources by name, or from a
// file, made into a bitmap by GDI.

#include "User32Host.h"
#include "gdi32/Gdi32Host.h"
#include "kernel32/Kernel32Host.h"
#include "win32/Kernel32.h"
#include "win32/User32.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

// No bitmap file this host decodes can be larger.
const long kLargestFile = 256L << 20;

// The whole file, or false with the reason as a Windows error code.
bool ReadWholeFile(const char* szPath, std::vector<uint8_t>& bytes, DWORD& dwError)
{
    FILE* pFile = std::fopen(szPath, "rb");
    if (pFile == nullptr) {
        dwError = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        return false;
    }
    struct stat status;
    bool bRead = false;
    if (fstat(fileno(pFile), &status) != 0 || !S_ISREG(status.st_mode)) {
        dwError = ERROR_ACCESS_DENIED;
    } else if (status.st_size > kLargestFile) {
        dwError = ERROR_INVALID_DATA;
    } else {
        bytes.resize(size_t(status.st_size));
        bRead = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
        dwError = ERROR_INVALID_DATA;
    }
    std::fclose(pFile);
    return bRead;
}

}  // namespace

extern "C" HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (name == nullptr || cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Icons and cursors are not made as images here.
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }

    std::vector<uint8_t> file;
    const uint8_t* pData = nullptr;
    size_t nSize = 0;
    DWORD dwError = 0;
    if ((fuLoad & LR_LOADFROMFILE) != 0) {
        // A file is named by a string; the module handle is not used.
        if (IS_INTRESOURCE(name) || !ReadWholeFile(name, file, dwError)) {
            SetLastError(IS_INTRESOURCE(name) ? DWORD(ERROR_FILE_NOT_FOUND) : dwError);
            return nullptr;
        }
        pData = file.data();
        nSize = file.size();
    } else {
        // Without a module Windows offers its own bitmaps, which this host has none of.
        const SQuorvelResource* pResource =
            hInst != nullptr ? host::FindModuleResource(hInst, "BITMAP", name, &dwError) : nullptr;
        if (pResource == nullptr) {
            SetLastError(hInst != nullptr ? dwError : DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
            return nullptr;
        }
        pData = pResource->pData;
        nSize = pResource->nSize;
    }

    return host::CreateBitmapFromFile(pData, nSize, cx, cy, (fuLoad & LR_CREATEDIBSECTION) != 0,
                                      host::CScreen::Get().GetFormat());
}
