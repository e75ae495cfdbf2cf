#include "HostControl.h"

#include <stb/stb_image_write.h>

#include <vector>

namespace host {

bool SavePng(const SImage& image, const char* szPath)
{
    if (image.m_nWidth <= 0 || image.m_nHeight <= 0 || szPath == nullptr)
        return false;
    std::vector<unsigned char> rgb;
    rgb.reserve(image.m_pixels.size() * 3);
    for (DWORD dwPixel : image.m_pixels) {
        rgb.push_back((unsigned char)(dwPixel >> 16));
        rgb.push_back((unsigned char)(dwPixel >> 8));
        rgb.push_back((unsigned char)dwPixel);
    }
    return stbi_write_png(szPath, int(image.m_nWidth), int(image.m_nHeight), 3, rgb.data(),
                          int(image.m_nWidth) * 3) != 0;
}

}  // namespace host
