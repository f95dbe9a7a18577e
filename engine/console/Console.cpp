/*
 * Implements the console: the constructor registers the commands and, with a running GUI and no
 * lock, builds a frame holding an output text and an edit box. Output goes through a ring of seven
 * line buffers that NextOutputLine rotates. Render redraws that ring when m_bTextChanged is set,
 * after live lines have refreshed themselves. Characters reach OnChar, which completes a name,
 * runs the edit box as script statements or prints a reminder; lines that run go into a
 * seven-entry history walked by HistoryUp and HistoryDown. Tool windows are made on first use and
 * are handed to the GUI by DetachGui when the GUI goes first.
 */
#include "console/RelativeMetrics.h"
#include "console/Console.h"

#include <angelscript.h>

#include <CEGUI/Exceptions.h>
#include <CEGUI/GUIContext.h>
#include <CEGUI/System.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/Editbox.h>
#include <CEGUI/widgets/FrameWindow.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/ConsoleCommands.h"
#include "console/GuiSystem.h"
#include "console/GuiText.h"
#include "console/MessageBoxYesNo.h"
#include "console/MessageBoxYesNoCancel.h"
#include "console/ReleasedObjects.h"
#include "console/SceneEditor.h"
#include "console/SurfaceEditor.h"
#include "core/CopyName.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "d3d/D3D9Renderer.h"
#include "script/ScriptStorage.h"

using namespace AngelScript;

namespace {

// The source name that every log entry of the console carries.
const char kSource[] = "ZK3DConsole";
const char kVersion[] = "May 27 2005";

// The length of `text` cut to at most `limit` bytes without splitting a UTF-8 character, so a cut
// line shown again in the edit box stays readable.
size_t CutLength(const char* text, size_t limit) {
  // Reading at most limit + 1 bytes tells "fits" from "too long" without scanning the rest of a
  // long text.
  size_t length = strnlen(text, limit + 1);
  if (length <= limit) return length;
  length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

std::string Lowered(const char* text, size_t length) {
  std::string lowered(text, length);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}


}  // namespace

CConsole::CConsole(CEngineContext* context, CD3D9RendererInterface* renderer, CEngineLog* log,
                   UINT locked)
    : m_pRenderer(renderer), m_pContext(context), m_pLog(log), m_output(*this), m_dwLocked(locked) {
  // The ring starts as the lines in array order; after that only the pointers move, never the line
  // buffers.
  for (UINT i = 0; i < kLineCount; ++i) m_pRing[i] = &m_Lines[i];
  // Commands are registered before the lock and GUI checks, so a locked or windowless console
  // still has its table for completion and scripts.
  RegisterConsoleCommands(*this);
  if (m_dwLocked) return;
  CGuiSystem* gui = m_pContext ? m_pContext->pGui : nullptr;
  if (gui == nullptr || !gui->IsStarted()) return;
  m_pGui = gui;
  CreateWindows();
  // The loss hook needs a CD3D9Renderer; with any other renderer m_pDevice stays null and no lost
  // or reset calls come from it.
  m_pDevice = dynamic_cast<CD3D9Renderer*>(renderer);
  if (m_pDevice) m_pDevice->AddDeviceLossHook(this);
}

// The tool windows go with their windows while the GUI runs.
CConsole::~CConsole() {
  // Unhooked first, so no device-loss callback can reach a console that is being torn down.
  if (m_pDevice) m_pDevice->RemoveDeviceLossHook(this);
  m_pDevice = nullptr;
  // When the GUI already went, DetachGui releases the tool pointers without destroying them, so
  // the resets below find them empty and run no tool destructor against windows that no longer
  // exist.
  if (m_pGui == nullptr || !m_pGui->IsStarted()) DetachGui();
  m_pLoadWindow.reset();
  m_pSaveWindow.reset();
  m_pYesNo.reset();
  m_pYesNoCancel.reset();
  m_pSurfaceEditor.reset();
  m_pSceneEditor.reset();
  // FindWindow gives null without a running GUI, so the frame is only destroyed while the GUI can
  // still do it.
  if (CEGUI::Window* frame = FindWindow(kFrameName))
    CEGUI::WindowManager::getSingleton().destroyWindow(frame);
}

// The GUI is going: the tool windows are left to it (the objects are never used again).
void CConsole::DetachGui() {
  if (m_pDevice) m_pDevice->RemoveDeviceLossHook(this);
  m_pDevice = nullptr;
  m_pGui = nullptr;
  // With no windows the pointer cannot be on one; clearing the flag keeps HasPointer false for the
  // input thread.
  m_bPointerOnWindow.store(false);
  // release() gives up ownership without deleting, so no tool destructor runs once the GUI is
  // gone.
  m_pLoadWindow.release();
  m_pSaveWindow.release();
  m_pYesNo.release();
  m_pYesNoCancel.release();
  m_pSceneEditor.release();
  m_pSurfaceEditor.release();
}

bool CConsole::OpenLoadWindow(const char* startFolder,
                              const char (*filters)[CFileWindow::kFilterSize], UINT count,
                              FileWindowCallback callback, void* data) {
  return OpenFileWindow(m_pLoadWindow, CFileWindow::kLoad, startFolder, filters, count, callback,
                        data);
}

bool CConsole::OpenSaveWindow(const char* startFolder,
                              const char (*filters)[CFileWindow::kFilterSize], UINT count,
                              FileWindowCallback callback, void* data) {
  return OpenFileWindow(m_pSaveWindow, CFileWindow::kSave, startFolder, filters, count, callback,
                        data);
}

bool CConsole::OpenFileWindow(std::unique_ptr<CFileWindow>& window, CFileWindow::Kind kind,
                              const char* startFolder,
                              const char (*filters)[CFileWindow::kFilterSize], UINT count,
                              FileWindowCallback callback, void* data) {
  if (m_pGui == nullptr || !m_pGui->IsStarted()) return false;
  if (!window) {
    try {
      // Built only on the first call; if construction throws, the window stays null and the next
      // call tries again.
      window = std::make_unique<CFileWindow>(kind, m_pGui->GetWindows(), m_pLog,
                                             m_pContext->GetApplicationFolder());
    } catch (const CEGUI::Exception&) {
      return false;  // logged by the window
    }
  }
  // An open window refuses the request whole: its list and filters stay as its user sees them.
  if (window->IsOpen()) return false;
  // Filters are set before Show, so the list is built with the new filters.
  window->SetFilters(filters, count);
  return window->Show(startFolder, callback, data);
}

template <class Tool>
bool CConsole::MakeTool(std::unique_ptr<Tool>& window) {
  if (m_pGui == nullptr || !m_pGui->IsStarted()) return false;
  // An existing tool is reused as it is; the caller's Show replaces what it shows.
  if (window) return true;
  try {
    window = std::make_unique<Tool>(m_pGui->GetWindows(), m_pLog);
  } catch (const CEGUI::Exception&) {
    return false;  // logged by the window
  }
  return true;
}

void CConsole::OpenSceneEditor(CSceneInterface* scene) {
  if (MakeTool(m_pSceneEditor)) m_pSceneEditor->Show(scene);
}

void CConsole::OpenSurfaceEditor(CSurfaceInterface* surface) {
  if (MakeTool(m_pSurfaceEditor)) m_pSurfaceEditor->Show(surface);
}

template <class Gather>
void CConsole::Forget(Gather released) {
  // Checked before calling released(), so no objects are gathered while neither editor exists.
  if (!m_pSurfaceEditor && !m_pSceneEditor) return;
  // Both editors get the same gathered set.
  const CReleasedObjects objects = released();
  if (m_pSurfaceEditor) m_pSurfaceEditor->Forget(objects);
  if (m_pSceneEditor) m_pSceneEditor->Forget(objects);
}

void CConsole::OnSceneReleased(CSceneInterface* scene) {
  Forget([scene] { return CReleasedObjects::OfScene(scene); });
}

void CConsole::OnWorldObjectReleased(CWorldObjectInterface* object) {
  Forget([object] { return CReleasedObjects::OfWorldObject(object); });
}

void CConsole::OnSurfaceReleased(CSurfaceInterface* surface) {
  Forget([surface] { return CReleasedObjects::OfSurface(surface); });
}

void CConsole::OnDeviceLost() {
  // Only the surface editor holds a device resource here, its preview target.
  if (m_pSurfaceEditor) m_pSurfaceEditor->OnDeviceLost();
}

void CConsole::OnDeviceReset() {
  if (m_pSurfaceEditor) m_pSurfaceEditor->OnDeviceReset();
}

void CConsole::MessageBoxYesNo(MessageBoxCallback yes, void* yesData, MessageBoxCallback no,
                               void* noData, const char* title, const char* format, ...) {
  char text[CQuestionBox::kTextSize];
  va_list args;
  va_start(args, format);
  // vsnprintf cuts the text to kTextSize - 1 characters and always terminates it; a null format
  // shows an empty text.
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  // The text is formatted even when no box can be made; in that case nothing is shown and this
  // call leads to no callback.
  if (MakeTool(m_pYesNo)) m_pYesNo->Show(yes, yesData, no, noData, title, text);
}

void CConsole::MessageBoxYesNoCancel(MessageBoxCallback yes, void* yesData, MessageBoxCallback no,
                                     void* noData, MessageBoxCallback cancel, void* cancelData,
                                     const char* title, const char* format, ...) {
  char text[CQuestionBox::kTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  if (MakeTool(m_pYesNoCancel))
    m_pYesNoCancel->Show(yes, yesData, no, noData, cancel, cancelData, title, text);
}

void CConsole::CreateWindows() {
  CWindowRegistry& windows = m_pGui->GetWindows();
  try {
    // The frame hangs from the GUI's root window, which is looked up by name in the registry.
    CEGUI::Window* root = windows.Find("root_wnd");
    auto* frame = static_cast<CEGUI::FrameWindow*>(
        windows.Create("TaharezLook/FrameWindow", kFrameName, root));
    frame->setPosition(Relative(0.2f, 0.2f));
    frame->setSize(RelativeSize(0.65f, 0.25f));
    frame->setMinSize(RelativeSize(0.6f, 0.25f));
    frame->setMaxSize(RelativeSize(0.6f, 0.25f));
    frame->setText("ZeKorb Console");
    // With no close button, the console is opened and closed only through Toggle.
    frame->setCloseButtonEnabled(false);

    auto* editbox =
        static_cast<CEGUI::Editbox*>(windows.Create("TaharezLook/Editbox", kEditboxName, frame));
    editbox->setPosition(Relative(0.025f, 0.8f));
    editbox->setSize(RelativeSize(0.95f, 0.15f));
    editbox->setMaxSize(RelativeSize(1.0f, 1.0f));
    editbox->setText("");
    // Caps input at kEditboxLength; history entries and completion later cut it further, to 255
    // and 63 bytes.
    editbox->setMaxTextLength(kEditboxLength);

    CEGUI::Window* text = windows.Create("TaharezLook/StaticText", kTextName, frame);
    text->setPosition(Relative(0.025f, 0.025f));
    text->setSize(RelativeSize(0.95f, 0.7f));
    text->setMaxSize(RelativeSize(1.0f, 1.0f));
    text->setText("");
    text->setProperty("FrameEnabled", "true");
    text->setProperty("BackgroundEnabled", "true");
    text->setProperty("HorzFormatting", "Justified");
    // Bottom alignment keeps the newest line, which ShowOutputText puts last, on the lowest row.
    text->setProperty("VertFormatting", "BottomAligned");
  } catch (const CEGUI::Exception& exception) {
    // The console goes on with the windows made so far.
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "CEGUI Exception - %s\n",
          exception.getMessage().c_str());
  }
}

CEGUI::Window* CConsole::FindWindow(const char* name) const {
  if (m_pGui == nullptr || !m_pGui->IsStarted()) return nullptr;
  CWindowRegistry& windows = m_pGui->GetWindows();
  // A name not in the registry gives null, which every caller checks. That happens when
  // CreateWindows stopped early or the window is already destroyed.
  return windows.Contains(name) ? windows.Find(name) : nullptr;
}

CEGUI::WindowManager* CConsole::GetWindowManager() {
  return m_pGui && m_pGui->IsStarted() ? CEGUI::WindowManager::getSingletonPtr() : nullptr;
}

CEGUI::System* CConsole::GetGUISystem() { return m_pGui ? m_pGui->GetSystem() : nullptr; }

int CConsole::RegisterFunction(ConsoleFunction* entry) {
  // Written as count + 1 > max, so the table takes at most kMaxFunctions entries; the next one is
  // refused and logged.
  if (m_dwFunctionCount + 1 > kMaxFunctions) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Not Enuff Console Functions' Entries To Add Next Function!!!\n");
    return 0;
  }
  // A null entry or declaration still gives a printable text for the log below.
  const char* declaration = entry && entry->szDeclaration ? entry->szDeclaration : "";
  CScriptStorage* storage = m_pContext ? m_pContext->pScriptStorage : nullptr;
  asIScriptEngine* engine = storage ? storage->GetScriptEngine() : nullptr;
  // The entry is stored only after AngelScript accepts the declaration (a negative result means
  // failure), so the table lists no name that was refused.
  if (entry == nullptr || entry->fpFunction == nullptr || entry->fpName == nullptr ||
      engine == nullptr ||
      engine->RegisterGlobalFunction(declaration, asFUNCTION(entry->fpFunction), asCALL_CDECL) <
          0) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Register Console Function: %s\n", declaration);
    return 0;
  }
  // The pointer itself is kept, so the entry must live as long as the console does; the commands'
  // table is static.
  m_pFunctions[m_dwFunctionCount++] = entry;
  return 1;
}

ConsoleLine* CConsole::NextOutputLine() {
  // Makes Render redraw the output on the next frame.
  m_bTextChanged = true;
  ConsoleLine* line = m_pRing[0];
  // Shifts the pointers one place toward the front and puts the oldest at the back: [L0, L1, ...,
  // L6] becomes [L1, ..., L6, L0], and L0, cleared below, is now the newest.
  std::memmove(&m_pRing[0], &m_pRing[1], (kLineCount - 1) * sizeof m_pRing[0]);
  m_pRing[kLineCount - 1] = line;
  std::memset(line->szText, 0, sizeof line->szText);
  // Clearing the refresh function ends a recycled live line, so its old refresh no longer writes
  // over the new text.
  line->fpRefresh = nullptr;
  line->pRefreshArgument = nullptr;
  line->dwInUse = 1;
  return line;
}

void CConsole::PrintLine(const char* text) { CopyName(NextOutputLine()->szText, text); }

uint32_t CConsole::Toggle() {
  // Only the main thread writes the flag; the input thread only reads it.
  m_dwOpen = m_dwOpen.load() == 0 ? 1 : 0;
  // Typed characters go to the GUI's active window: the edit box takes them as the console opens,
  // so a line can be typed at once.
  if (m_dwOpen == 1)
    if (CEGUI::Window* editbox = FindWindow(kEditboxName)) editbox->activate();
  return m_dwOpen;
}

std::string CConsole::GetEditboxText() const {
  CEGUI::Window* editbox = FindWindow(kEditboxName);
  return editbox ? std::string(editbox->getText().c_str()) : std::string();
}

void CConsole::SetEditboxText(const char* text, bool moveCaret) {
  auto* editbox = static_cast<CEGUI::Editbox*>(FindWindow(kEditboxName));
  if (editbox == nullptr) return;
  editbox->setText(GuiText(text));
  if (moveCaret) editbox->setCaretIndex(kCaretIndex);
}

void CConsole::HistoryUp() {
  // m_dwHistoryPosition is the index of the next entry to show, with 0 the newest. Example: after
  // running "a" then "b", Up shows "b" (position 1) and Up again shows "a" (position 2). A third
  // Up finds entry 2 empty and does nothing.
  if (m_dwHistoryPosition >= kHistoryCount || m_szHistory[m_dwHistoryPosition][0] == '\0') return;
  SetEditboxText(m_szHistory[m_dwHistoryPosition], true);
  ++m_dwHistoryPosition;
}

void CConsole::HistoryDown() {
  // At position 0 there is nothing newer, so Down clears the edit box instead.
  if (m_dwHistoryPosition == 0) {
    SetEditboxText("", false);
    return;
  }
  if (m_szHistory[m_dwHistoryPosition - 1][0] == '\0') return;
  // Shows the entry before the position. After the example above, Down shows "a" at position 1,
  // then "b" at position 0, and a further Down empties the box.
  --m_dwHistoryPosition;
  SetEditboxText(m_szHistory[m_dwHistoryPosition], true);
}

void CConsole::OnChar(uint32_t character) {
  // Other characters do nothing here.
  switch (character) {
    case 9: CompleteName(); break;
    case 13: ExecuteLine(); break;
    case 27: PrintLine("Close Console Before Pressing ESC To Quit!\n"); break;
    default: break;
  }
}

// One match fills the edit box; none or several are listed, followed by a blank line.
void CConsole::CompleteName() {
  const std::string typed = GetEditboxText();
  // Only the first 63 bytes of the line are compared, cut at a character boundary and lowered, so
  // matching ignores case.
  const std::string prefix = Lowered(typed.c_str(), CutLength(typed.c_str(), kCompletionLength));
  UINT matches = 0;
  const ConsoleFunction* last = nullptr;
  auto matching = [&prefix](const ConsoleFunction* entry) {
    const char* name = entry->fpName();
    // compare(0, n, prefix) fails for names shorter than the prefix; an empty prefix matches every
    // name, so TAB on an empty box lists all commands.
    return Lowered(name, std::strlen(name)).compare(0, prefix.size(), prefix) == 0;
  };
  // A first pass counts the matches, so the single-match case can fill the box without printing
  // anything.
  for (UINT i = 0; i < m_dwFunctionCount; ++i)
    if (matching(m_pFunctions[i])) {
      ++matches;
      last = m_pFunctions[i];
    }
  if (matches == 1) {
    // The name is written in its own case, so "qu" becomes "Quit".
    SetEditboxText(last->fpName(), true);
    return;
  }
  char text[ConsoleLine::kTextLength + 1];
  for (UINT i = 0; i < m_dwFunctionCount; ++i)
    if (matching(m_pFunctions[i])) {
      // snprintf cuts a long name to one output line.
      std::snprintf(text, sizeof text, "%s\n", m_pFunctions[i]->fpName());
      PrintLine(text);
    }
  // A line holding one space, not an empty one, ends the list.
  PrintLine(" ");
}

int CConsole::ExecuteLine() {
  // Any line that runs restarts the history walk at the newest entry.
  m_dwHistoryPosition = 0;
  const std::string line = GetEditboxText();
  if (m_dwLocked) {
    PrintLine("Can't execute your command as long as the console is locked!");
  } else {
    // An empty entry ends the walk up the history, so an empty line would hide every older one.
    if (!line.empty()) {
      // Shifts the entries one place older and drops the oldest; the new line then goes to entry
      // 0, cut to 255 bytes at a character boundary.
      for (UINT i = kHistoryCount - 1; i > 0; --i)
        std::memcpy(m_szHistory[i], m_szHistory[i - 1], sizeof m_szHistory[i]);
      CopyName(m_szHistory[0], line.c_str(), CutLength(line.c_str(), kHistoryLength));
    }
    if (CScriptStorage* storage = m_pContext ? m_pContext->pScriptStorage : nullptr) {
      // While this flag is set, RequestQuit only marks the quit, so the script host is not freed
      // under its own call.
      m_bExecutingLine = true;
      // The line runs as statements in the console module; its output goes to m_output.
      storage->ExecuteString(ScriptParent{}, kModule, line.c_str(), &m_output, 0);
      m_bExecutingLine = false;
    }
  }
  // The box is cleared even when the console is locked, so a refused line does not stay there.
  SetEditboxText("", false);
  if (m_bQuitRequested) {
    // The shutdown releases this console: nothing of it is touched after.
    m_bQuitRequested = false;
    m_pContext->Shutdown(0);
  }
  return 1;
}

void CConsole::RequestQuit() {
  // Outside a console line (a script of the game's calling the command) there is no line to
  // return from first.
  if (!m_bExecutingLine) {
    // With no line running, the shutdown happens at once.
    if (m_pContext) m_pContext->Shutdown(0);
    return;
  }
  m_bQuitRequested = true;
  // The abort makes ExecuteString return; ExecuteLine then sees m_bQuitRequested and shuts down.
  m_pContext->pScriptStorage->AbortExecuteString();
}

int CConsole::Render(float fps) {
  // A closed console does no work, not even pointer tracking; HasPointer is false for it anyway
  // through IsOpen.
  if (!IsOpen()) return 1;
  // The comparison is exact, so the title is formatted again only when the frame rate value
  // changes.
  if (fps != m_fLastFps) {
    m_bTextChanged = true;
    char title[1024];
    std::snprintf(title, sizeof title, "ZeKorb Console (ZeKorb Version: %s, Code: Orvel) - %7.02f fps",
                  kVersion, static_cast<double>(fps));
    m_fLastFps = fps;
    if (CEGUI::Window* frame = FindWindow(kFrameName)) frame->setText(title);
  }
  // Live lines refresh before the text is built, so a change shows in the same frame.
  RefreshLiveLines();
  if (m_bTextChanged) ShowOutputText();
  if (m_pSurfaceEditor) m_pSurfaceEditor->RenderDuePreview();
  if (CEGUI::System* system = GetGUISystem()) system->renderAllGUIContexts();
  // Tracked after the GUI has drawn, so the pointer test sees this frame's windows.
  TrackPointer();
  return 1;
}

void CConsole::TrackPointer() {
  bool onWindow = false;
  if (m_pGui && m_pGui->IsStarted()) {
    CEGUI::GUIContext& context = m_pGui->GetSystem()->getDefaultGUIContext();
    // Recomputed every frame, even when the pointer has not moved.
    context.updateWindowContainingMouse();
    // The root window covers the whole screen: the game shows where it is the pointer's window.
    const CEGUI::Window* under = context.getWindowContainingMouse();
    onWindow = under != nullptr && under != context.getRootWindow();
  }
  // Stored atomically for the input thread, which reads it through HasPointer.
  m_bPointerOnWindow.store(onWindow);
}

void CConsole::RefreshLiveLines() {
  for (ConsoleLine* line : m_pRing) {
    // Lines that are not in use or have no refresh function hold plain text and are left alone.
    if (!line->dwInUse || !line->fpRefresh) continue;
    char before[sizeof line->szText];
    std::memcpy(before, line->szText, sizeof before);
    // The refresh result is not checked; only a change in the bytes counts.
    line->fpRefresh(line->szText, line->pRefreshArgument);
    // A live line is shown as it changes, not only with the next line or frame rate: counts that
    // start again each second would otherwise be shown just as they start again, at nothing.
    if (std::memcmp(before, line->szText, sizeof before) != 0) m_bTextChanged = true;
  }
}

// The six older lines that have text, then always the newest; only a final line end is dropped.
void CConsole::ShowOutputText() {
  std::string text;
  // Lines are joined as they are, so a line without its own line end runs on into the next.
  // Example: "a\n", empty lines, then "b\n" give "a\nb\n", shown as "a\nb".
  for (UINT i = 0; i + 1 < kLineCount; ++i) text += m_pRing[i]->szText;
  text += m_pRing[kLineCount - 1]->szText;
  // The final line end is dropped, so the bottom-aligned text does not end with an empty row.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (CEGUI::Window* window = FindWindow(kTextName))
    window->setText(GuiText(text));
  // Cleared after drawing; NextOutputLine, a new frame rate or a changed live line sets it again.
  m_bTextChanged = false;
}
