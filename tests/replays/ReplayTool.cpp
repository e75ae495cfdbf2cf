// What the replay tests do to replay files: tell what one holds, move one
// input a frame later, cut one short as a kill would.
//   replay_tool stats <replay>
//   replay_tool move <replay> <out> <frame>   the first key change in or after <frame>
//   replay_tool cut <replay> <out> <frames>   the header and <frames> frames, and half of the next
//   replay_tool click <replay> <out> <frame>  the first mouse button pressed in or after <frame>
//   replay_tool recode <replay> <out> <version>  the same replay written in another version

#include "replay/ReplayAnswers.h"
#include "replay/ReplayFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace host;

namespace {

// Runs one command on a replay file and hands back the process's exit status: 0 when it worked, 2
// for anything refused or failed. Each command goes through Load, which reads the whole file and
// decodes it into frames of records; Stats prints what it finds, and the others change the decoded
// replay, or encode part of it again, and write a new file. Frame numbers on the command line and
// in the output count from 1, while the code indexes from 0. A file that can't be opened reads as
// no bytes, so it is left to the decoder to judge.
std::vector<uint8_t> ReadBytes(const char* szPath)
{
    std::ifstream in(szPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Flushing before the test of the stream makes a failed open, write or flush all come back as
// false; without it, bytes still in the buffer could fail unnoticed when the stream closes.
bool WriteBytes(const char* szPath, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(szPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// Returns 0 or the exit status 2, so callers can pass a nonzero result straight on. The reason for
// a refusal is printed here. The raw bytes are handed out too because Stats needs the file's size.
int Load(const char* szPath, std::vector<uint8_t>& bytes, SReplay& replay)
{
    bytes = ReadBytes(szPath);
    std::string why;
    if (!DecodeReplay(bytes.data(), bytes.size(), replay, why)) {
        std::fprintf(stderr, "replay_tool: %s %s\n", szPath, why.c_str());
        return 2;
    }
    return 0;
}

int Stats(const char* szPath)
{
    std::vector<uint8_t> bytes;
    SReplay replay;
    if (int nStatus = Load(szPath, bytes, replay))
        return nStatus;
    // The map keeps its names sorted, so the lines come out in the same order for the same replay.
    std::map<std::string, size_t> counts;
    for (const SReplayFrame& frame : replay.m_frames) {
        for (const SReplayRecord& record : frame.m_records) {
            if (record.m_kind == SReplayRecord::kAnswer)
                ++counts[QueryName(record.m_query)];
            else
                ++counts[record.m_kind == SReplayRecord::kClock ? "clock runs" : "files"];
        }
    }
    // A replay that was not cut short ends with one more entry than it has frames to count: 601
    // entries are 600 frames. One cut short has no such entry.
    const size_t nFrames = replay.m_frames.size() - (replay.m_bCutShort ? 0 : 1);
    // A minute at 60 frames a second is 3600 frames, so 12000 bytes over 600 frames print as 72000
    // bytes a minute. With no frames the rate is given as 0 instead of dividing by zero.
    std::printf("program %s, recorded on %s, %zu frames%s, %zu bytes, %.0f bytes a minute at 60 frames a second\n",
                replay.m_header.m_program.c_str(), replay.m_header.m_backend.c_str(), nFrames,
                replay.m_bCutShort ? " (cut short)" : "", bytes.size(),
                nFrames == 0 ? 0.0 : double(bytes.size()) * 3600.0 / double(nFrames));
    for (const auto& entry : counts)
        std::printf("  %s: %zu records\n", entry.first.c_str(), entry.second);
    return 0;
}

// Takes the first keyboard answer from nFrom on out of its frame and puts it at the head of the
// next. It gives up if the next frame has a keyboard answer of its own, rather than searching
// further. Prints the number of the frame the answer came from.
int Move(const char* szPath, const char* szOut, unsigned long nFrom)
{
    std::vector<uint8_t> bytes;
    SReplay replay;
    if (int nStatus = Load(szPath, bytes, replay))
        return nStatus;
    // Frames 0 and 1 both start at the first entry. The bound keeps the destination i + 1 short of
    // the last entry: with 5 entries, i runs from 0 to 2 and the record lands in entry 3 at most.
    for (size_t i = nFrom == 0 ? 0 : nFrom - 1; i + 2 < replay.m_frames.size(); ++i) {
        std::vector<SReplayRecord>& records = replay.m_frames[i].m_records;
        for (auto it = records.begin(); it != records.end(); ++it) {
            if (it->m_kind != SReplayRecord::kAnswer || it->m_query != EQuery::kKeyboard)
                continue;
            // Its answer is now the first reading of the next frame.
            SReplayRecord record = *it;
            // The record was copied first because erasing invalidates the iterator; the loop does
            // not use it again, since both ways on from here return.
            records.erase(it);
            std::vector<SReplayRecord>& next = replay.m_frames[i + 1].m_records;
            for (const SReplayRecord& other : next) {
                if (other.m_kind == SReplayRecord::kAnswer && other.m_query == EQuery::kKeyboard) {
                    // The next entry has index i + 1, so its number counted from 1 is i + 2.
                    std::fprintf(stderr, "replay_tool: frame %zu changes the keys too\n", i + 2);
                    return 2;
                }
            }
            // The call number has to follow the record: in its new frame it answers the first
            // reading, whatever reading it answered before.
            record.m_nCall = 1;
            next.insert(next.begin(), record);
            std::printf("%zu\n", i + 1);
            return WriteBytes(szOut, EncodeReplay(replay)) ? 0 : 2;
        }
    }
    std::fprintf(stderr, "replay_tool: %s changes no key in or after frame %lu\n", szPath, nFrom);
    return 2;
}

// Decodes the answer into pointer events and looks for a button going down; moves and releases
// alone don't count.
bool HoldsPress(const CAnswer& answer)
{
    std::vector<SPointerEvent> events;
    PointerEventsOfAnswer(answer, events);
    for (const SPointerEvent& event : events) {
        if (event.m_kind == SPointerEvent::kButtonDown)
            return true;
    }
    return false;
}

// Moves the first pointer events in or after a frame that press a button,
// and the return to no events after them, to the next frame's first two
// looks at the pointer, as a click that came a frame later; the next frame
// must hold nothing of the pointer.
int Click(const char* szPath, const char* szOut, unsigned long nFrom)
{
    std::vector<uint8_t> bytes;
    SReplay replay;
    if (int nStatus = Load(szPath, bytes, replay))
        return nStatus;
    // Only answers have a query to compare, so the kind is tested first.
    auto isPointer = [](const SReplayRecord& record) {
        return record.m_kind == SReplayRecord::kAnswer && record.m_query == EQuery::kPointerEvents;
    };
    CAnswer answer;
    // Starts at the first frame even when nFrom is later, because records hold changes to the
    // answer before them: leaving some out would give a wrong answer at nFrom.
    for (size_t i = 0; i + 2 < replay.m_frames.size(); ++i) {
        std::vector<SReplayRecord>& records = replay.m_frames[i].m_records;
        for (size_t j = 0; j < records.size(); ++j) {
            if (!isPointer(records[j]))
                continue;
            // Must be taken before ApplyChanges overwrites the answer. A press that starts from no
            // events means the same in the next frame, where the answer before it is empty as
            // well.
            const bool bFromNone = answer.empty();
            ApplyChanges(records[j], answer);
            // The frame test stands after ApplyChanges so that earlier frames still build up the
            // answer. A press that fails a test is passed over and the search goes on, unlike in
            // Move.
            if (i + 1 < nFrom || !bFromNone || !HoldsPress(answer))
                continue;
            std::vector<size_t> after;
            for (size_t k = j + 1; k < records.size(); ++k) {
                if (isPointer(records[k]))
                    after.push_back(k);
            }
            std::vector<SReplayRecord>& next = replay.m_frames[i + 1].m_records;
            bool bNextFree = true;
            for (const SReplayRecord& record : next)
                bNextFree = bNextFree && !isPointer(record);
            // The pair can move only whole: exactly one pointer record after the press, of length
            // 0, so the frame ends with no events. Then taking both out leaves the later records
            // building on the same empty answer.
            if (after.size() != 1 || records[after[0]].m_nLength != 0 || !bNextFree)
                continue;
            SReplayRecord pressed = records[j];
            SReplayRecord released = records[after[0]];
            // The later record goes first. With the press at 2 and the return at 5, erasing 2
            // first would shift the return to 4.
            records.erase(records.begin() + ptrdiff_t(after[0]));
            records.erase(records.begin() + ptrdiff_t(j));
            // The two become the next frame's first and second looks at the pointer, and are
            // inserted in that order.
            pressed.m_nCall = 1;
            released.m_nCall = 2;
            next.insert(next.begin(), {pressed, released});
            std::printf("%zu\n", i + 1);
            return WriteBytes(szOut, EncodeReplay(replay)) ? 0 : 2;
        }
    }
    std::fprintf(stderr, "replay_tool: %s presses no mouse button in or after frame %lu that can move\n", szPath,
                 nFrom);
    return 2;
}

int Cut(const char* szPath, const char* szOut, unsigned long nFrames)
{
    std::vector<uint8_t> bytes;
    SReplay replay;
    if (int nStatus = Load(szPath, bytes, replay))
        return nStatus;
    // The frame to be halved has to exist and must not be the last entry: with 10 entries, 8 is
    // the most that can be kept whole.
    if (nFrames + 1 >= replay.m_frames.size()) {
        std::fprintf(stderr, "replay_tool: %s holds no more than %zu frames\n", szPath, replay.m_frames.size());
        return 2;
    }
    std::vector<uint8_t> out = EncodeReplayHeader(replay.m_header);
    // One coder encodes the frames in order, the halved one included, in the version the header
    // names, so header and frames agree.
    CReplayFrameCoder coder(replay.m_header.m_nVersion);
    for (unsigned long i = 0; i < nFrames; ++i) {
        const std::vector<uint8_t> chunk = coder.Encode(replay.m_frames[i]);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    const std::vector<uint8_t> next = coder.Encode(replay.m_frames[nFrames]);
    // Integer division rounds down, so a chunk of 9 bytes leaves 4: the file ends inside a frame.
    out.insert(out.end(), next.begin(), next.begin() + ptrdiff_t(next.size() / 2));
    return WriteBytes(szOut, out) ? 0 : 2;
}

int Recode(const char* szPath, const char* szOut, unsigned long nVersion)
{
    std::vector<uint8_t> bytes;
    SReplay replay;
    if (int nStatus = Load(szPath, bytes, replay))
        return nStatus;
    // Version 1 has no place for the mouse, so only the versions since are written.
    if (nVersion < 2 || nVersion > kReplayVersion) {
        std::fprintf(stderr, "replay_tool: writes versions 2 to %u\n", unsigned(kReplayVersion));
        return 2;
    }
    // The range was checked on the full number before this narrowing; otherwise 258 would turn
    // into 2 and pass. Only the header's version changes here, and EncodeReplay writes the frames
    // to suit.
    replay.m_header.m_nVersion = uint8_t(nVersion);
    return WriteBytes(szOut, EncodeReplay(replay)) ? 0 : 2;
}

}  // namespace

// The argument count must match the command exactly, or the usage is printed. strtoul gives 0 for
// text that is no number: move and click then start at the first frame, cut keeps no whole frame,
// and recode refuses it.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "stats") == 0)
        return Stats(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "move") == 0)
        return Move(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10));
    if (argc == 5 && std::strcmp(argv[1], "click") == 0)
        return Click(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10));
    if (argc == 5 && std::strcmp(argv[1], "recode") == 0)
        return Recode(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10));
    if (argc == 5 && std::strcmp(argv[1], "cut") == 0)
        return Cut(argv[2], argv[3], std::strtoul(argv[4], nullptr, 10));
    std::fprintf(stderr, "usage: replay_tool stats <replay> | move <replay> <out> <frame> | cut <replay> <out> "
                         "<frames> | recode <replay> <out> <version>\n");
    return 2;
}
