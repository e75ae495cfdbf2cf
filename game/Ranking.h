#pragma once
// The ten best match scores, kept in memory for the whole run and in the file
// "ranking.dat" in the working directory.

#include "quorvelLibrary.h"

class CRanking : public quorvelLibrary::CGameObject {
public:
    // Refreshes the table from the file, best first. Only a file that is not
    // there is written, from the table; one that cannot be read is kept.
    void LoadFile();
    // Stores the table; false when the file could not take it. After a
    // match's score was given, that score goes into the table that the file
    // holds at this moment, under a lock that another copy of the game waits
    // for, so that the scores it stored meanwhile stay too.
    bool SaveFile();
    // The index that the score took, 0 to 9, or -1 when it does not enter.
    int AddScore(int score);

    // Entry 0 is first place.
    int m_nRankScore[10];
    // The entry of the latest score that entered during this run; -1 for none,
    // and for a score that the file, as last read or written, does not hold.
    int m_nNewRank;

protected:
    void Init() override;
    void Exec() override;

private:
    // Takes the entries read from the file into the table, keeping track of
    // the latest score's row.
    void TakeEntries(const int* pEntries, int nEntries);
    // The save proper, while the lock is held.
    bool StoreTable();

    // The rows that hold a score which has not reached the file yet.
    bool m_bUnsaved[10];
    // A match's score was given since the table and the file last agreed.
    bool m_bScoreGiven;
};
