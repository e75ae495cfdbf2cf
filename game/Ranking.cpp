#include "Ranking.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const char g_szFileName[] = "ranking.dat";
// Every copy of the game that writes the file holds a lock on this one first.
// It is a file of its own because the table's file is replaced at each save.
const char g_szLockName[] = "ranking.dat.lock";
// The temporary file's first name, and the count of names tried when
// something that cannot be removed, such as a folder, holds one.
const char g_szTemporaryName[] = "ranking.dat.tmp";
const int g_nTemporaryNames = 10;
const size_t g_nTemporaryNameSize = sizeof g_szTemporaryName + 1;
const int g_nEntries = 10;
const int g_nEntryBytes = 4;

// One row of the table, with what a save must know of it.
struct SRankRow {
    int nScore;
    bool bUnsaved;
    bool bNewest;
};

void EncodeScores(const int* pScores, unsigned char* pBytes)
{
    for (int i = 0; i < g_nEntries; ++i) {
        uint32_t nValue = uint32_t(pScores[i]);
        for (int b = 0; b < g_nEntryBytes; ++b)
            pBytes[i * g_nEntryBytes + b] = static_cast<unsigned char>(nValue >> (8 * b));
    }
}

int DecodeScore(const unsigned char* pBytes)
{
    uint32_t nValue = 0;
    for (int b = 0; b < g_nEntryBytes; ++b)
        nValue |= uint32_t(pBytes[b]) << (8 * b);
    return int32_t(nValue);
}

// Why the score file was not read or written, for whoever reads the debugger output.
void ReportFailure(const char* szWhat, const char* szReason)
{
    char szLine[256];
    sprintf_s(szLine, sizeof szLine, "ranking.dat: %s: %s\n", szWhat, szReason);
    OutputDebugStringA(szLine);
}

void ReportSystemFailure(const char* szWhat, DWORD dwError)
{
    char szReason[32];
    sprintf_s(szReason, sizeof szReason, "system error %lu", static_cast<unsigned long>(dwError));
    ReportFailure(szWhat, szReason);
}

// Reads the whole entries that the file holds, at most ten; 0, or the error
// of the failed open (ENOENT when the file is not there).
errno_t ReadEntries(int* pEntries, int& nEntries)
{
    nEntries = 0;
    FILE* pFile = nullptr;
    errno_t nError = fopen_s(&pFile, g_szFileName, "rb");
    if (nError != 0 || pFile == nullptr)
        return nError != 0 ? nError : EINVAL;
    // Whole entries only: one that a short file covers in part keeps its value.
    unsigned char bytes[g_nEntries * g_nEntryBytes];
    size_t nRead = fread(bytes, g_nEntryBytes, g_nEntries, pFile);
    fclose(pFile);
    for (int i = 0; i < int(nRead); ++i)
        pEntries[i] = DecodeScore(bytes + i * g_nEntryBytes);
    nEntries = int(nRead);
    return 0;
}

// Best first; rows of equal scores keep their order.
void SortRows(SRankRow* pRows)
{
    for (int i = 1; i < g_nEntries; ++i) {
        const SRankRow row = pRows[i];
        int j = i;
        for (; j > 0 && pRows[j - 1].nScore < row.nScore; --j)
            pRows[j] = pRows[j - 1];
        pRows[j] = row;
    }
}

// A row enters above the first that it equals or beats; the last drops out.
int EnterRow(SRankRow* pRows, const SRankRow& row)
{
    int nRank = 0;
    while (nRank < g_nEntries && row.nScore < pRows[nRank].nScore)
        ++nRank;
    if (nRank == g_nEntries)
        return -1;
    for (int i = g_nEntries - 1; i > nRank; --i)
        pRows[i] = pRows[i - 1];
    pRows[nRank] = row;
    return nRank;
}

int FindNewest(const SRankRow* pRows)
{
    for (int i = 0; i < g_nEntries; ++i) {
        if (pRows[i].bNewest)
            return i;
    }
    return -1;
}

// The row of a stored score in a table that other copies of the game may have
// added to since: they only ever push it down.
int FindScoreFrom(const SRankRow* pRows, int nFrom, int nScore)
{
    for (int i = nFrom; i < g_nEntries; ++i) {
        if (pRows[i].nScore == nScore)
            return i;
    }
    return -1;
}

// Waits until no other copy of the game is writing the file; the handle to
// give UnlockScores, or INVALID_HANDLE_VALUE when the lock cannot be had.
HANDLE LockScores()
{
    HANDLE hLock = CreateFileA(g_szLockName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hLock == INVALID_HANDLE_VALUE) {
        ReportSystemFailure("the lock file ranking.dat.lock could not be opened", GetLastError());
        return INVALID_HANDLE_VALUE;
    }
    OVERLAPPED overlapped = {};
    if (!LockFileEx(hLock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &overlapped)) {
        ReportSystemFailure("the lock file ranking.dat.lock could not be locked", GetLastError());
        CloseHandle(hLock);
        return INVALID_HANDLE_VALUE;
    }
    return hLock;
}

void UnlockScores(HANDLE hLock)
{
    OVERLAPPED overlapped = {};
    UnlockFileEx(hLock, 0, 1, 0, &overlapped);
    CloseHandle(hLock);
}

// A new file of our own beside the table's, made exclusively so that nothing
// already there, a link least of all, is written through. One left by a save
// that was cut off is removed first; a name held by something that cannot be
// removed is passed over for the next, so that no save is lost to it.
HANDLE CreateTemporaryFile(char* szName)
{
    for (int i = 0; i < g_nTemporaryNames; ++i) {
        if (i == 0)
            sprintf_s(szName, g_nTemporaryNameSize, "%s", g_szTemporaryName);
        else
            sprintf_s(szName, g_nTemporaryNameSize, "%s%d", g_szTemporaryName, i);
        HANDLE hFile = CreateFileA(szName, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE)
            return hFile;
        const DWORD dwError = GetLastError();
        if (dwError != ERROR_FILE_EXISTS && dwError != ERROR_ALREADY_EXISTS && dwError != ERROR_ACCESS_DENIED)
            return INVALID_HANDLE_VALUE;
        if (DeleteFileA(szName))
            return CreateFileA(szName, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Nothing is in the way: the folder itself refuses the file.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            SetLastError(dwError);
            return INVALID_HANDLE_VALUE;
        }
    }
    return INVALID_HANDLE_VALUE;
}

// Writes the table beside the file and then renames it over the file, so that
// the file always holds either the old table or the new one, never a part.
// False, with the reason on the debugger output, when the file was left as it was.
bool WriteScores(const int* pScores)
{
    unsigned char bytes[g_nEntries * g_nEntryBytes];
    EncodeScores(pScores, bytes);

    char szTemporary[g_nTemporaryNameSize];
    HANDLE hFile = CreateTemporaryFile(szTemporary);
    if (hFile == INVALID_HANDLE_VALUE) {
        ReportSystemFailure("the table was not saved: no temporary file could be made", GetLastError());
        return false;
    }
    DWORD dwWritten = 0;
    const char* szFailed = nullptr;
    DWORD dwError = ERROR_SUCCESS;
    if (!WriteFile(hFile, bytes, sizeof bytes, &dwWritten, nullptr) || dwWritten != sizeof bytes)
        szFailed = "the table was not saved: the temporary file could not be written";
    else if (!FlushFileBuffers(hFile))
        szFailed = "the table was not saved: the temporary file could not be flushed";
    if (szFailed != nullptr)
        dwError = GetLastError();
    if (!CloseHandle(hFile) && szFailed == nullptr) {
        szFailed = "the table was not saved: the temporary file could not be closed";
        dwError = GetLastError();
    }
    if (szFailed == nullptr &&
        MoveFileExA(szTemporary, g_szFileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (szFailed == nullptr) {
        szFailed = "the table was not saved: the file could not be replaced";
        dwError = GetLastError();
    }
    ReportSystemFailure(szFailed, dwError);
    DeleteFileA(szTemporary);
    return false;
}

void GetRows(const int* pScores, const bool* pUnsaved, int nNewRank, SRankRow* pRows)
{
    for (int i = 0; i < g_nEntries; ++i)
        pRows[i] = {pScores[i], pUnsaved[i], i == nNewRank};
}

void PutRows(const SRankRow* pRows, int* pScores, bool* pUnsaved)
{
    for (int i = 0; i < g_nEntries; ++i) {
        pScores[i] = pRows[i].nScore;
        pUnsaved[i] = pRows[i].bUnsaved;
    }
}

}  // namespace

void CRanking::Init()
{
    for (int i = 0; i < g_nEntries; ++i) {
        m_nRankScore[i] = 1200 - 100 * i;
        m_bUnsaved[i] = false;
    }
    m_nNewRank = -1;
    m_bScoreGiven = false;
}

// The table has no work in the frame pass; it is listed so that the scenes
// find it by name and so that the list owns it.
void CRanking::Exec() {}

void CRanking::LoadFile()
{
    int entries[g_nEntries];
    int nEntries = 0;
    errno_t nError = ReadEntries(entries, nEntries);
    if (nError == ENOENT) {
        // Made under the lock, so that a file which another copy of the game
        // has made meanwhile is read rather than written over.
        HANDLE hLock = LockScores();
        if (hLock == INVALID_HANDLE_VALUE)
            return;
        nError = ReadEntries(entries, nEntries);
        if (nError == ENOENT && WriteScores(m_nRankScore)) {
            for (bool& bUnsaved : m_bUnsaved)
                bUnsaved = false;
            m_bScoreGiven = false;
        }
        UnlockScores(hLock);
        if (nError == ENOENT)
            return;
    }
    // Anything but a missing file is kept as it is: it may well hold scores
    // that this copy of the game merely cannot reach now.
    if (nError != 0) {
        ReportFailure("the file could not be read and is kept as it is", strerror(nError));
        return;
    }
    TakeEntries(entries, nEntries);
}

void CRanking::TakeEntries(const int* pEntries, int nEntries)
{
    SRankRow rows[g_nEntries];
    const int nOldRank = m_nNewRank;
    const bool bHasNewest = m_nNewRank >= 0 && m_nNewRank < g_nEntries;
    const int nNewScore = bHasNewest ? m_nRankScore[m_nNewRank] : 0;
    const bool bNewestStored = bHasNewest && !m_bUnsaved[m_nNewRank];
    GetRows(m_nRankScore, m_bUnsaved, m_nNewRank, rows);
    for (int i = 0; i < nEntries; ++i)
        rows[i] = {pEntries[i], false, false};
    // A table edited out of order is read as the ten scores it holds.
    SortRows(rows);
    PutRows(rows, m_nRankScore, m_bUnsaved);

    m_bScoreGiven = false;
    for (bool bUnsaved : m_bUnsaved)
        m_bScoreGiven = m_bScoreGiven || bUnsaved;
    if (!bHasNewest)
        return;
    // A score that never reached the file is not in this table, whatever
    // equal score may stand where it stood.
    m_nNewRank = FindNewest(rows);
    if (m_nNewRank < 0 && bNewestStored)
        m_nNewRank = FindScoreFrom(rows, nOldRank, nNewScore);
}

bool CRanking::SaveFile()
{
    HANDLE hLock = LockScores();
    if (hLock == INVALID_HANDLE_VALUE)
        return false;
    const bool bSaved = StoreTable();
    UnlockScores(hLock);
    return bSaved;
}

bool CRanking::StoreTable()
{
    SRankRow rows[g_nEntries];
    GetRows(m_nRankScore, m_bUnsaved, m_nNewRank, rows);
    int nNewRank = m_nNewRank;
    if (m_bScoreGiven) {
        int entries[g_nEntries];
        int nEntries = 0;
        const errno_t nError = ReadEntries(entries, nEntries);
        if (nError != 0 && nError != ENOENT) {
            ReportFailure("the table was not saved: the file could not be read", strerror(nError));
            return false;
        }
        // Another copy of the game may have stored its scores since this one
        // read the file: the scores of this one go into the file's table as
        // it is now. A file that holds less than a table has not been saved
        // by anyone since; the table in memory already holds what it gave.
        if (nError == 0 && nEntries == g_nEntries) {
            const bool bHasNewest = m_nNewRank >= 0 && m_nNewRank < g_nEntries;
            SRankRow merged[g_nEntries];
            for (int i = 0; i < g_nEntries; ++i)
                merged[i] = {entries[i], false, false};
            SortRows(merged);
            // From the bottom up, so that of equal scores the newer stays above.
            for (int i = g_nEntries - 1; i >= 0; --i) {
                if (rows[i].bUnsaved)
                    EnterRow(merged, rows[i]);
            }
            nNewRank = FindNewest(merged);
            if (nNewRank < 0 && bHasNewest && !rows[m_nNewRank].bUnsaved)
                nNewRank = FindScoreFrom(merged, m_nNewRank, rows[m_nNewRank].nScore);
            for (int i = 0; i < g_nEntries; ++i)
                rows[i] = merged[i];
        }
    }

    int scores[g_nEntries];
    for (int i = 0; i < g_nEntries; ++i)
        scores[i] = rows[i].nScore;
    if (!WriteScores(scores))
        return false;
    for (int i = 0; i < g_nEntries; ++i) {
        m_nRankScore[i] = scores[i];
        m_bUnsaved[i] = false;
    }
    m_nNewRank = nNewRank;
    m_bScoreGiven = false;
    return true;
}

int CRanking::AddScore(int score)
{
    m_bScoreGiven = true;
    int nRank = 0;
    while (nRank < g_nEntries && score < m_nRankScore[nRank])
        ++nRank;
    if (nRank == g_nEntries)
        return -1;
    for (int i = g_nEntries - 1; i > nRank; --i) {
        m_nRankScore[i] = m_nRankScore[i - 1];
        m_bUnsaved[i] = m_bUnsaved[i - 1];
    }
    m_nRankScore[nRank] = score;
    m_bUnsaved[nRank] = true;
    m_nNewRank = nRank;
    return nRank;
}
