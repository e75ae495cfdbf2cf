// Runs a fuzz target's inputs once each, without the fuzzer: the files named,
// the files of the folders named, and the files of a folder that begin with a
// prefix ("folder/prefix-*"), in order. Built with the ordinary
// compiler, it replays the seeds and the inputs that once crashed.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* pArgc, char*** pArgv);

int main(int argc, char** argv)
{
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        const std::string argument = argv[i];
        // "folder/prefix-*": the files of the folder whose names begin so, if any.
        if (!argument.empty() && argument.back() == '*') {
            const std::filesystem::path pattern(argument.substr(0, argument.size() - 1));
            const std::string prefix = pattern.filename().string();
            for (const auto& entry : std::filesystem::directory_iterator(pattern.parent_path(), error)) {
                const std::string name = entry.path().filename().string();
                if (entry.is_regular_file() && name.compare(0, prefix.size(), prefix) == 0)
                    inputs.push_back(entry.path());
            }
            if (error) {
                std::fprintf(stderr, "replay: %s cannot be listed\n", pattern.parent_path().c_str());
                return 2;
            }
        } else if (std::filesystem::is_directory(argv[i], error)) {
            for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    inputs.push_back(entry.path());
        } else if (std::filesystem::is_regular_file(argv[i], error)) {
            inputs.push_back(argv[i]);
        } else {
            std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argv[i]);
            return 2;
        }
    }
    // The target may work in a folder of its own.
    for (auto& path : inputs)
        path = std::filesystem::absolute(path);
    std::sort(inputs.begin(), inputs.end());
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const auto& path : inputs) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file) {
            std::fprintf(stderr, "replay: %s cannot be read\n", path.c_str());
            return 2;
        }
        std::printf("replay: %s (%zu bytes)\n", path.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replay: %zu inputs, all given back\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
