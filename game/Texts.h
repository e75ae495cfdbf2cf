#pragma once
// Every text the game shows, as the code page 932 bytes that it draws. Each
// line gives the text as it reads.

namespace text {

// Each text stays on one line beside what it reads.
// clang-format off
// VANDREL — the game's title
constexpr char szTitle[] = "VANDREL";
// 2026 quorvel開発チーム — the title's credit line
constexpr char szCredit[] = "2026 quorvel\x8AJ\x94\xAD\x83`\x81[\x83\x80";
// Zキー : ゲームスタート
constexpr char szHintStart[] = "Z\x83L\x81[ : \x83Q\x81[\x83\x80\x83X\x83^\x81[\x83g";
// Xキー : ランキング
constexpr char szHintRanking[] = "X\x83L\x81[ : \x83\x89\x83\x93\x83L\x83\x93\x83O";
// 相手：グー
constexpr char szCpuRock[] = "\x91\x8A\x8E\xE8\x81" "F\x83O\x81[";
// 相手：チョキ
constexpr char szCpuScissors[] = "\x91\x8A\x8E\xE8\x81" "F\x83`\x83\x87\x83L";
// 相手：パー
constexpr char szCpuPaper[] = "\x91\x8A\x8E\xE8\x81" "F\x83p\x81[";
// 自分：グー
constexpr char szPlayerRock[] = "\x8E\xA9\x95\xAA\x81" "F\x83O\x81[";
// 自分：チョキ
constexpr char szPlayerScissors[] = "\x8E\xA9\x95\xAA\x81" "F\x83`\x83\x87\x83L";
// 自分：パー
constexpr char szPlayerPaper[] = "\x8E\xA9\x95\xAA\x81" "F\x83p\x81[";
// SCORE : %d
constexpr char szScore[] = "SCORE : %d";
// 戦闘開始！(全10勝負)
constexpr char szMatchStart[] = "\x90\xED\x93\xAC\x8AJ\x8En\x81I(\x91S10\x8F\x9F\x95\x89)";
// 残り3.00秒
constexpr char szClockFull[] = "\x8E" "c\x82\xE8" "3.00\x95" "b";
// 残り%.2f秒
constexpr char szClock[] = "\x8E" "c\x82\xE8%.2f\x95" "b";
// Z:グー X:チョキ C:パー
constexpr char szKeyHint[] = "Z:\x83O\x81[ X:\x83`\x83\x87\x83L C:\x83p\x81[";
// 勝ったらダメ！ — the player's hand won
constexpr char szWon[] = "\x8F\x9F\x82\xC1\x82\xBD\x82\xE7\x83_\x83\x81\x81I";
// %d ポイントマイナス
constexpr char szPointsLost[] = "%d \x83|\x83" "C\x83\x93\x83g\x83}\x83" "C\x83i\x83X";
// いいぞ！負けたぞ！ — the player's hand lost
constexpr char szLost[] = "\x82\xA2\x82\xA2\x82\xBC\x81I\x95\x89\x82\xAF\x82\xBD\x82\xBC\x81I";
// %d ポイントゲット
constexpr char szPointsGained[] = "%d \x83|\x83" "C\x83\x93\x83g\x83Q\x83" "b\x83g";
// あいこだ！
constexpr char szDraw[] = "\x82\xA0\x82\xA2\x82\xB1\x82\xBE\x81I";
// 時間切れ！
constexpr char szTimeOut[] = "\x8E\x9E\x8A\xD4\x90\xD8\x82\xEA\x81I";
// もう一勝負！(あと%d勝負)
constexpr char szNextBout[] = "\x82\xE0\x82\xA4\x88\xEA\x8F\x9F\x95\x89\x81I(\x82\xA0\x82\xC6%d\x8F\x9F\x95\x89)";
// 試合終了！
constexpr char szMatchOver[] = "\x8E\x8E\x8D\x87\x8FI\x97\xB9\x81I";
// 残念、ランクインせず
constexpr char szNotRanked[] = "\x8E" "c\x94O\x81" "A\x83\x89\x83\x93\x83N\x83" "C\x83\x93\x82\xB9\x82\xB8";
// スコアを保存できず — the file could not take the match's score
constexpr char szScoreNotKept[] = "\x83X\x83R\x83" "A\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xB8";
// %d位に
constexpr char szRankPlace[] = "%d\x88\xCA\x82\xC9";
// ランクインしました
constexpr char szRanked[] = "\x83\x89\x83\x93\x83N\x83" "C\x83\x93\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// ランキング
constexpr char szRankingHeading[] = "\x83\x89\x83\x93\x83L\x83\x93\x83O";
// %2d位　%4d
constexpr char szRankingRow[] = "%2d\x88\xCA\x81@%4d";
// Zキーでタイトルに戻る
constexpr char szBackToTitle[] = "Z\x83L\x81[\x82\xC5\x83^\x83" "C\x83g\x83\x8B\x82\xC9\x96\xDF\x82\xE9";
// clang-format on

}  // namespace text
