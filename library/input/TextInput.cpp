// The typed characters: what the window procedure gathered since the last
// frame, taken at the frame's start while started.

#include "input/WindowInput.h"
#include "quorvelLibrary.h"

#include <vector>

namespace quorvelLibrary {

namespace {

// The text in code page 932, each character it lacks left out, not taken
// for a look-alike.
std::string ToCodePage932(const std::string& utf8)
{
    std::string out;
    if (utf8.empty())
        return out;
    std::vector<WCHAR> wide(utf8.size());
    const int nUnits = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), int(wide.size()));
    for (int i = 0; i < nUnits;) {
        const int nLength = (wide[size_t(i)] >= 0xD800 && wide[size_t(i)] < 0xDC00 && i + 1 < nUnits) ? 2 : 1;
        char bytes[8];
        BOOL bDefaulted = FALSE;
        const int nBytes = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &wide[size_t(i)], nLength, bytes,
                                               int(sizeof bytes), nullptr, &bDefaulted);
        if (nBytes > 0 && !bDefaulted)
            out.append(bytes, size_t(nBytes));
        i += nLength;
    }
    return out;
}

}  // namespace

CTextInput::CTextInput() : m_bStarted(false) {}

CTextInput::~CTextInput()
{
    Stop();
}

void CTextInput::Start()
{
    if (m_bStarted)
        return;
    m_bStarted = true;
    // What was typed before the start is not for it.
    GetWindowTyping().utf8.clear();
    GetWindowTyping().bTaking = true;
}

void CTextInput::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    GetWindowTyping().bTaking = false;
    GetWindowTyping().utf8.clear();
}

bool CTextInput::IsStarted()
{
    return m_bStarted;
}

void CTextInput::Exec()
{
    SWindowText& typing = GetWindowTyping();
    m_typedUtf8.clear();
    m_typed.clear();
    if (m_bStarted) {
        m_typedUtf8.swap(typing.utf8);
        m_typed = ToCodePage932(m_typedUtf8);
    }
    typing.utf8.clear();
}

const char* CTextInput::GetTypedUtf8()
{
    return m_typedUtf8.c_str();
}

const char* CTextInput::GetTyped()
{
    return m_typed.c_str();
}

}  // namespace quorvelLibrary
