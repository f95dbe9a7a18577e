#pragma once
// What a script's Release does to a sound stream. The stream's object outlives the release (a
// null's options may still point at it, and the script's handle must not find a later stream at
// its address), but nothing it holds may: its file, decoder and buffers go at once. How a sound
// lets go of them belongs to the sound layer, which start-up sets as the provider. The default
// knows no sound of its own and only stops the stream.
class TonarisStream;

class CScriptStreamRelease {
 public:
  static CScriptStreamRelease& Default();

  // Stops the stream and frees all it holds; its object stays, answering every call as a sound
  // that is not loaded, until its Release frees it.
  virtual void LetGo(TonarisStream* stream) = 0;

 protected:
  ~CScriptStreamRelease() = default;
};
