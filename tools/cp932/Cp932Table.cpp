// Writes code page 932 as the build machine's iconv decodes it, as tables for
// machines whose C library has no such converter (the browser build):
//   cp932-table <header to write>
// Every byte and every pair after a lead byte is asked of iconv one at a
// time, so the tables give exactly what iconv gives, failures included.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum EOutcome { kDecoded, kInvalid, kIncomplete };

// Decodes the bytes as one character: what iconv made of them, and how many
// bytes it took.
EOutcome Decode(iconv_t cd, const unsigned char* pBytes, size_t nBytes, uint32_t& nChar, size_t& nTaken)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, pBytes, nBytes);
    char out[16];
    char* pIn = in;
    char* pOut = out;
    size_t nInLeft = nBytes;
    size_t nOutLeft = sizeof out;
    const size_t nResult = iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft);
    const int nError = errno;
    nTaken = nBytes - nInLeft;
    if (pOut - out >= 4) {
        std::memcpy(&nChar, out, 4);
        return kDecoded;
    }
    if (nResult == size_t(-1) && nError == EINVAL)
        return kIncomplete;
    return kInvalid;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932-table <header>\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("cp932-table: iconv_open(\"UTF-32LE\", \"CP932\")");
        return 1;
    }

    // A single byte: its character, -1 when it never decodes, -2 when it leads a pair.
    int32_t single[256];
    std::vector<int> leads;
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        uint32_t nChar = 0;
        size_t nTaken = 0;
        switch (Decode(cd, &byte, 1, nChar, nTaken)) {
        case kDecoded:
            single[b] = int32_t(nChar);
            break;
        case kIncomplete:
            single[b] = -2;
            leads.push_back(b);
            break;
        case kInvalid:
            single[b] = -1;
            break;
        }
    }

    // A pair after a lead byte: its character, or 0 when iconv refuses the
    // lead byte with it (it then takes nothing, and the lead byte is skipped).
    std::vector<std::vector<uint16_t>> pairs(leads.size(), std::vector<uint16_t>(256, 0));
    for (size_t i = 0; i < leads.size(); ++i) {
        for (int t = 0; t < 256; ++t) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(leads[i]), static_cast<unsigned char>(t)};
            uint32_t nChar = 0;
            size_t nTaken = 0;
            const EOutcome outcome = Decode(cd, bytes, 2, nChar, nTaken);
            if (outcome == kDecoded && nTaken == 2 && nChar != 0 && nChar <= 0xFFFF) {
                pairs[i][t] = uint16_t(nChar);
            } else if (outcome == kDecoded || nTaken != 0) {
                std::fprintf(stderr, "cp932-table: iconv decodes %02X %02X in a way the tables cannot hold\n", leads[i],
                             t);
                return 1;
            }
        }
    }
    iconv_close(cd);

    FILE* pFile = std::fopen(argv[1], "w");
    if (pFile == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(pFile, "// Code page 932 as iconv decodes it, written by tools/cp932/Cp932Table.cpp.\n");
    std::fprintf(pFile, "#pragma once\n#include <cstdint>\nnamespace host {\nnamespace cp932 {\n");
    std::fprintf(pFile, "// Each byte alone: its character, -1 when it never decodes, -2 when it leads a pair.\n");
    std::fprintf(pFile, "const int32_t kSingle[256] = {");
    for (int b = 0; b < 256; ++b)
        std::fprintf(pFile, "%s%d,", b % 16 == 0 ? "\n    " : " ", single[b]);
    std::fprintf(pFile, "\n};\n// The row of kPairs for each lead byte.\nconst uint8_t kLeadRow[256] = {");
    std::vector<int> row(256, 0);
    for (size_t i = 0; i < leads.size(); ++i)
        row[size_t(leads[i])] = int(i);
    for (int b = 0; b < 256; ++b)
        std::fprintf(pFile, "%s%d,", b % 16 == 0 ? "\n    " : " ", row[size_t(b)]);
    std::fprintf(pFile,
                 "\n};\n// A lead byte with each second byte: the character, or 0 when the pair does not decode.\n");
    std::fprintf(pFile, "const uint16_t kPairs[%zu][256] = {\n", leads.size());
    for (size_t i = 0; i < leads.size(); ++i) {
        std::fprintf(pFile, "    {");
        for (int t = 0; t < 256; ++t)
            std::fprintf(pFile, "%s0x%04X,", t % 16 == 0 ? "\n        " : " ", pairs[i][size_t(t)]);
        std::fprintf(pFile, "\n    },\n");
    }
    std::fprintf(pFile, "};\n}  // namespace cp932\n}  // namespace host\n");
    if (std::fclose(pFile) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
