// The launcher's refusal in a window, for a player who started the game from
// the desktop's menu and so has no terminal to read it in:
//   vandrel-message <text>
// Ends with status 0 once the window is closed, 1 when no window can be shown.
// It belongs to the Linux packaging, beside the launcher, not to the game,
// which reaches the system only through the host.

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vandrel-message <text>\n");
        return 2;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VANDREL", argv[1], nullptr) != 0) {
        std::fprintf(stderr, "vandrel-message: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}
