#include "StbImage.h"

// Only the PNG reader, kept to this unit: the tests link their own copy of the library.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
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

namespace host {

uint8_t* LoadStbPng(const uint8_t* pData, int nSize, int* pnWidth, int* pnHeight, const char** pszReason)
{
    int nChannels = 0;
    uint8_t* pPixels = stbi_load_from_memory(pData, nSize, pnWidth, pnHeight, &nChannels, STBI_rgb_alpha);
    if (pPixels == nullptr && pszReason != nullptr)
        *pszReason = stbi_failure_reason();
    return pPixels;
}

void FreeStbPicture(uint8_t* pPixels)
{
    stbi_image_free(pPixels);
}

}  // namespace host
