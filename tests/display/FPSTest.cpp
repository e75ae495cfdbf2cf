#include "host/HostControl.h"
#include "quorvelLibrary.h"

#include <gtest/gtest.h>

#include <vector>

using quorvelLibrary::CFPS;
namespace headless = host::headless;

namespace {

class FramePacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless::IsActive());
        // The reference time is shared by every CFPS: a frame far behind the
        // clock takes the late path and sets it to the clock.
        headless::AdvanceClock(100000);
        CFPS sync;
        sync.SetFPS(60);
        sync.Wait();
        m_dwStart = headless::GetClock();
    }

    // Runs frames that do no work of their own and returns how long each lasted.
    static std::vector<DWORD> FrameLengths(CFPS& fps, int nFrames)
    {
        std::vector<DWORD> lengths;
        DWORD dwBefore = headless::GetClock();
        for (int i = 0; i < nFrames; ++i) {
            fps.Wait();
            lengths.push_back(headless::GetClock() - dwBefore);
            dwBefore = headless::GetClock();
        }
        return lengths;
    }

    DWORD m_dwStart = 0;
};

TEST_F(FramePacing, SixtyFramesAlternateSixteenAndSeventeenMilliseconds)
{
    CFPS fps;
    fps.SetFPS(60);
    const std::vector<DWORD> lengths = FrameLengths(fps, 60);
    const std::vector<DWORD> first(lengths.begin(), lengths.begin() + 9);
    EXPECT_EQ(first, (std::vector<DWORD>{16, 17, 16, 17, 17, 16, 17, 17, 16}));
    EXPECT_EQ(headless::GetClock() - m_dwStart, 999u);
}

TEST_F(FramePacing, SleepStopsThreeMillisecondsShortAndSpinsTheRest)
{
    struct Case {
        DWORD dwWork;  // time the frame's own work took
        uint64_t nSlept;
    };
    // Each frame is 16 ms long at SetFPS(60) from a zero accumulator.
    const Case cases[] = {{0, 13}, {11, 2}, {12, 1}, {13, 0}, {15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dwWork);
        SetUp();
        CFPS fps;
        fps.SetFPS(60);
        headless::AdvanceClock(c.dwWork);
        const uint64_t nSleptBefore = headless::GetSleptMilliseconds();
        fps.Wait();
        EXPECT_EQ(headless::GetSleptMilliseconds() - nSleptBefore, c.nSlept);
        EXPECT_EQ(headless::GetClock() - m_dwStart, 16u);
    }
}

TEST_F(FramePacing, LateFrameRestartsTheScheduleFromItsOwnWait)
{
    CFPS fps;
    fps.SetFPS(60);
    headless::AdvanceClock(40);
    const uint64_t nSleptBefore = headless::GetSleptMilliseconds();
    fps.Wait();
    EXPECT_EQ(headless::GetSleptMilliseconds(), nSleptBefore) << "a late frame neither sleeps nor spins";
    EXPECT_EQ(headless::GetClock() - m_dwStart, 40u);

    // The next frame (17 ms) is measured from the late frame's Wait.
    headless::AdvanceClock(5);
    fps.Wait();
    EXPECT_EQ(headless::GetClock() - m_dwStart, 40u + 17u);
}

TEST_F(FramePacing, FreshObjectCountsFramesWithoutWaiting)
{
    CFPS fps;
    const uint64_t nSleptBefore = headless::GetSleptMilliseconds();
    // Ten-millisecond frames: the counting window opened at construction
    // closes at the first Wait that finds more than 1000 ms gone.
    for (int i = 0; i < 100; ++i) {
        headless::AdvanceClock(10);
        fps.Wait();
        EXPECT_EQ(fps.GetNowFPS(), 0) << "frame " << i;
    }
    EXPECT_EQ(headless::GetClock() - m_dwStart, 1000u) << "no frame was stretched";
    headless::AdvanceClock(1);
    fps.Wait();
    EXPECT_EQ(fps.GetNowFPS(), 100);
    EXPECT_EQ(headless::GetSleptMilliseconds(), nSleptBefore);

    // The frame that closed the window is the first of the next one.
    for (int i = 0; i < 49; ++i) {
        headless::AdvanceClock(20);
        fps.Wait();
    }
    EXPECT_EQ(fps.GetNowFPS(), 100);
    headless::AdvanceClock(21);
    fps.Wait();
    EXPECT_EQ(fps.GetNowFPS(), 50);
}

TEST_F(FramePacing, RateZeroOrNegativeDoesNothingAndKeepsTheLastRate)
{
    CFPS fps;
    headless::AdvanceClock(1001);
    fps.Wait();
    headless::AdvanceClock(1001);
    fps.Wait();
    ASSERT_EQ(fps.GetNowFPS(), 1);

    for (int nRate : {0, -60}) {
        fps.SetFPS(nRate);
        const uint64_t nReadsBefore = headless::GetClockReadCount();
        headless::AdvanceClock(5000);
        fps.Wait();
        fps.Wait();
        EXPECT_EQ(headless::GetClockReadCount(), nReadsBefore) << "Wait returns before reading the clock";
        EXPECT_EQ(fps.GetNowFPS(), 1);
    }
}

TEST_F(FramePacing, ExtremeRatesGiveTheirPeriods)
{
    struct Case {
        int nRate;
        DWORD dwFrame;
    };
    // 65536001 frames a second truncate to a period of 0: nothing is waited for.
    const Case cases[] = {{1000, 1}, {1, 1000}, {65536001, 0}, {30, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRate);
        SetUp();
        CFPS fps;
        fps.SetFPS(c.nRate);
        fps.Wait();
        EXPECT_EQ(headless::GetClock() - m_dwStart, c.dwFrame);
    }
}

TEST_F(FramePacing, ObjectsShareOneReferenceTime)
{
    CFPS first, second;
    first.SetFPS(60);
    second.SetFPS(60);
    first.Wait();
    second.Wait();
    // The second saw the reference already moved by the first and waited a frame of its own.
    EXPECT_EQ(headless::GetClock() - m_dwStart, 32u);
}

TEST_F(FramePacing, ClockWrapChangesNothing)
{
    headless::SetClock(0xFFFFFFE0u);
    CFPS sync;
    sync.SetFPS(60);
    sync.Wait();
    ASSERT_EQ(headless::GetClock(), 0xFFFFFFE0u) << "the late path only takes the clock";

    CFPS fps;
    fps.SetFPS(60);
    EXPECT_EQ(FrameLengths(fps, 4), (std::vector<DWORD>{16, 17, 16, 17}));
    EXPECT_EQ(headless::GetClock(), 0x22u) << "the clock wrapped during the second frame";
}

TEST_F(FramePacing, TimerResolutionRequestsStayBalanced)
{
    const unsigned nBase = host::GetTimerPeriodRequests();
    EXPECT_GE(nBase, 1u) << "the library's own frame limiter holds one";
    {
        CFPS a;
        CFPS b(a);
        CFPS c;
        c = a;
        EXPECT_EQ(host::GetTimerPeriodRequests(), nBase + 3);
    }
    EXPECT_EQ(host::GetTimerPeriodRequests(), nBase);
}

}  // namespace
