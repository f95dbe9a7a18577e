/*
 * Converts decoded 16-bit PCM into 16-bit stereo at the output rate. Read pulls source bytes into
 * a fixed buffer through Hold, reads samples by byte offset with Sample, and moves a phase counted
 * in 1/outputRate steps. m_dwStart marks the frame the next output frame begins from, and m_dwHeld
 * marks the end of the bytes pulled so far. Reset empties the buffer and clears the phase, so it
 * must run whenever the source's format changes.
 */
#include "sound/PcmConverter.h"

#include <algorithm>
#include <cstring>

void CPcmConverter::Reset(WORD channels, DWORD rate, DWORD outputRate) {
  m_wChannels = channels;
  m_dwRate = rate;
  m_dwOutputRate = outputRate;
  m_dwStart = 0;
  m_dwHeld = 0;
  m_dwPhase = 0;
}

int16_t CPcmConverter::Sample(UINT frame, UINT channel) const {
  int16_t sample = 0;
  // memcpy reads the sample without needing the byte buffer to be aligned for int16_t.
  std::memcpy(&sample, m_aSource + m_dwStart + (frame * m_wChannels + channel) * sizeof sample,
              sizeof sample);
  return sample;
}

bool CPcmConverter::Hold(UINT frames, const Source& source) {
  const UINT block = m_wChannels * sizeof(int16_t);
  while ((m_dwHeld - m_dwStart) / block < frames) {
    if (m_dwStart > 0) {
      // Held bytes not yet passed slide to the front, so the source can fill the whole free tail.
      std::memmove(m_aSource, m_aSource + m_dwStart, m_dwHeld - m_dwStart);
      m_dwHeld -= m_dwStart;
      m_dwStart = 0;
    }
    const UINT count = source(m_aSource + m_dwHeld, static_cast<int>(kSourceBytes - m_dwHeld));
    if (count == 0) return false;
    m_dwHeld += std::min(count, kSourceBytes - m_dwHeld);
  }
  return true;
}

UINT CPcmConverter::Read(BYTE* out, UINT length, const Source& source) {
  if (PassesThrough()) return source(out, static_cast<int>(length));
  const UINT block = m_wChannels * sizeof(int16_t);
  UINT written = 0;
  // Each output frame is two 16-bit samples, so the loop stops once fewer than 4 bytes remain.
  while (written + 2 * sizeof(int16_t) <= length) {
    // The frame after the first is needed only between two frames.
    if (!Hold(m_dwPhase ? 2 : 1, source)) break;
    for (UINT channel = 0; channel < 2; ++channel) {
      const UINT from = m_wChannels == 1 ? 0 : channel;
      int sample = Sample(0, from);
      if (m_dwPhase)
        sample += static_cast<int>((int64_t{Sample(1, from)} - sample) * m_dwPhase /
                                   static_cast<int64_t>(m_dwOutputRate));
      const int16_t value = static_cast<int16_t>(sample);
      std::memcpy(out + written, &value, sizeof value);
      written += sizeof value;
    }
    // Step on by the source's rate; whole frames passed leave the buffer.
    m_dwPhase += m_dwRate;
    // Example: converting 48000 to 44100 from phase 0, the phase becomes 48000, 1 frame passes,
    // and the phase left is 3900.
    const UINT passed = m_dwPhase / m_dwOutputRate;
    m_dwPhase %= m_dwOutputRate;
    if (passed > 0) {
      // Frames passed but not yet pulled are pulled first, so the step lands where it should.
      if (!Hold(passed, source)) {
        // When the source ends partway through a step, the held data and the phase are dropped, so
        // the next Read starts fresh.
        m_dwStart = m_dwHeld = 0;
        m_dwPhase = 0;
        break;
      }
      m_dwStart += passed * block;
    }
  }
  return written;
}
