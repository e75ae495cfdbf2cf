/*
 * Stands between the program and a real backend and answers its queries from a decoded recording.
 * EnterFrame sorts one frame's records into queues for answers, clock runs and files; Answer,
 * ReadClock and OnFileRead take from them, the first two by call number within the frame.
 * OnScreenPresented compares the picture hash and then enters the next frame, which restarts the
 * call counts. Stop ends the process with one line: status 2 for a replay that cannot be played, 3
 * for one out of step, 0 when the user ends it. The queues point into m_replay, so its frames must
 * not change after decoding.
 */
#include "ReplayPlayer.h"

#include "ReplayProgram.h"
#include "backends/headless/HeadlessControls.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// A program that reads the clock this often, or waits for events this often,
// within one frame while the recording holds nothing more for it has left
// the recorded run: it would wait for ever for what is not coming.
constexpr uint64_t kStillReadsLimit = 20000000;
constexpr size_t kInputsShown = 4;

// Pads to 16 digits, so substr(8) on the result leaves the low 32 bits.
std::string Hex(uint64_t n)
{
    char szText[24];
    std::snprintf(szText, sizeof szText, "%016" PRIx64, n);
    return szText;
}

// Appends the file to bytes and returns true, or returns false with why holding the rest of a
// sentence that Stop prints after the replay's path.
bool ReadWholeFile(const char* szPath, std::vector<uint8_t>& bytes, std::string& why)
{
    // A FIFO would hold the open until a writer came, and a device may act
    // on being read: only a file is looked into, and only one of a size that
    // a recording reaches (some 7 hours of play).
    const long kLargest = 16L << 20;
    struct stat status;
    if (stat(szPath, &status) != 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        why = "cannot be read: it is not a file";
        return false;
    }
    if (status.st_size > kLargest) {
        why = "is larger than any recording (" + std::to_string(status.st_size) + " bytes; at most " +
              std::to_string(kLargest) + ")";
        return false;
    }
    std::FILE* pFile = std::fopen(szPath, "rb");
    if (pFile == nullptr) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    uint8_t buffer[1 << 16];
    size_t nRead;
    // The size is bounded again while reading, since the file may have grown after the stat. The
    // loop ends once the limit is passed, and the check below then refuses the file.
    while ((nRead = std::fread(buffer, 1, sizeof buffer, pFile)) > 0 && bytes.size() <= size_t(kLargest))
        bytes.insert(bytes.end(), buffer, buffer + nRead);
    const bool bFailed = std::ferror(pFile) != 0;
    std::fclose(pFile);
    if (bFailed || bytes.size() > size_t(kLargest)) {
        why = "cannot be read whole";
        return false;
    }
    return true;
}

}  // namespace

CReplayPlayer::CReplayPlayer(std::unique_ptr<CBackend> pInner, const char* szPath)
    : CForwardingBackend(std::move(pInner)), m_path(szPath)
{
    // Every backend not named "headless" counts as windowed. That turns on pacing and the Escape
    // and close checks, and turns Sleep into a no-op.
    m_bWindowed = std::strcmp(Inner().GetName(), "headless") != 0;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(szPath, bytes, why) || !DecodeReplay(bytes.data(), bytes.size(), m_replay, why))
        Stop(2, why);
    const std::string program = ProgramName();
    if (m_replay.m_header.m_program != program)
        Stop(2, "is a replay of " + m_replay.m_header.m_program + ", not of " + program);
    // From here on there is at least one frame, which the destructor's use of back() and the
    // indexing by m_nFrame rely on.
    if (m_replay.m_frames.empty())
        Stop(2, "is cut short before its first frame");
    ParseCapture();
    EnterFrame(0);
}

// Judges the whole run. The recorder closes with one extra frame that carries the end mark and no
// picture, so a complete playback stands in that last frame. With 3 presents there are 4 frames,
// m_nFrame is 3 here, and 3 frames are reported as played.
CReplayPlayer::~CReplayPlayer()
{
    const size_t nFrames = m_replay.m_frames.size();
    if (m_nFrame + 1 != nFrames || !m_replay.m_frames.back().m_bEnd)
        Stop(3, "is out of step: the program ended in frame " + std::to_string(m_nFrame + 1) +
                    ", and the recording goes on to frame " + std::to_string(nFrames - 1));
    // An index past the last frame loads nothing, but it adds the final frame's leftover records
    // to m_nUnasked before the test below.
    EnterFrame(nFrames);
    // Records left over in earlier frames did not stop the playback when their frame ended; they
    // were only counted, and they fail it here.
    if (m_nUnasked != 0)
        Stop(3, "is out of step: played " + std::to_string(nFrames - 1) + " frames, but " + std::to_string(m_nUnasked) +
                    " recorded inputs were never asked for in their frames");
    WriteLastCapture();
    std::fprintf(stderr, "quorvel host: replay %s: played %zu frames, every picture matched (%u whole hashes)\n",
                 m_path.c_str(), nFrames - 1, m_nHashes);
    std::fflush(stderr);
}

// Saves the last captured picture first, so a run that goes out of step still leaves its image.
// _exit runs no destructors and flushes no streams, hence the explicit flush; the destructor's own
// verdict is not printed as well.
void CReplayPlayer::Stop(int nStatus, const std::string& line)
{
    WriteLastCapture();
    std::fprintf(stderr, "quorvel host: replay %s %s\n", m_path.c_str(), line.c_str());
    std::fflush(nullptr);
    _exit(nStatus);
}

// Reads the capture settings. For example "10,every:60,last" puts 10 into m_captureFrames, sets
// m_nCaptureEvery to 60 and sets m_bCaptureLast. Empty items are skipped, and a later every:
// replaces an earlier one.
void CReplayPlayer::ParseCapture()
{
    if (const char* szFolder = std::getenv("QUORVEL_REPLAY_CAPTURE_DIR"); szFolder != nullptr && *szFolder != '\0')
        m_captureFolder = szFolder;
    const char* szList = std::getenv("QUORVEL_REPLAY_CAPTURE");
    if (szList == nullptr)
        return;
    std::string list = szList;
    size_t nAt = 0;
    // The last item sets nAt to size + 1, which ends the loop; a trailing comma gives one more,
    // empty item.
    while (nAt <= list.size()) {
        size_t nComma = list.find(',', nAt);
        if (nComma == std::string::npos)
            nComma = list.size();
        const std::string item = list.substr(nAt, nComma - nAt);
        nAt = nComma + 1;
        if (item.empty())
            continue;
        if (item == "last") {
            m_bCaptureLast = true;
            continue;
        }
        const bool bEvery = item.compare(0, 6, "every:") == 0;
        const std::string number = bEvery ? item.substr(6) : item;
        char* pEnd = nullptr;
        const unsigned long n = std::strtoul(number.c_str(), &pEnd, 10);
        // strtoul takes a minus sign and wraps the value, so a leading one is refused by hand.
        // Zero is refused because frames count from 1 and an interval of 0 means that none was
        // set.
        if (number.empty() || *pEnd != '\0' || n == 0 || n > UINT32_MAX || number[0] == '-') {
            std::string line = "cannot be played with QUORVEL_REPLAY_CAPTURE=";
            line += list;
            line += ": \"";
            line += item;
            line += "\" is neither a frame, every:<n> nor last";
            Stop(2, line);
        }
        if (bEvery)
            m_nCaptureEvery = uint32_t(n);
        else
            m_captureFrames.insert(uint32_t(n));
    }
}

// Runs at each present before the hash is compared, so the picture that fails the comparison can
// be captured too.
void CReplayPlayer::CaptureFrame(uint32_t nFrame)
{
    const bool bAsked = m_captureFrames.count(nFrame) != 0 || (m_nCaptureEvery != 0 && nFrame % m_nCaptureEvery == 0);
    if (!bAsked && !m_bCaptureLast)
        return;
    std::vector<uint32_t> pixels;
    int32_t nWidth, nHeight;
    // Without a picture the frame is passed over, and "last" keeps the one it had.
    if (!m_picture.Capture(pixels, nWidth, nHeight))
        return;
    if (bAsked) {
        char szName[32];
        std::snprintf(szName, sizeof szName, "/frame-%06" PRIu32 ".png", nFrame);
        const std::string file = m_captureFolder + szName;
        // A capture asked for by number or interval ends the playback if it cannot be written; a
        // failure of last.png only prints a line.
        if (!WritePng(file.c_str(), pixels.data(), nWidth, nHeight, size_t(nWidth) * 4))
            Stop(2, "cannot go on: the capture " + file + " cannot be written");
    }
    // The swap gives the pixels away, so it must follow the PNG above. Only memory is touched
    // here; the file is written once, when the run ends.
    if (m_bCaptureLast) {
        m_lastPixels.swap(pixels);
        m_nLastWidth = nWidth;
        m_nLastHeight = nHeight;
        m_nLastFrame = nFrame;
    }
}

void CReplayPlayer::WriteLastCapture()
{
    if (!m_bCaptureLast || m_lastPixels.empty())
        return;
    const std::string file = m_captureFolder + "/last.png";
    // Cleared before writing, so another call does nothing.
    m_bCaptureLast = false;
    if (!WritePng(file.c_str(), m_lastPixels.data(), m_nLastWidth, m_nLastHeight, size_t(m_nLastWidth) * 4))
        std::fprintf(stderr, "quorvel host: replay %s: the capture %s cannot be written\n", m_path.c_str(),
                     file.c_str());
    else
        std::fprintf(stderr, "quorvel host: replay %s: frame %" PRIu32 " captured as %s\n", m_path.c_str(),
                     m_nLastFrame, file.c_str());
}

// Closes the books on the frame being left, then queues the records of nFrame. m_answers and
// m_nClock are kept on purpose: records hold only changes, so each frame builds on the values the
// one before it left.
void CReplayPlayer::EnterFrame(size_t nFrame)
{
    for (const auto& entry : m_pending)
        m_nUnasked += unsigned(entry.second.size());
    // A clock run that was begun but not finished counts as one, however many of its steps remain.
    m_nUnasked += unsigned(m_clockRuns.size() + m_files.size()) + (m_pRun != nullptr ? 1 : 0);
    m_pending.clear();
    m_calls.clear();
    m_clockRuns.clear();
    m_files.clear();
    m_pRun = nullptr;
    m_nClockCalls = 0;
    m_nStillReads = 0;
    m_nFrame = nFrame;
    if (nFrame >= m_replay.m_frames.size())
        return;
    // The order within each queue is the recorded one, which Answer, ReadClock and OnFileRead need
    // because they look only at the front.
    for (const SReplayRecord& record : m_replay.m_frames[nFrame].m_records) {
        if (record.m_kind == SReplayRecord::kAnswer)
            m_pending[{record.m_query, record.m_nArg}].push_back(&record);
        else if (record.m_kind == SReplayRecord::kClock)
            m_clockRuns.push_back(&record);
        else
            m_files.push_back(&record);
    }
}

void CReplayPlayer::Note(const SReplayRecord& record)
{
    // Frames are told from 1 in messages, while m_nFrame counts from 0.
    m_lastInputs.push_back("frame " + std::to_string(m_nFrame + 1) + " " + DescribeRecord(record));
    if (m_lastInputs.size() > kInputsShown)
        m_lastInputs.pop_front();
}

// Turns the pointer events in an answer into readable lines, keeping the newest kInputsShown. The
// tables are indexed by the enumerators' values, so their order must follow those of m_kind and
// m_button; typed text is handled before kKinds is used.
void CReplayPlayer::NotePointer(const CAnswer& answer)
{
    // The mouse's readings change with every move; its events say what was done.
    static const char* const kKinds[] = {"moved to", "down at", "up at", "wheel at"};
    static const char* const kButtons[] = {"left ", "right ", "middle "};
    std::vector<SPointerEvent> events;
    PointerEventsOfAnswer(answer, events);
    for (const SPointerEvent& event : events) {
        std::string text = "frame " + std::to_string(m_nFrame + 1);
        if (event.m_kind == SPointerEvent::kText) {
            text += " typed \"" + event.m_text + "\"";
        } else {
            text += " mouse ";
            if (event.m_kind == SPointerEvent::kButtonDown || event.m_kind == SPointerEvent::kButtonUp)
                text += kButtons[int(event.m_button)];
            text += kKinds[event.m_kind];
            text += " " + std::to_string(event.m_nX) + "," + std::to_string(event.m_nY);
            if (event.m_kind == SPointerEvent::kWheel)
                text += " " + std::to_string(event.m_nNotches);
        }
        m_lastInputs.push_back(text);
        if (m_lastInputs.size() > kInputsShown)
            m_lastInputs.pop_front();
    }
}

// Counts the call and returns the answer in force for this query and argument. If the only record
// is for call 3, calls 1 and 2 return the answer left from before, and call 3 applies the change,
// which later calls then see. The reference stays valid, but its contents change with later calls
// for the same key.
const CAnswer& CReplayPlayer::Answer(EQuery query, uint64_t nArg)
{
    const CQueryKey key{query, nArg};
    const uint32_t nCall = ++m_calls[key];
    // A key not asked for before starts from an empty answer, and the first record's changes are
    // applied to that.
    CAnswer& answer = m_answers[key];
    auto it = m_pending.find(key);
    // Only the front record is compared, so the records of a key must be in rising call order. One
    // whose call is never reached stays queued and is counted by EnterFrame.
    if (it != m_pending.end() && !it->second.empty() && it->second.front()->m_nCall == nCall) {
        ApplyChanges(*it->second.front(), answer);
        if (query == EQuery::kPointerEvents)
            NotePointer(answer);
        else if (query == EQuery::kKeyboard || query == EQuery::kEvents || query == EQuery::kReadJoystick ||
                 query == EQuery::kJoysticks)
            Note(*it->second.front());
        it->second.pop_front();
    }
    return answer;
}

// Rebuilds the clock from runs of equal steps. A run with m_nCall 3, m_nStep 16, m_nEvery 2 and
// m_nCount 3 adds 16 at calls 3, 5 and 7 of the frame; the calls between return the value
// unchanged. The addition is unsigned, so a recorded step backwards comes out right by wrapping.
uint32_t CReplayPlayer::ReadClock()
{
    ++m_nClockCalls;
    // The next run is taken up on the first call after the one before it ended, in time even for a
    // run that starts on that very call.
    if (m_pRun == nullptr && !m_clockRuns.empty()) {
        m_pRun = m_clockRuns.front();
        m_clockRuns.pop_front();
        m_nRunLeft = m_pRun->m_nCount;
        m_nRunNext = m_pRun->m_nCall;
    }
    if (m_pRun != nullptr && m_nClockCalls == m_nRunNext) {
        m_nClock += m_pRun->m_nStep;
        m_nRunNext += m_pRun->m_nEvery;
        // Only a clock that moves counts as progress; WaitForEvents adds to the same counter.
        if (m_pRun->m_nStep != 0)
            m_nStillReads = 0;
        if (--m_nRunLeft == 0)
            m_pRun = nullptr;
    } else if (++m_nStillReads > kStillReadsLimit) {
        Stop(3, "is out of step in frame " + std::to_string(m_nFrame + 1) +
                    ": the program waits on the clock for longer than the recording holds");
    }
    return m_nClock;
}

void CReplayPlayer::Sleep(uint32_t nMilliseconds)
{
    // A window keeps the recorded pace at each present instead.
    if (!m_bWindowed)
        Inner().Sleep(nMilliseconds);
}

// Files must be opened in the recorded order and in the recorded frame. Another path means the
// program took another course, status 3; the same path with other contents means the replay does
// not fit this machine, status 2.
void CReplayPlayer::OnFileRead(const char* szPath)
{
    if (m_files.empty() || m_files.front()->m_path != szPath)
        Stop(3, "is out of step in frame " + std::to_string(m_nFrame + 1) + ": the program opened " + szPath +
                    " to read, which the recording did not then");
    // The reference points into m_replay, not into the queue, so it outlives the pop.
    const SReplayRecord& recorded = *m_files.front();
    m_files.pop_front();
    SReplayRecord now;
    ReadFileState(szPath, now);
    auto describe = [](const SReplayRecord& record) {
        return record.m_bPresent ? std::to_string(record.m_nSize) + " bytes, hash " + Hex(record.m_nHash)
                                 : std::string("missing");
    };
    // Absence is compared too: a file that was missing when recorded must be missing now.
    if (now.m_bPresent != recorded.m_bPresent || now.m_nSize != recorded.m_nSize || now.m_nHash != recorded.m_nHash)
        Stop(2, "cannot be played here: " + std::string(szPath) + " is not the file the recording read (recorded " +
                    describe(recorded) + ", here " + describe(now) + ")");
}

// The inner display is opened only if the recorded one was. After a recorded failure the program
// is told of the failure, whatever this machine could do.
bool CReplayPlayer::OpenDisplay()
{
    const bool bRecorded = NumberOfAnswer(Answer(EQuery::kOpenDisplay, 0)) != 0;
    if (bRecorded && !Inner().OpenDisplay())
        Stop(2, "cannot be played: there is no display to play it on");
    return bRecorded;
}

SRect CReplayPlayer::GetDesktopRect()
{
    return RectOfAnswer(Answer(EQuery::kDesktopRect, 0));
}

SRect CReplayPlayer::GetWorkArea()
{
    return RectOfAnswer(Answer(EQuery::kWorkArea, 0));
}

EPixelFormat CReplayPlayer::GetDesktopFormat()
{
    const uint32_t n = NumberOfAnswer(Answer(EQuery::kDesktopFormat, 0));
    // The number comes from the replay file, so a value past the last format falls back to a
    // default rather than being cast.
    return n <= uint32_t(EPixelFormat::kRgb565) ? EPixelFormat(n) : EPixelFormat::kXrgb8888;
}

EPixelFormat CReplayPlayer::GetSixteenBitFormat()
{
    const uint32_t n = NumberOfAnswer(Answer(EQuery::kSixteenBitFormat, 0));
    return n <= uint32_t(EPixelFormat::kRgb565) ? EPixelFormat(n) : EPixelFormat::kRgb565;
}

unsigned CReplayPlayer::GetDesktopChanges()
{
    return NumberOfAnswer(Answer(EQuery::kDesktopChanges, 0));
}

unsigned CReplayPlayer::GetDisplayLosses()
{
    return NumberOfAnswer(Answer(EQuery::kDisplayLosses, 0));
}

// The picture needs the screen as well as the inner backend, since the hashes are taken from
// m_picture.
void CReplayPlayer::SetScreen(const SPixelView& screen)
{
    m_picture.SetScreen(screen);
    Inner().SetScreen(screen);
}

bool CReplayPlayer::GetFrameExtents(SFrameExtents& extents)
{
    return ExtentsOfAnswer(Answer(EQuery::kFrameExtents, 0), extents);
}

// The window is really shown, but the program gets the recorded result. Answers are kept per
// window id, so the ids must come out as they did when recording.
bool CReplayPlayer::ShowNativeWindow(const SNativeWindow& window)
{
    Inner().ShowNativeWindow(window);
    return NumberOfAnswer(Answer(EQuery::kShowWindow, window.m_id)) != 0;
}

void CReplayPlayer::PresentNativeWindow(const SNativeWindow& window)
{
    m_picture.OnWindowPresented(window);
    Inner().PresentNativeWindow(window);
}

// Ends the current frame. The order matters: capture and hash come before m_picture.OnFrameEnded,
// and pacing and the user's checks come before EnterFrame moves m_nFrame on.
void CReplayPlayer::OnScreenPresented()
{
    const uint32_t nFrame = uint32_t(m_nFrame + 1);
    const SReplayFrame& frame = m_replay.m_frames[m_nFrame];
    // The end frame has no picture to compare, so a present in it means the program ran on past
    // the recording.
    if (frame.m_bEnd)
        Stop(3, "is out of step: the program presented frame " + std::to_string(nFrame) +
                    ", and the recording ended after frame " + std::to_string(nFrame - 1));
    CaptureFrame(nFrame);
    // Must choose the same kind of hash as the recorder did, with the same frame number counted
    // from 1.
    const uint64_t nHash = frame.m_bHashed ? m_picture.Hash() : m_picture.SampleHash(nFrame);
    if (!frame.SamePicture(nHash)) {
        std::string inputs;
        for (const std::string& input : m_lastInputs)
            inputs += (inputs.empty() ? "" : "; ") + input;
        // A sampled hash is shown by its low 32 bits only, the last eight of the 16 digits.
        const std::string played = frame.m_bHashed ? Hex(nHash) : Hex(nHash).substr(8);
        const std::string recorded = frame.m_bHashed ? Hex(frame.m_nPictureHash) : Hex(frame.m_nPictureHash).substr(8);
        Stop(3, "is out of step at frame " + std::to_string(nFrame) + ": picture hash " + played + ", recorded " +
                    recorded + "; last inputs: " + (inputs.empty() ? "none" : inputs));
    }
    if (frame.m_bHashed)
        ++m_nHashes;
    m_picture.OnFrameEnded();
    if (m_bWindowed) {
        KeepPace();
        WatchThePlayer();
        Inner().OnScreenPresented();
    }
    EnterFrame(m_nFrame + 1);
    // Reached when no end frame was recorded, as after a kill. Going on would index past m_frames
    // at the next present.
    if (m_nFrame >= m_replay.m_frames.size())
        Stop(2, "is cut short: it ends after frame " + std::to_string(nFrame) +
                    " without its end; played the frames it holds, every picture matched (" +
                    std::to_string(m_nHashes) + " whole hashes)");
}

// Holds a present back until as much real time has passed as recorded time, both counted from the
// first present. If 500 ms are due and 420 have passed, it sleeps 50 and then 30. A late frame
// does not move the start, so the following ones catch up.
void CReplayPlayer::KeepPace()
{
    const uint32_t nReal = Inner().ReadClock();
    if (!m_bPaced) {
        m_bPaced = true;
        m_nRealStart = nReal;
        m_nRecordedStart = m_nClock;
        return;
    }
    const uint32_t nDue = m_nClock - m_nRecordedStart;
    // A gap of 10000 or more is not waited out. The differences are unsigned, so a clock that
    // wraps between the start and now still gives the right span.
    for (uint32_t nNow = nReal - m_nRealStart; nNow < nDue && nDue - nNow < 10000;
         nNow = Inner().ReadClock() - m_nRealStart)
        Inner().Sleep(nDue - nNow < 50 ? nDue - nNow : 50);
}

// Looks at the real keyboard, which the program never sees during a replay. The index for Escape
// follows the inner backend's key codes, since this class's own GetKeyCodes reports the
// recording's.
void CReplayPlayer::WatchThePlayer()
{
    std::vector<uint8_t> keys(kKeyCodeCount);
    Inner().ReadKeyboard(keys.data());
    const int nEscape = Inner().GetKeyCodes() == EKeyCodes::kUsages ? int(kKeyEscape) : 0x01;
    if (keys[size_t(nEscape)] != 0)
        Stop(0, "stopped by Escape at frame " + std::to_string(m_nFrame + 1));
}

// Returns at once, as the recorded events come through PumpEvents. Without a limit, a program
// waiting for an event that is not in the recording would loop for ever.
void CReplayPlayer::WaitForEvents(uint32_t)
{
    if (++m_nStillReads > kStillReadsLimit)
        Stop(3, "is out of step in frame " + std::to_string(m_nFrame + 1) +
                    ": the program waits for events the recording does not hold");
}

void CReplayPlayer::PumpEvents(std::vector<SBackendEvent>& events)
{
    // The inner backend is still pumped, but its events are dropped; only a close request on a
    // windowed backend has an effect.
    std::vector<SBackendEvent> ignored;
    Inner().PumpEvents(ignored);
    for (const SBackendEvent& event : ignored) {
        if (m_bWindowed && event.m_kind == SBackendEvent::kCloseRequested)
            Stop(0, "stopped: its window was closed at frame " + std::to_string(m_nFrame + 1));
    }
    EventsOfAnswer(Answer(EQuery::kEvents, 0), events);
}

void CReplayPlayer::ReadKeyboard(uint8_t* pKeys)
{
    const CAnswer& answer = Answer(EQuery::kKeyboard, 0);
    // The answer is empty until a recorded change arrives and may be shorter than the array, so
    // the rest must read as keys not pressed.
    std::memset(pKeys, 0, kKeyCodeCount);
    std::memcpy(pKeys, answer.data(), answer.size() < size_t(kKeyCodeCount) ? answer.size() : size_t(kKeyCodeCount));
}

void CReplayPlayer::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    JoysticksOfAnswer(Answer(EQuery::kJoysticks, 0), joysticks, m_replay.m_header.m_nVersion >= 2);
}

// The inner backend is not asked, so a replay needs no joystick on this machine.
bool CReplayPlayer::OpenJoystick(uint32_t nId)
{
    return NumberOfAnswer(Answer(EQuery::kOpenJoystick, nId)) != 0;
}

bool CReplayPlayer::ReadJoystick(uint32_t nId, SJoystickReading& reading)
{
    return ReadingOfAnswer(Answer(EQuery::kReadJoystick, nId), reading);
}

// The program is told what the recording got. The inner result is ignored, so a replay also plays
// where sound cannot be opened.
bool CReplayPlayer::OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    const bool bRecorded = NumberOfAnswer(Answer(EQuery::kOpenAudio, 0)) != 0;
    if (bRecorded)
        Inner().OpenAudio(nFramesPerSecond, pfnRender, pContext);
    return bRecorded;
}

void CReplayPlayer::CloseAudio()
{
    Inner().CloseAudio();
}

void CReplayPlayer::PumpPointerEvents(std::vector<SPointerEvent>& events)
{
    // The player's own mouse and typing over the window reach nothing.
    std::vector<SPointerEvent> ignored;
    Inner().PumpPointerEvents(ignored);
    PointerEventsOfAnswer(Answer(EQuery::kPointerEvents, 0), events);
}

void CReplayPlayer::ReadMouse(SMouseReading& reading)
{
    MouseOfAnswer(Answer(EQuery::kMouse, 0), reading);
}

}  // namespace host
