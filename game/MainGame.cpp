#include "MainGame.h"

#include "Keys.h"
#include "Ranking.h"
#include "Texts.h"
#include "ViewRanking.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The frames a player has to answer: three seconds at 60 frames a second.
const int kAnswerFrames = 180;
const int kBouts = 10;

}  // namespace

int CMainGame::nWaitCount = 0;
int CMainGame::nCpuHand = 0;
int CMainGame::nPlayerHand = 0;

CMainGame::~CMainGame()
{
    delete m_pHands;
}

void CMainGame::Init()
{
    m_nState = kOpening;
    m_font.Create(24, 0xFFFFFF);
    srand(timeGetTime());
    m_pInput = static_cast<quorvelLibrary::CInput*>(FindObject("input"));
    m_nScore = 0;
    m_pHands = new quorvelLibrary::CSurface("JANKEN");
    m_sprite.SetSurface(m_pHands);
    m_sprite.SetSpriteSize(24, 24);
    m_nBout = 0;
    m_pRanking = static_cast<CRanking*>(FindObject("ranking"));
    m_pRanking->LoadFile();
    m_nRestTime = 0;
}

void CMainGame::StartBout()
{
    nCpuHand = rand() % 3;
    m_nState = kAnswer;
    nWaitCount = 0;
    m_nRestTime = kAnswerFrames;
    m_sprite.SetFrame(nCpuHand);
}

void CMainGame::DrawCpuHand()
{
    const char* const hands[] = {text::szCpuRock, text::szCpuScissors, text::szCpuPaper};
    if (nCpuHand >= 0 && nCpuHand <= 2)
        m_font.Draw(hands[nCpuHand], 30, 30);
}

void CMainGame::DrawPlayerHand()
{
    const char* const hands[] = {text::szPlayerRock, text::szPlayerScissors, text::szPlayerPaper};
    if (nPlayerHand >= 0 && nPlayerHand <= 2)
        m_font.Draw(hands[nPlayerHand], 30, 60);
}

int CMainGame::Judge()
{
    // Rows: the player's hand; columns: the computer's. Rock 0, scissors 1, paper 2.
    static const int outcomes[3][3] = {{2, 0, 1}, {1, 2, 0}, {0, 1, 2}};
    if (nPlayerHand < 0 || nPlayerHand > 2 || nCpuHand < 0 || nCpuHand > 2)
        return 2;
    return outcomes[nPlayerHand][nCpuHand];
}

void CMainGame::KeepScore()
{
    m_bScoreEntered = true;
    m_nRank = m_pRanking->AddScore(m_nScore);
    // A score that did not enter loses nothing when the file cannot be written.
    const bool bSaved = m_pRanking->SaveFile();
    m_bScoreLost = !bSaved && m_nRank != -1;
}

void CMainGame::Exec()
{
    switch (m_nState) {
    case kOpening:
        ExecOpening();
        break;
    case kAnswer:
        ExecAnswer();
        break;
    case kBothHands:
        ExecBothHands();
        break;
    case kResult:
        ExecResult();
        break;
    case kNextBout:
        ExecNextBout();
        break;
    case kMatchOver:
        ExecMatchOver();
        break;
    case kRank:
        // The frame that hands over to the ranking view draws no score: the
        // scene is already removed from the list and deleted.
        if (ExecRank())
            return;
        break;
    }

    // The tenth bout's outcome, in the frame in which it is judged, is the
    // match's final score.
    if (m_nState == kResult && m_nBout == kBouts - 1 && !m_bScoreEntered)
        KeepScore();
    if (m_bScoreLost)
        m_font.Draw(text::szScoreNotKept, 30, 90);
    char szText[128];
    sprintf_s(szText, sizeof szText, text::szScore, m_nScore);
    m_font.Draw(szText, 30, 200);
}

void CMainGame::ExecOpening()
{
    m_font.Draw(text::szMatchStart, 30, 30);
    m_font.Draw(text::szClockFull, 30, 60);
    if (nWaitCount > 120)
        StartBout();
    nWaitCount += 1;
}

void CMainGame::ExecAnswer()
{
    char szText[128];
    DrawCpuHand();
    m_sprite.Draw(100, 30, true);
    sprintf_s(szText, sizeof szText, text::szClock, m_nRestTime / 60.0);
    m_font.Draw(szText, 30, 60);
    m_font.Draw(text::szKeyHint, 30, 120);
    m_nRestTime -= 1;
    if (m_nRestTime <= 0) {
        m_nResult = -1;
        m_nState = kResult;
    }
    // A key that goes down as the clock runs out comes too late.
    if (m_nState == kAnswer) {
        const int keys[] = {kKeyZ, kKeyX, kKeyC};
        for (int nHand = 0; nHand < 3; ++nHand) {
            if (m_pInput->IsKeyPressed(keys[nHand])) {
                nPlayerHand = nHand;
                m_nState = kBothHands;
                break;
            }
        }
    }
}

void CMainGame::ExecBothHands()
{
    DrawCpuHand();
    m_sprite.SetFrame(nCpuHand);
    m_sprite.Draw(100, 30, true);
    DrawPlayerHand();
    m_sprite.SetFrame(nPlayerHand);
    m_sprite.Draw(100, 60, true);
    if (nWaitCount <= 60) {
        nWaitCount += 1;
    } else {
        m_nState = kResult;
        m_nResult = Judge();
        if (m_nResult == 1)
            m_nScore += m_nRestTime;
        else if (m_nResult == 0)
            m_nScore += m_nRestTime - kAnswerFrames;
        nWaitCount = 1;
    }
}

void CMainGame::ExecResult()
{
    char szText[128];
    switch (m_nResult) {
    case 0:
        m_font.Draw(text::szWon, 30, 30);
        sprintf_s(szText, sizeof szText, text::szPointsLost, kAnswerFrames - m_nRestTime);
        m_font.Draw(szText, 30, 60);
        break;
    case 1:
        m_font.Draw(text::szLost, 30, 30);
        sprintf_s(szText, sizeof szText, text::szPointsGained, m_nRestTime);
        m_font.Draw(szText, 30, 60);
        break;
    case 2:
        m_font.Draw(text::szDraw, 30, 30);
        break;
    case -1:
        m_font.Draw(text::szTimeOut, 30, 30);
        break;
    }
    if (nWaitCount > 120) {
        m_nState = kNextBout;
        m_nBout += 1;
        nWaitCount = 0;
        if (m_nBout >= kBouts)
            m_nState = kMatchOver;
    }
    nWaitCount += 1;
}

void CMainGame::ExecNextBout()
{
    char szText[128];
    sprintf_s(szText, sizeof szText, text::szNextBout, kBouts - m_nBout);
    m_font.Draw(szText, 30, 30);
    m_font.Draw(text::szClockFull, 30, 60);
    if (nWaitCount > 60)
        StartBout();
    nWaitCount += 1;
}

void CMainGame::ExecMatchOver()
{
    m_font.Draw(text::szMatchOver, 30, 30);
    if (nWaitCount > 90) {
        nWaitCount = 0;
        m_nState = kRank;
    }
    nWaitCount += 1;
}

bool CMainGame::ExecRank()
{
    char szText[128];
    if (m_nRank == -1) {
        m_font.Draw(text::szNotRanked, 30, 30);
    } else {
        sprintf_s(szText, sizeof szText, text::szRankPlace, m_nRank + 1);
        m_font.Draw(szText, 30, 30);
        m_font.Draw(text::szRanked, 30, 60);
    }
    if (nWaitCount > 120) {
        nWaitCount = 0;
        AppendObject(new CViewRanking, 2000, "viewranking", true);
        RemoveObject(this);
        return true;
    }
    nWaitCount += 1;
    return false;
}
