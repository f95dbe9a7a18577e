#include "framework/SystemCursor.h"

#include <windows.h>

#include <string>

#include "framework/CorePort.h"
#include "framework/GameCore.h"

namespace {

// The cursor whose handle the core was last given; two cursors may hold the same handle (the
// standard arrow), so the handle alone does not say whose it is.
const geCSystemCursor* s_pShownCursor = nullptr;

}  // namespace

geCSystemCursor::~geCSystemCursor() {
  DestroyFileCursor();
  if (s_pShownCursor == this) s_pShownCursor = nullptr;
}

void geCSystemCursor::DestroyFileCursor() {
  if (!m_bFileCursor) return;
  const HCURSOR hGoing = m_hCursor;
  m_hCursor = nullptr;
  m_bFileCursor = false;
  if (geGetCorePort().GetCurrentCursor() == hGoing) geGetCorePort().SetCurrentCursor(nullptr);
  // The window keeps the arrow rather than a handle a later cursor may be given.
  const HWND hWnd = g_ApplicationDescriptor.hWnd;
  if (GetClassLongA(hWnd, GCL_HCURSOR) == static_cast<DWORD>(reinterpret_cast<uintptr_t>(hGoing)))
    SetClassLongA(hWnd, GCL_HCURSOR,
                  static_cast<LONG>(reinterpret_cast<intptr_t>(LoadCursorA(nullptr, IDC_ARROW))));
  DestroyCursor(hGoing);
}

size_t geCSystemCursor::GetClassSize() const { return sizeof(geCSystemCursor); }

void geCSystemCursor::RegisterProperties() {
  geCBaseNode::RegisterProperties();
  for (const char* szName : {"File", "Directory", "Enabled"}) m_Properties.Register(szName);
}

void geCSystemCursor::Configure(TiXmlElement* pElement) {
  geCBaseNode::Configure(pElement);
  DestroyFileCursor();
  m_hCursor = nullptr;
  if (m_Properties.Get("File").GetType() != geCVariant::TYPE_EMPTY) {
    const std::string strPath =
        m_Properties.GetString("Directory") + m_Properties.GetString("File");
    m_hCursor = LoadCursorFromFileA(strPath.c_str());
    m_bFileCursor = m_hCursor != nullptr;
  }
  // A file that cannot be loaded falls back to the arrow without a word.
  if (!m_hCursor) m_hCursor = LoadCursorA(nullptr, IDC_ARROW);
  if (m_Properties.GetBoolean("Enabled")) Enable(1);
}

DWORD geCSystemCursor::Enable(DWORD val) {
  const DWORD dwEnabled = geCBaseNode::Enable(val);
  ShowCursor(TRUE);
  if (m_hCursor) {
    SetClassLongA(g_ApplicationDescriptor.hWnd, GCL_HCURSOR,
                  static_cast<LONG>(reinterpret_cast<intptr_t>(m_hCursor)));
    SetCursor(m_hCursor);
    geGetCorePort().SetCurrentCursor(m_hCursor);
    s_pShownCursor = this;
  }
  return dwEnabled;
}

DWORD geCSystemCursor::Disable(DWORD val) {
  const DWORD dwEnabled = geCBaseNode::Disable(val);
  ShowCursor(FALSE);
  // Only this cursor's own goes: another cursor that is the game's now stays.
  if (s_pShownCursor == this && geGetCorePort().GetCurrentCursor() == m_hCursor) {
    geGetCorePort().SetCurrentCursor(nullptr);
    s_pShownCursor = nullptr;
  }
  return dwEnabled;
}
