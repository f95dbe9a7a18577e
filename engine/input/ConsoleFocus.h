#pragma once
// Whether the console has the keyboard: while it is open, what is typed is meant for it and not
// for the game. The console implements it; by default there is none, never open. The input
// thread asks it once a poll.
class CConsoleFocus {
 public:
  virtual bool IsOpen() const = 0;

  static CConsoleFocus& Default();

 protected:
  ~CConsoleFocus() = default;
};
