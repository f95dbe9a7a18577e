#pragma once
// Cursor handles: the standard shapes (as SDL system cursors) and images read from cursor
// files. The standard handles are shared and stay valid for the whole run; a file's cursor lives
// until it is destroyed, and its handle may then be given to a later cursor.
#include <SDL2/SDL_mouse.h>

#include "CursorFile.h"
#include "winuser.h"

class Cursor {
 public:
  // The shared handle of a standard cursor (IDC_ARROW ... IDC_HELP); null for other numbers.
  static HCURSOR Standard(WORD id);
  static HCURSOR FromImage(CursorImage image);
  static bool IsCursor(HCURSOR handle);
  // Frees a file's cursor and its SDL cursor; a standard one stays. False when not a cursor.
  // Main thread only.
  static bool Destroy(HCURSOR handle);
  // The cursors alive, standard ones included.
  static uint32_t Live();
  // The SDL cursor of a handle, made on first use; null when the handle is not a cursor or the
  // video driver draws no cursors (offscreen). Main thread only.
  static SDL_Cursor* Sdl(HCURSOR handle);
};
