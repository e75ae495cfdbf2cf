/*
 * Turns a PNG into a 32-bit DIB section that belongs to the caller. The bytes come from the
 * executable's resource of the given name, or failing that from a file of that name. Signature,
 * header, size limits and chunk structure are checked on the raw bytes before stb_image sees them,
 * so an oversized or cut picture is refused before it is decoded. The decoded rows are then
 * copied, last row first and with red and blue exchanged, into the bitmap's memory. Refusals up to
 * the signature check are silent; later ones tell the debugger why.
 */
#include "graphics/PngPicture.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// stb_image reads this when it is included below, so it must be defined first; it has to stay in
// step with kLargestSide.
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quorvelLibrary {

namespace {

// The host's limits: 16384 pixels a side, 16 Mi pixels in all.
const uint32_t kLargestSide = 16384;
// 2^24 pixels take 64 MiB at four bytes each: 16384 x 1024 just fits, 16384 x 1025 does not.
const uint64_t kLargestPixels = uint64_t(1) << 24;
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void SayWhy(const char* szName, const char* szWhy)
{
    const std::string line = std::string("PNG \"") + szName + "\": " + szWhy + "\n";
    OutputDebugStringA(line.c_str());
}

bool ReadResource(const char* szName, std::vector<uint8_t>& bytes)
{
    // A null name means the program's own executable, so a PNG embedded in a DLL is not found
    // here.
    HMODULE hModule = GetModuleHandleA(nullptr);
    HRSRC hResource = FindResourceA(hModule, szName, MAKEINTRESOURCEA(10));
    if (hResource == nullptr)
        return false;
    HGLOBAL hData = LoadResource(hModule, hResource);
    const void* pData = hData != nullptr ? LockResource(hData) : nullptr;
    const DWORD dwSize = SizeofResource(hModule, hResource);
    if (pData == nullptr)
        return false;
    const uint8_t* pBytes = static_cast<const uint8_t*>(pData);
    // Copied because WalkChunks rewrites the bytes, while the resource's memory belongs to the
    // module and is not freed here.
    bytes.assign(pBytes, pBytes + dwSize);
    return true;
}

bool ReadFileBytes(const char* szName, std::vector<uint8_t>& bytes)
{
    HANDLE hFile = CreateFileA(szName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    const DWORD dwSize = GetFileSize(hFile, nullptr);
    bool bRead = false;
    // The size is bounded at 256 MiB before the buffer grows to it.
    if (dwSize != INVALID_FILE_SIZE && dwSize <= (256u << 20)) {
        bytes.resize(dwSize);
        DWORD dwDone = 0;
        // An empty file counts as read; LoadPngBitmap then drops it for want of a signature. A
        // short read counts as a failure.
        bRead = dwSize == 0 || (ReadFile(hFile, bytes.data(), dwSize, &dwDone, nullptr) && dwDone == dwSize);
    }
    CloseHandle(hFile);
    return bRead;
}

// PNG numbers have their highest byte first: 00 00 01 00 gives 256.
uint32_t ReadBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The chunks walked up to IEND, as the host walks them: false when one
// claims more bytes than the file has left, which stb_image would ask memory
// for first, or when the file ends before IEND; empty IDAT chunks, which
// lead stb_image to copy nothing from a null buffer, are left out of the bytes.
bool WalkChunks(std::vector<uint8_t>& bytes)
{
    // The eight signature bytes are kept as they are, so the caller must have checked that they
    // exist.
    std::vector<uint8_t> kept(bytes.begin(), bytes.begin() + 8);
    size_t nAt = 8;
    bool bEnded = false;
    // A chunk is its data plus 12 bytes: four each of length, type and checksum. A 13-byte IHDR
    // therefore moves nAt by 25.
    while (!bEnded && nAt + 12 <= bytes.size()) {
        const uint64_t nLength = ReadBE32(bytes.data() + nAt);
        // The loop's condition keeps this subtraction from going below zero.
        if (nLength > bytes.size() - nAt - 12)
            return false;
        const bool bEmptyData = nLength == 0 && std::memcmp(bytes.data() + nAt + 4, "IDAT", 4) == 0;
        if (!bEmptyData)
            kept.insert(kept.end(), bytes.begin() + long(nAt), bytes.begin() + long(nAt + 12 + nLength));
        bEnded = std::memcmp(bytes.data() + nAt + 4, "IEND", 4) == 0;
        nAt += 12 + size_t(nLength);
    }
    if (!bEnded)
        return false;
    // Bytes after IEND are dropped by the swap; on failure the caller's bytes stay untouched.
    bytes.swap(kept);
    return true;
}

}  // namespace

HBITMAP LoadPngBitmap(const char* szName)
{
    // A numeric resource id is no readable string, so it could neither name a file nor be printed
    // by SayWhy.
    if (szName == nullptr || IS_INTRESOURCE(szName))
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadResource(szName, bytes) && !ReadFileBytes(szName, bytes))
        return nullptr;
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return nullptr;
    // Eight bytes of signature, eight of length and type and 13 of header data make 29, enough for
    // the reads at 16 and 20 below.
    if (bytes.size() < 8 + 8 + 13 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        SayWhy(szName, "the PNG file has no header chunk");
        return nullptr;
    }
    const uint32_t nWidth = ReadBE32(bytes.data() + 16);
    const uint32_t nHeight = ReadBE32(bytes.data() + 20);
    if (nWidth == 0 || nHeight == 0) {
        SayWhy(szName, "the PNG picture has no pixels (a width or height of 0)");
        return nullptr;
    }
    // The byte count must also fit an int, the type in which stb_image takes its length.
    if (nWidth > kLargestSide || nHeight > kLargestSide || uint64_t(nWidth) * nHeight > kLargestPixels ||
        bytes.size() > size_t(INT_MAX)) {
        SayWhy(szName, "the PNG picture is larger than this framework decodes (16384 pixels a side, 16 Mi pixels)");
        return nullptr;
    }
    if (!WalkChunks(bytes)) {
        SayWhy(szName, "the PNG file is damaged or cut short");
        return nullptr;
    }
    int nDecodedWidth = 0;
    int nDecodedHeight = 0;
    int nChannels = 0;
    stbi_uc* pPixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &nDecodedWidth, &nDecodedHeight,
                                             &nChannels, STBI_rgb_alpha);
    // The copy below trusts nWidth and nHeight for both buffers, so the decoder must agree with
    // the header.
    if (pPixels == nullptr || uint32_t(nDecodedWidth) != nWidth || uint32_t(nDecodedHeight) != nHeight) {
        stbi_image_free(pPixels);
        SayWhy(szName, "the PNG file is damaged or cut short");
        return nullptr;
    }

    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = LONG(nWidth);
    // Bottom-up, as a bitmap file's rows are, which every system reports alike.
    info.bmiHeader.biHeight = LONG(nHeight);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr || pBits == nullptr) {
        stbi_image_free(pPixels);
        SayWhy(szName, "no bitmap of the PNG picture's size can be had");
        return nullptr;
    }
    // Rows of four-byte pixels need no padding, so both sides step by nWidth * 4. In a picture of
    // three rows, source row 0 lands in target row 2.
    for (uint32_t y = 0; y < nHeight; ++y) {
        const uint8_t* pSource = pPixels + size_t(y) * nWidth * 4;
        uint8_t* pTarget = static_cast<uint8_t*>(pBits) + size_t(nHeight - 1 - y) * nWidth * 4;
        for (uint32_t x = 0; x < nWidth; ++x) {
            // RGBA becomes the BGRA order of a DIB: 10 20 30 FF is stored as 30 20 10 FF. The
            // colours are not multiplied by the alpha.
            pTarget[4 * x + 0] = pSource[4 * x + 2];
            pTarget[4 * x + 1] = pSource[4 * x + 1];
            pTarget[4 * x + 2] = pSource[4 * x + 0];
            pTarget[4 * x + 3] = pSource[4 * x + 3];
        }
    }
    stbi_image_free(pPixels);
    return hBitmap;
}

}  // namespace quorvelLibrary
