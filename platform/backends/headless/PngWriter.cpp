#include "HeadlessControls.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace host {

namespace {

void PutBigEndian(std::vector<unsigned char>& out, uint32_t n)
{
    out.push_back(static_cast<unsigned char>(n >> 24));
    out.push_back(static_cast<unsigned char>(n >> 16));
    out.push_back(static_cast<unsigned char>(n >> 8));
    out.push_back(static_cast<unsigned char>(n));
}

void PutChunk(std::vector<unsigned char>& out, const char* szType, const unsigned char* pData, size_t nSize)
{
    PutBigEndian(out, uint32_t(nSize));
    size_t nStart = out.size();
    out.insert(out.end(), szType, szType + 4);
    out.insert(out.end(), pData, pData + nSize);
    uLong nCrc = crc32(0L, out.data() + nStart, uInt(out.size() - nStart));
    PutBigEndian(out, uint32_t(nCrc));
}

}  // namespace

bool EncodePng(const uint32_t* pPixels, int nWidth, int nHeight, size_t nPitch, std::vector<unsigned char>& png)
{
    png.clear();
    // A larger image would not fit zlib's 32-bit sizes in one call.
    if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0 || nWidth > 16384 || nHeight > 16384)
        return false;

    // Each row is its filter byte (0, none) and then red, green, blue.
    size_t nRowBytes = 1 + size_t(nWidth) * 3;
    std::vector<unsigned char> raw(nRowBytes * size_t(nHeight));
    for (int y = 0; y < nHeight; ++y) {
        const unsigned char* pRow = reinterpret_cast<const unsigned char*>(pPixels) + size_t(y) * nPitch;
        unsigned char* pOut = raw.data() + size_t(y) * nRowBytes;
        *pOut++ = 0;
        for (int x = 0; x < nWidth; ++x) {
            // A pitch need not keep the rows' pixels aligned.
            uint32_t nPixel;
            std::memcpy(&nPixel, pRow + size_t(x) * 4, 4);
            *pOut++ = static_cast<unsigned char>(nPixel >> 16);
            *pOut++ = static_cast<unsigned char>(nPixel >> 8);
            *pOut++ = static_cast<unsigned char>(nPixel);
        }
    }
    uLongf nPackedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(nPackedSize);
    if (compress2(packed.data(), &nPackedSize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        return false;

    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(signature, signature + sizeof signature);
    std::vector<unsigned char> header;
    PutBigEndian(header, uint32_t(nWidth));
    PutBigEndian(header, uint32_t(nHeight));
    // 8 bits a sample, colour type 2 (RGB), deflate, adaptive filters, no interlace.
    const unsigned char format[5] = {8, 2, 0, 0, 0};
    header.insert(header.end(), format, format + sizeof format);
    PutChunk(png, "IHDR", header.data(), header.size());
    PutChunk(png, "IDAT", packed.data(), nPackedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return true;
}

bool WritePng(const char* szPath, const uint32_t* pPixels, int nWidth, int nHeight, size_t nPitch)
{
    std::vector<unsigned char> png;
    if (!EncodePng(pPixels, nWidth, nHeight, nPitch, png))
        return false;
    std::FILE* pFile = std::fopen(szPath, "wb");
    if (pFile == nullptr)
        return false;
    bool bWritten = std::fwrite(png.data(), 1, png.size(), pFile) == png.size();
    return std::fclose(pFile) == 0 && bWritten;
}

}  // namespace host
