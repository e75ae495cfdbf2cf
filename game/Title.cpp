#include "Title.h"

#include "Keys.h"
#include "MainGame.h"
#include "Texts.h"
#include "ViewRanking.h"

void CTitle::Init()
{
    m_fontShadow.Create(24, 0x966464);
    m_fontTitle.Create(24, 0xFFC8C8);
    m_fontText.Create(14, 0xFFFFFF);
    m_pInput = static_cast<quorvelLibrary::CInput*>(FindObject("input"));
}

void CTitle::Exec()
{
    // The shadow shows one pixel right of and below the title.
    m_fontShadow.Draw(text::szTitle, 21, 41);
    m_fontTitle.Draw(text::szTitle, 20, 40);
    m_fontText.Draw(text::szCredit, 10, 220);
    m_fontText.Draw(text::szHintStart, 30, 120);
    m_fontText.Draw(text::szHintRanking, 30, 140);

    if (m_pInput->IsKeyPressed(kKeyZ)) {
        AppendObject(new CMainGame, 2000, "maingame", true);
        RemoveObject(this);
        return;
    }
    if (m_pInput->IsKeyPressed(kKeyX)) {
        AppendObject(new CViewRanking, 2000, "viewranking", true);
        RemoveObject(this);
        return;
    }
}
