#pragma once
// The title screen: the game's name, a credit line and two key hints. Z starts
// a match, X opens the ranking view.

#include "quorvelLibrary.h"

class CTitle : public quorvelLibrary::CGameObject {
protected:
    void Init() override;
    void Exec() override;

private:
    quorvelLibrary::CFont m_fontShadow;
    quorvelLibrary::CFont m_fontTitle;
    quorvelLibrary::CFont m_fontText;
    quorvelLibrary::CInput* m_pInput = nullptr;
};
