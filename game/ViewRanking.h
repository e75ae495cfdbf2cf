#pragma once
// The ranking view: the top-10 table with the newest entry in yellow, until Z
// returns to the title.

#include "quorvelLibrary.h"

class CRanking;

class CViewRanking : public quorvelLibrary::CGameObject {
protected:
    void Init() override;
    void Exec() override;

private:
    CRanking* m_pRanking = nullptr;
    quorvelLibrary::CInput* m_pInput = nullptr;
    quorvelLibrary::CFont m_font;
    quorvelLibrary::CFont m_fontNew;
    int m_nRankScore[10] = {};
    int m_nNewRank = -1;
};
