/*
 * Provides the default console focus, which is never open and never has the pointer, so all input
 * stays with the game.
 */
#include "input/ConsoleFocus.h"

namespace {

class CNoConsoleFocus final : public CConsoleFocus {
 public:
  bool IsOpen() const override { return false; }
  bool HasPointer() const override { return false; }
};

}  // namespace

CConsoleFocus& CConsoleFocus::Default() {
  // Built on the first call and shared by every later caller.
  static CNoConsoleFocus none;
  return none;
}
