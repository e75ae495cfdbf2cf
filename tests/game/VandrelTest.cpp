// The real vandrel, run headless by a scripted player on the virtual clock:
// the title, the ranking view, whole matches, and the ranking file they leave.

#include "Golden.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kKeyZ = 0x2C;
const int kKeyX = 0x2D;
const int kKeyC = 0x2E;
const DWORD kStartClock = 1000;
// One frame at 60 frames a second, in 16.16 fixed-point milliseconds.
const uint64_t kFramePeriod = 0x10AAAA;

// The clock while frame n runs. The first frame ends late and only takes the
// clock; every later one lasts its share of the 16.16 schedule.
DWORD ClockDuringFrame(unsigned nFrame)
{
    return kStartClock + DWORD((uint64_t(nFrame - 1) * kFramePeriod) >> 16) - 16;
}

// What the player does, frame by frame. A frame's actions happen after its
// present, so a key pressed "in" frame n goes down after frame n - 1.
class CScript {
public:
    CScript() { m_text << "clock " << kStartClock << "\n"; }
    // The key is seen newly down by frame n's input poll, and let go after two frames.
    void Press(unsigned nFrame, int nKey)
    {
        m_text << "at " << nFrame - 1 << " key down " << nKey << "\n";
        m_text << "at " << nFrame + 1 << " key up " << nKey << "\n";
    }
    void Capture(unsigned nFrame, const std::string& path) { m_text << "at " << nFrame << " capture " << path << "\n"; }
    void Close(unsigned nFrame) { m_text << "at " << nFrame << " close\n"; }
    std::string Text() const { return m_text.str(); }

private:
    std::ostringstream m_text;
};

// The game's texts and pictures are checked through its screens; its state
// machine's frame counts come from how long each screen stays up.
const unsigned kOpeningFrames = 122;
const unsigned kBothHandsFrames = 61;
const unsigned kResultFrames = 121;
const unsigned kNextBoutFrames = 61;
const unsigned kAnswerFrames = 180;
const unsigned kMatchOverFrames = 91;
const unsigned kRankFrames = 121;

// The file calls of a save in a folder that holds no leftovers: the lock file
// opened and locked; the temporary file made, written, flushed, closed and
// renamed over the table; the lock file unlocked and closed. Only the rename
// puts the new table in place.
const int kSaveCalls = 9;
const int kRenameCall = 7;

enum class EAnswer { kLose, kWin, kDraw, kTimeOut };
struct SBout {
    EAnswer answer;
    unsigned nFrame;  // the frame of the answer clock (1 to 179) in which the key goes down
};

int HandKey(int nHand)
{
    const int keys[] = {kKeyZ, kKeyX, kKeyC};
    return keys[nHand];
}

// Rock 0 beats scissors 1, scissors beat paper 2, paper beats rock.
int AnswerTo(int nCpuHand, EAnswer answer)
{
    switch (answer) {
    case EAnswer::kLose:
        return (nCpuHand + 1) % 3;
    case EAnswer::kWin:
        return (nCpuHand + 2) % 3;
    default:
        return nCpuHand;
    }
}

int Points(const SBout& bout)
{
    switch (bout.answer) {
    case EAnswer::kLose:
        return int(kAnswerFrames - bout.nFrame);
    case EAnswer::kWin:
        return -int(bout.nFrame);
    default:
        return 0;
    }
}

struct SMatchPlan {
    unsigned nFirstFrame;                // the frame in which Z starts the match
    std::vector<unsigned> answerFrames;  // each bout's first frame of the answer clock
    unsigned nLastResultFrame;           // bout 10's first result frame
    unsigned nViewFrame;                 // the ranking view's first frame
};

// Presses the keys of a match that starts in nStart and returns its frames.
SMatchPlan PlanMatch(CScript& script, unsigned nStart, const std::vector<SBout>& bouts)
{
    SMatchPlan plan;
    plan.nFirstFrame = nStart;
    script.Press(nStart, kKeyZ);
    srand(ClockDuringFrame(nStart));
    unsigned nAnswerStart = nStart + kOpeningFrames;
    for (size_t i = 0; i < bouts.size(); ++i) {
        const int nCpuHand = rand() % 3;
        const SBout& bout = bouts[i];
        plan.answerFrames.push_back(nAnswerStart);
        unsigned nResult;
        if (bout.answer == EAnswer::kTimeOut) {
            nResult = nAnswerStart + kAnswerFrames;
        } else {
            const unsigned nKeyFrame = nAnswerStart + bout.nFrame - 1;
            script.Press(nKeyFrame, HandKey(AnswerTo(nCpuHand, bout.answer)));
            nResult = nKeyFrame + 1 + kBothHandsFrames;
        }
        plan.nLastResultFrame = nResult;
        nAnswerStart = nResult + kResultFrames + kNextBoutFrames;
    }
    plan.nViewFrame = plan.nLastResultFrame + kResultFrames + kMatchOverFrames + kRankFrames - 1;
    return plan;
}

std::vector<uint8_t> TableBytes(const std::vector<int>& table)
{
    std::vector<uint8_t> bytes;
    for (int nScore : table)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(uint32_t(nScore) >> (8 * b)));
    return bytes;
}

// The table after a score has entered it as the game enters one.
std::vector<int> Entered(std::vector<int> table, int nScore)
{
    auto it = table.begin();
    while (it != table.end() && nScore < *it)
        ++it;
    table.insert(it, nScore);
    table.pop_back();
    return table;
}

// Whether a capture (doubled) holds anything but black in the band of the
// virtual screen's rows from nTop on, nHeight high.
bool DrawsInBand(const host::SImage& image, LONG nTop, LONG nHeight)
{
    for (LONG y = 2 * nTop; y < 2 * (nTop + nHeight); ++y)
        for (LONG x = 0; x < image.m_nWidth; ++x)
            if (image.At(x, y) != 0)
                return true;
    return false;
}

// The rows of the ranking view's capture (doubled) that hold yellow text.
std::vector<int> YellowRows(const host::SImage& view)
{
    std::vector<int> rows;
    for (int nRow = 0; nRow < 10; ++nRow) {
        const LONG nTop = 2 * (50 + 14 * nRow);
        bool bYellow = false;
        for (LONG y = nTop; y < nTop + 24 && !bYellow; ++y)
            for (LONG x = 0; x < view.m_nWidth && !bYellow; ++x)
                bYellow = view.At(x, y) == 0xFFFF00;
        if (bYellow)
            rows.push_back(nRow);
    }
    return rows;
}

class Vandrel : public ::testing::Test {
protected:
    // Runs the game to its end in the scratch folder; its exit status.
    int Run(const CScript& script)
    {
        int nStatus = 0;
        waitpid(Start(script), &nStatus, 0);
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    // Starts the game in the scratch folder with the host settings given
    // beside the headless ones ("NAME=value"); a second copy in the same
    // folder takes a script file of another name.
    pid_t Start(const CScript& script, const std::vector<std::string>& settings = {},
                const std::string& scriptName = "player.script")
    {
        const std::string scriptPath = m_folder.GetPath().string() + "/" + scriptName;
        std::ofstream(scriptPath) << script.Text();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QUORVEL_BACKEND", "headless", 1);
            setenv("QUORVEL_HEADLESS_SCRIPT", scriptPath.c_str(), 1);
            for (const std::string& setting : settings)
                putenv(const_cast<char*>(setting.c_str()));
            if (chdir(m_folder.GetPath().string().c_str()) == 0)
                execl(QUORVEL_VANDREL, QUORVEL_VANDREL, static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    std::string File(const std::string& name) const { return m_folder.GetPath().string() + "/" + name; }
    void ExpectGolden(const std::string& name)
    {
        const std::string why = test::CompareWithGolden(test::LoadPng(File(name)), QUORVEL_GAME_GOLDEN "/" + name);
        EXPECT_TRUE(why.empty()) << why;
    }

    test::CScratchFolder m_folder;
    const std::vector<int> m_defaults = {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300};
};

TEST_F(Vandrel, RankingViewWithoutAFileCreatesTheDefaultTable)
{
    CScript script;
    script.Capture(2, File("title.png"));
    script.Press(3, kKeyX);
    script.Capture(5, File("ranking-default.png"));
    script.Close(6);
    ASSERT_EQ(Run(script), 0);

    EXPECT_EQ(test::ReadFileBytes(File("ranking.dat")),
              (std::vector<uint8_t>{0xB0, 0x04, 0,    0,    0x4C, 0x04, 0,    0,    0xE8, 0x03, 0,    0,    0x84, 0x03,
                                    0,    0,    0x20, 0x03, 0,    0,    0xBC, 0x02, 0,    0,    0x58, 0x02, 0,    0,
                                    0xF4, 0x01, 0,    0,    0x90, 0x01, 0,    0,    0x2C, 0x01, 0,    0}));
    EXPECT_TRUE(YellowRows(test::LoadPng(File("ranking-default.png"))).empty()) << "no row is highlighted";
    ExpectGolden("title.png");
    ExpectGolden("ranking-default.png");
}

TEST_F(Vandrel, AWholeCycleOfTwoMatchesScoresRanksAndSaves)
{
    CScript script;
    script.Press(3, kKeyX);  // title → ranking view
    script.Press(7, kKeyZ);  // ranking view → title, shown from frame 8
    const std::vector<SBout> bouts = {
        {EAnswer::kLose, 1},  {EAnswer::kLose, 30},  {EAnswer::kWin, 10}, {EAnswer::kDraw, 20},  {EAnswer::kTimeOut, 0},
        {EAnswer::kLose, 60}, {EAnswer::kLose, 100}, {EAnswer::kWin, 5},  {EAnswer::kLose, 179}, {EAnswer::kLose, 2},
    };
    const SMatchPlan first = PlanMatch(script, 10, bouts);
    script.Capture(first.answerFrames[0] + 4, File("hands.png"));
    script.Capture(first.answerFrames[0] + 1 + kBothHandsFrames + 5, File("result.png"));
    script.Capture(first.answerFrames[1] + 10, File("bout.png"));
    script.Capture(first.nLastResultFrame + kResultFrames + kMatchOverFrames + 30, File("rank.png"));
    script.Capture(first.nViewFrame + 3, File("ranking-after.png"));

    // A second match in which every bout runs out of time scores nothing.
    script.Press(first.nViewFrame + 6, kKeyZ);
    const SMatchPlan second = PlanMatch(script, first.nViewFrame + 9, std::vector<SBout>(10, {EAnswer::kTimeOut, 0}));
    script.Capture(second.nViewFrame + 3, File("ranking-second.png"));
    script.Close(second.nViewFrame + 4);
    ASSERT_EQ(Run(script), 0);

    int nScore = 0;
    for (const SBout& bout : bouts)
        nScore += Points(bout);
    ASSERT_EQ(nScore, 179 + 150 - 10 + 0 + 0 + 120 + 80 - 5 + 1 + 178);
    std::vector<int> table = m_defaults;
    const int nRank = 6;  // 693 enters below 700, above 600
    table.insert(table.begin() + nRank, nScore);
    table.pop_back();
    EXPECT_EQ(test::ReadFileBytes(File("ranking.dat")), TableBytes(table));

    EXPECT_EQ(YellowRows(test::LoadPng(File("ranking-after.png"))), std::vector<int>{nRank});
    EXPECT_EQ(YellowRows(test::LoadPng(File("ranking-second.png"))), std::vector<int>{nRank})
        << "a score that does not enter keeps the earlier highlight";
    ExpectGolden("hands.png");
    ExpectGolden("result.png");
    ExpectGolden("bout.png");
    ExpectGolden("rank.png");
    ExpectGolden("ranking-after.png");
}

// The score is stored in the frame in which the tenth bout is judged, so a
// window closed while the result, "試合終了！" or the rank is on screen loses
// nothing; one closed before that leaves the file as the match found it.
TEST_F(Vandrel, AWindowClosedOnceTheScoreIsFinalKeepsIt)
{
    const std::vector<SBout> bouts(10, {EAnswer::kLose, 1});
    const int nScore = 10 * 179;
    struct Case {
        const char* szWhat;
        int nAfterJudged;  // the frame of the close, counted from the one in which bout 10 is judged
        bool bKept;
    };
    const Case cases[] = {
        {"both hands of bout 10 still on screen", -1, false},
        {"in the frame in which bout 10 is judged", 0, true},
        {"bout 10's result on screen", 60, true},
        {"the match over", int(kResultFrames) + 10, true},
        {"the rank on screen", int(kResultFrames + kMatchOverFrames) + 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath()))
            std::filesystem::remove_all(entry.path());
        test::WriteFileBytes(File("ranking.dat"), TableBytes(m_defaults));
        CScript script;
        const SMatchPlan plan = PlanMatch(script, 3, bouts);
        script.Close(unsigned(int(plan.nLastResultFrame) - 1 + c.nAfterJudged));
        ASSERT_EQ(Run(script), 0);
        EXPECT_EQ(test::ReadFileBytes(File("ranking.dat")),
                  TableBytes(c.bKept ? Entered(m_defaults, nScore) : m_defaults));
    }
}

// A file that cannot be replaced (read-only here): the player is told on the
// screen that the score was not kept, the reason goes to the debugger output,
// and the view highlights no row, although the old table holds an equal score
// where the match's would have stood. A score that does not enter the table
// loses nothing, and nothing is said.
TEST_F(Vandrel, AScoreThatCannotBeKeptIsSaidSoAndNotHighlighted)
{
    const int nScore = 10 * 179;
    const std::vector<int> old = {9000, nScore, 1000, 900, 800, 700, 600, 500, 400, 300};
    struct Case {
        const char* szWhat;
        bool bReadOnly;
        bool bEnters;
    };
    for (const Case& c : {Case{"a file that can be replaced", false, true}, Case{"a read-only file", true, true},
                          Case{"a read-only file and a score that does not enter", true, false}}) {
        SCOPED_TRACE(c.szWhat);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath()))
            std::filesystem::remove_all(entry.path());
        test::WriteFileBytes(File("ranking.dat"), TableBytes(old));
        if (c.bReadOnly)
            std::filesystem::permissions(File("ranking.dat"), std::filesystem::perms::owner_read);
        CScript script;
        const SMatchPlan plan = PlanMatch(script, 3,
                                          std::vector<SBout>(10, {c.bEnters ? EAnswer::kLose : EAnswer::kTimeOut, 1}));
        script.Capture(plan.nLastResultFrame + 5, File("result.png"));
        script.Capture(plan.nLastResultFrame + kResultFrames + 10, File("over.png"));
        script.Capture(plan.nLastResultFrame + kResultFrames + kMatchOverFrames + 30, File("rank.png"));
        script.Capture(plan.nViewFrame + 3, File("view.png"));
        script.Close(plan.nViewFrame + 4);
        int nStatus = 0;
        waitpid(Start(script, {"QUORVEL_DEBUG_OUTPUT=" + File("debug.txt")}), &nStatus, 0);
        ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;

        const std::vector<uint8_t> left = test::ReadFileBytes(File("ranking.dat"));
        std::ifstream debugFile(File("debug.txt"));
        const std::string debug((std::istreambuf_iterator<char>(debugFile)), std::istreambuf_iterator<char>());
        // The text sits under the rank's two lines, in the 24-pixel font.
        for (const char* szScreen : {"result.png", "over.png", "rank.png"})
            EXPECT_EQ(DrawsInBand(test::LoadPng(File(szScreen)), 90, 24), c.bReadOnly && c.bEnters) << szScreen;
        if (c.bReadOnly) {
            EXPECT_EQ(left, TableBytes(old));
            EXPECT_NE(debug.find("ranking.dat: the table was not saved: the file could not be replaced"),
                      std::string::npos)
                << debug;
            EXPECT_TRUE(YellowRows(test::LoadPng(File("view.png"))).empty());
        } else {
            EXPECT_EQ(left, TableBytes(Entered(old, nScore)));
            EXPECT_EQ(debug.find("ranking.dat"), std::string::npos) << debug;
            EXPECT_EQ(YellowRows(test::LoadPng(File("view.png"))), std::vector<int>{1});
        }
    }
}

// Two copies of the game in one folder, the second match starting before the
// first one's score is stored: the copy that saves later enters its score into
// the table as the file holds it then, so both scores stay, every time, and
// each copy's view highlights its own score.
TEST_F(Vandrel, TwoCopiesInOneFolderKeepBothScores)
{
    struct Case {
        const char* szWhat;
        unsigned nLaterFrame;  // the later saver answers every bout in this frame of the clock
        unsigned nEarlierFrame;
        int nLaterRow;
    };
    const Case cases[] = {
        {"the later save's score below the earlier's", 2, 1, 1},
        {"the later save's score above the earlier's", 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath()))
            std::filesystem::remove_all(entry.path());
        test::WriteFileBytes(File("ranking.dat"), TableBytes(m_defaults));
        CScript later;
        const SMatchPlan laterPlan = PlanMatch(later, 3, std::vector<SBout>(10, {EAnswer::kLose, c.nLaterFrame}));
        later.Capture(laterPlan.nViewFrame + 3, File("later.png"));
        later.Close(laterPlan.nViewFrame + 4);
        CScript earlier;
        const SMatchPlan earlierPlan = PlanMatch(earlier, 3, std::vector<SBout>(10, {EAnswer::kLose, c.nEarlierFrame}));
        earlier.Capture(earlierPlan.nViewFrame + 3, File("earlier.png"));
        earlier.Close(earlierPlan.nViewFrame + 4);

        // The later copy plays its match and halts before its first file
        // call, the save; the earlier one plays and saves all of its own.
        int nStatus = 0;
        const pid_t laterPid = Start(later, {"QUORVEL_STOP_BEFORE_FILE_CALLS=1"}, "later.script");
        waitpid(laterPid, &nStatus, WUNTRACED);
        ASSERT_TRUE(WIFSTOPPED(nStatus)) << "the later copy did not stop at its save";
        int nEarlierStatus = 0;
        waitpid(Start(earlier, {}, "earlier.script"), &nEarlierStatus, 0);
        EXPECT_TRUE(WIFEXITED(nEarlierStatus) && WEXITSTATUS(nEarlierStatus) == 0) << "status " << nEarlierStatus;
        kill(laterPid, SIGCONT);
        waitpid(laterPid, &nStatus, 0);
        ASSERT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "status " << nStatus;

        const int nLaterScore = 10 * int(kAnswerFrames - c.nLaterFrame);
        const int nEarlierScore = 10 * int(kAnswerFrames - c.nEarlierFrame);
        EXPECT_EQ(test::ReadFileBytes(File("ranking.dat")),
                  TableBytes(Entered(Entered(m_defaults, nEarlierScore), nLaterScore)));
        EXPECT_EQ(YellowRows(test::LoadPng(File("later.png"))), std::vector<int>{c.nLaterRow});
        // The earlier copy's view came up before the later copy saved.
        EXPECT_EQ(YellowRows(test::LoadPng(File("earlier.png"))), std::vector<int>{0});
    }
}

// The game killed in the middle of saving, at every point between two of the
// save's file calls and at moments of no one's choosing within them, round
// after round: the file always holds the old table or the new one, whole, and
// the next run's save goes through. QUORVEL_CRASH_ROUNDS sets the rounds.
TEST_F(Vandrel, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewTable)
{
    const char* szRounds = std::getenv("QUORVEL_CRASH_ROUNDS");
    const int nRounds = szRounds != nullptr && std::atoi(szRounds) > 0 ? std::atoi(szRounds) : 24;
    // Kills at random moments fall within this long after the save starts:
    // about twice what a save takes on a disk that syncs, so that they fall
    // before, within and after it. Where they fall does not change what must hold.
    const int nLongestDelayMicroseconds = 1500;

    CScript script;
    const SMatchPlan plan = PlanMatch(script, 3, std::vector<SBout>(10, {EAnswer::kLose, 1}));
    script.Close(plan.nViewFrame + 2);
    const int nScore = 10 * 179;
    auto afterMatch = [nScore](std::vector<int> table) {
        auto it = table.begin();
        while (it != table.end() && nScore < *it)
            ++it;
        table.insert(it, nScore);
        table.pop_back();
        return table;
    };
    const std::vector<uint8_t> oldBytes = TableBytes(m_defaults);
    const std::vector<uint8_t> newBytes = TableBytes(afterMatch(m_defaults));

    std::mt19937 random(20261222);
    std::uniform_int_distribution<int> delays(0, nLongestDelayMicroseconds);
    int nOld = 0;
    int nNew = 0;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        const bool bAtAStep = nRound % 2 == 0;
        const int nStep = (nRound / 2) % (kSaveCalls + 1);
        SCOPED_TRACE(bAtAStep ? testing::Message() << "round " << nRound << ": killed after file call " << nStep
                              : testing::Message() << "round " << nRound << ": killed at a random moment");
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath()))
            std::filesystem::remove_all(entry.path());
        test::WriteFileBytes(File("ranking.dat"), oldBytes);

        int nStatus = 0;
        if (bAtAStep) {
            const pid_t pid = Start(script, {"QUORVEL_KILL_AFTER_FILE_CALLS=" + std::to_string(nStep)});
            waitpid(pid, &nStatus, 0);
        } else {
            const pid_t pid = Start(script, {"QUORVEL_STOP_BEFORE_FILE_CALLS=1"});
            waitpid(pid, &nStatus, WUNTRACED);
            ASSERT_TRUE(WIFSTOPPED(nStatus)) << "the game did not stop at its first file call";
            kill(pid, SIGCONT);
            std::this_thread::sleep_for(std::chrono::microseconds(delays(random)));
            kill(pid, SIGKILL);
            waitpid(pid, &nStatus, 0);
        }
        ASSERT_TRUE(bAtAStep ? WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL
                             : WIFSIGNALED(nStatus) || (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0))
            << "status " << nStatus;

        const std::vector<uint8_t> left = test::ReadFileBytes(File("ranking.dat"));
        ASSERT_TRUE(left == oldBytes || left == newBytes) << "a torn file of " << left.size() << " bytes";
        if (bAtAStep) {
            EXPECT_EQ(left, nStep >= kRenameCall ? newBytes : oldBytes);
        }
        if (!bAtAStep)
            (left == oldBytes ? nOld : nNew) += 1;

        // The next run saves as if nothing had happened, and tidies up.
        ASSERT_EQ(Run(script), 0);
        const std::vector<int> before = left == oldBytes ? m_defaults : afterMatch(m_defaults);
        EXPECT_EQ(test::ReadFileBytes(File("ranking.dat")), TableBytes(afterMatch(before)));
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "ranking.dat" || name == "ranking.dat.lock" || name == "player.script")
                << name << " was left behind";
        }
    }
    std::cout << nRounds << " rounds; of the kills at random moments, " << nOld << " left the old table and " << nNew
              << " the new one\n";
}

// Two copies in one folder, both matches begun before either saves, and one
// copy killed in the middle of its save: at every point between two of its
// file calls while the other has saved before it or waits to save after it,
// and at moments of no one's choosing while both save at once. The file is
// never torn, the survivor's score is always in it, the killed copy's only
// when its rename went through, and a third copy's save afterwards goes
// through and tidies up. QUORVEL_CRASH_ROUNDS sets the rounds.
TEST_F(Vandrel, TwoCopiesSavesKilledAtAnyMomentKeepEveryStoredScore)
{
    const char* szRounds = std::getenv("QUORVEL_CRASH_ROUNDS");
    // Unless told, one round for each kind at each step.
    const int nRounds = szRounds != nullptr && std::atoi(szRounds) > 0 ? std::atoi(szRounds) : 3 * (kSaveCalls + 1);
    // Kills at random moments fall within this long after both copies are
    // let go: long enough for two saves on a disk that syncs, so that they
    // fall before, within and after the killed copy's.
    const int nLongestDelayMicroseconds = 8000;
    // Each copy's own score: every bout lost in this frame of the clock.
    const unsigned answerFrames[] = {1, 2};
    CScript scripts[2];
    for (int i = 0; i < 2; ++i) {
        const SMatchPlan plan = PlanMatch(scripts[i], 3, std::vector<SBout>(10, {EAnswer::kLose, answerFrames[i]}));
        scripts[i].Close(plan.nViewFrame + 2);
    }
    CScript third;
    const SMatchPlan thirdPlan = PlanMatch(third, 3, std::vector<SBout>(10, {EAnswer::kLose, 3}));
    third.Close(thirdPlan.nViewFrame + 2);
    const int scores[] = {10 * 179, 10 * 178};
    const int nThirdScore = 10 * 177;
    const std::string names[] = {"first.script", "second.script"};

    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delays(0, nLongestDelayMicroseconds);
    int nWithout = 0;
    int nWith = 0;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        // Rounds take turns: the killed copy saving after the other, before
        // it, and both let go at once; the killed copy is either one.
        const int nKind = nRound % 3;
        const int nKilled = nRound % 2;
        const int nSurvivor = 1 - nKilled;
        const int nStep = (nRound / 3) % (kSaveCalls + 1);
        SCOPED_TRACE(nKind == 0 ? testing::Message() << "round " << nRound << ": killed after file call " << nStep
                                                     << ", saving after the other"
                     : nKind == 1 ? testing::Message() << "round " << nRound << ": killed after file call " << nStep
                                                       << ", the other waiting to save"
                                  : testing::Message() << "round " << nRound << ": killed at a random moment");
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath()))
            std::filesystem::remove_all(entry.path());
        test::WriteFileBytes(File("ranking.dat"), TableBytes(m_defaults));

        std::vector<std::string> killedSettings = {"QUORVEL_STOP_BEFORE_FILE_CALLS=1"};
        if (nKind != 2)
            killedSettings.push_back("QUORVEL_KILL_AFTER_FILE_CALLS=" + std::to_string(nStep));
        int nKilledStatus = 0;
        int nSurvivorStatus = 0;
        const pid_t killedPid = Start(scripts[nKilled], killedSettings, names[nKilled]);
        waitpid(killedPid, &nKilledStatus, WUNTRACED);
        ASSERT_TRUE(WIFSTOPPED(nKilledStatus)) << "the copy did not stop at its save";
        if (nKind == 0) {
            waitpid(Start(scripts[nSurvivor], {}, names[nSurvivor]), &nSurvivorStatus, 0);
            kill(killedPid, SIGCONT);
            waitpid(killedPid, &nKilledStatus, 0);
        } else {
            const pid_t survivorPid = Start(scripts[nSurvivor], {"QUORVEL_STOP_BEFORE_FILE_CALLS=1"}, names[nSurvivor]);
            waitpid(survivorPid, &nSurvivorStatus, WUNTRACED);
            ASSERT_TRUE(WIFSTOPPED(nSurvivorStatus)) << "the copy did not stop at its save";
            if (nKind == 1) {
                kill(killedPid, SIGCONT);
                waitpid(killedPid, &nKilledStatus, 0);
                kill(survivorPid, SIGCONT);
            } else {
                kill(survivorPid, SIGCONT);
                kill(killedPid, SIGCONT);
                std::this_thread::sleep_for(std::chrono::microseconds(delays(random)));
                kill(killedPid, SIGKILL);
                waitpid(killedPid, &nKilledStatus, 0);
            }
            waitpid(survivorPid, &nSurvivorStatus, 0);
        }
        ASSERT_TRUE(WIFEXITED(nSurvivorStatus) && WEXITSTATUS(nSurvivorStatus) == 0) << "status " << nSurvivorStatus;
        ASSERT_TRUE(nKind != 2
                        ? WIFSIGNALED(nKilledStatus) && WTERMSIG(nKilledStatus) == SIGKILL
                        : WIFSIGNALED(nKilledStatus) || (WIFEXITED(nKilledStatus) && WEXITSTATUS(nKilledStatus) == 0))
            << "status " << nKilledStatus;

        const std::vector<int> survivorOnly = Entered(m_defaults, scores[nSurvivor]);
        const std::vector<int> both = Entered(survivorOnly, scores[nKilled]);
        const std::vector<uint8_t> left = test::ReadFileBytes(File("ranking.dat"));
        ASSERT_TRUE(left == TableBytes(survivorOnly) || left == TableBytes(both))
            << "a torn file of " << left.size() << " bytes, or a score lost";
        // The killed copy's score is in only once its rename has gone through.
        if (nKind != 2) {
            EXPECT_EQ(left, TableBytes(nStep >= kRenameCall ? both : survivorOnly));
        } else {
            (left == TableBytes(both) ? nWith : nWithout) += 1;
        }

        // A third copy's save afterwards goes through, and tidies up.
        const std::vector<int> before = left == TableBytes(both) ? both : survivorOnly;
        ASSERT_EQ(Run(third), 0);
        EXPECT_EQ(test::ReadFileBytes(File("ranking.dat")), TableBytes(Entered(before, nThirdScore)));
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.GetPath())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "ranking.dat" || name == "ranking.dat.lock" || name == "player.script" ||
                        name == names[0] || name == names[1])
                << name << " was left behind";
        }
    }
    std::cout << nRounds << " rounds; of the kills at random moments, " << nWithout
              << " left the survivor's score alone in the file and " << nWith << " both\n";
}

}  // namespace
