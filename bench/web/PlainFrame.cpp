// The yardstick for the web backend's cost: a plain emscripten program that
// shows the game's title frame (the native golden picture, decoded by the
// browser as the page loads, PlainFrame.js) on a canvas of the same size every frame, paced
// by the browser's own animation frames. bench/web/RendererBench.js runs it
// beside the game.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

EM_JS(void, PresentFrame, (const uint8_t* pRgba, int nWidth, int nHeight), {
    var canvas = Module.canvas;
    if (canvas.width != nWidth || canvas.height != nHeight) {
        canvas.width = nWidth;
        canvas.height = nHeight;
        canvas.style.imageRendering = "pixelated";
    }
    if (!Module.plainContext)
        Module.plainContext = canvas.getContext("2d", {alpha : false});
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, pRgba, nWidth * nHeight * 4);
    Module.plainContext.putImageData(new ImageData(pixels, nWidth, nHeight), 0, 0);
    if (!Module.quorvelStats)
        Module.quorvelStats = {presents : 0, firstPresent : performance.now()};
    Module.quorvelStats.presents++;
});

namespace {

struct SFrame {
    std::vector<uint8_t> m_picture;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<uint8_t> m_pixels;
};

SFrame g_frame;

// Each frame draws the picture afresh into the pixels it shows, as a program
// that draws its frames would.
void DrawFrame()
{
    std::memcpy(g_frame.m_pixels.data(), g_frame.m_picture.data(), g_frame.m_pixels.size());
    PresentFrame(g_frame.m_pixels.data(), g_frame.m_nWidth, g_frame.m_nHeight);
}

}  // namespace

int main()
{
    FILE* pFile = std::fopen("/title.rgba", "rb");
    uint32_t size[2] = {};
    if (pFile == nullptr || std::fread(size, sizeof size, 1, pFile) != 1 || size[0] == 0 || size[1] == 0 ||
        size[0] > 4096 || size[1] > 4096) {
        std::printf("plain-frame: /title.rgba was not decoded\n");
        return 1;
    }
    g_frame.m_nWidth = int(size[0]);
    g_frame.m_nHeight = int(size[1]);
    g_frame.m_picture.resize(size_t(size[0]) * size[1] * 4);
    g_frame.m_pixels.resize(g_frame.m_picture.size());
    const bool bRead = std::fread(g_frame.m_picture.data(), g_frame.m_picture.size(), 1, pFile) == 1;
    std::fclose(pFile);
    if (!bRead) {
        std::printf("plain-frame: /title.rgba is cut short\n");
        return 1;
    }
    emscripten_set_main_loop(DrawFrame, 0, 0);
    return 0;
}
