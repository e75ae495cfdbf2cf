#include "OggPages.h"

#include <cstddef>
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

// The comment header, the stream's second packet, is held to what it says
// of its own lengths: the decoder trusts them, and a count of comments past
// what the packet holds would have it give back a list it never made.
const size_t kMostCommentBytes = size_t(8) << 20;

bool CommentsFit(const std::vector<uint8_t>& packet)
{
    if (packet.size() < 7 || packet[0] != 3 || std::memcmp(&packet[1], "vorbis", 6) != 0)
        return true;
    uint64_t nAt = 7;
    auto length = [&packet, &nAt](uint64_t& nValue) {
        if (nAt + 4 > packet.size())
            return false;
        nValue = uint64_t(packet[nAt]) | (uint64_t(packet[nAt + 1]) << 8) | (uint64_t(packet[nAt + 2]) << 16) |
                 (uint64_t(packet[nAt + 3]) << 24);
        nAt += 4;
        return true;
    };
    uint64_t nVendor = 0;
    if (!length(nVendor) || nAt + nVendor > packet.size())
        return false;
    nAt += nVendor;
    uint64_t nComments = 0;
    if (!length(nComments))
        return false;
    for (uint64_t i = 0; i < nComments; ++i) {
        uint64_t nComment = 0;
        if (!length(nComment) || nAt + nComment > packet.size())
            return false;
        nAt += nComment;
    }
    return true;
}

}  // namespace

std::string CheckOggPages(FILE* pFile)
{
    static const CPageChecksum s_checksum;
    std::rewind(pFile);
    std::vector<uint8_t> page;
    unsigned long long nOffset = 0;
    bool bEnded = false;
    // The packets are counted, and the second one kept, up to the comment
    // header's end, across every page whatever its stream: the decoder reads
    // its headers from the pages as they come.
    int nPacket = 0;
    std::vector<uint8_t> comments;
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
        if (nPacket < 2) {
            size_t nAt = 0;
            for (size_t i = 0; i < nSegments && nPacket < 2; ++i) {
                if (nPacket == 1) {
                    if (comments.size() + lacing[i] > kMostCommentBytes)
                        return At("an Ogg file whose comments pass 8 MB", nOffset);
                    comments.insert(comments.end(), page.begin() + std::ptrdiff_t(nAt),
                                    page.begin() + std::ptrdiff_t(nAt + lacing[i]));
                }
                nAt += lacing[i];
                if (lacing[i] < 255 && ++nPacket == 2 && !CommentsFit(comments))
                    return At("a damaged Vorbis comment header in the page", nOffset);
            }
        }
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
