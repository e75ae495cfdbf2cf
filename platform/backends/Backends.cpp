#include "Backends.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace host {

namespace {

struct SBackendChoice {
    const char* m_szName;
    std::unique_ptr<CBackend> (*m_pfnCreate)();
};

// The first is the default.
#ifdef __EMSCRIPTEN__
// A page is the only machine there is.
const SBackendChoice kBackends[] = {
    {"web", CreateWebBackend},
};
#else
const SBackendChoice kBackends[] = {
    {"windowed", CreateSdlBackend},
    {"headless", CreateHeadlessBackend},
    {"stub", CreateStubBackend},
};
#endif

std::unique_ptr<CBackend> CreateBackend()
{
    // Like SDL's own video driver choice, the host's backend is a setting of
    // the environment; the program itself never reads it.
    const char* szChoice = std::getenv("QUORVEL_BACKEND");
    if (szChoice == nullptr || *szChoice == '\0')
        return kBackends[0].m_pfnCreate();
    for (const SBackendChoice& choice : kBackends) {
        if (std::strcmp(szChoice, choice.m_szName) == 0)
            return choice.m_pfnCreate();
    }
    std::string names;
    for (const SBackendChoice& choice : kBackends)
        names += std::string(names.empty() ? "" : ", ") + choice.m_szName;
    std::fprintf(stderr, "quorvel host: QUORVEL_BACKEND=%s is not a backend (%s); using %s\n", szChoice, names.c_str(),
                 kBackends[0].m_szName);
    return kBackends[0].m_pfnCreate();
}

}  // namespace

CBackend& GetBackend()
{
#ifdef __EMSCRIPTEN__
    static std::unique_ptr<CBackend> s_pBackend = CreateBackend();
#else
    static std::unique_ptr<CBackend> s_pBackend = WrapForReplay(CreateBackend());
#endif
    return *s_pBackend;
}

}  // namespace host
