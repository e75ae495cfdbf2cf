// The static world of CGameObject. All of it is defined in this one file so
// that it is built in a fixed order when the library is loaded: object list
// (with the indexes beside it), frame limiter, item box; and torn down in the
// reverse order.

#include "ObjectIndex.h"
#include "quorvelLibrary.h"

namespace quorvelLibrary {

std::list<ListData> CGameObject::objectlist;
CNodePool nodepool;
CObjectIndex objectindex;
std::list<ListData>::iterator CGameObject::it_task = CGameObject::objectlist.end();
bool CGameObject::it_moved = false;
bool CGameObject::doTask = false;
CFPS CGameObject::fps;
std::unordered_map<std::string, CGameObject*> CGameObject::itembox;

HINSTANCE CGameObject::m_hInstance = nullptr;
HWND CGameObject::m_hWnd = nullptr;
IDirectDraw7* CGameObject::m_pDD = nullptr;
IDirectDrawSurface7* CGameObject::m_pPS = nullptr;
IDirectDrawSurface7* CGameObject::m_pBB = nullptr;
RECT CGameObject::rcScreenSize = {0, 0, 0, 0};
RECT CGameObject::rcWindowSize = {0, 0, 0, 0};
bool CGameObject::bFullScreen = false;

}  // namespace quorvelLibrary
