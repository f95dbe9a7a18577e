#pragma once
// Turns the 16-bit PCM a sound decodes (one or two channels, at the file's own rate) into the
// 16-bit stereo the waveOut output plays: mono is heard on both channels, and another rate is
// resampled by linear interpolation between neighbouring frames. Sound in the output's own
// format passes through untouched.
#include <cstdint>
#include <functional>

#include "windef.h"

class CPcmConverter {
 public:
  // Where the source bytes come from: fills a buffer of the given length and returns the bytes
  // written, 0 at the end of the data.
  using Source = std::function<UINT(BYTE*, int)>;

  // Starts over for a source of `channels` (1 or 2) at `rate`, played at `outputRate`.
  void Reset(WORD channels, DWORD rate, DWORD outputRate);
  WORD GetChannels() const { return m_wChannels; }
  DWORD GetRate() const { return m_dwRate; }

  // Fills `out` with whole output frames, at most `length` bytes, pulling from `source` as it
  // needs; the bytes written, fewer than asked only where the source has no more for now.
  UINT Read(BYTE* out, UINT length, const Source& source);

 private:
  static constexpr UINT kSourceBytes = 8192;

  bool PassesThrough() const { return m_wChannels == 2 && m_dwRate == m_dwOutputRate; }
  // Pulls until `frames` whole frames are held; false when the source ends first.
  bool Hold(UINT frames, const Source& source);
  int16_t Sample(UINT frame, UINT channel) const;

  WORD m_wChannels = 2;
  DWORD m_dwRate = 44100;
  DWORD m_dwOutputRate = 44100;
  // Source bytes pulled: those before the start are passed, and the frame at the start is the
  // one the next output frame begins from.
  BYTE m_aSource[kSourceBytes] = {};
  UINT m_dwStart = 0;
  UINT m_dwHeld = 0;
  // Where the next output frame lies between source frames 0 and 1, in steps of 1/outputRate.
  DWORD m_dwPhase = 0;
};
