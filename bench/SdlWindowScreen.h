#pragma once
// The window a plain SDL2 benchmark shows its frames in, as the host's
// windowed backend shows the game's: a 320 x 240 picture in the window's own
// format, stretched onto the surface of a 640 x 480 window that SDL keeps off
// its OpenGL path, and the game's hands in the picture's format, keyed.

#include <SDL.h>

namespace bench {

class CSdlWindowScreen {
public:
    // szProgram names the program in the messages of a failed Open.
    explicit CSdlWindowScreen(const char* szProgram) : m_szProgram(szProgram) {}
    ~CSdlWindowScreen();
    CSdlWindowScreen(const CSdlWindowScreen&) = delete;
    CSdlWindowScreen& operator=(const CSdlWindowScreen&) = delete;

    // Starts SDL's video and makes the window, the picture and the hands of
    // the bitmap at szBitmap; false with the reason printed.
    bool Open(const char* szTitle, const char* szBitmap);
    SDL_Surface* Picture() const { return m_pPicture; }
    SDL_Surface* Hands() const { return m_pHands; }
    // Stretches the picture onto the window and shows it.
    void Show();

private:
    bool Fail(const char* szCall);

    const char* m_szProgram;
    SDL_Window* m_pWindow = nullptr;
    SDL_Surface* m_pPicture = nullptr;
    SDL_Surface* m_pHands = nullptr;
};

}  // namespace bench
