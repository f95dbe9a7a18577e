#pragma once
// Whether the console has the keyboard and the mouse: while it is open, what is typed is meant
// for it and not for the game, and so are the mouse buttons pressed while the pointer is on the
// console or one of its tool windows. The console implements it; by default there is none, never
// open. The input thread asks it once a poll.
class CConsoleFocus {
 public:
  virtual bool IsOpen() const = 0;
  // The console is open and the pointer is on one of its windows or tool windows.
  virtual bool HasPointer() const = 0;

  static CConsoleFocus& Default();

 protected:
  ~CConsoleFocus() = default;
};
