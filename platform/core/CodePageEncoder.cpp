#include "CodePageEncoder.h"

#include "CodePage.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace host {

namespace {

// Every sequence the decoder reads, looked up the other way. Where several
// byte sequences read as one character (the rows code page 932 holds twice),
// the first is kept, save that IBM's own rows win over NEC's copy of them,
// as Windows writes them.
const std::unordered_map<char32_t, uint16_t>& Encodings()
{
    static std::unordered_map<char32_t, uint16_t> s_encodings;
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        auto add = [](const char* pBytes, size_t nBytes, uint16_t nCode) {
            char32_t c = 0;
            bool bValid = false;
            if (Cp932ToUtf32(pBytes, nBytes, &c, 1, &bValid) != 1 || !bValid)
                return;
            auto it = s_encodings.find(c);
            if (it == s_encodings.end())
                s_encodings.emplace(c, nCode);
            else if ((it->second >> 8) == 0xED || (it->second >> 8) == 0xEE)
                it->second = nCode;
        };
        for (int nByte = 0; nByte < 0x100; ++nByte) {
            const char byte = char(nByte);
            add(&byte, 1, uint16_t(nByte));
        }
        for (int nLead = 0x81; nLead <= 0xFC; ++nLead) {
            if (nLead >= 0xA0 && nLead <= 0xDF)
                continue;
            for (int nTrail = 0x40; nTrail <= 0xFC; ++nTrail) {
                const char pair[2] = {char(nLead), char(nTrail)};
                add(pair, 2, uint16_t(nLead << 8 | nTrail));
            }
        }
    });
    return s_encodings;
}

}  // namespace

bool AppendCp932(char32_t c, std::string& bytes)
{
    const auto& encodings = Encodings();
    auto it = encodings.find(c);
    if (it == encodings.end())
        return false;
    if (it->second > 0xFF)
        bytes += char(it->second >> 8);
    bytes += char(it->second & 0xFF);
    return true;
}

}  // namespace host
