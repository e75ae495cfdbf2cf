#include "PngFile.h"

#include <algorithm>

namespace test {

namespace {

uint32_t Crc32(const uint8_t* pData, size_t nSize, uint32_t nCrc = 0)
{
    nCrc = ~nCrc;
    for (size_t i = 0; i < nSize; ++i) {
        nCrc ^= pData[i];
        for (int k = 0; k < 8; ++k)
            nCrc = (nCrc >> 1) ^ (0xEDB88320u & (0u - (nCrc & 1)));
    }
    return ~nCrc;
}

void PutBE32(std::vector<uint8_t>& bytes, uint32_t nValue)
{
    for (int i = 3; i >= 0; --i)
        bytes.push_back(uint8_t(nValue >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& bytes, const char* szType, const std::vector<uint8_t>& data)
{
    PutBE32(bytes, uint32_t(data.size()));
    std::vector<uint8_t> typed(szType, szType + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), typed.begin(), typed.end());
    PutBE32(bytes, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored blocks.
std::vector<uint8_t> Stored(const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t nDone = 0;
    do {
        const size_t nCount = std::min<size_t>(65535, data.size() - nDone);
        const bool bLast = nDone + nCount == data.size();
        out.push_back(bLast ? 1 : 0);
        out.push_back(uint8_t(nCount));
        out.push_back(uint8_t(nCount >> 8));
        out.push_back(uint8_t(~nCount));
        out.push_back(uint8_t(~nCount >> 8));
        out.insert(out.end(), data.begin() + long(nDone), data.begin() + long(nDone + nCount));
        nDone += nCount;
    } while (nDone < data.size());
    uint32_t a = 1, b = 0;
    for (const uint8_t byValue : data) {
        a = (a + byValue) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(out, (b << 16) | a);
    return out;
}

}  // namespace

std::vector<uint8_t> EncodePngFile(const SPngPicture& picture)
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, picture.nWidth);
    PutBE32(header, picture.nHeight);
    header.push_back(picture.nBitDepth);
    header.push_back(picture.nColorType);
    header.insert(header.end(), {0, 0, 0});
    PutChunk(bytes, "IHDR", header);
    if (!picture.palette.empty())
        PutChunk(bytes, "PLTE", picture.palette);
    if (!picture.transparency.empty())
        PutChunk(bytes, "tRNS", picture.transparency);
    std::vector<uint8_t> raw;
    for (const std::vector<uint8_t>& row : picture.rows) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    if (picture.bEmptyDataChunkFirst)
        PutChunk(bytes, "IDAT", {});
    PutChunk(bytes, "IDAT", Stored(raw));
    PutChunk(bytes, "IEND", {});
    return bytes;
}

SPngPicture RgbaPicture(uint32_t nWidth, uint32_t nHeight, const std::vector<uint32_t>& pixels)
{
    SPngPicture picture;
    picture.nWidth = nWidth;
    picture.nHeight = nHeight;
    for (uint32_t y = 0; y < nHeight; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < nWidth; ++x) {
            const uint32_t n = pixels[size_t(y) * nWidth + x];
            row.insert(row.end(), {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(n >> 24)});
        }
        picture.rows.push_back(row);
    }
    return picture;
}

}  // namespace test
