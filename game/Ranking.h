#pragma once
// The ten best match scores, kept in memory for the whole run and in the file
// "ranking.dat" in the working directory.

#include "quorvelLibrary.h"

class CRanking : public quorvelLibrary::CGameObject {
public:
    // Refreshes the table from the file, or writes the file from the table
    // when it cannot be read.
    void LoadFile();
    void SaveFile();
    // The index that the score took, 0 to 9, or -1 when it does not enter.
    int AddScore(int score);

    // Entry 0 is first place.
    int m_nRankScore[10];
    // The entry of the latest score that entered during this run; -1 for none.
    int m_nNewRank;

protected:
    void Init() override;
    void Exec() override;
};
