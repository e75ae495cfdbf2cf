// LoadImageA for bitmaps: from the program's resources by name, or from a
// file, made into a bitmap by GDI.

#include "User32Host.h"
#include "backend_interface/Backend.h"
#include "core/LoadFailures.h"
#include "core/Trace.h"
#include "gdi32/Gdi32Host.h"
#include "kernel32/Kernel32Host.h"
#include "win32/Kernel32.h"
#include "win32/User32.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// No bitmap file this host decodes can be larger.
const long kLargestFile = 256L << 20;

// The whole file, or false with the reason as a Windows error code and in words.
bool ReadWholeFile(const char* szPath, std::vector<uint8_t>& bytes, DWORD& dwError, const char*& szWhy)
{
    host::GetBackend().OnFileRead(szPath);
    FILE* pFile = std::fopen(szPath, "rb");
    if (pFile == nullptr) {
        dwError = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
        szWhy = errno == EACCES ? "the file may not be read" : "there is no such file";
        return false;
    }
    struct stat status;
    bool bRead = false;
    if (fstat(fileno(pFile), &status) != 0 || !S_ISREG(status.st_mode)) {
        dwError = ERROR_ACCESS_DENIED;
        szWhy = "it is not a file";
    } else if (status.st_size > kLargestFile) {
        dwError = ERROR_INVALID_DATA;
        szWhy = "the file is larger than any bitmap this host decodes (256 MiB)";
    } else {
        dwError = ERROR_NOT_ENOUGH_MEMORY;
        szWhy = "no memory to read the file into";
        try {
            bytes.resize(size_t(status.st_size));
            bRead = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
            dwError = ERROR_INVALID_DATA;
            szWhy = "the file could not be read whole";
        } catch (const std::bad_alloc&) {
        }
    }
    std::fclose(pFile);
    return bRead;
}

// The name as the program asked for it: a string, or a number made a resource name.
std::string NameOf(LPCSTR name)
{
    if (name == nullptr)
        return "(null)";
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name))
                                : "\"" + std::string(name) + "\"";
}

HANDLE Fail(LPCSTR name, DWORD dwError, const char* szWhy)
{
    // The name is written out only when traced; memory may have run out.
    try {
        QUORVEL_TRACE_FAILURE(host::EService::kUser32, "LoadImageA", "%s: %s", NameOf(name).c_str(),
                              szWhy != nullptr ? szWhy : host::DescribeError(dwError));
    } catch (const std::bad_alloc&) {
    }
    SetLastError(dwError);
    return nullptr;
}

// The bitmap resource last found missing: a program that then loads a file of
// that name has one failure to be told of, not two.
struct SMissedResource {
    std::string m_name;
    DWORD m_dwError = 0;
};

SMissedResource& MissedResource()
{
    static thread_local SMissedResource s_missed;
    return s_missed;
}

// Why a resource was not found, in the words of a failed load's line.
const char* WhyResourceMissed(DWORD dwError)
{
    if (dwError == ERROR_RESOURCE_DATA_NOT_FOUND)
        return "the program has no resources at all (it is linked without "
               "-Wl,--export-dynamic-symbol=quorvelResourceTable, which quorvel_add_resources and quorvel.pc add)";
    return dwError == ERROR_RESOURCE_NAME_NOT_FOUND ? "the program has no bitmap resource of that name"
                                                    : host::DescribeError(dwError);
}

std::string PlainNameOf(LPCSTR name)
{
    return IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(name)) : std::string(name);
}

// Says a failed load of a bitmap, with the resource missed before it by that name.
HANDLE SayFailure(LPCSTR name, const char* szWhat, DWORD dwError, const char* szWhy)
{
    std::string why = szWhy != nullptr ? szWhy : host::DescribeError(dwError);
    const std::string plain = PlainNameOf(name);
    if (MissedResource().m_name == plain)
        why = why + ", and " + WhyResourceMissed(MissedResource().m_dwError);
    MissedResource().m_name.clear();
    host::SayLoadFailure(szWhat, plain, why.c_str());
    return Fail(name, dwError, szWhy);
}

HANDLE LoadBitmapImage(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (name == nullptr || cx < 0 || cy < 0)
        return Fail(name, ERROR_INVALID_PARAMETER, "no name, or a negative size");
    // Icons and cursors are not made as images here.
    if (type != IMAGE_BITMAP)
        return Fail(name, ERROR_NOT_SUPPORTED, "only bitmaps are loaded as images here");

    // Any other load than the file of a missed resource's name means that no file follows the miss.
    if ((fuLoad & LR_LOADFROMFILE) == 0 || IS_INTRESOURCE(name) || MissedResource().m_name != name)
        host::SayMissedBitmapResource();

    std::vector<uint8_t> file;
    const uint8_t* pData = nullptr;
    size_t nSize = 0;
    DWORD dwError = 0;
    const char* szWhy = nullptr;
    if ((fuLoad & LR_LOADFROMFILE) != 0) {
        // A file is named by a string; the module handle is not used.
        if (IS_INTRESOURCE(name))
            return Fail(name, ERROR_FILE_NOT_FOUND, "a file is named by a string, not a number");
        if (!ReadWholeFile(name, file, dwError, szWhy))
            return SayFailure(name, "bitmap", dwError, szWhy);
        pData = file.data();
        nSize = file.size();
    } else {
        // Without a module Windows offers its own bitmaps, which this host has none of.
        const SQuorvelResource* pResource = hInst != nullptr ? host::FindModuleResource(hInst, "BITMAP", name, &dwError)
                                                             : nullptr;
        if (pResource == nullptr && hInst != nullptr && dwError != ERROR_INVALID_HANDLE) {
            // A program may look among its resources first and then for a file.
            MissedResource().m_name = PlainNameOf(name);
            MissedResource().m_dwError = dwError;
            return Fail(name, dwError, nullptr);
        }
        if (pResource == nullptr)
            return hInst != nullptr
                       ? SayFailure(name, "bitmap resource", dwError, nullptr)
                       : Fail(name, ERROR_RESOURCE_NAME_NOT_FOUND, "the system has no bitmaps of its own here");
        pData = pResource->pData;
        nSize = pResource->nSize;
    }

    HBITMAP hBitmap = host::CreateBitmapFromFile(pData, nSize, cx, cy, (fuLoad & LR_CREATEDIBSECTION) != 0,
                                                 host::CScreen::Get().GetFormat(), &szWhy);
    if (hBitmap == nullptr)
        return SayFailure(name, (fuLoad & LR_LOADFROMFILE) != 0 ? "bitmap" : "bitmap resource", GetLastError(), szWhy);
    MissedResource().m_name.clear();
    return hBitmap;
}

}  // namespace

void host::SayMissedBitmapResource()
{
    std::string name;
    name.swap(MissedResource().m_name);
    if (name.empty())
        return;
    host::SayLoadFailure("bitmap resource", name, WhyResourceMissed(MissedResource().m_dwError));
}

extern "C" HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    // A load that runs out of memory fails as the call documents, whichever allocation it was.
    try {
        return LoadBitmapImage(hInst, name, type, cx, cy, fuLoad);
    } catch (const std::bad_alloc&) {
        return Fail(name, ERROR_NOT_ENOUGH_MEMORY, "no memory for the bitmap");
    }
}
