/*
 * Releases a script's stream: a CSoundObject lets go of everything, others only stop.
 */
#include "startup/SoundStreamRelease.h"

#include "sound/SoundObject.h"

void CSoundStreamRelease::LetGo(TonarisStream* stream) {
  if (auto* sound = dynamic_cast<CSoundObject*>(stream))
    sound->LetGo();
  else
    stream->Stop();
}
