#pragma once
// A fresh, empty working folder for one test, and the file reads and writes
// that tests check files with, apart from the calls under test.

#include <unistd.h>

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
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-XXXXXX").string();
        if (mkdtemp(&pattern[0]) == nullptr)
            std::abort();
        m_folder = pattern;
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

    const std::filesystem::path& GetPath() const { return m_folder; }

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

// The process's open file descriptors, to prove that nothing stays open.
inline size_t CountOpenDescriptors()
{
    size_t nCount = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
        ++nCount;
    return nCount;
}

}  // namespace test
