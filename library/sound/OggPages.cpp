#include "OggPages.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace quorvelLibrary {

namespace {

const size_t kHeaderBytes = 27;
const uint8_t kEndOfStream = 0x04;

// The page checksum: CRC-32 of polynomial 0x04C11DB7, most significant bit
// first, from 0 and not inverted, over the page with its checksum as zeros.
class CPageChecksum {
public:
    CPageChecksum()
    {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t nValue = i << 24;
            for (int nBit = 0; nBit < 8; ++nBit)
                nValue = (nValue & 0x80000000u) != 0 ? (nValue << 1) ^ 0x04C11DB7u : nValue << 1;
            m_table[i] = nValue;
        }
    }
    uint32_t Add(uint32_t nSum, const uint8_t* pBytes, size_t nBytes) const
    {
        for (size_t i = 0; i < nBytes; ++i)
            nSum = (nSum << 8) ^ m_table[((nSum >> 24) ^ pBytes[i]) & 0xFF];
        return nSum;
    }

private:
    uint32_t m_table[256];
};

std::string At(const char* szWhat, unsigned long long nOffset)
{
    return std::string(szWhat) + " at byte " + std::to_string(nOffset);
}

}  // namespace

std::string CheckOggPages(FILE* pFile)
{
    static const CPageChecksum s_checksum;
    std::rewind(pFile);
    std::vector<uint8_t> page;
    unsigned long long nOffset = 0;
    bool bEnded = false;
    for (;;) {
        uint8_t header[kHeaderBytes];
        const size_t nRead = std::fread(header, 1, sizeof header, pFile);
        if (nRead == 0)
            break;
        if (nRead < sizeof header)
            return At("an Ogg file cut short in a page's header", nOffset);
        if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0)
            return nOffset == 0 ? std::string("not an Ogg file") : At("an Ogg file damaged: no page", nOffset);
        const size_t nSegments = header[26];
        uint8_t lacing[255];
        if (std::fread(lacing, 1, nSegments, pFile) != nSegments)
            return At("an Ogg file cut short in a page's header", nOffset);
        size_t nBody = 0;
        for (size_t i = 0; i < nSegments; ++i)
            nBody += lacing[i];
        page.resize(nBody);
        if (std::fread(page.data(), 1, nBody, pFile) != nBody)
            return At("an Ogg file cut short in the page", nOffset);
        const uint32_t nStored = uint32_t(header[22]) | (uint32_t(header[23]) << 8) | (uint32_t(header[24]) << 16) |
                                 (uint32_t(header[25]) << 24);
        std::memset(header + 22, 0, 4);
        uint32_t nSum = s_checksum.Add(0, header, sizeof header);
        nSum = s_checksum.Add(nSum, lacing, nSegments);
        nSum = s_checksum.Add(nSum, page.data(), nBody);
        if (nSum != nStored)
            return At("an Ogg file damaged: a page's checksum is wrong", nOffset);
        bEnded = (header[5] & kEndOfStream) != 0;
        nOffset += sizeof header + nSegments + nBody;
    }
    if (nOffset == 0)
        return "an empty file";
    if (!bEnded)
        return At("an Ogg file cut short: its last page does not end the stream", nOffset);
    std::rewind(pFile);
    return std::string();
}

}  // namespace quorvelLibrary
