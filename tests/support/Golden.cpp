/*
 * Compares a captured picture with a stored PNG, pixel by pixel and without tolerance. An empty
 * string means a match; otherwise the text says what differs and where the capture was written for
 * inspection. In update mode the capture replaces the stored picture and nothing is compared.
 */
#include "Golden.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <sstream>

namespace test {

host::SImage LoadPng(const std::string& path)
{
    host::SImage image;
    int nWidth = 0, nHeight = 0, nChannels = 0;
    unsigned char* pPixels = stbi_load(path.c_str(), &nWidth, &nHeight, &nChannels, 3);
    if (pPixels == nullptr)
        return image;
    image.m_nWidth = nWidth;
    image.m_nHeight = nHeight;
    image.m_pixels.resize(size_t(nWidth) * size_t(nHeight));
    // Packs RGB bytes as 0x00RRGGBB: 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < image.m_pixels.size(); ++i)
        image.m_pixels[i] = DWORD(pPixels[i * 3]) << 16 | DWORD(pPixels[i * 3 + 1]) << 8 | pPixels[i * 3 + 2];
    stbi_image_free(pPixels);
    return image;
}

std::string CompareWithGolden(const host::SImage& capture, const std::string& goldenPath)
{
    const char* szUpdate = std::getenv("QUORVEL_UPDATE_GOLDEN");
    if (szUpdate != nullptr && std::string(szUpdate) == "1") {
        if (!host::SavePng(capture, goldenPath.c_str()))
            return "could not write " + goldenPath;
        return std::string();
    }
    const host::SImage golden = LoadPng(goldenPath);
    std::ostringstream why;
    if (golden.m_nWidth == 0) {
        why << "no golden picture at " << goldenPath;
    } else if (golden.m_nWidth != capture.m_nWidth || golden.m_nHeight != capture.m_nHeight) {
        why << "size " << capture.m_nWidth << "x" << capture.m_nHeight << ", golden " << golden.m_nWidth << "x"
            << golden.m_nHeight;
    } else {
        // The sizes are equal here, so one index serves both pictures.
        size_t nDiffering = 0;
        for (size_t i = 0; i < golden.m_pixels.size(); ++i)
            nDiffering += golden.m_pixels[i] != capture.m_pixels[i] ? 1 : 0;
        if (nDiffering != 0)
            why << nDiffering << " pixels differ from " << goldenPath;
    }
    if (!why.str().empty()) {
        // Only the file name is kept; without a slash, rfind gives npos, which plus 1 wraps to 0
        // and keeps the whole path.
        const std::string actual = ::testing::TempDir() + "actual-" + goldenPath.substr(goldenPath.rfind('/') + 1);
        host::SavePng(capture, actual.c_str());
        why << " (capture written to " << actual << ")";
    }
    return why.str();
}

}  // namespace test
