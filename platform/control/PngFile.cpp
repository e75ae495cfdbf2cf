/*
 * Saves an image as a PNG file through WritePng, with tightly packed rows, after refusing empty
 * sizes and a null path.
 */
#include "HostControl.h"
#include "PngWriter.h"

namespace host {

bool SavePng(const SImage& image, const char* szPath)
{
    if (image.m_nWidth <= 0 || image.m_nHeight <= 0 || szPath == nullptr)
        return false;
    return WritePng(szPath, image.m_pixels.data(), int(image.m_nWidth), int(image.m_nHeight),
                    size_t(image.m_nWidth) * sizeof(DWORD));
}

}  // namespace host
