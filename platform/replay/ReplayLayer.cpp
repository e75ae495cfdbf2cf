/*
 * Wraps the backend in a player or a recorder according to two environment variables, or hands it
 * back as it came when neither asks for anything; the wrapper takes over ownership.
 */
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "backends/Backends.h"

#include <cstdio>
#include <cstdlib>

namespace host {

std::unique_ptr<CBackend> WrapForReplay(std::unique_ptr<CBackend> pBackend)
{
    const char* szRecord = std::getenv("QUORVEL_RECORD");
    const char* szReplay = std::getenv("QUORVEL_REPLAY");
    // A variable set to the empty string counts as unset.
    const bool bRecord = szRecord != nullptr && *szRecord != '\0';
    const bool bReplay = szReplay != nullptr && *szReplay != '\0';
    if (bRecord && bReplay) {
        std::fprintf(stderr,
                     "quorvel host: QUORVEL_RECORD and QUORVEL_REPLAY are both set; a run does one or the other\n");
        std::exit(2);
    }
    if (bReplay)
        return std::make_unique<CReplayPlayer>(std::move(pBackend), szReplay);
    if (bRecord)
        return std::make_unique<CReplayRecorder>(std::move(pBackend), szRecord);
    return pBackend;
}

}  // namespace host
