// Headless scripts, as the headless backend reads them: every script is read
// whole or refused with a line and a reason, never anything else, and no
// action is kept for a frame that never comes.

#include "FuzzSupport.h"
#include "backends/headless/HeadlessScript.h"

#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::istringstream text(std::string(reinterpret_cast<const char*>(pData), nSize));
    host::CHeadlessScript script;
    host::CHeadlessScript::SError error;
    const bool bRead = script.Parse(text, error);
    if (!bRead && (error.m_nLine <= 0 || error.m_why.empty()))
        fuzz::Stop("a refused script does not say where or why");
    size_t nLines = 1;
    for (size_t i = 0; i < nSize; ++i)
        nLines += pData[i] == '\n' ? 1 : 0;
    if (script.GetActionCount() > nLines || (!bRead && size_t(error.m_nLine) > nLines))
        fuzz::Stop("a script has more actions or lines than it has lines");
    if (script.GetActionCount() > 0 && script.GetFirstActionFrame() == 0)
        fuzz::Stop("a script keeps an action for a frame that never comes");
    fuzz::ExpectLiveObjects(fuzz::SLiveCounts(), "a script");
    return 0;
}
