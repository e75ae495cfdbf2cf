/*
 * Passes the program's calls on to the real backend and writes down what came back. Answer stores
 * a query's result only when it differs from the one before, and ReadClock folds regular clock
 * steps into runs; both number their calls within the frame, which is how the player finds the
 * place again. Records gather in m_frame until OnScreenPresented adds the picture hash and writes
 * the frame out. The destructor writes a last frame with the end mark, without which the player
 * calls the recording cut short.
 */
#include "ReplayRecorder.h"

#include "ReplayProgram.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

CReplayRecorder::CReplayRecorder(std::unique_ptr<CBackend> pInner, const char* szPath)
    : CForwardingBackend(std::move(pInner)), m_path(szPath)
{
    // Without waiting: a FIFO would hold the open until a reader came.
    m_fd = open(szPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (m_fd < 0) {
        std::fprintf(stderr, "quorvel host: QUORVEL_RECORD=%s cannot be written: %s\n", szPath, std::strerror(errno));
        std::exit(2);
    }
    struct stat status;
    // Checked on the open descriptor, so it is the very file being written that is tested.
    if (fstat(m_fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "quorvel host: QUORVEL_RECORD=%s cannot be written: it is not a file\n", szPath);
        std::exit(2);
    }
    // The player refuses a replay whose program name differs from its own, and reports these key
    // codes to the program in place of its backend's.
    SReplayHeader header;
    header.m_program = ProgramName();
    header.m_backend = Inner().GetName();
    header.m_nKeyCodes = uint8_t(Inner().GetKeyCodes());
    Write(EncodeReplayHeader(header));
}

// Whatever was recorded since the last present goes into the end frame, which gets no picture
// hash.
CReplayRecorder::~CReplayRecorder()
{
    FlushClock();
    m_frame.m_bEnd = true;
    Write(m_coder.Encode(m_frame));
    close(m_fd);
}

void CReplayRecorder::Write(const std::vector<uint8_t>& bytes)
{
    // One write a frame: what a kill leaves is whole frames and perhaps part
    // of the last, which the reader leaves out.
    size_t nDone = 0;
    while (nDone < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + nDone, bytes.size() - nDone);
        // An interrupted write is tried again, and a short one goes on from nDone.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            std::fprintf(stderr, "quorvel host: QUORVEL_RECORD=%s: writing failed: %s\n", m_path.c_str(),
                         std::strerror(errno));
            std::fflush(nullptr);
            // Leaves without destructors, so no end frame is attempted on a file that has just
            // failed.
            _exit(2);
        }
        nDone += size_t(n);
    }
}

// Records a result if it changed. The call is counted even when nothing is stored, because the
// player counts every call too and applies a change at exactly that number.
void CReplayRecorder::Answer(EQuery query, uint64_t nArg, const uint8_t* pAnswer, size_t nSize)
{
    SQueryState& state = m_queries[{query, nArg}];
    // The count restarts when a key is first used in a new frame, which saves walking the whole
    // map at each present.
    if (state.m_nFrame != m_nFrames) {
        state.m_nFrame = m_nFrames;
        state.m_nCalls = 0;
    }
    ++state.m_nCalls;
    // Most answers are the last one again, which costs a comparison only.
    if (nSize == state.m_last.size() && (nSize == 0 || std::memcmp(pAnswer, state.m_last.data(), nSize) == 0))
        return;
    const CAnswer answer(pAnswer, pAnswer + nSize);
    SReplayRecord record;
    if (!DiffAnswers(state.m_last, answer, record))
        return;
    // The open clock run happened before this change, so it is stored first to keep the records in
    // order.
    FlushClock();
    record.m_kind = SReplayRecord::kAnswer;
    record.m_query = query;
    record.m_nArg = nArg;
    record.m_nCall = state.m_nCalls;
    m_frame.m_records.push_back(std::move(record));
    // Updated only together with a record, since the player's copy of the answer changes only
    // through records.
    state.m_last = answer;
}

void CReplayRecorder::FlushClock()
{
    if (!m_bRun)
        return;
    m_frame.m_records.push_back(m_run);
    m_bRun = false;
}

// Stores only readings that changed. Steps of 16 at calls 3, 5 and 7 make one run: m_nCall 3,
// m_nStep 16, m_nEvery 2, m_nCount 3. A further change at call 8 breaks the spacing and starts a
// new run.
uint32_t CReplayRecorder::ReadClock()
{
    const uint32_t nNow = Inner().ReadClock();
    ++m_nClockCalls;
    if (nNow == m_nClock)
        return nNow;
    const uint32_t nStep = nNow - m_nClock;
    m_nClock = nNow;
    // With one step in the run the spacing is still open; the second step fixes it and later ones
    // must match it.
    if (m_bRun && nStep == m_run.m_nStep && (m_run.m_nCount == 1 || m_nClockCalls - m_nRunLastCall == m_run.m_nEvery)) {
        m_run.m_nEvery = m_nClockCalls - m_nRunLastCall;
        ++m_run.m_nCount;
    } else {
        FlushClock();
        m_bRun = true;
        m_run = SReplayRecord();
        m_run.m_kind = SReplayRecord::kClock;
        m_run.m_nCall = m_nClockCalls;
        m_run.m_nStep = nStep;
        m_run.m_nCount = 1;
    }
    m_nRunLastCall = m_nClockCalls;
    return nNow;
}

void CReplayRecorder::OnFileRead(const char* szPath)
{
    FlushClock();
    SReplayRecord record;
    record.m_kind = SReplayRecord::kFile;
    record.m_path = szPath;
    // The state is taken before the call is passed on. A file that cannot be read is recorded as
    // absent, and the player checks for that as well.
    ReadFileState(szPath, record);
    m_frame.m_records.push_back(std::move(record));
    Inner().OnFileRead(szPath);
}

bool CReplayRecorder::OpenDisplay()
{
    const bool bOpen = Inner().OpenDisplay();
    Answer(EQuery::kOpenDisplay, 0, AnswerOfNumber(bOpen ? 1 : 0));
    return bOpen;
}

SRect CReplayRecorder::GetDesktopRect()
{
    const SRect rect = Inner().GetDesktopRect();
    Answer(EQuery::kDesktopRect, 0, AnswerOfRect(rect));
    return rect;
}

SRect CReplayRecorder::GetWorkArea()
{
    const SRect rect = Inner().GetWorkArea();
    Answer(EQuery::kWorkArea, 0, AnswerOfRect(rect));
    return rect;
}

EPixelFormat CReplayRecorder::GetDesktopFormat()
{
    const EPixelFormat format = Inner().GetDesktopFormat();
    Answer(EQuery::kDesktopFormat, 0, AnswerOfNumber(uint32_t(format)));
    return format;
}

EPixelFormat CReplayRecorder::GetSixteenBitFormat()
{
    const EPixelFormat format = Inner().GetSixteenBitFormat();
    Answer(EQuery::kSixteenBitFormat, 0, AnswerOfNumber(uint32_t(format)));
    return format;
}

unsigned CReplayRecorder::GetDesktopChanges()
{
    const unsigned n = Inner().GetDesktopChanges();
    Answer(EQuery::kDesktopChanges, 0, AnswerOfNumber(n));
    return n;
}

unsigned CReplayRecorder::GetDisplayLosses()
{
    const unsigned n = Inner().GetDisplayLosses();
    Answer(EQuery::kDisplayLosses, 0, AnswerOfNumber(n));
    return n;
}

void CReplayRecorder::SetScreen(const SPixelView& screen)
{
    m_picture.SetScreen(screen);
    Inner().SetScreen(screen);
}

bool CReplayRecorder::GetFrameExtents(SFrameExtents& extents)
{
    const bool bTold = Inner().GetFrameExtents(extents);
    Answer(EQuery::kFrameExtents, 0, AnswerOfExtents(bTold, extents));
    return bTold;
}

bool CReplayRecorder::ShowNativeWindow(const SNativeWindow& window)
{
    const bool bFocused = Inner().ShowNativeWindow(window);
    Answer(EQuery::kShowWindow, window.m_id, AnswerOfNumber(bFocused ? 1 : 0));
    return bFocused;
}

void CReplayRecorder::PresentNativeWindow(const SNativeWindow& window)
{
    m_picture.OnWindowPresented(window);
    Inner().PresentNativeWindow(window);
}

void CReplayRecorder::OnScreenPresented()
{
    // Counted first, so frames number from 1 as in the player, which needs the same number for
    // SampleHash.
    ++m_nFrames;
    // Call numbers restart with the next frame, so a run cannot reach across a present.
    FlushClock();
    m_frame.m_bHashed = m_nFrames % kHashInterval == 0;
    m_frame.m_nPictureHash = m_frame.m_bHashed ? m_picture.Hash() : m_picture.SampleHash(m_nFrames);
    Write(m_coder.Encode(m_frame));
    m_frame = SReplayFrame();
    m_picture.OnFrameEnded();
    m_nClockCalls = 0;
    Inner().OnScreenPresented();
}

void CReplayRecorder::PumpEvents(std::vector<SBackendEvent>& events)
{
    // The caller's list may already hold events, so the new ones are collected apart and only they
    // are recorded.
    std::vector<SBackendEvent> added;
    Inner().PumpEvents(added);
    Answer(EQuery::kEvents, 0, AnswerOfEvents(added));
    events.insert(events.end(), added.begin(), added.end());
}

void CReplayRecorder::ReadKeyboard(uint8_t* pKeys)
{
    Inner().ReadKeyboard(pKeys);
    Answer(EQuery::kKeyboard, 0, pKeys, kKeyCodeCount);
}

void CReplayRecorder::ListJoysticks(std::vector<SJoystickInfo>& joysticks)
{
    std::vector<SJoystickInfo> found;
    Inner().ListJoysticks(found);
    Answer(EQuery::kJoysticks, 0, AnswerOfJoysticks(found));
    joysticks.insert(joysticks.end(), found.begin(), found.end());
}

bool CReplayRecorder::OpenJoystick(uint32_t nId)
{
    const bool bOpen = Inner().OpenJoystick(nId);
    Answer(EQuery::kOpenJoystick, nId, AnswerOfNumber(bOpen ? 1 : 0));
    return bOpen;
}

bool CReplayRecorder::ReadJoystick(uint32_t nId, SJoystickReading& reading)
{
    // Zeroed so that a failed read records defined values; the caller's reading is left alone in
    // that case.
    SJoystickReading read = {};
    const bool bRead = Inner().ReadJoystick(nId, read);
    Answer(EQuery::kReadJoystick, nId, AnswerOfReading(bRead, read));
    if (bRead)
        reading = read;
    return bRead;
}

// Only the success of opening is recorded, not the sound.
bool CReplayRecorder::OpenAudio(uint32_t nFramesPerSecond, AudioRenderFn pfnRender, void* pContext)
{
    const bool bOpen = Inner().OpenAudio(nFramesPerSecond, pfnRender, pContext);
    Answer(EQuery::kOpenAudio, 0, AnswerOfNumber(bOpen ? 1 : 0));
    return bOpen;
}

void CReplayRecorder::PumpPointerEvents(std::vector<SPointerEvent>& events)
{
    std::vector<SPointerEvent> added;
    Inner().PumpPointerEvents(added);
    Answer(EQuery::kPointerEvents, 0, AnswerOfPointerEvents(added));
    events.insert(events.end(), added.begin(), added.end());
}

void CReplayRecorder::ReadMouse(SMouseReading& reading)
{
    Inner().ReadMouse(reading);
    Answer(EQuery::kMouse, 0, AnswerOfMouse(reading));
}

}  // namespace host
