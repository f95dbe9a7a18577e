/*
 * Declares the Win32 user-interface calls and constants: message boxes, window classes and
 * windows, the message queue, cursors, icons and keys. A program registers a WNDCLASSA, whose
 * lpszClassName is the name it later gives CreateWindowExA, and whose lpfnWndProc receives the
 * window's messages. It then loops on PeekMessageA, TranslateMessage and DispatchMessageA, passing
 * anything its procedure does not handle to DefWindowProcA. The queue is shared by every window of
 * the process, so the same thread that created the windows must pump it.
 */
#pragma once
// User interface: message boxes, windows, messages, cursors, keys.
#include "windef.h"

// MessageBoxA: a real box when there is a display; otherwise, and in tests, the title and text go
// to standard error and the default button is returned at once (zktest/ZkTestKernel.h captures).
#define MB_OK 0x00000000L
// Button sets use the low four bits and icons the next four, so the two are ORed together:
// MB_YESNO | MB_ICONQUESTION is 0x24. Add MB_DEFBUTTON2 and a run without a display answers IDNO
// (7) at once.
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L

// MessageBoxA returns one of these, naming the button that was chosen.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

ZKAPI int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
#define MessageBox MessageBoxA

ZKAPI BOOL IsCharAlphaA(CHAR ch);

// ---------------------------------------------------------------------------------------------
// Windows, window classes and messages. Every window is an SDL window that can carry an OpenGL
// context (zkplatform/ZkWindow.h). Handles are small numbers, so that a handle stored in a 32-bit
// word (SetClassLongA) comes back intact.

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// MAKELONG(l, h) puts l in the low 16 bits and h in the high 16: MAKELPARAM(10, 20) is 0x0014000A.
// Going through DWORD zero-extends the result where WPARAM and LPARAM are 64 bits wide.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

// Messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_SETCURSOR 0x0020
// The FIRST/LAST pairs bound the filter range of PeekMessageA, both ends inclusive. WM_KEYFIRST
// and WM_KEYLAST take every message from 0x100 to 0x109.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0109
#define WM_SYSCOMMAND 0x0112
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
// Private messages use WM_USER and the values above it, so they cannot collide with the system
// ones listed here.
#define WM_USER 0x0400

// WM_ACTIVATE
#define WA_INACTIVE 0
// The low word of WM_ACTIVATE's wParam holds one of these values.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_SYSCOMMAND; compare after masking wParam with 0xFFF0.
#define SC_SIZE 0xF000
// The low four bits of wParam are used by the system. A wParam of 0xF012 masked with 0xFFF0 gives
// 0xF010, which is SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_SCREENSAVE 0xF140
#define SC_MONITORPOWER 0xF170

// WM_SETCURSOR hit test (low word of lParam)
#define HTCLIENT 1

// Mouse message wParam flags
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
// GET_WHEEL_DELTA_WPARAM reads the high word as a signed short, so a wParam of 0xFF880000 gives
// -120: one notch toward the user. Dividing by WHEEL_DELTA gives the number of notches.
#define WHEEL_DELTA 120
#define GET_WHEEL_DELTA_WPARAM(wParam) ((short)HIWORD(wParam))

// PeekMessageA
#define PM_NOREMOVE 0x0000
// With PM_NOREMOVE the message is copied out but stays queued, and the next PeekMessageA sees it
// again.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040

// Window styles. WS_CAPTION gives a decorated window, WS_POPUP alone a borderless one.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// WS_CAPTION is WS_BORDER | WS_DLGFRAME, so test it as (style & WS_CAPTION) == WS_CAPTION, since
// WS_BORDER alone sets one of its bits. This combination comes to 0x00CF0000.
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_APPWINDOW 0x00040000L
// The value is INT_MIN (-2147483648), which no real coordinate or size takes.
#define CW_USEDEFAULT ((int)0x80000000)

// ShowWindow and WINDOWPLACEMENT.showCmd
#define SW_HIDE 0
// SW_NORMAL equals SW_SHOWNORMAL and SW_MAXIMIZE equals SW_SHOWMAXIMIZED. A showCmd read back
// cannot tell the two names of either pair apart.
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// SetWindowPos
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
// The negative values are cast through LONG_PTR so that they fill the whole width of a pointer.
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
// The flags combine by OR: SWP_NOSIZE | SWP_NOZORDER (0x5) moves the window without resizing it or
// changing its stacking order.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// SetClassLongA
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_STYLE (-26)

// Virtual keys ('0'-'9' and 'A'-'Z' are their ASCII codes).
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The numpad codes are consecutive, as are the function-key codes: VK_NUMPAD0 + 7 is VK_NUMPAD7,
// and VK_F1 + 4 is 0x74, VK_F5.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// These tell the left key from the right one, while VK_SHIFT, VK_CONTROL and VK_MENU stand for
// either side.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF
#define VK_OEM_102 0xE2

// Standard cursors and icons (any module handle; the platform's modules carry no resources of
// their own).
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZE MAKEINTRESOURCEA(32640)
#define IDC_ICON MAKEINTRESOURCEA(32641)
#define IDC_SIZENWSE MAKEINTRESOURCEA(32642)
#define IDC_SIZENESW MAKEINTRESOURCEA(32643)
#define IDC_SIZEWE MAKEINTRESOURCEA(32644)
#define IDC_SIZENS MAKEINTRESOURCEA(32645)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)
#define IDC_HELP MAKEINTRESOURCEA(32651)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_WINLOGO MAKEINTRESOURCEA(32517)

// The time field and pt record when the message was queued and where the cursor was at that
// moment.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *PMSG, *LPMSG;

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA, *PWNDCLASSA, *LPWNDCLASSA;
typedef WNDCLASSA WNDCLASS;

// The position and size fields appear in the reverse of CreateWindowExA's argument order (cy, cx,
// y, x). lpCreateParams carries that call's lpParam.
typedef struct tagCREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA, *LPCREATESTRUCTA;

// The layout must match the Windows one, which the assertion checks: three UINTs (12 bytes), two
// POINTs (16) and a RECT (16) make 44.
typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT, *PWINDOWPLACEMENT, *LPWINDOWPLACEMENT;
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// Window classes and windows
ZKAPI ATOM RegisterClassA(const WNDCLASSA* lpWndClass);
ZKAPI DWORD SetClassLongA(HWND hWnd, int nIndex, LONG dwNewLong);
ZKAPI DWORD GetClassLongA(HWND hWnd, int nIndex);
ZKAPI HWND CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                           int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                           HINSTANCE hInstance, LPVOID lpParam);
// This form is CreateWindowExA with no extended style.
#define CreateWindowA(cls, name, style, x, y, w, h, parent, menu, inst, param) \
  CreateWindowExA(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
ZKAPI BOOL DestroyWindow(HWND hWnd);
ZKAPI BOOL IsWindow(HWND hWnd);
ZKAPI BOOL ShowWindow(HWND hWnd, int nCmdShow);
ZKAPI BOOL UpdateWindow(HWND hWnd);
ZKAPI BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
ZKAPI BOOL SetWindowTextA(HWND hWnd, LPCSTR lpString);
ZKAPI BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
ZKAPI BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
ZKAPI BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
ZKAPI BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
ZKAPI BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
ZKAPI HWND SetActiveWindow(HWND hWnd);
ZKAPI HWND GetActiveWindow();
ZKAPI BOOL SetForegroundWindow(HWND hWnd);
ZKAPI HWND GetForegroundWindow();
ZKAPI LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// SendMessageA runs the window procedure at once and returns its result. PostMessageA only queues
// the message for the pump.
ZKAPI LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// The message queue. There is one per process, pumped by the thread that made the windows:
// PeekMessageA turns the pending SDL events into messages before it looks.
ZKAPI BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                        UINT wRemoveMsg);
ZKAPI BOOL TranslateMessage(const MSG* lpMsg);
ZKAPI LRESULT DispatchMessageA(const MSG* lpMsg);
ZKAPI BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// This queues WM_QUIT. The pump should stop once PeekMessageA hands it out, rather than dispatch
// it.
ZKAPI void PostQuitMessage(int nExitCode);

// No plain-name macros for PostMessage and SendMessage: the game has methods of those names.
#define RegisterClass RegisterClassA
#define SetClassLong SetClassLongA
#define GetClassLong GetClassLongA
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
#define SetWindowText SetWindowTextA
#define DefWindowProc DefWindowProcA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA

// Cursors, icons and keys
ZKAPI HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
// A cursor loaded from a file is the kind that DestroyCursor frees; the standard cursors are
// shared.
ZKAPI HCURSOR LoadCursorFromFileA(LPCSTR lpFileName);
// Frees a cursor loaded from a file; a standard cursor is shared and stays. FALSE, with
// ERROR_INVALID_CURSOR_HANDLE, for a handle that is not a cursor.
ZKAPI BOOL DestroyCursor(HCURSOR hCursor);
ZKAPI HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
ZKAPI HCURSOR SetCursor(HCURSOR hCursor);
ZKAPI int ShowCursor(BOOL bShow);
ZKAPI BOOL SetCursorPos(int X, int Y);
ZKAPI BOOL GetCursorPos(LPPOINT lpPoint);
ZKAPI BOOL ClipCursor(const RECT* lpRect);
ZKAPI BOOL GetClipCursor(LPRECT lpRect);
// The high bit of the result (a negative SHORT) means the key is down when the call is made.
ZKAPI SHORT GetAsyncKeyState(int vKey);

#define LoadCursor LoadCursorA
#define LoadCursorFromFile LoadCursorFromFileA
#define LoadIcon LoadIconA
