#include "ViewRanking.h"

#include "Keys.h"
#include "Ranking.h"
#include "Texts.h"
#include "Title.h"

#include <cstdio>

void CViewRanking::Init()
{
    m_pInput = static_cast<quorvelLibrary::CInput*>(FindObject("input"));
    m_pRanking = static_cast<CRanking*>(FindObject("ranking"));
    m_pRanking->LoadFile();
    for (int i = 0; i < 10; ++i)
        m_nRankScore[i] = m_pRanking->m_nRankScore[i];
    m_font.Create(12, 0xFFFFFF);
    m_fontNew.Create(12, 0x00FFFF);
    m_nNewRank = m_pRanking->m_nNewRank;
}

void CViewRanking::Exec()
{
    m_font.Draw(text::szRankingHeading, 20, 20);
    for (int i = 0; i < 10; ++i) {
        char szRow[256];
        sprintf_s(szRow, sizeof szRow, text::szRankingRow, i + 1, m_nRankScore[i]);
        (i == m_nNewRank ? m_fontNew : m_font).Draw(szRow, 20, 50 + 14 * i);
    }
    m_font.Draw(text::szBackToTitle, 20, 220);

    if (m_pInput->IsKeyPressed(kKeyZ)) {
        AppendObject(new CTitle, 1000, "title", true);
        RemoveObject(this);
    }
}
