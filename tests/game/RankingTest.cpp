#include "Ranking.h"

#include "ScratchFolder.h"
#include "World.h"
#if !defined(_WIN32)
// Failures on demand come from the host; on Windows those cases are left out.
#include "host/HostControl.h"
#define QUORVEL_FAILURES_ON_DEMAND

#include <sys/resource.h>
#endif

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using quorvelLibrary::CGameObject;
using test::Bytes;
using test::FileExists;
using test::ReadFileBytes;
using test::WriteFileBytes;
#if defined(QUORVEL_FAILURES_ON_DEMAND)
namespace headless = host::headless;
#endif

namespace {

typedef std::array<int, 10> Table;

const Table g_defaults = {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300};
const Table g_fromFile = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 100};

Bytes Encode(const Table& table)
{
    Bytes bytes;
    for (int nScore : table) {
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(uint32_t(nScore) >> (8 * b)));
    }
    return bytes;
}

Bytes Prefix(const Bytes& bytes, size_t nLength)
{
    return Bytes(bytes.begin(), bytes.begin() + nLength);
}

class Ranking : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nDescriptors = test::CountOpenDescriptors();
        m_pRanking = new CRanking;
        CGameObject::AppendObject(m_pRanking, 2000, "ranking", true);
        ASSERT_EQ(CGameObject::FindObject("ranking"), m_pRanking);
    }
    void TearDown() override
    {
#if defined(QUORVEL_FAILURES_ON_DEMAND)
        headless::ClearFailures();
#endif
        test::ClearWorld();
        EXPECT_EQ(test::CountOpenDescriptors(), m_nDescriptors) << "a file stayed open";
    }

    Table GetTable() const
    {
        Table table;
        std::copy(std::begin(m_pRanking->m_nRankScore), std::end(m_pRanking->m_nRankScore), table.begin());
        return table;
    }
    void SetTable(const Table& table)
    {
        std::copy(table.begin(), table.end(), m_pRanking->m_nRankScore);
    }

    test::CScratchFolder m_folder;
    size_t m_nDescriptors = 0;
    CRanking* m_pRanking = nullptr;
};

TEST_F(Ranking, ListingSetsTheDefaultsWithoutTouchingTheFile)
{
    EXPECT_EQ(GetTable(), g_defaults);
    EXPECT_EQ(m_pRanking->m_nNewRank, -1);
    EXPECT_FALSE(FileExists("ranking.dat"));

    test::ClearWorld();
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    m_pRanking = new CRanking;
    CGameObject::AppendObject(m_pRanking, 2000, "ranking", true);
    EXPECT_EQ(GetTable(), g_defaults);
    test::RunPass();
    EXPECT_EQ(GetTable(), g_defaults);
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
}

TEST_F(Ranking, AMissingFileIsCreatedWithTheDefaults)
{
    m_pRanking->LoadFile();
    const Bytes expected = {
        0xB0, 0x04, 0x00, 0x00, 0x4C, 0x04, 0x00, 0x00, 0xE8, 0x03, 0x00, 0x00, 0x84, 0x03,
        0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0xBC, 0x02, 0x00, 0x00, 0x58, 0x02, 0x00, 0x00,
        0xF4, 0x01, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00,
    };
    EXPECT_EQ(ReadFileBytes("ranking.dat"), expected);
    EXPECT_FALSE(FileExists("ranking.dat.tmp"));
    EXPECT_EQ(GetTable(), g_defaults);
    EXPECT_EQ(m_pRanking->m_nNewRank, -1);
}

TEST_F(Ranking, AFileThatWentMissingIsCreatedFromTheTableInMemory)
{
    m_pRanking->LoadFile();
    EXPECT_EQ(m_pRanking->AddScore(5000), 0);
    std::filesystem::remove("ranking.dat");
    m_pRanking->LoadFile();
    const Table expected = {5000, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400};
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(expected));
    EXPECT_EQ(GetTable(), expected);
    EXPECT_EQ(m_pRanking->m_nNewRank, 0);
}

TEST_F(Ranking, LoadTakesTheWholeEntriesThatTheFileHolds)
{
    const Bytes full = Encode(g_fromFile);
    const Table negatives = {INT_MAX, 5, 0, -1, -300, -300, -4000, -50000, INT_MIN + 1, INT_MIN};
    Bytes longer = full;
    longer.insert(longer.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x01});
    struct Case {
        const char* szWhat;
        Bytes file;
        Table expected;
    };
    // The table holds the defaults before each load.
    const Case cases[] = {
        {"empty", {}, g_defaults},
        {"3 bytes", Prefix(full, 3), g_defaults},
        {"8 bytes", Prefix(full, 8), {9000, 8000, 1000, 900, 800, 700, 600, 500, 400, 300}},
        {"10 bytes", Prefix(full, 10), {9000, 8000, 1000, 900, 800, 700, 600, 500, 400, 300}},
        {"39 bytes", Prefix(full, 39), {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 300}},
        {"40 bytes", full, g_fromFile},
        {"45 bytes", longer, g_fromFile},
        {"negative and extreme values", Encode(negatives), negatives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        SetTable(g_defaults);
        WriteFileBytes("ranking.dat", c.file);
        m_pRanking->LoadFile();
        EXPECT_EQ(GetTable(), c.expected);
        EXPECT_EQ(m_pRanking->m_nNewRank, -1);
        EXPECT_EQ(ReadFileBytes("ranking.dat"), c.file) << "loading rewrote the file";
    }
}

TEST_F(Ranking, AShortFileLeavesTheEntriesBeyondAsTheyWere)
{
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    m_pRanking->LoadFile();
    const Table later = {-1, -2, -3, -4, -5, -6, -7, -8, -9, -10};
    WriteFileBytes("ranking.dat", Prefix(Encode(later), 10));
    m_pRanking->LoadFile();
    // The two entries that the file gives take their places among the rest.
    const Table expected = {7000, 6000, 5000, 4000, 3000, 2000, 1000, 100, -1, -2};
    EXPECT_EQ(GetTable(), expected);

    m_pRanking->SaveFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(expected));
}

TEST_F(Ranking, SaveWritesExactlyTheTable)
{
    Bytes longer = Encode(g_fromFile);
    longer.insert(longer.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    WriteFileBytes("ranking.dat", longer);
    m_pRanking->LoadFile();
    EXPECT_EQ(m_pRanking->AddScore(8500), 1);
    m_pRanking->SaveFile();
    const Table expected = {9000, 8500, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000};
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(expected));
    EXPECT_FALSE(FileExists("ranking.dat.tmp"));
    EXPECT_EQ(m_pRanking->m_nNewRank, 1);

    m_pRanking->LoadFile();
    EXPECT_EQ(GetTable(), expected);
    EXPECT_EQ(m_pRanking->m_nNewRank, 1);
}

TEST_F(Ranking, SaveReplacesTheFileRatherThanWritingIntoIt)
{
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    std::error_code error;
    std::filesystem::create_hard_link("ranking.dat", "earlier", error);
    ASSERT_FALSE(error) << error.message();
    m_pRanking->SaveFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_defaults));
    // The old file lives on under its other name: it was never truncated.
    EXPECT_EQ(ReadFileBytes("earlier"), Encode(g_fromFile));
}

TEST_F(Ranking, AddScoreOnTheDefaultTable)
{
    struct Case {
        int nScore;
        int nRank;
        Table expected;
    };
    const Case cases[] = {
        {1200, 0, {1200, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}},
        {1250, 0, {1250, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}},
        {1199, 1, {1200, 1199, 1100, 1000, 900, 800, 700, 600, 500, 400}},
        {700, 5, {1200, 1100, 1000, 900, 800, 700, 700, 600, 500, 400}},
        {301, 9, {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 301}},
        {300, 9, {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300}},
        {INT_MAX, 0, {INT_MAX, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nScore);
        SetTable(g_defaults);
        m_pRanking->m_nNewRank = -1;
        EXPECT_EQ(m_pRanking->AddScore(c.nScore), c.nRank);
        EXPECT_EQ(GetTable(), c.expected);
        EXPECT_EQ(m_pRanking->m_nNewRank, c.nRank);
    }
    EXPECT_FALSE(FileExists("ranking.dat")) << "a score reaches the file only through SaveFile";
}

TEST_F(Ranking, AScoreThatDoesNotEnterChangesNothing)
{
    for (int nEarlierRank : {-1, 4}) {
        for (int nScore : {299, 0, -5, INT_MIN}) {
            SCOPED_TRACE(testing::Message() << nScore << " after rank " << nEarlierRank);
            SetTable(g_defaults);
            m_pRanking->m_nNewRank = nEarlierRank;
            EXPECT_EQ(m_pRanking->AddScore(nScore), -1);
            EXPECT_EQ(GetTable(), g_defaults);
            EXPECT_EQ(m_pRanking->m_nNewRank, nEarlierRank);
        }
    }
}

TEST_F(Ranking, NegativeScoresEnterAboveTheFirstEntryTheyReach)
{
    const Table negatives = {100, 50, 0, -10, -10, -20, -30, -40, -50, -60};
    struct Case {
        int nScore;
        int nRank;
        Table expected;
    };
    const Case cases[] = {
        {-10, 3, {100, 50, 0, -10, -10, -10, -20, -30, -40, -50}},
        {-15, 5, {100, 50, 0, -10, -10, -15, -20, -30, -40, -50}},
        {-60, 9, {100, 50, 0, -10, -10, -20, -30, -40, -50, -60}},
        {-61, -1, negatives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nScore);
        WriteFileBytes("ranking.dat", Encode(negatives));
        m_pRanking->LoadFile();
        EXPECT_EQ(m_pRanking->AddScore(c.nScore), c.nRank);
        EXPECT_EQ(GetTable(), c.expected);
    }
}

// A file whose scores are out of order is read as the ten it holds, best
// first, so that a new score lands among them where it belongs.
TEST_F(Ranking, AFileOutOfOrderIsReadBestFirst)
{
    WriteFileBytes("ranking.dat", Encode({100, 9999, 1500, 5000, 0, -7, 1200, 800, 800, 42}));
    m_pRanking->LoadFile();
    EXPECT_EQ(GetTable(), Table({9999, 5000, 1500, 1200, 800, 800, 100, 42, 0, -7}));
    EXPECT_EQ(m_pRanking->AddScore(1500), 2);
    EXPECT_TRUE(m_pRanking->SaveFile());
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode({9999, 5000, 1500, 1500, 1200, 800, 800, 100, 42, 0}));
}

// Two copies of the game in one folder: each read the file when its match
// began, and each saves after the other has; every score stays, and each
// copy's highlight follows its own score to wherever the other's pushed it.
TEST_F(Ranking, TwoCopiesSavingOneAfterTheOtherKeepBothScores)
{
    struct Case {
        const char* szWhat;
        int nFirst;   // the score of the copy that saves first
        int nSecond;  // the score of the copy that saves second
        Table expected;
        int nFirstRow;  // where the first copy's score ends up
        int nSecondRow;
    };
    const Case cases[] = {
        {"the later save's score below", 5000, 4000, {5000, 4000, 1200, 1100, 1000, 900, 800, 700, 600, 500}, 0, 1},
        {"the later save's score above", 4000, 5000, {5000, 4000, 1200, 1100, 1000, 900, 800, 700, 600, 500}, 1, 0},
        // Rows of equal scores read the same; the highlight takes the upper.
        {"equal scores, the later save's above", 900, 900, {1200, 1100, 1000, 900, 900, 900, 800, 700, 600, 500}, 3, 3},
        {"only the later save's enters", 299, 2000, {2000, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}, -1, 0},
        {"the earlier one's pushed out by the later",
         300,
         350,
         {1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 350},
         -1,
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        std::filesystem::remove("ranking.dat");
        SetTable(g_defaults);
        m_pRanking->m_nNewRank = -1;
        CRanking* pOther = new CRanking;
        CGameObject::AppendObject(pOther, 2000, "other copy's ranking", true);

        m_pRanking->LoadFile();
        pOther->LoadFile();
        m_pRanking->AddScore(c.nFirst);
        pOther->AddScore(c.nSecond);
        EXPECT_TRUE(m_pRanking->SaveFile());
        EXPECT_TRUE(pOther->SaveFile());
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(c.expected));
        EXPECT_EQ(pOther->m_nNewRank, c.nSecondRow);

        m_pRanking->LoadFile();
        EXPECT_EQ(GetTable(), c.expected);
        EXPECT_EQ(m_pRanking->m_nNewRank, c.nFirstRow);
        CGameObject::RemoveObject(pOther);
    }
}

#if defined(QUORVEL_FAILURES_ON_DEMAND)
// Every step of a save can fail: the file keeps the old table, no temporary
// file stays behind, and the table in memory keeps the new score.
TEST_F(Ranking, AFailedSaveLeavesTheOldFile)
{
    const char* const steps[] = {"CreateFileA", "WriteFile", "FlushFileBuffers", "CloseHandle", "MoveFileExA"};
    const Table expected = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 999};
    for (const char* szStep : steps) {
        SCOPED_TRACE(szStep);
        WriteFileBytes("ranking.dat", Encode(g_fromFile));
        m_pRanking->LoadFile();
        m_pRanking->m_nNewRank = -1;
        ASSERT_EQ(m_pRanking->AddScore(999), 9);
        headless::TakeDebugOutput();
        headless::FailNextCalls(szStep, 1);
        EXPECT_FALSE(m_pRanking->SaveFile());
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
        EXPECT_FALSE(FileExists("ranking.dat.tmp"));
        EXPECT_EQ(GetTable(), expected);
        EXPECT_EQ(m_pRanking->m_nNewRank, 9);
        EXPECT_NE(headless::TakeDebugOutput().find("ranking.dat: "), std::string::npos) << "no reason given";

        // The failure was the save's: the next one goes through.
        EXPECT_TRUE(m_pRanking->SaveFile());
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(expected));
    }
}

// After a save that failed, the table read back is the old one: no row of it
// holds the match's score, not even one of an equal score where it stood.
TEST_F(Ranking, AfterAFailedSaveNoRowIsHighlighted)
{
    const Table old = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 100};
    WriteFileBytes("ranking.dat", Encode(old));
    m_pRanking->LoadFile();
    ASSERT_EQ(m_pRanking->AddScore(5000), 4);
    headless::FailNextCalls("MoveFileExA", 1);
    EXPECT_FALSE(m_pRanking->SaveFile());
    EXPECT_EQ(m_pRanking->m_nNewRank, 4);
    m_pRanking->LoadFile();
    EXPECT_EQ(GetTable(), old);
    EXPECT_EQ(m_pRanking->m_nNewRank, -1);

    // A later match's score that enters and is stored is highlighted again.
    ASSERT_EQ(m_pRanking->AddScore(100), 9);
    EXPECT_TRUE(m_pRanking->SaveFile());
    m_pRanking->LoadFile();
    EXPECT_EQ(m_pRanking->m_nNewRank, 9);
}

TEST_F(Ranking, AFailedCreationLeavesNoFile)
{
    const char* const steps[] = {"CreateFileA", "WriteFile", "FlushFileBuffers", "CloseHandle", "MoveFileExA"};
    for (const char* szStep : steps) {
        SCOPED_TRACE(szStep);
        headless::FailNextCalls(szStep, 1);
        m_pRanking->LoadFile();
        EXPECT_FALSE(FileExists("ranking.dat"));
        EXPECT_FALSE(FileExists("ranking.dat.tmp"));
        EXPECT_EQ(GetTable(), g_defaults);
    }
    // Every failure was taken by a step of its own creation.
    m_pRanking->LoadFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_defaults));
}

// Only a file that is not there is made from the table: one that cannot be
// read now may hold scores all the same, and stays as it is.
TEST_F(Ranking, AnUnreadableFileIsKeptAsItIs)
{
    struct Case {
        const char* szWhat;
        std::function<void()> makeUnreadable;
        std::function<void()> undo;
        // The superuser reads files whatever their permissions say.
        bool bNeedsAnOrdinaryUser;
        const char* szReason;
    };
    struct rlimit limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const Case cases[] = {
        {"no access", [] { headless::FailNextCalls("fopen_s", 1); }, [] {}, false, "Permission denied"},
        {"too many open files",
         [&] {
             // No descriptor is left below the limit: the lowest free one is at it.
             const int nFree = dup(0);
             ASSERT_GE(nFree, 0);
             close(nFree);
             struct rlimit fewer = limit;
             fewer.rlim_cur = rlim_t(nFree);
             ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &fewer), 0);
         },
         [&] { ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0); }, false, "Too many open files"},
        {"write-only for its owner",
         [] { std::filesystem::permissions("ranking.dat", std::filesystem::perms::owner_write); },
         [] { std::filesystem::permissions("ranking.dat", std::filesystem::perms::owner_all); }, true,
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        if (c.bNeedsAnOrdinaryUser && geteuid() == 0)
            continue;
        WriteFileBytes("ranking.dat", Encode(g_fromFile));
        SetTable(g_defaults);
        headless::TakeDebugOutput();
        c.makeUnreadable();
        m_pRanking->LoadFile();
        c.undo();
        EXPECT_EQ(GetTable(), g_defaults);
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
        EXPECT_FALSE(FileExists("ranking.dat.tmp"));
        const std::string output = headless::TakeDebugOutput();
        EXPECT_NE(output.find("ranking.dat: the file could not be read"), std::string::npos) << output;
        EXPECT_NE(output.find(c.szReason), std::string::npos) << output;
    }

    // Nor does a save enter a score into a table that it cannot read.
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    m_pRanking->LoadFile();
    ASSERT_EQ(m_pRanking->AddScore(9500), 0);
    headless::FailNextCalls("fopen_s", 1);
    EXPECT_FALSE(m_pRanking->SaveFile());
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
    EXPECT_TRUE(m_pRanking->SaveFile());
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode({9500, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000}));
}

// A folder under the table's name is neither readable nor replaceable.
TEST_F(Ranking, AFolderNamedLikeTheFileStays)
{
    std::filesystem::create_directory("ranking.dat");
    WriteFileBytes("ranking.dat/inside", {1, 2, 3});
    m_pRanking->LoadFile();
    EXPECT_EQ(GetTable(), g_defaults);
    ASSERT_EQ(m_pRanking->AddScore(5000), 0);
    EXPECT_FALSE(m_pRanking->SaveFile());
    EXPECT_EQ(ReadFileBytes("ranking.dat/inside"), Bytes({1, 2, 3}));
    EXPECT_FALSE(FileExists("ranking.dat.tmp"));
}

TEST_F(Ranking, ASaveCutOffBeforeTheRenameKeepsTheOldFile)
{
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    m_pRanking->LoadFile();
    ASSERT_EQ(m_pRanking->AddScore(9500), 0);
    const Table expected = {9500, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000};

    // Neither the rename nor the clean-up happens, as in a crash between them.
    headless::FailNextCalls("MoveFileExA", 1);
    headless::FailNextCalls("DeleteFileA", 1);
    m_pRanking->SaveFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
    EXPECT_EQ(ReadFileBytes("ranking.dat.tmp"), Encode(expected));

    m_pRanking->LoadFile();
    EXPECT_EQ(GetTable(), g_fromFile);
}

#endif

TEST_F(Ranking, ALeftoverTemporaryFileDoesNotDisturbTheNextSave)
{
    const Bytes leftovers[] = {Bytes(100, 0xAB), Bytes(3, 0x01), Bytes()};
    for (const Bytes& leftover : leftovers) {
        SCOPED_TRACE(leftover.size());
        WriteFileBytes("ranking.dat", Encode(g_fromFile));
        WriteFileBytes("ranking.dat.tmp", leftover);
        SetTable(g_defaults);
        m_pRanking->SaveFile();
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_defaults));
        EXPECT_FALSE(FileExists("ranking.dat.tmp"));
    }

    // Nor does it stand in for a missing file.
    std::filesystem::remove("ranking.dat");
    WriteFileBytes("ranking.dat.tmp", Encode(g_fromFile));
    m_pRanking->LoadFile();
    EXPECT_EQ(GetTable(), g_defaults);
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_defaults));
    EXPECT_FALSE(FileExists("ranking.dat.tmp"));
}

// Whatever lies under the temporary name, the save reaches the file, and
// nothing but our own leftovers is touched: a folder in the way stays, and a
// link is never written through.
TEST_F(Ranking, WhatHoldsTheTemporaryNameNeitherLosesNorMisdirectsASave)
{
    struct Case {
        const char* szWhat;
        std::function<void()> setUp;
        std::function<void()> check;
    };
    const Bytes other = {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
    const Case cases[] = {
        {"a folder",
         [] {
             std::filesystem::create_directory("ranking.dat.tmp");
             WriteFileBytes("ranking.dat.tmp/inside", {1, 2, 3});
         },
         [] {
             EXPECT_EQ(ReadFileBytes("ranking.dat.tmp/inside"), Bytes({1, 2, 3}));
         }},
        {"a folder, and a file left behind under the next name",
         [] {
             std::filesystem::create_directory("ranking.dat.tmp");
             WriteFileBytes("ranking.dat.tmp1", Bytes(7, 0xAB));
         },
         [] { EXPECT_FALSE(FileExists("ranking.dat.tmp1")); }},
#if !defined(_WIN32)
        {"a link to another file",
         [&] {
             WriteFileBytes("other", other);
             std::filesystem::create_symlink("other", "ranking.dat.tmp");
         },
         [&] { EXPECT_EQ(ReadFileBytes("other"), other); }},
        {"a link to a file that is not there", [] { std::filesystem::create_symlink("missing", "ranking.dat.tmp"); },
         [] { EXPECT_FALSE(FileExists("missing")); }},
        {"a link to the table itself", [] { std::filesystem::create_symlink("ranking.dat", "ranking.dat.tmp"); },
         [] {}},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        for (const char* szLeftover : {"ranking.dat", "ranking.dat.tmp", "ranking.dat.tmp1", "other", "missing"})
            std::filesystem::remove_all(szLeftover);
        c.setUp();
        WriteFileBytes("ranking.dat", Encode(g_fromFile));
        SetTable(g_defaults);
        m_pRanking->SaveFile();
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_defaults));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status("ranking.dat")));
        c.check();
        EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status("ranking.dat.tmp")));
        EXPECT_FALSE(FileExists("ranking.dat.tmp1"));

        // Not once only: every later save, and the file's creation, go through too.
        m_pRanking->AddScore(5000);
        m_pRanking->SaveFile();
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode({5000, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}));
        std::filesystem::remove("ranking.dat");
        m_pRanking->LoadFile();
        EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode({5000, 1200, 1100, 1000, 900, 800, 700, 600, 500, 400}));
        c.check();
    }
}

#if !defined(_WIN32)
// A read-only file is not replaced: the save fails as any other, and the
// match's score stays in memory only. Windows refuses to replace it; Wine
// replaces it, so the case is the host's alone here.
TEST_F(Ranking, AReadOnlyFileIsKeptAndTheTableStaysInMemory)
{
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    std::filesystem::permissions("ranking.dat", std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::group_read |
                                                    std::filesystem::perms::others_read);
    m_pRanking->LoadFile();
    ASSERT_EQ(m_pRanking->AddScore(9500), 0);
    m_pRanking->SaveFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
    EXPECT_FALSE(FileExists("ranking.dat.tmp"));
    const Table expected = {9500, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000};
    EXPECT_EQ(GetTable(), expected);
    EXPECT_EQ(m_pRanking->m_nNewRank, 0);
}
#endif

// Nothing can hold every temporary name, but a save that finds them all taken
// loses nothing either: the old file and the table in memory stay.
TEST_F(Ranking, ASaveWithEveryTemporaryNameTakenKeepsTheOldFile)
{
    std::filesystem::create_directory("ranking.dat.tmp");
    for (int i = 1; i < 10; ++i)
        std::filesystem::create_directory("ranking.dat.tmp" + std::to_string(i));
    WriteFileBytes("ranking.dat", Encode(g_fromFile));
    m_pRanking->SaveFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_fromFile));
    EXPECT_EQ(GetTable(), g_defaults);
    std::filesystem::remove("ranking.dat.tmp9");
    m_pRanking->SaveFile();
    EXPECT_EQ(ReadFileBytes("ranking.dat"), Encode(g_defaults));
}

}  // namespace
