#pragma once
// A fresh, empty working folder for one test, and the file reads and writes
// that tests check files with, apart from the calls under test.

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test {

// Makes a new folder and works in it until destroyed; then the old working
// folder returns and the new one is removed with all it holds.
class CScratchFolder {
public:
    CScratchFolder()
    {
        m_previous = std::filesystem::current_path();
#if defined(_WIN32)
        // No mkdtemp here: a name made of the process and a counter, created only if new.
        static unsigned s_nNext = 0;
        do {
            m_folder = std::filesystem::temp_directory_path() /
                       ("quorvel-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(s_nNext++));
        } while (!std::filesystem::create_directory(m_folder));
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr)
            std::abort();
        m_folder = pattern;
#endif
        std::filesystem::current_path(m_folder);
    }
    ~CScratchFolder()
    {
        std::filesystem::current_path(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    const std::filesystem::path& GetPath() const
    {
        return m_folder;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

typedef std::vector<uint8_t> Bytes;

inline bool FileExists(const std::string& name)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(name, error));
}

inline Bytes ReadFileBytes(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& name, const Bytes& bytes)
{
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

#if defined(_WIN32)
// The process's open disk files, to prove that nothing stays open. Each
// handle value is asked about, since Wine's GetProcessHandleCount always says
// 0; handles of other kinds come and go with the system's own threads.
inline size_t CountOpenDescriptors()
{
    size_t nCount = 0;
    for (UINT_PTR nHandle = 4; nHandle <= 0x4000; nHandle += 4) {
        HANDLE hHandle = reinterpret_cast<HANDLE>(nHandle);
        DWORD dwFlags;
        if (GetHandleInformation(hHandle, &dwFlags) && GetFileType(hHandle) == FILE_TYPE_DISK)
            ++nCount;
    }
    return nCount;
}
#else
// The process's open file descriptors, to prove that nothing stays open.
inline size_t CountOpenDescriptors()
{
    size_t nCount = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd"); it != std::filesystem::directory_iterator();
         ++it)
        ++nCount;
    return nCount;
}
#endif

}  // namespace test
