/*
 * Turns a recording into bytes and back: a magic, a version byte, then chunks of length, payload
 * and check, the first for the header and the others for one frame each. A frame's payload is a
 * run of tagged records closed by its picture hash or an end tag. Writing and reading each take
 * one CReplayFrameCoder through the frames in order, because a frame may name an earlier clock or
 * give the pointer as a distance from its last place. Both sides must update that coder at the
 * same points, or later frames read back differently.
 */
#include "ReplayFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// These share a byte with SReplayRecord::EKind, whose values 1 to 3 open the plain records, so a
// new tag must avoid both sets. The last three close a payload, and DecodeFrame refuses a chunk
// with bytes left after them and what they carry.
enum : uint8_t {
    // A clock run of one change: its call and step alone.
    kTagClockOnce = 0x04,
    // The clock of a recent frame: its place among them.
    kTagClockAgain = 0x05,
    // The pointer's events of a call, as events (version 3 on).
    kTagPointer = 0x06,
    // The commonest of those: one move of the pointer in the same window at
    // the frame's first call, and none at its second: the distance alone.
    kTagPointerMoved = 0x07,
    kTagPresent = 0x10,
    kTagPresentHashed = 0x11,
    kTagEnd = 0x12,
};

// Bounds that no real recording comes near, so that a damaged length cannot
// ask for more memory than a replay could ever need.
constexpr uint64_t kMaxChunk = 1 << 20;
// This bounds the changes of a record too, since DecodeRecord allows no more changes than the
// answer has bytes; doubling that count therefore cannot overflow 32 bits.
constexpr uint32_t kMaxAnswer = 1 << 16;
constexpr uint64_t kMaxPath = 4096;

// Seven bits to a byte, lowest first, with the top bit set on all but the last. 300 goes out as
// 0xAC 0x02: its low seven bits are 0x2C, marked with 0x80, and 300 >> 7 leaves 2. Zero takes one
// byte.
void PutVarint(std::vector<uint8_t>& out, uint64_t n)
{
    while (n >= 0x80) {
        out.push_back(uint8_t(n | 0x80));
        n >>= 7;
    }
    out.push_back(uint8_t(n));
}

void PutString(std::vector<uint8_t>& out, const std::string& text)
{
    PutVarint(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

void PutFixed64(std::vector<uint8_t>& out, uint64_t n)
{
    // Low byte first whatever the machine's own order. A hash usually has high bits set, so as a
    // varint it would mostly need nine or ten bytes instead of eight.
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(n >> (8 * i)));
}

// The low 16 bits of zlib's CRC-32, enough to notice accidental damage; a random change slips
// through about once in 65536.
uint16_t Check(const uint8_t* pData, size_t nSize)
{
    return uint16_t(crc32(0L, pData, uInt(nSize)));
}

// The check covers the payload but not the length before it, so a reader has to bound the length
// by itself. Even an empty payload makes three bytes: a zero length and the two of the check, low
// byte first.
void PutChunk(std::vector<uint8_t>& out, const std::vector<uint8_t>& payload)
{
    PutVarint(out, payload.size());
    out.insert(out.end(), payload.begin(), payload.end());
    const uint16_t nCheck = Check(payload.data(), payload.size());
    out.push_back(uint8_t(nCheck));
    out.push_back(uint8_t(nCheck >> 8));
}

// Reads forward over bytes it does not own, which must outlive it. A read that would pass the end
// returns false, but may already have moved on, so callers give up on the input after a failure. A
// copy moves on its own over the same bytes.
class CCursor {
public:
    CCursor(const uint8_t* pData, size_t nSize) : m_p(pData), m_pEnd(pData + nSize) {}

    bool AtEnd() const { return m_p == m_pEnd; }
    size_t Left() const { return size_t(m_pEnd - m_p); }
    const uint8_t* Here() const { return m_p; }

    bool Byte(uint8_t& n)
    {
        if (m_p == m_pEnd)
            return false;
        n = *m_p++;
        return true;
    }
    bool Varint(uint64_t& n)
    {
        n = 0;
        for (int nShift = 0; nShift < 64; nShift += 7) {
            uint8_t b;
            if (!Byte(b))
                return false;
            n |= uint64_t(b & 0x7F) << nShift;
            // The tenth byte, at shift 63, has room for a single bit, so a last byte above 1 there
            // would not fit in 64 bits and is refused.
            if ((b & 0x80) == 0)
                return nShift < 63 || b <= 1;
        }
        return false;
    }
    bool Varint32(uint32_t& n)
    {
        uint64_t n64;
        if (!Varint(n64) || n64 > UINT32_MAX)
            return false;
        n = uint32_t(n64);
        return true;
    }
    bool Fixed64(uint64_t& n)
    {
        if (Left() < 8)
            return false;
        n = 0;
        for (int i = 0; i < 8; ++i)
            n |= uint64_t(m_p[i]) << (8 * i);
        m_p += 8;
        return true;
    }
    bool String(std::string& text, uint64_t nMax)
    {
        uint64_t nLength;
        // The length is held against what is left before anything is copied, so a damaged one
        // neither reads past the end nor allocates.
        if (!Varint(nLength) || nLength > nMax || nLength > Left())
            return false;
        text.assign(reinterpret_cast<const char*>(m_p), size_t(nLength));
        m_p += nLength;
        return true;
    }
    bool Skip(size_t n)
    {
        if (n > Left())
            return false;
        m_p += n;
        return true;
    }

private:
    const uint8_t* m_p;
    const uint8_t* m_pEnd;
};

// Reads a plain record whose tag is already taken. The record must come in fresh, as changes are
// appended to it. An unknown tag fails here, and so do the pointer tags in a file older than
// version 3, which DecodeFrame passes on.
bool DecodeRecord(CCursor& in, uint8_t nTag, EQuery lastQuery, SReplayRecord& record)
{
    switch (nTag) {
    case SReplayRecord::kAnswer: {
        record.m_kind = SReplayRecord::kAnswer;
        uint8_t nQuery;
        uint32_t nPairs;
        // A change takes at least two bytes, one for the gap and one for the value, so a count
        // that the remaining bytes cannot hold is refused before the loop.
        if (!in.Byte(nQuery) || nQuery < 1 || nQuery > uint8_t(lastQuery) || !in.Varint(record.m_nArg) ||
            !in.Varint32(record.m_nCall) || record.m_nCall == 0 || !in.Varint32(record.m_nLength) ||
            record.m_nLength > kMaxAnswer || !in.Varint32(nPairs) || nPairs > record.m_nLength ||
            nPairs * 2 > in.Left())
            return false;
        record.m_query = EQuery(nQuery);
        uint64_t nOffset = 0;
        for (uint32_t i = 0; i < nPairs; ++i) {
            uint64_t nGap;
            uint8_t nValue;
            // nOffset never exceeds the length, so the subtraction cannot wrap. With a length of
            // 10, gaps 3 and 1 give offsets 3 and 5: after the first, nOffset stands at 4, and the
            // second gap counts from there.
            if (!in.Varint(nGap) || !in.Byte(nValue) || nGap >= record.m_nLength - nOffset)
                return false;
            nOffset += nGap;
            record.m_changes.emplace_back(uint32_t(nOffset), nValue);
            ++nOffset;
        }
        return true;
    }
    case SReplayRecord::kClock:
        record.m_kind = SReplayRecord::kClock;
        // Readings are counted from 1, so call 0 is refused. Several changes with no distance
        // between them would all fall on one reading, so that is refused as well.
        if (!in.Varint32(record.m_nCall) || record.m_nCall == 0 || !in.Varint32(record.m_nEvery) ||
            !in.Varint32(record.m_nStep) || !in.Varint32(record.m_nCount) || record.m_nCount == 0 ||
            (record.m_nCount > 1 && record.m_nEvery == 0))
            return false;
        // A single change has no distance to the next.
        if (record.m_nCount == 1)
            record.m_nEvery = 0;
        return true;
    case SReplayRecord::kFile: {
        record.m_kind = SReplayRecord::kFile;
        uint8_t nPresent;
        if (!in.String(record.m_path, kMaxPath) || !in.Byte(nPresent) || nPresent > 1 || !in.Varint(record.m_nSize) ||
            !in.Fixed64(record.m_nHash))
            return false;
        record.m_bPresent = nPresent != 0;
        return true;
    }
    default:
        return false;
    }
}

// Compares only the clock's fields, in order, so both lists must hold nothing but clock records;
// the callers filter or check for that first.
bool SameClock(const std::vector<SReplayRecord>& a, const std::vector<SReplayRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_nCall != b[i].m_nCall || a[i].m_nEvery != b[i].m_nEvery || a[i].m_nStep != b[i].m_nStep ||
            a[i].m_nCount != b[i].m_nCount)
            return false;
    }
    return true;
}

bool OnlyClock(const SReplayFrame& frame)
{
    // A frame without records does not count, which keeps an empty clock from taking a place among
    // the recent ones.
    if (frame.m_records.empty())
        return false;
    for (const SReplayRecord& record : frame.m_records) {
        if (record.m_kind != SReplayRecord::kClock)
            return false;
    }
    return true;
}

bool IsPointerAnswer(const SReplayRecord& record)
{
    return record.m_kind == SReplayRecord::kAnswer && record.m_query == EQuery::kPointerEvents;
}

// One event of the pointer's answer, its fields as the answer lays them out.
struct SRawPointerEvent {
    uint8_t m_nKind = 0;
    uint64_t m_nWindow = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    uint8_t m_nButton = 0;
    uint32_t m_nNotches = 0;
    std::string m_text;
};

// The fixed part is 24 bytes, its last two the length of the text that follows. The offsets in
// SplitPointerEvents and the order in JoinPointerEvent describe this same layout and must change
// together.
constexpr size_t kRawPointerEventBytes = 1 + 8 + 4 + 4 + 1 + 4 + 2;

uint64_t TakeLittle(const uint8_t* p, int nBytes)
{
    uint64_t n = 0;
    for (int i = 0; i < nBytes; ++i)
        n |= uint64_t(p[i]) << (8 * i);
    return n;
}

void PutLittle(std::vector<uint8_t>& out, uint64_t n, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        out.push_back(uint8_t(n >> (8 * i)));
}

// False unless the answer is whole events and nothing else.
bool SplitPointerEvents(const std::vector<uint8_t>& answer, std::vector<SRawPointerEvent>& events)
{
    size_t i = 0;
    // i never passes the size, so the subtractions below cannot wrap. An empty answer gives true
    // and no events. After a false, events split so far are still in the list, so the result has
    // to be looked at first.
    while (i < answer.size()) {
        if (answer.size() - i < kRawPointerEventBytes)
            return false;
        const uint8_t* p = answer.data() + i;
        SRawPointerEvent event;
        event.m_nKind = p[0];
        event.m_nWindow = TakeLittle(p + 1, 8);
        // Through uint32_t, so that 0xFFFFFFFE comes out as -2 and not as a large positive number.
        event.m_nX = int32_t(uint32_t(TakeLittle(p + 9, 4)));
        event.m_nY = int32_t(uint32_t(TakeLittle(p + 13, 4)));
        event.m_nButton = p[17];
        event.m_nNotches = uint32_t(TakeLittle(p + 18, 4));
        const size_t nText = size_t(TakeLittle(p + 22, 2));
        i += kRawPointerEventBytes;
        if (answer.size() - i < nText)
            return false;
        event.m_text.assign(reinterpret_cast<const char*>(answer.data() + i), nText);
        i += nText;
        events.push_back(std::move(event));
    }
    return true;
}

void JoinPointerEvent(std::vector<uint8_t>& answer, const SRawPointerEvent& event)
{
    answer.push_back(event.m_nKind);
    PutLittle(answer, event.m_nWindow, 8);
    PutLittle(answer, uint32_t(event.m_nX), 4);
    PutLittle(answer, uint32_t(event.m_nY), 4);
    answer.push_back(event.m_nButton);
    PutLittle(answer, event.m_nNotches, 4);
    PutLittle(answer, event.m_text.size(), 2);
    answer.insert(answer.end(), event.m_text.begin(), event.m_text.end());
}

// Folds the sign into the lowest bit so that small distances either way stay short as varints: 0,
// -1, 1, -2 become 0, 1, 2, 3, and anything from -64 to 63 fits in one byte.
uint64_t ZigZag(int64_t n)
{
    return (uint64_t(n) << 1) ^ uint64_t(n >> 63);
}

int64_t UnZigZag(uint64_t n)
{
    return int64_t(n >> 1) ^ -int64_t(n & 1);
}

// An event's first byte: its kind in the low three bits, then which fields follow.
constexpr uint8_t kPointerKindMask = 0x07;
// A flag left out means the window of the event before, or a zero or empty field. With the three
// bits of the kind these five fill the byte, so there is no room for another.
constexpr uint8_t kPointerNewWindow = 0x08;
constexpr uint8_t kPointerButton = 0x10;
constexpr uint8_t kPointerNotches = 0x20;
constexpr uint8_t kPointerText = 0x40;
constexpr uint8_t kPointerMore = 0x80;

// The pointer record's first varint: the call, shifted past these.
constexpr uint64_t kPointerHasEvents = 1;
// A first call with events that is empty at the second, and has the argument of last time, gives 1
// << 3 | 2 | 1, which is 11.
constexpr uint64_t kPointerEmptyAfter = 2;
constexpr uint64_t kPointerNewArg = 4;
constexpr unsigned kPointerCallShift = 3;

// Rebuilds the whole answer from its events, then turns it back into changes from the previous
// answer, so that the frame holds the same kind of record whichever way it was written. It appends
// one record, or two when the answer goes empty at the next call.
bool DecodePointer(CCursor& in, bool bMoved, CReplayFrameCoder& coder, SReplayFrame& frame)
{
    // The head that a plain move leaves out: call 1, with events, empty after. Its flags stay 0
    // below, so only the two distances are read from the payload.
    uint64_t nHead = uint64_t(1) << kPointerCallShift | kPointerEmptyAfter | kPointerHasEvents;
    if (!bMoved && !in.Varint(nHead))
        return false;
    const uint64_t nCall = nHead >> kPointerCallShift;
    const bool bEmptyAfter = (nHead & kPointerEmptyAfter) != 0;
    // The second record uses the call after this one, so that number must fit in 32 bits too.
    if (nCall == 0 || nCall + (bEmptyAfter ? 1 : 0) > UINT32_MAX)
        return false;
    uint64_t nArg = coder.m_nPointerArg;
    if ((nHead & kPointerNewArg) != 0 && !in.Varint(nArg))
        return false;
    std::vector<uint8_t> answer;
    if ((nHead & kPointerHasEvents) != 0) {
        // The first event is measured from where the coder last saw the pointer, each further one
        // from the event before it.
        uint64_t nWindow = coder.m_nPointerWindow;
        int64_t nX = coder.m_nPointerX;
        int64_t nY = coder.m_nPointerY;
        for (bool bMore = true; bMore;) {
            uint8_t nFlags = 0;
            uint64_t nDx, nDy;
            if ((!bMoved && !in.Byte(nFlags)) || ((nFlags & kPointerNewWindow) != 0 && !in.Fixed64(nWindow)) ||
                !in.Varint(nDx) || !in.Varint(nDy))
                return false;
            SRawPointerEvent event;
            event.m_nKind = nFlags & kPointerKindMask;
            event.m_nWindow = nWindow;
            // From x 100, a distance written as 6 stands for 3 and gives 103; one written as 3
            // stands for -2 and gives 98.
            nX += UnZigZag(nDx);
            nY += UnZigZag(nDy);
            if (nX < INT32_MIN || nX > INT32_MAX || nY < INT32_MIN || nY > INT32_MAX)
                return false;
            event.m_nX = int32_t(nX);
            event.m_nY = int32_t(nY);
            uint64_t nNotches = 0;
            if (((nFlags & kPointerButton) != 0 && !in.Byte(event.m_nButton)) ||
                ((nFlags & kPointerNotches) != 0 && (!in.Varint(nNotches) || nNotches > UINT32_MAX)) ||
                ((nFlags & kPointerText) != 0 && !in.String(event.m_text, 0xFFFF)))
                return false;
            event.m_nNotches = uint32_t(nNotches);
            JoinPointerEvent(answer, event);
            if (answer.size() > kMaxAnswer)
                return false;
            bMore = (nFlags & kPointerMore) != 0;
        }
    }
    SReplayRecord record;
    record.m_kind = SReplayRecord::kAnswer;
    record.m_query = EQuery::kPointerEvents;
    record.m_nArg = nArg;
    record.m_nCall = uint32_t(nCall);
    // This has to come before FollowPointer, which replaces the stored answer that the changes are
    // measured against.
    DiffAnswers(coder.PointerAnswer(nArg), answer, record);
    coder.FollowPointer(record);
    // Copied and not moved, because the same record is reused below for the empty answer.
    frame.m_records.push_back(record);
    if (bEmptyAfter) {
        record.m_nCall = uint32_t(nCall + 1);
        record.m_nLength = 0;
        record.m_changes.clear();
        coder.FollowPointer(record);
        frame.m_records.push_back(std::move(record));
    }
    return true;
}

// Writes a pointer's answer as events when it reads back as the same record,
// and the record after it too when that is the answer gone empty at the next
// call; the records it took, or 0 when it is to be written as changes.
size_t PutPointer(std::vector<uint8_t>& payload, CReplayFrameCoder& coder, const std::vector<SReplayRecord>& records,
                  size_t nAt)
{
    const SReplayRecord& record = records[nAt];
    // A copy, so that the coder's own answer is untouched should this return 0. Nothing is put in
    // the payload before the last of those returns either, so the caller can still write the
    // record as changes.
    std::vector<uint8_t> answer = coder.PointerAnswer(record.m_nArg);
    ApplyChanges(record, answer);
    // DecodePointer works the changes out anew from the whole answer, so a record survives only if
    // it already is that exact difference. One that lists a byte whose value did not change would
    // come back without it, and is left to the plain form.
    SReplayRecord same;
    DiffAnswers(coder.PointerAnswer(record.m_nArg), answer, same);
    std::vector<SRawPointerEvent> events;
    if (same.m_nLength != record.m_nLength || same.m_changes != record.m_changes ||
        !SplitPointerEvents(answer, events) || uint64_t(record.m_nCall) >= (uint64_t(1) << 61))
        return 0;
    for (const SRawPointerEvent& event : events) {
        // A kind above 7 would spill into the flag bits that share its byte.
        if (event.m_nKind > kPointerKindMask)
            return 0;
    }
    const bool bEmptyAfter = nAt + 1 < records.size() && IsPointerAnswer(records[nAt + 1]) &&
                             records[nAt + 1].m_nArg == record.m_nArg &&
                             uint64_t(records[nAt + 1].m_nCall) == uint64_t(record.m_nCall) + 1 &&
                             records[nAt + 1].m_nLength == 0 && records[nAt + 1].m_changes.empty();
    // The argument, window and point are all compared with the coder as it stood before this
    // record, which is what the reader will have; FollowPointer must not run until they are
    // written.
    const bool bNewArg = record.m_nArg != coder.m_nPointerArg;
    // These conditions match what DecodePointer assumes for the short tag, a head of 11 and flags
    // of 0. Loosening one here without changing the reader would lose that field.
    const bool bMoved = record.m_nCall == 1 && bEmptyAfter && !bNewArg && events.size() == 1 &&
                        events[0].m_nKind == 0 && events[0].m_nWindow == coder.m_nPointerWindow &&
                        events[0].m_nButton == 0 && events[0].m_nNotches == 0 && events[0].m_text.empty();
    if (bMoved) {
        // A move from (100, 50) to (103, 48) takes three bytes in all: 0x07, then 6 for +3 and 3
        // for -2.
        payload.push_back(kTagPointerMoved);
    } else {
        payload.push_back(kTagPointer);
        PutVarint(payload, uint64_t(record.m_nCall) << kPointerCallShift | (bNewArg ? kPointerNewArg : 0) |
                               (bEmptyAfter ? kPointerEmptyAfter : 0) | (events.empty() ? 0 : kPointerHasEvents));
        if (bNewArg)
            PutVarint(payload, record.m_nArg);
    }
    uint64_t nWindow = coder.m_nPointerWindow;
    int64_t nX = coder.m_nPointerX;
    int64_t nY = coder.m_nPointerY;
    for (size_t i = 0; i < events.size(); ++i) {
        const SRawPointerEvent& event = events[i];
        const uint8_t nFlags =
            uint8_t(event.m_nKind | (event.m_nWindow != nWindow ? kPointerNewWindow : 0) |
                    (event.m_nButton != 0 ? kPointerButton : 0) | (event.m_nNotches != 0 ? kPointerNotches : 0) |
                    (!event.m_text.empty() ? kPointerText : 0) | (i + 1 < events.size() ? kPointerMore : 0));
        if (!bMoved)
            payload.push_back(nFlags);
        if ((nFlags & kPointerNewWindow) != 0)
            PutFixed64(payload, event.m_nWindow);
        PutVarint(payload, ZigZag(int64_t(event.m_nX) - nX));
        PutVarint(payload, ZigZag(int64_t(event.m_nY) - nY));
        if ((nFlags & kPointerButton) != 0)
            payload.push_back(event.m_nButton);
        if ((nFlags & kPointerNotches) != 0)
            PutVarint(payload, event.m_nNotches);
        if ((nFlags & kPointerText) != 0)
            PutString(payload, event.m_text);
        nWindow = event.m_nWindow;
        nX = event.m_nX;
        nY = event.m_nY;
    }
    // Follows the records just as DecodePointer does, so both coders stand alike before the next
    // record. The empty answer leaves the window and point as they were.
    coder.FollowPointer(record);
    if (bEmptyAfter) {
        coder.FollowPointer(records[nAt + 1]);
        return 2;
    }
    return 1;
}

// Reads one chunk's payload through its own copy of the cursor. The closing tag is the only way
// out with true, so a payload that runs out before it fails. The pointer is followed during the
// reading, while the clock is left for the caller to Remember afterwards.
bool DecodeFrame(CCursor in, CReplayFrameCoder& coder, EQuery lastQuery, SReplayFrame& frame)
{
    const bool bPointerRecords = coder.Version() >= 3;
    for (;;) {
        uint8_t nTag;
        if (!in.Byte(nTag))
            return false;
        if (nTag == kTagClockOnce) {
            SReplayRecord record;
            record.m_kind = SReplayRecord::kClock;
            record.m_nCount = 1;
            if (!in.Varint32(record.m_nCall) || record.m_nCall == 0 || !in.Varint32(record.m_nStep))
                return false;
            frame.m_records.push_back(record);
            continue;
        }
        if (nTag == kTagClockAgain) {
            uint8_t nPlace;
            // The place counts from the frames before this one, as this frame is not remembered
            // until it has been read whole. That also keeps pRecent valid while it is copied.
            const std::vector<SReplayRecord>* pRecent = in.Byte(nPlace) ? coder.Recent(nPlace) : nullptr;
            if (pRecent == nullptr)
                return false;
            // Before version 3 the recent clock was the frame's only record;
            // from then on the pointer's answers may come before it.
            for (const SReplayRecord& record : frame.m_records) {
                if (!bPointerRecords || !IsPointerAnswer(record))
                    return false;
            }
            frame.m_records.insert(frame.m_records.end(), pRecent->begin(), pRecent->end());
            continue;
        }
        if ((nTag == kTagPointer || nTag == kTagPointerMoved) && bPointerRecords) {
            if (!DecodePointer(in, nTag == kTagPointerMoved, coder, frame))
                return false;
            continue;
        }
        if (nTag == kTagEnd) {
            frame.m_bEnd = true;
            return in.AtEnd();
        }
        if (nTag == kTagPresent) {
            uint8_t b[4];
            if (!in.Byte(b[0]) || !in.Byte(b[1]) || !in.Byte(b[2]) || !in.Byte(b[3]))
                return false;
            frame.m_nPictureHash = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
            return in.AtEnd();
        }
        if (nTag == kTagPresentHashed) {
            frame.m_bHashed = true;
            return in.Fixed64(frame.m_nPictureHash) && in.AtEnd();
        }
        SReplayRecord record;
        if (!DecodeRecord(in, nTag, lastQuery, record))
            return false;
        // A pointer's answer may also come as plain changes; the coder has to follow it then too,
        // since the next pointer record may be measured from it.
        if (IsPointerAnswer(record))
            coder.FollowPointer(record);
        frame.m_records.push_back(std::move(record));
    }
}

}  // namespace

const char* QueryName(EQuery query)
{
    static const char* const kNames[] = {"keyboard",      "desktop",         "work area",      "desktop format",
                                         "16-bit format", "desktop changes", "display losses", "frame extents",
                                         "display",       "window shown",    "events",         "joysticks",
                                         "joystick open", "joystick",        "sound output",   "pointer events",
                                         "mouse"};
    // The names stand in the order of EQuery, which begins at 1, so a new query needs its name at
    // the same place. A value of 0 wraps to a huge number and falls to the question mark.
    const unsigned n = unsigned(query) - 1;
    return n < sizeof kNames / sizeof kNames[0] ? kNames[n] : "?";
}

std::vector<uint8_t> EncodeReplayHeader(const SReplayHeader& header)
{
    // The magic and version stand outside the chunk and its check, so that a reader can refuse
    // another version before it relies on how the rest is laid out.
    std::vector<uint8_t> out(kReplayMagic, kReplayMagic + sizeof kReplayMagic);
    out.push_back(header.m_nVersion);
    std::vector<uint8_t> payload;
    PutString(payload, header.m_program);
    PutString(payload, header.m_backend);
    payload.push_back(header.m_nKeyCodes);
    PutChunk(out, payload);
    return out;
}

namespace {

void PutRecords(std::vector<uint8_t>& payload, const std::vector<SReplayRecord>& records)
{
    for (const SReplayRecord& record : records) {
        // With one change the count is known and m_nEvery means nothing, so neither is written;
        // the reader sets the count to 1 and leaves the distance at 0.
        if (record.m_kind == SReplayRecord::kClock && record.m_nCount == 1) {
            payload.push_back(kTagClockOnce);
            PutVarint(payload, record.m_nCall);
            PutVarint(payload, record.m_nStep);
            continue;
        }
        payload.push_back(record.m_kind);
        switch (record.m_kind) {
        case SReplayRecord::kAnswer: {
            payload.push_back(uint8_t(record.m_query));
            PutVarint(payload, record.m_nArg);
            PutVarint(payload, record.m_nCall);
            PutVarint(payload, record.m_nLength);
            PutVarint(payload, record.m_changes.size());
            uint32_t nNext = 0;
            for (const auto& change : record.m_changes) {
                // The gap counts from just past the previous change, so offsets must rise: 3 and 5
                // are written as 3 and 1. Changes that lie together cost a gap byte of 0 each.
                PutVarint(payload, change.first - nNext);
                payload.push_back(change.second);
                nNext = change.first + 1;
            }
            break;
        }
        case SReplayRecord::kClock:
            PutVarint(payload, record.m_nCall);
            PutVarint(payload, record.m_nEvery);
            PutVarint(payload, record.m_nStep);
            PutVarint(payload, record.m_nCount);
            break;
        case SReplayRecord::kFile:
            PutString(payload, record.m_path);
            payload.push_back(record.m_bPresent ? 1 : 0);
            PutVarint(payload, record.m_nSize);
            PutFixed64(payload, record.m_nHash);
            break;
        }
    }
}

}  // namespace

// The pointer holds only until the next Remember, which reorders the list.
const std::vector<SReplayRecord>* CReplayFrameCoder::Recent(size_t nPlace) const
{
    return nPlace < m_recent.size() ? &m_recent[nPlace] : nullptr;
}

// Before version 3 the clock had to be the frame's only kind of record. From then on pointer
// answers may stand beside it, but there must be at least one clock record and nothing of another
// kind.
bool CReplayFrameCoder::ClockAlone(const SReplayFrame& frame) const
{
    if (m_nVersion < 3)
        return OnlyClock(frame);
    bool bClock = false;
    for (const SReplayRecord& record : frame.m_records) {
        if (record.m_kind == SReplayRecord::kClock)
            bClock = true;
        else if (!IsPointerAnswer(record))
            return false;
    }
    return bClock;
}

void CReplayFrameCoder::FollowPointer(const SReplayRecord& record)
{
    std::vector<uint8_t>& answer = m_pointer[record.m_nArg];
    ApplyChanges(record, answer);
    m_nPointerArg = record.m_nArg;
    std::vector<SRawPointerEvent> events;
    // An answer that is empty or does not split into whole events still becomes the stored answer,
    // but the last window and point stay, so the next move is still measured from where the
    // pointer was last seen.
    if (SplitPointerEvents(answer, events) && !events.empty()) {
        m_nPointerWindow = events.back().m_nWindow;
        m_nPointerX = events.back().m_nX;
        m_nPointerY = events.back().m_nY;
    }
}

// Both sides call this once for each frame, after the frame has been written or read. The places
// written in a file depend on the order kept here, so a change to it makes existing recordings
// read wrongly.
void CReplayFrameCoder::Remember(const SReplayFrame& frame)
{
    if (!ClockAlone(frame))
        return;
    std::vector<SReplayRecord> clock;
    for (const SReplayRecord& record : frame.m_records) {
        if (record.m_kind == SReplayRecord::kClock)
            clock.push_back(record);
    }
    for (size_t i = 0; i < m_recent.size(); ++i) {
        if (SameClock(m_recent[i], clock)) {
            // Moves the found clock to the front and the ones before it back by one: A, B, C with
            // C found becomes C, A, B.
            std::rotate(m_recent.begin(), m_recent.begin() + ptrdiff_t(i), m_recent.begin() + ptrdiff_t(i) + 1);
            return;
        }
    }
    m_recent.insert(m_recent.begin(), std::move(clock));
    if (m_recent.size() > kRecentClocks)
        m_recent.pop_back();
}

std::vector<uint8_t> CReplayFrameCoder::Encode(const SReplayFrame& frame)
{
    std::vector<uint8_t> payload;
    if (m_nVersion < 3) {
        bool bNamed = false;
        if (OnlyClock(frame)) {
            for (size_t i = 0; i < m_recent.size() && !bNamed; ++i) {
                if (SameClock(m_recent[i], frame.m_records)) {
                    payload.push_back(kTagClockAgain);
                    payload.push_back(uint8_t(i));
                    bNamed = true;
                }
            }
        }
        if (!bNamed)
            PutRecords(payload, frame.m_records);
    } else {
        // The recent clock is named where the frame's clock records begin,
        // when they run together and the others are the pointer's answers.
        const std::vector<SReplayRecord>& records = frame.m_records;
        // Finds the first run of clock records. For pointer, clock, clock, pointer, nClock is 1
        // and nClockEnd is 3.
        size_t nClock = 0;
        while (nClock < records.size() && records[nClock].m_kind != SReplayRecord::kClock)
            ++nClock;
        size_t nClockEnd = nClock;
        while (nClockEnd < records.size() && records[nClockEnd].m_kind == SReplayRecord::kClock)
            ++nClockEnd;
        int nPlace = -1;
        bool bRunTogether = ClockAlone(frame);
        // The reader puts the whole recent clock in at one spot, so a clock record after a later
        // pointer answer would lose its place. Such a frame writes its clock out in full.
        for (size_t i = nClockEnd; i < records.size(); ++i)
            bRunTogether = bRunTogether && records[i].m_kind != SReplayRecord::kClock;
        if (bRunTogether) {
            const std::vector<SReplayRecord> clock(records.begin() + ptrdiff_t(nClock),
                                                   records.begin() + ptrdiff_t(nClockEnd));
            for (size_t i = 0; i < m_recent.size() && nPlace < 0; ++i) {
                if (SameClock(m_recent[i], clock))
                    nPlace = int(i);
            }
        }
        for (size_t i = 0; i < records.size();) {
            if (nPlace >= 0 && i == nClock) {
                payload.push_back(kTagClockAgain);
                payload.push_back(uint8_t(nPlace));
                i = nClockEnd;
                continue;
            }
            if (IsPointerAnswer(records[i])) {
                // PutPointer may take two records, the second being the answer gone empty, and has
                // followed them itself. Only when it takes none must the record be followed here,
                // or it would be applied twice.
                if (const size_t nTaken = PutPointer(payload, *this, records, i)) {
                    i += nTaken;
                    continue;
                }
                FollowPointer(records[i]);
            }
            PutRecords(payload, std::vector<SReplayRecord>(1, records[i]));
            ++i;
        }
    }
    // Only now, after the places are written: the reader too looks them up before it remembers the
    // frame. Done earlier, a frame would find its own clock at place 0.
    Remember(frame);
    if (frame.m_bEnd) {
        payload.push_back(kTagEnd);
    } else if (frame.m_bHashed) {
        payload.push_back(kTagPresentHashed);
        PutFixed64(payload, frame.m_nPictureHash);
    } else {
        payload.push_back(kTagPresent);
        // Only the low 32 bits are kept for a sampled picture, and SamePicture compares no more
        // than those when m_bHashed is false.
        for (int i = 0; i < 4; ++i)
            payload.push_back(uint8_t(frame.m_nPictureHash >> (8 * i)));
    }
    std::vector<uint8_t> out;
    PutChunk(out, payload);
    return out;
}

// One coder serves all the frames, in their order; a frame encoded with a fresh coder could not be
// placed among the others.
std::vector<uint8_t> EncodeReplay(const SReplay& replay)
{
    std::vector<uint8_t> out = EncodeReplayHeader(replay.m_header);
    CReplayFrameCoder coder(replay.m_header.m_nVersion);
    for (const SReplayFrame& frame : replay.m_frames) {
        std::vector<uint8_t> chunk = coder.Encode(frame);
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    return out;
}

// Tells a file that stops early, which is accepted with m_bCutShort, from one that is damaged,
// which is refused with why set. A cut within the header is refused too, as there is nothing to
// play. After a false, replay may still hold the frames read up to then.
bool DecodeReplay(const uint8_t* pData, size_t nSize, SReplay& replay, std::string& why)
{
    replay = SReplay();
    CCursor in(pData, nSize);
    if (nSize < sizeof kReplayMagic || std::memcmp(pData, kReplayMagic, sizeof kReplayMagic) != 0) {
        why = "is not a replay";
        return false;
    }
    in.Skip(sizeof kReplayMagic);
    uint8_t nVersion;
    if (!in.Byte(nVersion)) {
        why = "is cut short in its header";
        return false;
    }
    if (nVersion < kReplayOldestVersion || nVersion > kReplayVersion) {
        why = "is a replay of version " + std::to_string(nVersion) + ", and this host plays versions " +
              std::to_string(kReplayOldestVersion) + " to " + std::to_string(kReplayVersion);
        return false;
    }
    replay.m_header.m_nVersion = nVersion;
    // What came after sound output was not asked before version 2.
    const EQuery lastQuery = nVersion < 2 ? EQuery::kOpenAudio : EQuery::kLast;
    bool bHeader = true;
    CReplayFrameCoder coder(nVersion);
    for (;;) {
        if (in.AtEnd()) {
            if (bHeader) {
                why = "is cut short in its header";
                return false;
            }
            // The bytes may end exactly between two chunks and still lack the end frame, so this
            // counts as cut short as well.
            replay.m_bCutShort = true;
            return true;
        }
        const std::string where = bHeader ? std::string("its header")
                                          : "frame " + std::to_string(replay.m_frames.size() + 1);
        uint64_t nLength;
        const bool bLength = in.Varint(nLength);
        // Tested before the chunk is held against what is left, so an absurd length is called
        // damage and not mistaken for a cut. It also keeps the sum with the two check bytes from
        // wrapping.
        if (bLength && nLength > kMaxChunk) {
            why = "is damaged at " + where + " (a chunk of " + std::to_string(nLength) + " bytes)";
            return false;
        }
        if (!bLength || nLength + 2 > in.Left()) {
            // Whatever was being written when the recording stopped.
            if (bHeader) {
                why = "is cut short in its header";
                return false;
            }
            replay.m_bCutShort = true;
            return true;
        }
        const uint8_t* pPayload = in.Here();
        in.Skip(size_t(nLength));
        uint8_t nLow = 0, nHigh = 0;
        in.Byte(nLow);
        in.Byte(nHigh);
        // A chunk that is whole in length but fails its check is damage even when it is the last
        // one; only missing bytes pass for a cut.
        if (Check(pPayload, size_t(nLength)) != uint16_t(nLow | nHigh << 8)) {
            why = "is damaged at " + where + " (its check does not match)";
            return false;
        }
        if (bHeader) {
            CCursor header(pPayload, size_t(nLength));
            if (!header.String(replay.m_header.m_program, kMaxPath) ||
                !header.String(replay.m_header.m_backend, kMaxPath) || !header.Byte(replay.m_header.m_nKeyCodes) ||
                replay.m_header.m_nKeyCodes > 1 || !header.AtEnd()) {
                why = "is damaged in its header";
                return false;
            }
            bHeader = false;
            continue;
        }
        SReplayFrame frame;
        if (!DecodeFrame(CCursor(pPayload, size_t(nLength)), coder, lastQuery, frame)) {
            why = "is damaged at " + where + " (a record that does not read)";
            return false;
        }
        // The counterpart of the call in Encode. It comes after the frame is read and before it is
        // moved away, and without it the places in later frames would point at other clocks.
        coder.Remember(frame);
        replay.m_frames.push_back(std::move(frame));
        if (replay.m_frames.back().m_bEnd) {
            if (!in.AtEnd()) {
                why = "is damaged after its end";
                return false;
            }
            return true;
        }
    }
}

// The results are stored in recordings and compared on playback, so a change to a constant, a
// shift or the order of steps makes existing recordings stop matching. Under 32 bytes the first
// loop does not run, and the seed, the bytes and the size alone decide the result.
uint64_t HashBytes(const uint8_t* pData, size_t nSize, uint64_t nSeed)
{
    // Four lanes of eight bytes, each mixed by the processor's own 64-bit
    // multiply side by side: a frame's picture in a few hundredths of a
    // millisecond. Vector code has no such multiply and would take several
    // steps for each, so the lanes are kept in registers of their own.
    const uint64_t kMix = 0x9E3779B97F4A7C15ull;
    uint64_t h0 = 0xCBF29CE484222325ull ^ nSeed;
    uint64_t h1 = 0x84222325CBF29CE4ull ^ nSeed;
    uint64_t h2 = 0x9E3779B97F4A7C15ull ^ nSeed;
    uint64_t h3 = 0xC2B2AE3D27D4EB4Full ^ nSeed;
    size_t i = 0;
    for (; i + 32 <= nSize; i += 32) {
        uint64_t w[4];
        // Copied because pData + i need not be aligned for a 64-bit read.
        std::memcpy(w, pData + i, 32);
        h0 = (h0 ^ w[0]) * kMix;
        h1 = (h1 ^ w[1]) * kMix;
        h2 = (h2 ^ w[2]) * kMix;
        h3 = (h3 ^ w[3]) * kMix;
        h0 ^= h0 >> 29;
        h1 ^= h1 >> 29;
        h2 ^= h2 >> 29;
        h3 ^= h3 >> 29;
        // Emits no instruction, but makes the compiler hold the four values in general registers
        // at the end of each round. It affects the speed and not the result.
        __asm__("" : "+r"(h0), "+r"(h1), "+r"(h2), "+r"(h3));
    }
    // The different factors keep equal lanes from cancelling out and make it matter which lane a
    // word went through.
    uint64_t nHash = h0 ^ (h1 * 3) ^ (h2 * 5) ^ (h3 * 7);
    for (; i < nSize; ++i)
        nHash = (nHash ^ pData[i]) * 0x100000001B3ull;
    // The low half of a product depends only on the low halves of its factors, and most frames are
    // compared by the low 32 bits, so the high half is folded down before the last multiply. That
    // multiply is done before the xor with the size.
    nHash ^= nHash >> 32;
    return nHash * kMix ^ nSize;
}

void ApplyChanges(const SReplayRecord& record, std::vector<uint8_t>& answer)
{
    // Grown bytes start at 0, the value DiffAnswers assumes for bytes the previous answer did not
    // have. A shorter answer loses its tail, so bytes that come back later start from 0 again.
    answer.resize(record.m_nLength, 0);
    for (const auto& change : record.m_changes) {
        if (change.first < answer.size())
            answer[change.first] = change.second;
    }
}

// From {1, 2} to {1, 3, 0} the record gets length 3 and one change, offset 1 to 3; the third byte
// needs none, as ApplyChanges fills it with 0.
bool DiffAnswers(const std::vector<uint8_t>& previous, const std::vector<uint8_t>& next, SReplayRecord& record)
{
    record.m_nLength = uint32_t(next.size());
    record.m_changes.clear();
    for (size_t i = 0; i < next.size(); ++i) {
        const uint8_t nBefore = i < previous.size() ? previous[i] : 0;
        if (next[i] != nBefore)
            record.m_changes.emplace_back(uint32_t(i), next[i]);
    }
    // A change of length alone counts as a difference, since an answer can shrink without any byte
    // to list.
    return !record.m_changes.empty() || next.size() != previous.size();
}

std::string DescribeRecord(const SReplayRecord& record)
{
    char szText[160];
    switch (record.m_kind) {
    case SReplayRecord::kAnswer:
        if (record.m_query == EQuery::kKeyboard) {
            std::string text = record.m_changes.empty() ? "keys all up" : "keys";
            // For the keyboard the offset in the answer serves as the key's code, so a change at
            // 0x41 to a value other than 0 reads as "0x41 down".
            for (const auto& change : record.m_changes) {
                std::snprintf(szText, sizeof szText, " 0x%X %s", change.first, change.second != 0 ? "down" : "up");
                text += szText;
            }
            return text;
        }
        std::snprintf(szText, sizeof szText, "%s (%zu bytes changed)", QueryName(record.m_query),
                      record.m_changes.size());
        return szText;
    case SReplayRecord::kClock:
        std::snprintf(szText, sizeof szText, "clock +%" PRIu32 " ms x%" PRIu32, record.m_nStep, record.m_nCount);
        return szText;
    case SReplayRecord::kFile:
        // Built as a string because a path may be up to 4096 bytes long and would not fit in
        // szText.
        return "file " + record.m_path;
    }
    return "?";
}

}  // namespace host
