#pragma once
// One match: ten bouts of rock-paper-scissors in which the player must lose,
// as a state machine that moves one step per frame.

#include "quorvelLibrary.h"

class CRanking;

class CMainGame : public quorvelLibrary::CGameObject {
public:
    ~CMainGame() override;

protected:
    void Init() override;
    void Exec() override;

private:
    // The states of the match, the values m_nState holds.
    enum EState {
        kOpening = 0,
        kAnswer = 1,
        kBothHands = 2,
        kResult = 3,
        kNextBout = 4,
        kMatchOver = 5,
        kRank = 6,
    };

    // One frame of each state, as the state's own steps; ExecRank is true in
    // the frame in which the ranking view takes over and the scene is gone.
    void ExecOpening();
    void ExecAnswer();
    void ExecBothHands();
    void ExecResult();
    void ExecNextBout();
    void ExecMatchOver();
    bool ExecRank();

    // The computer shows its hand and the answer clock starts.
    void StartBout();
    void DrawCpuHand();
    void DrawPlayerHand();
    // The bout's outcome for the player's hand: 1 it lost, 0 it won, 2 a draw.
    int Judge();
    // Enters the final score into the table and stores it at once, so that
    // closing the window while the rank is announced loses nothing.
    void KeepScore();

    int m_nState = 0;
    quorvelLibrary::CFont m_font;
    quorvelLibrary::CInput* m_pInput = nullptr;
    int m_nResult = 0;
    int m_nRestTime = 0;
    int m_nBout = 0;
    CRanking* m_pRanking = nullptr;
    int m_nRank = -1;
    quorvelLibrary::CSprite m_sprite;
    int m_nScore = 0;
    // The hand pictures: the scene's own, lent to m_sprite.
    quorvelLibrary::CSurface* m_pHands = nullptr;
    bool m_bScoreEntered = false;
    // The file could not take the score: the player is told so.
    bool m_bScoreLost = false;

    // Counters of the whole program run, shared by every match.
    static int nWaitCount;
    static int nCpuHand;
    static int nPlayerHand;
};
