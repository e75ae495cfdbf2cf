#pragma once
// The game's texts as they read, in UTF-8, to hold the code page 932 bytes against.

#include "Texts.h"

struct STextCase {
    const char* szName;
    const char* szBytes;
    const char* szUtf8;
};

const STextCase g_gameTexts[] = {
    {"szTitle", text::szTitle, "VANDREL"},
    {"szCredit", text::szCredit, "2026 quorvel開発チーム"},
    {"szHintStart", text::szHintStart, "Zキー : ゲームスタート"},
    {"szHintRanking", text::szHintRanking, "Xキー : ランキング"},
    {"szCpuRock", text::szCpuRock, "相手：グー"},
    {"szCpuScissors", text::szCpuScissors, "相手：チョキ"},
    {"szCpuPaper", text::szCpuPaper, "相手：パー"},
    {"szPlayerRock", text::szPlayerRock, "自分：グー"},
    {"szPlayerScissors", text::szPlayerScissors, "自分：チョキ"},
    {"szPlayerPaper", text::szPlayerPaper, "自分：パー"},
    {"szScore", text::szScore, "SCORE : %d"},
    {"szMatchStart", text::szMatchStart, "戦闘開始！(全10勝負)"},
    {"szClockFull", text::szClockFull, "残り3.00秒"},
    {"szClock", text::szClock, "残り%.2f秒"},
    {"szKeyHint", text::szKeyHint, "Z:グー X:チョキ C:パー"},
    {"szWon", text::szWon, "勝ったらダメ！"},
    {"szPointsLost", text::szPointsLost, "%d ポイントマイナス"},
    {"szLost", text::szLost, "いいぞ！負けたぞ！"},
    {"szPointsGained", text::szPointsGained, "%d ポイントゲット"},
    {"szDraw", text::szDraw, "あいこだ！"},
    {"szTimeOut", text::szTimeOut, "時間切れ！"},
    {"szNextBout", text::szNextBout, "もう一勝負！(あと%d勝負)"},
    {"szMatchOver", text::szMatchOver, "試合終了！"},
    {"szNotRanked", text::szNotRanked, "残念、ランクインせず"},
    {"szScoreNotKept", text::szScoreNotKept, "スコアを保存できず"},
    {"szRankPlace", text::szRankPlace, "%d位に"},
    {"szRanked", text::szRanked, "ランクインしました"},
    {"szRankingHeading", text::szRankingHeading, "ランキング"},
    {"szRankingRow", text::szRankingRow, "%2d位　%4d"},
    {"szBackToTitle", text::szBackToTitle, "Zキーでタイトルに戻る"},
};
