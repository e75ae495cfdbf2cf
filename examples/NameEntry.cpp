// Entering a name: CTextInput gives the characters the player typed in this
// frame, with the keyboard's layout and an input method's composition, in
// UTF-8 for CFont::DrawUtf8 and in code page 932 for CFont::Draw. Backspace
// and Enter are keys, read with CInput: Backspace takes the last character
// back, Enter takes the name, and typing again starts a new one.

#include "quorvelLibrary.h"

#include <string>

using quorvelLibrary::CCanvas;
using quorvelLibrary::CFont;
using quorvelLibrary::CGameObject;
using quorvelLibrary::CInput;
using quorvelLibrary::CTextInput;

namespace {

const int kMostCharacters = 12;

// The number of characters in a UTF-8 text: every byte but a continuation.
int CountCharacters(const std::string& text)
{
    int nCount = 0;
    for (char c : text)
        nCount += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return nCount;
}

void RemoveLastCharacter(std::string& text)
{
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

class CNameEntry : public CGameObject {
protected:
    void Init() override
    {
        m_pInput = static_cast<CInput*>(FindObject("input"));
        m_pText = static_cast<CTextInput*>(FindObject("text"));
        if (m_pText != nullptr)
            m_pText->Start();
        m_font.Create(16, RGB(255, 255, 255));
    }

    void Exec() override
    {
        if (m_pInput == nullptr || m_pText == nullptr)
            return;
        // Each character typed in turn, while the name has room for it.
        std::string typed = m_pText->GetTypedUtf8();
        while (!typed.empty()) {
            size_t nLength = 1;
            while (nLength < typed.size() && (static_cast<unsigned char>(typed[nLength]) & 0xC0) == 0x80)
                ++nLength;
            if (m_bTaken) {
                m_name.clear();
                m_bTaken = false;
            }
            if (CountCharacters(m_name) < kMostCharacters)
                m_name += typed.substr(0, nLength);
            typed.erase(0, nLength);
        }
        if (*m_pText->GetTyped() != '\0')
            m_lastTyped = m_pText->GetTyped();
        if (m_pInput->IsKeyPressed(DIK_BACK) && !m_bTaken)
            RemoveLastCharacter(m_name);
        if (m_pInput->IsKeyPressed(DIK_RETURN) && !m_name.empty())
            m_bTaken = true;

        CCanvas screen;
        screen.FillRect(0, 0, 320, 240, RGB(20, 30, 50));
        m_font.DrawUtf8("なまえを いれてください", 20, 20, RGB(255, 210, 80));
        screen.FillRect(20, 50, 300, 74, RGB(0, 0, 0));
        screen.DrawRect(20, 50, 300, 74, m_bTaken ? RGB(60, 200, 90) : RGB(160, 220, 255));
        m_font.DrawUtf8(m_name.c_str(), 26, 54);
        // A caret after the name, blinking twice a second while it is open.
        int nWidth = 0;
        int nHeight = 0;
        m_font.MeasureUtf8(m_name.c_str(), &nWidth, &nHeight);
        if (!m_bTaken && (m_nFrame / 15) % 2 == 0)
            screen.FillRect(27 + nWidth, 55, 29 + nWidth, 70, RGB(255, 255, 255));
        m_font.DrawUtf8("Enter: けってい  BackSpace: けす", 20, 84, RGB(160, 160, 200));
        // The last characters typed as code page 932 has them, for a file
        // that keeps names in it; what that code page lacks is left out.
        m_font.DrawUtf8("932:", 20, 120, RGB(160, 160, 200));
        m_font.Draw(m_lastTyped.c_str(), 64, 120, RGB(200, 200, 255));
        if (m_bTaken) {
            const std::string greeting = "ようこそ、" + m_name + "さん";
            m_font.DrawUtf8(greeting.c_str(), 20, 160, RGB(60, 200, 90));
        }
        ++m_nFrame;
    }

private:
    CInput* m_pInput = nullptr;
    CTextInput* m_pText = nullptr;
    CFont m_font;
    std::string m_name;
    std::string m_lastTyped;
    bool m_bTaken = false;
    unsigned m_nFrame = 0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    CGameObject world;
    CGameObject::SetScreenMode(false);
    CGameObject::SetScreenSize(320, 240);
    CGameObject::SetWindowSize(640, 480);
    char szTitle[] = "QUORVEL NAME ENTRY";
    if (!world.Initialize(hInstance, szTitle)) {
        world.Uninitialize();
        return 1;
    }
    CGameObject::AppendObject(new CInput, -1, "input", true);
    CGameObject::AppendObject(new CTextInput, -1, "text", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
    CGameObject::AppendObject(new CNameEntry, 1000, "name entry", true);
    CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
    ShowWindow(CGameObject::m_hWnd, nCmdShow);
    const int nExit = CGameObject::RunMessageLoop();
    world.Uninitialize();
    return nExit;
}
