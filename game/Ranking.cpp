#include "Ranking.h"

#include <cstdint>
#include <cstdio>

namespace {

const char g_szFileName[] = "ranking.dat";
const char g_szTemporaryName[] = "ranking.dat.tmp";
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

// Writes the table beside the file and then renames it over the file, so that
// the file always holds either the old table or the new one, never a part.
void WriteScores(const int* pScores)
{
    unsigned char bytes[g_nEntries * g_nEntryBytes];
    EncodeScores(pScores, bytes);

    HANDLE hFile = CreateFileA(g_szTemporaryName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return;
    DWORD dwWritten = 0;
    bool bWritten = WriteFile(hFile, bytes, sizeof bytes, &dwWritten, nullptr) && dwWritten == sizeof bytes &&
                    FlushFileBuffers(hFile);
    bool bClosed = CloseHandle(hFile) != FALSE;
    if (bWritten && bClosed &&
        MoveFileExA(g_szTemporaryName, g_szFileName, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    DeleteFileA(g_szTemporaryName);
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
