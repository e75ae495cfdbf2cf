#include "Ranking.h"

#include <cstdint>
#include <cstdio>

namespace {

const char g_szFileName[] = "ranking.dat";
// The temporary file's first name, and the count of names tried when
// something that cannot be removed, such as a folder, holds one.
const char g_szTemporaryName[] = "ranking.dat.tmp";
const int g_nTemporaryNames = 10;
const size_t g_nTemporaryNameSize = sizeof g_szTemporaryName + 1;
const int g_nEntries = 10;
const int g_nEntryBytes = 4;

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
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return INVALID_HANDLE_VALUE;
    }
    return INVALID_HANDLE_VALUE;
}

// Writes the table beside the file and then renames it over the file, so that
// the file always holds either the old table or the new one, never a part.
void WriteScores(const int* pScores)
{
    unsigned char bytes[g_nEntries * g_nEntryBytes];
    EncodeScores(pScores, bytes);

    char szTemporary[g_nTemporaryNameSize];
    HANDLE hFile = CreateTemporaryFile(szTemporary);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    bool bWritten = WriteFile(hFile, bytes, sizeof bytes, &dwWritten, nullptr) && dwWritten == sizeof bytes &&
                    FlushFileBuffers(hFile);
    bool bClosed = CloseHandle(hFile) != FALSE;
    if (bWritten && bClosed &&
        MoveFileExA(szTemporary, g_szFileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    DeleteFileA(szTemporary);
}

}  // namespace

void CRanking::Init()
{
    for (int i = 0; i < g_nEntries; ++i)
        m_nRankScore[i] = 1200 - 100 * i;
    m_nNewRank = -1;
}

// The table has no work in the frame pass; it is listed so that the scenes
// find it by name and so that the list owns it.
void CRanking::Exec() {}

void CRanking::LoadFile()
{
    FILE* pFile = nullptr;
    if (fopen_s(&pFile, g_szFileName, "rb") != 0 || pFile == nullptr) {
        WriteScores(m_nRankScore);
        return;
    }
    // Whole entries only: one that a short file covers in part keeps its value.
    unsigned char bytes[g_nEntries * g_nEntryBytes];
    size_t nRead = fread(bytes, g_nEntryBytes, g_nEntries, pFile);
    fclose(pFile);
    for (int i = 0; i < int(nRead); ++i)
        m_nRankScore[i] = DecodeScore(bytes + i * g_nEntryBytes);
}

void CRanking::SaveFile()
{
    WriteScores(m_nRankScore);
}

int CRanking::AddScore(int score)
{
    int nRank = 0;
    while (nRank < g_nEntries && score < m_nRankScore[nRank])
        ++nRank;
    if (nRank == g_nEntries)
        return -1;
    for (int i = g_nEntries - 1; i > nRank; --i)
        m_nRankScore[i] = m_nRankScore[i - 1];
    m_nRankScore[nRank] = score;
    m_nNewRank = nRank;
    return nRank;
}
