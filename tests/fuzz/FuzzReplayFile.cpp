// Replay files, as the playing of a replay reads them: every file is read
// or refused with a reason, never anything else; what is read writes back to
// the same replay, and its answers apply without reaching past their length;
// the pointer's answers, as the playing reads them, hold no more than they say.

#include "FuzzSupport.h"
#include "replay/ReplayAnswers.h"
#include "replay/ReplayFormat.h"

#include <map>
#include <string>
#include <vector>

namespace {

bool SameRecords(const host::SReplayFrame& a, const host::SReplayFrame& b)
{
    if (a.m_records.size() != b.m_records.size() || a.m_bEnd != b.m_bEnd || a.m_bHashed != b.m_bHashed)
        return false;
    for (size_t i = 0; i < a.m_records.size(); ++i) {
        const host::SReplayRecord& x = a.m_records[i];
        const host::SReplayRecord& y = b.m_records[i];
        if (x.m_kind != y.m_kind || x.m_query != y.m_query || x.m_nArg != y.m_nArg || x.m_nCall != y.m_nCall ||
            x.m_nLength != y.m_nLength || x.m_changes != y.m_changes || x.m_nEvery != y.m_nEvery ||
            x.m_nStep != y.m_nStep || x.m_nCount != y.m_nCount || x.m_path != y.m_path ||
            x.m_bPresent != y.m_bPresent || x.m_nSize != y.m_nSize || x.m_nHash != y.m_nHash)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    host::SReplay replay;
    std::string why;
    if (!host::DecodeReplay(pData, nSize, replay, why)) {
        if (why.empty() || why.find('\n') != std::string::npos)
            fuzz::Stop("a refused replay does not say why in one line");
        return 0;
    }
    std::map<std::pair<host::EQuery, uint64_t>, host::CAnswer> answers;
    for (const host::SReplayFrame& frame : replay.m_frames) {
        for (const host::SReplayRecord& record : frame.m_records) {
            if (record.m_kind != host::SReplayRecord::kAnswer)
                continue;
            host::CAnswer& whole = answers[{record.m_query, record.m_nArg}];
            host::ApplyChanges(record, whole);
            if (record.m_query == host::EQuery::kPointerEvents) {
                std::vector<host::SPointerEvent> events;
                host::PointerEventsOfAnswer(whole, events);
                size_t nText = 0;
                for (const host::SPointerEvent& event : events) {
                    nText += event.m_text.size();
                    if (event.m_kind > host::SPointerEvent::kText || int(event.m_button) >= host::kMouseButtons)
                        fuzz::Stop("a pointer event read back is of no kind or button");
                }
                if (nText > whole.size())
                    fuzz::Stop("pointer events read back hold more text than their answer");
            } else if (record.m_query == host::EQuery::kMouse) {
                host::SMouseReading mouse;
                host::MouseOfAnswer(whole, mouse);
            }
            std::vector<uint8_t> answer(record.m_nLength / 2 + 1, 0xAA);
            host::ApplyChanges(record, answer);
            if (answer.size() != record.m_nLength)
                fuzz::Stop("an answer applied is not of its length");
            for (const auto& change : record.m_changes)
                if (change.first >= record.m_nLength || answer[change.first] != change.second)
                    fuzz::Stop("an answer's change is not where it says");
        }
        if (frame.m_bEnd && &frame != &replay.m_frames.back())
            fuzz::Stop("a replay goes on after its end");
    }
    if (replay.m_bCutShort == (!replay.m_frames.empty() && replay.m_frames.back().m_bEnd))
        fuzz::Stop("a replay is both ended and cut short, or neither");
    const std::vector<uint8_t> again = host::EncodeReplay(replay);
    host::SReplay reread;
    if (!host::DecodeReplay(again.data(), again.size(), reread, why))
        fuzz::Stop("a replay written back is refused");
    if (reread.m_header.m_program != replay.m_header.m_program || reread.m_frames.size() != replay.m_frames.size())
        fuzz::Stop("a replay written back is another");
    for (size_t i = 0; i < replay.m_frames.size(); ++i)
        if (!SameRecords(replay.m_frames[i], reread.m_frames[i]))
            fuzz::Stop("a frame written back reads otherwise");
    return 0;
}
