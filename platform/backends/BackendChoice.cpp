#include "Backend.h"

#include "headless/HeadlessBackend.h"
#include "sdl/SdlBackend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace host {

namespace {

std::unique_ptr<CBackend> CreateBackend()
{
    // Like SDL's own video driver choice, the host's backend is a setting of
    // the environment; the program itself never reads it.
    const char* pChoice = std::getenv("QUORVEL_BACKEND");
    if (pChoice != nullptr && std::strcmp(pChoice, "headless") == 0)
        return std::make_unique<CHeadlessBackend>();
    if (pChoice != nullptr && *pChoice != '\0' && std::strcmp(pChoice, "windowed") != 0)
        std::fprintf(stderr, "quorvel host: QUORVEL_BACKEND=%s is not a backend (headless or windowed); using windowed\n",
                     pChoice);
    return std::make_unique<CSdlBackend>();
}

}  // namespace

CBackend& GetBackend()
{
    static std::unique_ptr<CBackend> s_pBackend = CreateBackend();
    return *s_pBackend;
}

}  // namespace host
