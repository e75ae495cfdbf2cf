// Score files, as the game's ranking reads and writes them: whatever the file
// holds is taken, scores enter, and the file written is always the table.

#include "FuzzSupport.h"
#include "Ranking.h"

#include <fstream>
#include <iterator>
#include <vector>

using quorvelLibrary::CGameObject;

namespace {

CRanking* g_pRanking = nullptr;

std::vector<uint8_t> ReadRankingFile()
{
    std::ifstream file("ranking.dat", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> Encode(const int* pScores)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 10; ++i)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(uint8_t(uint32_t(pScores[i]) >> (8 * b)));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::MakeWorkFolder();
    fuzz::CInWorkFolder inFolder;
    g_pRanking = new CRanking;
    CGameObject::AppendObject(g_pRanking, 2000, "ranking", true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    fuzz::CInWorkFolder inFolder;
    fuzz::CTail tail(pData, nSize);
    const int nScores = tail.Take(0, 3);
    int scores[3];
    for (int& nScore : scores)
        nScore = (tail.Take(0, 255) << 24 | tail.Take(0, 255) << 16 | tail.Take(0, 255) << 8 | tail.Take(0, 255));
    for (int i = 0; i < 10; ++i)
        g_pRanking->m_nRankScore[i] = 1200 - 100 * i;
    g_pRanking->m_nNewRank = -1;
    fuzz::WriteFile("ranking.dat", pData, nSize);

    g_pRanking->LoadFile();
    if (ReadRankingFile() != std::vector<uint8_t>(pData, pData + nSize))
        fuzz::Stop("loading changed a file it could read");
    for (int i = 0; i < nScores; ++i) {
        const int nRank = g_pRanking->AddScore(scores[i]);
        if (nRank < -1 || nRank > 9 || (nRank >= 0 && g_pRanking->m_nRankScore[nRank] != scores[i]))
            fuzz::Stop("a score took a place that does not hold it");
    }
    g_pRanking->SaveFile();
    if (ReadRankingFile() != Encode(g_pRanking->m_nRankScore))
        fuzz::Stop("the saved file is not the table");
    int table[10];
    std::copy(std::begin(g_pRanking->m_nRankScore), std::end(g_pRanking->m_nRankScore), table);
    g_pRanking->LoadFile();
    if (!std::equal(std::begin(table), std::end(table), g_pRanking->m_nRankScore))
        fuzz::Stop("the saved table does not read back");
    fuzz::ExpectLiveObjects(fuzz::SLiveCounts(), "a score file");
    return 0;
}
