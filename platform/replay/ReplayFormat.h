#pragma once
// A replay file: what a program received from outside, frame by frame, and
// a hash of each frame's picture: the whole picture's every kHashInterval
// frames, the low 32 bits of a sample of its rows in the others. REPLAY.md describes the bytes; this is the one
// place that reads and writes them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

constexpr char kReplayMagic[4] = {'Q', 'R', 'P', 'L'};
constexpr uint8_t kReplayVersion = 3;
// The oldest version still played: it knew no mouse nor typed text, and kept
// no joystick's standard layout.
constexpr uint8_t kReplayOldestVersion = 1;
// A picture's whole hash is kept for every frame whose number this divides.
constexpr uint32_t kHashInterval = 60;

// What the program asks the machine, each a kind of answer that a replay keeps.
enum class EQuery : uint8_t {
    kKeyboard = 1,
    kDesktopRect,
    kWorkArea,
    kDesktopFormat,
    kSixteenBitFormat,
    kDesktopChanges,
    kDisplayLosses,
    kFrameExtents,
    kOpenDisplay,
    kShowWindow,
    kEvents,
    kJoysticks,
    kOpenJoystick,
    kReadJoystick,
    kOpenAudio,
    kPointerEvents,
    kMouse,
    kLast = kMouse,
};

const char* QueryName(EQuery query);

struct SReplayHeader {
    // The program's file name without its folder: a replay plays only in the
    // program that recorded it.
    std::string m_program;
    // The backend that recorded it.
    std::string m_backend;
    // How the recording machine named keys (EKeyCodes).
    uint8_t m_nKeyCodes = 0;
    // The version of the file it was read from, and written back in.
    uint8_t m_nVersion = kReplayVersion;
};

struct SReplayRecord {
    enum EKind : uint8_t { kAnswer = 1, kClock = 2, kFile = 3 };
    EKind m_kind = kAnswer;
    // kAnswer: the query, its argument (a window or joystick id, else 0), and
    // which call of it within the frame got this answer (from 1); the answer
    // as the changes from the previous answer to the same query.
    EQuery m_query = EQuery::kKeyboard;
    uint64_t m_nArg = 0;
    uint32_t m_nCall = 0;
    uint32_t m_nLength = 0;
    std::vector<std::pair<uint32_t, uint8_t>> m_changes;
    // kClock: m_nCount changes of the clock's reading by m_nStep ms each, the
    // first at its m_nCall-th reading in the frame, the others m_nEvery
    // readings apart.
    uint32_t m_nEvery = 0;
    uint32_t m_nStep = 0;
    uint32_t m_nCount = 0;
    // kFile: a file the program opened to read, and what it held then.
    std::string m_path;
    bool m_bPresent = false;
    uint64_t m_nSize = 0;
    uint64_t m_nHash = 0;
};

// One frame: what came in before its present, and the picture's hash: the
// whole picture's on every kHashInterval-th (m_bHashed), else the low 32
// bits of its sampled rows'. The last
// "frame" of a finished recording is its end: what came in after the last
// present, with m_bEnd set.
struct SReplayFrame {
    std::vector<SReplayRecord> m_records;
    bool m_bHashed = false;
    uint64_t m_nPictureHash = 0;

    // Whether a picture of that hash is the one recorded.
    bool SamePicture(uint64_t nHash) const
    {
        return m_bHashed ? nHash == m_nPictureHash : uint32_t(nHash) == uint32_t(m_nPictureHash);
    }
    bool m_bEnd = false;
};

struct SReplay {
    SReplayHeader m_header;
    std::vector<SReplayFrame> m_frames;
    // The file stops short of an end: a recording that was killed, or a copy cut off.
    bool m_bCutShort = false;
};

// The file's opening: magic, version and the header chunk.
std::vector<uint8_t> EncodeReplayHeader(const SReplayHeader& header);

// The frames' chunks, checked, each as it is appended to the file. A frame
// whose only records are the clock's, as most are, repeats the clock of a
// recent frame more often than not: it names that frame's clock instead,
// among the last kRecentClocks different ones, the most recent first. From
// version 3 the pointer's events are written as events, each point as its
// distance from the one before, and a frame whose other records are the
// pointer's names its clock the same way; so the coder follows the pointer's
// answers as they are written or read.
class CReplayFrameCoder {
public:
    static constexpr size_t kRecentClocks = 16;

    explicit CReplayFrameCoder(uint8_t nVersion = kReplayVersion) : m_nVersion(nVersion) {}

    std::vector<uint8_t> Encode(const SReplayFrame& frame);
    // The records a chunk names by their place among the recent clocks, or
    // nullptr for a place that holds none.
    const std::vector<SReplayRecord>* Recent(size_t nPlace) const;
    // Takes the frame's clock among the recent ones, as Encode does.
    void Remember(const SReplayFrame& frame);

    uint8_t Version() const { return m_nVersion; }
    // The pointer's answer to that argument as it stands, and what follows
    // each of its records: the window and point of its last event, its argument.
    std::vector<uint8_t>& PointerAnswer(uint64_t nArg) { return m_pointer[nArg]; }
    void FollowPointer(const SReplayRecord& record);

    uint64_t m_nPointerArg = 0;
    uint64_t m_nPointerWindow = 0;
    int32_t m_nPointerX = 0;
    int32_t m_nPointerY = 0;

private:
    // Whether the frame's clock is one to name among the recent ones: in
    // version 3 the pointer's answers may stand beside it.
    bool ClockAlone(const SReplayFrame& frame) const;

    uint8_t m_nVersion;
    std::vector<std::vector<SReplayRecord>> m_recent;
    std::map<uint64_t, std::vector<uint8_t>> m_pointer;
};

std::vector<uint8_t> EncodeReplay(const SReplay& replay);

// Reads a whole file's bytes; false with a one-line reason for one that is
// not a replay, of another version, or damaged. A file cut off in its last
// chunk or without an end reads as far as its last whole frame, m_bCutShort set.
bool DecodeReplay(const uint8_t* pData, size_t nSize, SReplay& replay, std::string& why);

// The hash that files and pictures are compared by.
uint64_t HashBytes(const uint8_t* pData, size_t nSize, uint64_t nSeed = 0);

// Applies an answer's changes to the previous answer to its query.
void ApplyChanges(const SReplayRecord& record, std::vector<uint8_t>& answer);
// The changes that make previous into next; false when there are none.
bool DiffAnswers(const std::vector<uint8_t>& previous, const std::vector<uint8_t>& next, SReplayRecord& record);

// A record in a few words, for the line that says where a playback went out of step.
std::string DescribeRecord(const SReplayRecord& record);

}  // namespace host
