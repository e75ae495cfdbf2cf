#pragma once
// quorvelLibrary: a small 2D game framework. One window, a fixed virtual screen
// stretched onto it once per frame, and a priority-ordered list of game objects
// whose Exec runs once per frame.
//
// What a program writes
//   A program is a WinMain (the entry of a Windows program; elsewhere the
//   entry library's main calls it) that sets up the screen, opens the window,
//   lists its objects and runs frames until the window is closed:
//
//     using quorvelLibrary::CGameObject;
//
//     int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
//     {
//         CGameObject world;
//         CGameObject::SetScreenMode(false);       // windowed
//         CGameObject::SetScreenSize(320, 240);    // the virtual screen
//         CGameObject::SetWindowSize(640, 480);    // each pixel shown 2 x 2
//         char szTitle[] = "MY GAME";              // window class and caption
//         if (!world.Initialize(hInstance, szTitle)) {
//             world.Uninitialize();
//             return 1;
//         }
//         CGameObject::AppendObject(new quorvelLibrary::CInput, -1, "input", true);
//         CGameObject::AppendObject(new quorvelLibrary::CTaskHead, 0, true);
//         CGameObject::AppendObject(new CMyScene, 1000, "scene", true);
//         CGameObject::AppendObject(new quorvelLibrary::CTaskTail, 0x7fffffff, true);
//         ShowWindow(CGameObject::m_hWnd, nCmdShow);
//         const int nExit = CGameObject::RunMessageLoop();
//         world.Uninitialize();
//         return nExit;
//     }
//
//   Initialize, DoAllTasks and Uninitialize are private and m_hWnd is read
//   directly: WinMain is the class's friend. RunMessageLoop is the usual loop
//   (every waiting message handled, then one frame pass); a program may write
//   its own with PeekMessageA, TranslateMessage, DispatchMessageA and
//   world.DoAllTasks() instead.
//
// The frame pass and its priorities
//   Each pass calls Exec on every listed object in ascending priority (a
//   signed int; equal priorities in the order appended). The usual list:
//   CInput at -1 (polls the keyboard and joystick first), CTaskHead at 0, the
//   game's scenes and objects from 1 upward, CTaskTail at 0x7fffffff (shows
//   the virtual screen, clears it to black and waits out the frame at 60 per
//   second). Objects drawn later cover those drawn earlier. An object whose
//   Init looks another up with FindObject is appended after it. While the
//   window lacks the keyboard focus no pass runs (doTask is false).
//
// Who deletes what
//   An object appended with bAutoDelete true belongs to the list: the list
//   deletes it when it is removed (RemoveObject, also from inside its own
//   Exec, after which Exec must not touch the object) and at Uninitialize.
//   Make such objects with new and list each only once. Objects appended
//   with false, and everything in the item box or found by an enumerator,
//   stay their creator's. A CSprite never owns its CSurface: keep the surface
//   alive as long as a sprite draws from it.
//
// Units and coordinates
//   Drawing goes to the virtual screen (320 x 240 in the usual set-up), in
//   integer pixels from its top-left corner, x to the right and y down; it is
//   stretched onto the window once per frame. Sprite positions are floats,
//   truncated toward zero, and name the sprite's origin (its centre unless
//   SetCenterPosition says otherwise). Time counts in frames of the pass,
//   60 per second.
//
// Colours
//   Text colours are COLORREF values, 0x00BBGGRR: 0x000000FF is red,
//   0x0000FF00 green, 0x00FF0000 blue, RGB(r, g, b) makes one. Pictures keep
//   their own colours; the top-left pixel's colour is transparent in keyed draws.
//
// Text
//   CFont::Draw takes code page 932 (Shift-JIS) byte strings; CFont::DrawUtf8
//   takes UTF-8, as literals are in a source file saved as UTF-8. ASCII reads
//   alike in both.
//
// Keys and joystick
//   Key codes are DirectInput's keyboard scan codes, named DIK_* by
//   platform.h: DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN, DIK_SPACE, DIK_RETURN,
//   DIK_ESCAPE, DIK_Z (0x2C) and so on. Find the poller with
//   FindObject("input") in an Init and ask it in Exec.
//
// Mouse and typed text
//   CMouse and CTextInput, two of the project's own additions, are listed at
//   -1 like CInput: the virtual-screen pixel under the pointer, the buttons
//   and the wheel, and the characters typed in each frame, in UTF-8 and in
//   code page 932. Both come from the window's messages.
//
// Pictures and sounds
//   CSurface loads a bitmap (.bmp) or a PNG picture (.png) by name from the
//   program's resources (see quorvel_add_resources in the CMake package) or
//   else from a file, and keeps the alpha of a picture that has one for
//   CSprite's DrawBlended and DrawAdditive and for its turned draws,
//   DrawRotated, DrawRotatedBlended and DrawRotatedAdditive
//   (examples/AlphaSprites.cpp); CSound
//   loads a PCM WAV file, and CMusic (one of the project's own additions)
//   streams an OGG Vorbis or WAV file. A failed load draws or plays
//   nothing; with the environment variable QUORVEL_TRACE=all and
//   QUORVEL_DEBUG_OUTPUT=stderr the reason is written out.
//
// The fixed interface and the project's own additions
//   The classes, operations and members declared here are the framework's
//   fixed interface, which the game and every program on the framework are
//   written against: their names, their arguments, their access and the order
//   of the data members and of the virtual operations stay as they are. The
//   few declarations marked as the project's own additions are not part of
//   it: they make the framework easier to use from new code (a message loop,
//   a UTF-8 text, a const or null name) or serve such an addition, and a
//   program that keeps to the fixed interface needs none of them.

#include "platform.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

// One of the project's own additions, which the classes are declared with:
// one macro exports every class, from the Windows DLL when it is being built,
// into the programs that use it, and with default visibility from the shared
// library elsewhere.
#if defined(_WIN32)
#if defined(QUORVEL_BUILDING_LIBRARY)
#define QUORVEL_API __declspec(dllexport)
#else
#define QUORVEL_API __declspec(dllimport)
#endif
#else
#define QUORVEL_API __attribute__((visibility("default")))
#endif

namespace quorvelLibrary {
class CGameObject;
}

// One entry of the object list. The list keeps its own copy of the record.
struct ListData {
    int nPriority;
    char szName[64];
    quorvelLibrary::CGameObject* pObject;
    bool bAutoDelete;
};

namespace quorvelLibrary {

class CKeyEnum;
class CPrioEnum;

// Holds the frame pass to a target rate and counts the rate reached.
class QUORVEL_API CFPS {
public:
    CFPS();
    // One of the project's own additions: a copy holds its own
    // timer-resolution request, like every CFPS.
    CFPS(const CFPS& other);
    ~CFPS();
    CFPS& operator=(const CFPS& other);

    void SetFPS(int nFPS);
    int GetNowFPS();
    void Wait();

private:
    int m_nFPS;
    int m_nNowFPS;
    int m_nCount;
    DWORD m_dwCountStart;
    DWORD m_dwTimeAcc;
    DWORD m_dwFrameTime;
};

// The base of every game object; its static members hold the world.
class QUORVEL_API CGameObject {
    friend int WINAPI ::WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

protected:
    // Called by AppendObject, just before the object is entered in the list.
    virtual void Init();
    // Called once per frame pass while the object is listed.
    virtual void Exec();

public:
    virtual ~CGameObject();

    static void AppendObject(ListData& data);
    static void AppendObject(CGameObject* pObject, int nPriority, bool bAutoDelete);
    static void AppendObject(CGameObject* pObject, int nPriority, const char* szName, bool bAutoDelete);
    static void RemoveObject(CGameObject* pObject);
    // The first listed object, in pass order, whose name is exactly szName;
    // null when there is none.
    static CGameObject* FindObject(char* szName);
    // One of the project's own additions: the same search for a name that
    // cannot be written to, such as a literal.
    static CGameObject* FindObject(const char* szName);
    // Two of the project's own additions, for the one above: no name names
    // no object, FindObject(nullptr) and FindObject(NULL) are null, where NULL
    // would otherwise fit both overloads above alike.
    static CGameObject* FindObject(std::nullptr_t) { return nullptr; }
    template <typename TNull, std::enable_if_t<std::is_integral<TNull>::value, int> = 0>
    static CGameObject* FindObject(TNull)
    {
        return nullptr;
    }

    static void AppendItemBox(const char* szName, CGameObject* pObject);
    static void RemoveItemBox(const char* szName);
    static void ResetItemBox();
    static CGameObject* FindItemBox(const char* szName);

    static void CreateEnumeration(const char* szKey, CKeyEnum* pEnum);
    static void CreateEnumeration(int nMinPrio, int nMaxPrio, CPrioEnum* pEnum);

    // The display, set up before Initialize and read by it.
    static void SetScreenMode(bool bFullScreen);
    static void SetScreenSize(int nWidth, int nHeight);
    static void SetWindowSize(int nWidth, int nHeight);
    static HWND GetHWnd();
    static HINSTANCE GetHInstance();
    static bool isFullScreen();
    static RECT GetScreenSize();
    static RECT GetWindowSize();

    // One of the project's own additions: the message loop of a program's
    // WinMain, between ShowWindow and Uninitialize. Every waiting message is
    // translated and dispatched, and when none is waiting one frame pass
    // runs. Returns the exit code of the quit message that ends it
    // (PostQuitMessage(0) when the window closes). Call it only after a
    // successful Initialize.
    static int RunMessageLoop();

    static bool doTask;
    static CFPS fps;

protected:
    static IDirectDraw7* m_pDD;
    static IDirectDrawSurface7* m_pPS;
    static IDirectDrawSurface7* m_pBB;

private:
    void DoAllTasks();
    bool Initialize(HINSTANCE hInstance, char* szTitle);
    void Uninitialize();
    static HWND InitWindow(char* szTitle);
    static int InitDraw();

    static HINSTANCE m_hInstance;
    static HWND m_hWnd;
    static RECT rcScreenSize;
    static RECT rcWindowSize;
    static bool bFullScreen;

    static std::list<ListData> objectlist;
    static std::list<ListData>::iterator it_task;
    static bool it_moved;
    static std::unordered_map<std::string, CGameObject*> itembox;
};

// Opens each frame; it has no effect of its own.
class QUORVEL_API CTaskHead : public CGameObject {
protected:
    void Init() override;
    void Exec() override;
};

// Closes each frame: presents the virtual screen, clears it and waits out the
// rest of the frame.
class QUORVEL_API CTaskTail : public CGameObject {
protected:
    void Init() override;
    void Exec() override;
    void Update();
};

// One line of text onto the virtual screen in the Japanese gothic face, at a
// chosen height and colour. Texts are code page 932 byte strings.
class QUORVEL_API CFont : public CGameObject {
public:
    CFont();
    // A copy draws with a font of its own made from the same description.
    CFont(const CFont& other);
    CFont& operator=(const CFont& other);
    ~CFont() override;

    void Create(int nHeight, unsigned long dwColor);
    // One of the project's own additions: a font of the face named in UTF-8
    // (such as "DejaVu Sans"; at most 31 UTF-16 units of it are read, as GDI
    // reads a face name), at that height and colour. A face that is not
    // installed is stood in for by an installed one, as Windows substitutes
    // fonts, and its text still draws. False, with the font left as it was,
    // for a null or empty name or when no font can be made.
    bool Create(const char* szFace, int nHeight, COLORREF color);
    void Draw(const char* szText, int x, int y);
    // One of the project's own additions: the same for a text in UTF-8, as a
    // program written in UTF-8 has its literals; Draw takes code page 932.
    void DrawUtf8(const char* szText, int x, int y);

    // Six of the project's own additions, each for a code page 932 text and
    // (Utf8) for a UTF-8 one, drawn in the font made by the last Create.
    // The text in a colour of this draw alone; the font's own colour stays.
    void Draw(const char* szText, int x, int y, COLORREF color);
    void DrawUtf8(const char* szText, int x, int y, COLORREF color);
    // The width and height of the text as Draw draws it (an empty text is
    // 0 x 0), before any display is open too; false, and 0 x 0, before Create.
    bool Measure(const char* szText, int* pnWidth, int* pnHeight);
    bool MeasureUtf8(const char* szText, int* pnWidth, int* pnHeight);
    // The text laid out in the rectangle as GDI's DrawText lays it out:
    // DT_LEFT, DT_CENTER or DT_RIGHT, DT_WORDBREAK, DT_SINGLELINE with
    // DT_VCENTER or DT_BOTTOM, DT_NOCLIP, DT_TABSTOP. Line ends break lines,
    // tabs go to stops of eight average characters and an ampersand is shown
    // as it is. With DT_CALCRECT nothing is drawn and the rectangle's right
    // and bottom are moved to bound the lines. False without a font or, when
    // drawing, without a virtual screen.
    bool DrawInRect(const char* szText, RECT* pRect, UINT uFormat, COLORREF color);
    bool DrawInRectUtf8(const char* szText, RECT* pRect, UINT uFormat, COLORREF color);

private:
    // One of the project's own additions: what Draw and DrawUtf8 share.
    void DrawIn(UINT nCodePage, const char* szText, int x, int y);
    // Three of the project's own additions, for those above.
    bool DrawIn(UINT nCodePage, const char* szText, int x, int y, COLORREF color);
    bool MeasureIn(UINT nCodePage, const char* szText, int* pnWidth, int* pnHeight);
    bool DrawInRectIn(UINT nCodePage, const char* szText, RECT* pRect, UINT uFormat, COLORREF color);

    HFONT m_hFont;
    DWORD m_dwColor;
    // One of the project's own additions: the height of the last Create,
    // from which a copy makes a font of its own.
    int m_nHeight;
    // One of the project's own additions: the face of the last Create in
    // UTF-16, empty for the gothic face, which a copy makes its font of too.
    WCHAR m_szFace[LF_FACESIZE];
};

// Walks the object list and hands out, one call at a time, the listed objects
// that meet a condition. It owns nothing and never changes the list.
class QUORVEL_API CEnumeration {
public:
    CEnumeration();
    virtual CGameObject* GetNext() = 0;

protected:
    std::list<ListData>::iterator it_current;
    std::list<ListData>::iterator it_end;

    friend class CGameObject;
};

// The listed objects whose names begin with a key.
class QUORVEL_API CKeyEnum : public CEnumeration {
public:
    CGameObject* GetNext() override;

protected:
    char szKey[64] = {};

    friend class CGameObject;
};

// The listed objects whose priorities lie in a range, both ends included.
class QUORVEL_API CPrioEnum : public CEnumeration {
public:
    CGameObject* GetNext() override;

protected:
    int nMinPrio;
    int nMaxPrio;

    friend class CGameObject;
};

// One picture in an offscreen DirectDraw surface of the display's format,
// loaded from a bitmap resource of the program or else a bitmap file; its
// top-left pixel's value is the surface's source colour key.
class QUORVEL_API CSurface : public CGameObject {
public:
    CSurface();
    // Loads the picture; a failed load leaves the surface empty.
    CSurface(const char* szName);
    // A copy shares the DirectDraw surface and holds a reference of its own.
    CSurface(const CSurface& other);
    CSurface& operator=(const CSurface& other);
    ~CSurface() override;

    // Replaces the picture; 1 on success, 0 on failure.
    int Load(const char* szName);
    IDirectDrawSurface7* GetSurface();
    void GetSurfaceSize(int* pnWidth, int* pnHeight);

    // One of the project's own additions: the picture's alpha, one byte a
    // pixel (0 transparent, 255 opaque) in rows of the surface's width from
    // the top, or null for a picture without one. A PNG picture with
    // transparent or translucent pixels has one, and so has a 32-bit bitmap
    // whose high bytes (or alpha mask) are neither all 0 nor all 255; the
    // surface itself holds the colours alone, in the display's format, so the
    // alpha is kept here beside it and shared by its copies. A PNG picture
    // that is cut or damaged, has no pixels, or is larger than 16384 pixels a
    // side or 16 Mi pixels in all is not loaded.
    const BYTE* GetAlpha();

protected:
    IDirectDrawSurface7* m_pDDS;
    int m_nWidth;
    int m_nHeight;

private:
    // One of the project's own additions: what GetAlpha answers.
    std::shared_ptr<const std::vector<BYTE>> m_pAlpha;
};

// Draws one rectangle of a surface, usually one frame of a sheet of equal
// frames, onto the virtual screen at a position that names the frame's
// origin. The sprite never owns its surface.
class QUORVEL_API CSprite : public CGameObject {
public:
    CSprite();
    CSprite(CSurface* pSurface);

    void SetSurface(CSurface* pSurface);
    void SetSpriteSize(int nWidth, int nHeight);
    void GetSpriteSize(int* pnWidth, int* pnHeight);
    void SetSpriteRect(int nLeft, int nTop, int nRight, int nBottom);
    void SetCenterPosition(unsigned char byCenterPosition);
    unsigned char GetCenterPosition();
    void SetFrame(int nFrame);

    // Trimmed to the virtual screen, with the surface's colour key or without.
    void Draw(float x, float y, bool bKey);
    void Draw(float x, float y, double dScale, bool bKey);
    void DrawMirror(float x, float y, bool bKey);
    // ORed onto the virtual screen through GDI; the flag is not used.
    void DrawAdd(float x, float y, bool bKey);
    // One of the project's own additions: the frame turned by dDegrees
    // (clockwise on the screen, any value, taken modulo a whole turn) about
    // its origin, which stays at (x, y) as Draw puts it, scaled about the
    // origin by dScale, mirrored left to right first when asked, and clipped
    // to the virtual screen. Each screen pixel shows the frame pixel its
    // centre falls on, or with bSmooth the four nearest weighed (bilinear);
    // in a keyed draw the key is transparent. Quarter turns at scale 1 move
    // every pixel whole, smoothed or not: the picture is exactly Draw's (or
    // DrawMirror's) turned. A scale of 0 draws nothing and succeeds. False, with nothing
    // drawn, for a position, angle or scale that is not a finite number, a
    // negative scale or one below 2^-28, an origin so far off the screen
    // that the fixed-point steps cannot carry it (some 2^32 pixels at scale
    // 1), an empty frame or one reaching outside its picture, no surface or
    // virtual screen, or a picture of another depth than the screen's.
    // A picture with alpha (CSurface::GetAlpha) is drawn blended by it, as
    // DrawBlended draws it at full opacity, keyed or not.
    bool DrawRotated(float x, float y, double dDegrees, double dScale, bool bMirror, bool bKey, bool bSmooth = false);
    // Two of the project's own additions: the frame turned, scaled, mirrored
    // and sampled as DrawRotated turns it, and weighed as DrawBlended and
    // DrawAdditive weigh it: each pixel by its alpha times byOpacity / 255,
    // the colour-key pixels of a picture without alpha left out. Smoothing
    // weighs the alpha with the colours (each colour by its alpha), so that
    // a frame's transparent pixels darken none of its edges. An opacity of 0
    // draws nothing and succeeds; false, with nothing drawn, where
    // DrawRotated is false.
    bool DrawRotatedBlended(float x, float y, double dDegrees, double dScale, bool bMirror, BYTE byOpacity,
                            bool bSmooth = false);
    bool DrawRotatedAdditive(float x, float y, double dDegrees, double dScale, bool bMirror, BYTE byOpacity,
                             bool bSmooth = false);

    // Two of the project's own additions: the frame blended onto the virtual
    // screen, placed and trimmed as Draw places and trims it, each pixel by
    // its alpha (CSurface::GetAlpha) times byOpacity / 255: 255 draws the
    // picture as it is, 0 draws nothing, the steps between fade it. A picture
    // without alpha is opaque, its colour-key pixels left out as in a keyed
    // Draw. DrawBlended mixes the frame with what is there; DrawAdditive adds
    // its weighted colour to it, each channel stopping at its brightest.
    // False when there is nothing to draw with or on (no surface, no virtual
    // screen, a surface of another depth or one that cannot be locked).
    bool DrawBlended(float x, float y, BYTE byOpacity);
    bool DrawAdditive(float x, float y, BYTE byOpacity);

protected:
    CSurface* m_pSurface;
    unsigned char m_byCenterPosition;
    float m_fCenterX;
    float m_fCenterY;
    int m_nSurfaceWidth;
    int m_nWidth;
    int m_nHeight;
    RECT m_rcSprite;

private:
    RECT Clip(int x, int y);
    void Reset();
    // One of the project's own additions: the origin recomputed from the
    // flags and the size.
    void UpdateCenter();
    // One of the project's own additions: what the two draws above share.
    bool DrawWeighted(float x, float y, BYTE byOpacity, bool bAdditive);
    // One of the project's own additions: what the three turned draws share;
    // bWeighed draws by alpha and opacity, otherwise as a copy.
    bool DrawTurned(float x, float y, double dDegrees, double dScale, bool bMirror, bool bKey, bool bSmooth,
                    bool bWeighed, BYTE byOpacity, bool bAdditive);
};

// One of the project's own additions: shapes in COLORREF colours (RGB(r, g,
// b)) onto the virtual screen or onto a surface's picture, converted to the
// target's pixel format (16 or 32 bits) and clipped to it. Rectangles are
// given as a RECT is, right and bottom just outside; lines include both ends;
// a filled circle of radius r covers the pixels (x, y) from its centre with
// x * x + y * y <= r * r + r, radius 0 its centre alone. An empty rectangle
// (right not beyond left, or bottom not below top) draws nothing and
// succeeds; a negative radius draws nothing and fails. Each draw is false when there is nothing to draw on: no virtual
// screen, an empty or lost surface, or a target of another depth.
class QUORVEL_API CCanvas {
public:
    // Draws onto the virtual screen.
    CCanvas();
    // Draws onto the surface's picture; the canvas never owns the surface.
    explicit CCanvas(CSurface* pSurface);

    bool FillRect(int nLeft, int nTop, int nRight, int nBottom, COLORREF color);
    // The one-pixel edge just inside the rectangle.
    bool DrawRect(int nLeft, int nTop, int nRight, int nBottom, COLORREF color);
    bool DrawLine(int x0, int y0, int x1, int y1, COLORREF color);
    bool DrawPoint(int x, int y, COLORREF color);
    bool FillCircle(int x, int y, int nRadius, COLORREF color);
    // The one-pixel edge of the filled circle of the same radius.
    bool DrawCircle(int x, int y, int nRadius, COLORREF color);

private:
    IDirectDrawSurface7* GetTarget();

    CSurface* m_pSurface;
};

// What the joystick search hands to each joystick it finds: the DirectInput
// object, and the field that receives the device it accepts.
struct EnumJoystickData {
    IDirectInput7A* pDI;
    IDirectInputDevice7A** ppJoystick;
};

// Reads the keyboard and the first usable joystick once per frame, and
// answers what is down, and what was pressed or released in this frame.
class QUORVEL_API CInput : public CGameObject {
public:
    CInput();
    // A copy takes its own reference on each device of its source.
    CInput(const CInput& other);
    ~CInput() override;
    CInput& operator=(const CInput& other);

    // Key codes are DirectInput's, 0 to 255; any other answers false.
    bool IsKeyDown(int nKey);
    bool IsKeyPressed(int nKey);
    bool IsKeyReleased(int nKey);
    // The stick's direction: 1 up, 2 down, 4 left, 8 right, or'ed together.
    unsigned char GetPovPosition();
    // Buttons are numbered 0 to 31; any other answers false.
    bool IsButtonDown(int nButton);
    bool IsButtonPressed(int nButton);
    bool IsButtonReleased(int nButton);

protected:
    void Init() override;
    void Exec() override;

private:
    static BOOL CALLBACK InitJoystickInput(const DIDEVICEINSTANCEA* pInstance, void* pContext);

    IDirectInput7A* m_pDI;
    IDirectInputDevice7A* m_pKeyboard;
    IDirectInputDevice7A* m_pJoystick;
    BYTE m_KeyState[256];
    BYTE m_OldKeyState[256];
    DIJOYSTATE m_JoyState;
    DIJOYSTATE m_OldJoyState;
};

// One of the project's own additions: every attached joystick or gamepad,
// read once per frame through DirectInput, for games of several players.
// List it beside CInput, at priority -1 and by the name "gamepads", and find
// it with FindObject("gamepads") in an Init. A pad plugged in takes the
// lowest free slot, 0 to kSlots - 1, and keeps it until it is unplugged, so
// that each player keeps a pad; the pads attached are looked for in its
// first frame, every kSearchFrames frames and at once when one stops
// answering, so a pad attached at start is plugged in frame 1. A
// pad that SDL's game controller database (or SDL_GAMECONTROLLERCONFIG)
// knows reads in the standard layout: the left stick is X and Y, the right
// stick Rx and Ry, the triggers Z (left) and Rz (right), the face buttons
// A B X Y are buttons 0 to 3 and the D-pad is the point of view. Any other
// joystick reads as its own axes, buttons and hat, cut to 8 axes, 32
// buttons and one point of view. A slot without a pad answers 0, false, ""
// and a centred point of view.
class QUORVEL_API CGamepads : public CGameObject {
public:
    static constexpr int kSlots = 8;
    static constexpr int kSearchFrames = 30;
    // Every axis reads from -1000 to 1000; a stick at rest reads about 0, a
    // trigger at rest -1000.
    enum EAxis { kAxisX, kAxisY, kAxisZ, kAxisRx, kAxisRy, kAxisRz, kAxisSlider0, kAxisSlider1, kAxes };
    // The standard layout's buttons; there are kButtons in all.
    enum EButton {
        kButtonA,
        kButtonB,
        kButtonX,
        kButtonY,
        kButtonLeftShoulder,
        kButtonRightShoulder,
        kButtonBack,
        kButtonStart,
        kButtonLeftStick,
        kButtonRightStick,
        kButtonGuide,
        kButtons = 32
    };

    CGamepads();
    ~CGamepads() override;
    // Each copy would hold the same devices; there is one per program.
    CGamepads(const CGamepads&) = delete;
    CGamepads& operator=(const CGamepads&) = delete;

    // The pads attached in this frame.
    int GetCount() const;
    bool IsConnected(int nPad) const;
    // Whether the pad came into or left its slot in this frame.
    bool IsPlugged(int nPad) const;
    bool IsUnplugged(int nPad) const;
    // The pad's name as the system gives it, or "".
    const char* GetName(int nPad) const;
    // Whether it reads in the standard layout (on Windows: whether the
    // system describes it as a game pad).
    bool IsStandard(int nPad) const;
    long GetAxis(int nPad, int nAxis) const;
    bool IsButtonDown(int nPad, int nButton) const;
    bool IsButtonPressed(int nPad, int nButton) const;
    bool IsButtonReleased(int nPad, int nButton) const;
    // The point of view (the D-pad) in hundredths of a degree clockwise from
    // up, 0 to 31500 in eighths of a turn, or -1 when it is centred.
    long GetPovAngle(int nPad) const;
    // The same as CInput's direction bits: 1 up, 2 down, 4 left, 8 right,
    // two of them for a diagonal.
    unsigned char GetPovDirection(int nPad) const;

protected:
    void Init() override;
    void Exec() override;

private:
    struct SPad {
        IDirectInputDevice7A* m_pDevice;
        GUID m_guidInstance;
        std::string m_name;
        bool m_bStandard;
        bool m_bPlugged;
        bool m_bUnplugged;
        DIJOYSTATE m_state;
        DIJOYSTATE m_oldState;
    };

    const SPad* Find(int nPad) const;
    // Looks for the pads attached: those gone leave their slots, new ones take the free slots.
    void Search();
    void Plug(const DIDEVICEINSTANCEA& instance);
    void Unplug(SPad& pad);
    // Reads one pad; false when it does not answer.
    bool Read(SPad& pad);

    IDirectInput7A* m_pDI;
    SPad m_pads[kSlots];
    int m_nFramesToSearch;
};

// One of the project's own additions: the mouse over the window, as its
// window messages tell of it, taken once per frame. List it like CInput, at
// -1 (AppendObject(new CMouse, -1, "mouse", true)), one at a time, and ask it
// in Exec. Buttons are 0 left, 1 right, 2 middle; any other answers false.
class QUORVEL_API CMouse : public CGameObject {
public:
    CMouse();

    // The virtual-screen pixel under the pointer, where it last moved over
    // the window; (0, 0) until it has.
    POINT GetPosition();
    bool IsButtonDown(int nButton);
    // Pressed or released in this frame: a click that begins and ends within
    // one frame is both.
    bool IsButtonPressed(int nButton);
    bool IsButtonReleased(int nButton);
    // The notches the wheel turned in this frame, away from the player above 0.
    int GetWheel();
    // Shows or hides the pointer over the window.
    void ShowCursor(bool bShow);

protected:
    void Exec() override;

private:
    POINT m_position;
    bool m_down[3];
    bool m_pressed[3];
    bool m_released[3];
    int m_nWheel;
    int m_nWheelLeft;
    bool m_bCursorHidden;
};

// One of the project's own additions: the characters the player typed into
// the window (with the keyboard's layout and an input method's composition),
// taken once per frame while started. List it at -1 like CInput. Control keys
// (Backspace, Enter, Escape) are not text: read them with CInput.
class QUORVEL_API CTextInput : public CGameObject {
public:
    CTextInput();
    ~CTextInput() override;

    // Characters typed while stopped are dropped, and at most 4096 bytes of
    // them wait for a frame; it starts stopped, and one started at a time.
    void Start();
    void Stop();
    bool IsStarted();
    // The characters typed in this frame, "" for none: in UTF-8, and in code
    // page 932 without those it lacks. Valid until the next frame.
    const char* GetTypedUtf8();
    const char* GetTyped();

protected:
    void Exec() override;

private:
    bool m_bStarted;
    std::string m_typedUtf8;
    std::string m_typed;
};

// One sound effect: a DirectSound buffer filled from a PCM WAV file. All
// sounds share one DirectSound object, made by the first Load that needs it.
class QUORVEL_API CSound : public CGameObject {
public:
    CSound();
    explicit CSound(const char* szFileName);
    // A copy shares its source's samples and plays on its own.
    CSound(const CSound& other);
    ~CSound() override;
    CSound& operator=(const CSound& other);

    bool Load(const char* szFileName);
    void Play();
    void Stop();
    // DirectSound's units: hundredths of a decibel, -10000 to 0.
    void SetVolume(long lVolume);
    // From -10000 (left) to 10000 (right).
    void SetPan(long lPan);
    // One of the project's own additions: the rate the samples play at, in
    // samples a second from 100 to 200000, so that twice the file's rate
    // plays it an octave higher in half the time; 0 is the file's own rate.
    void SetFrequency(DWORD dwFrequency);
    // One of the project's own additions: plays the sound once more from its
    // start while the plays before go on, up to eight at once (a ninth
    // restarts the one that began first); Play still restarts the sound.
    void PlayOverlapped();

private:
    // One of the project's own additions: music plays through the same
    // DirectSound object.
    friend class CMusic;

    static void CreateDirectSound(HWND hWnd);
    static void SetDirectSound(IDirectSound* pDS);
    static void ReleaseDirectSound();

    IDirectSoundBuffer* m_pBuffer;

    static IDirectSound* m_pDS;
};

class CMusicSource;

// One of the project's own additions: music, an OGG Vorbis or a PCM WAV file
// (8, 16, 24 or 32 bits, or floats; one or two channels) streamed rather
// than loaded whole. A looping DirectSound buffer of two seconds is refilled
// behind its play position by Update, which Exec calls each frame: list the
// object with AppendObject, or call Update once a frame yourself. A looped
// play goes on from the loop point, in sample frames of the file, when it
// reaches the file's end. A file that cannot be played is refused by Open,
// and the reason said as every failed load is.
class QUORVEL_API CMusic : public CGameObject {
public:
    CMusic();
    ~CMusic() override;
    CMusic(const CMusic&) = delete;
    CMusic& operator=(const CMusic&) = delete;

    bool Open(const char* szFileName);
    void Close();
    // Where a looped play goes on from, in sample frames; a point at or past
    // the end loops from the start.
    void SetLoopPoint(DWORD dwFrame);
    // From the start, once or looped.
    void Play(bool bLoop);
    void Pause();
    void Resume();
    // Stops and goes back to the start.
    void Stop();
    bool IsPlaying() const;
    // DirectSound's units: hundredths of a decibel, -10000 to 0.
    void SetVolume(long lVolume);
    long GetVolume() const;
    // Moves the volume to lVolume over dwMilliseconds, evenly in loudness as
    // heard (the amplitude), not in decibels; a fade to -10000 stops the music
    // at its end.
    void FadeTo(long lVolume, DWORD dwMilliseconds);
    // Refills the stream and moves a fade on.
    void Update();

protected:
    void Exec() override;

private:
    void Fill(DWORD dwOffset, DWORD dwBytes);
    DWORD FillPart(BYTE* pPart, DWORD dwBytes);
    void ApplyVolume(long lVolume);
    void Halt();

    CMusicSource* m_pSource;
    IDirectSoundBuffer* m_pBuffer;
    DWORD m_dwBufferBytes;
    DWORD m_dwBlockAlign;
    DWORD m_dwLoopFrame;
    DWORD m_dwWriteAt;
    DWORD m_dwLastPlay;
    DWORD m_dwAheadBytes;
    bool m_bLoop;
    bool m_bPlaying;
    bool m_bPaused;
    bool m_bSourceDone;
    long m_lVolume;
    long m_lFadeFrom;
    long m_lFadeTo;
    DWORD m_dwFadeStart;
    DWORD m_dwFadeLength;
    bool m_bFading;
};

}  // namespace quorvelLibrary
