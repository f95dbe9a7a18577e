#pragma once
// One ISoundVoiceSource played through an OpenAL source: each pump queues the samples that came
// due and follows the source's gain and 3D settings. The voice holds a source only while it has
// sound to play. Every call needs the output's context current.
#include <AL/al.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "SoundVoice.h"

class COpenALVoice {
 public:
  explicit COpenALVoice(ISoundVoiceSource* source);
  ~COpenALVoice();
  COpenALVoice(const COpenALVoice&) = delete;
  COpenALVoice& operator=(const COpenALVoice&) = delete;

  ISoundVoiceSource* Source() const { return m_source; }
  // The sources and buffers every voice of every output holds now.
  static uint32_t LiveSources() { return s_liveSources; }
  static uint32_t LiveBuffers() { return s_liveBuffers; }
  void Pump(uint64_t now, uint64_t leadMicros);

 private:
  // Takes a source if the voice has none; false when OpenAL has none left to give.
  bool TakeSource();
  void GiveBackSource();
  void DeleteBuffers(const std::vector<ALuint>& buffers);
  void Flush();
  void ReclaimPlayed();
  // Frames queued and not yet played.
  uint64_t PendingFrames();
  void Queue(uint64_t leadMicros);
  void ApplySettings();

  static inline std::atomic<uint32_t> s_liveSources{0};
  static inline std::atomic<uint32_t> s_liveBuffers{0};

  ISoundVoiceSource* m_source;
  ALuint m_name = 0;  // the source; 0 while the voice holds none
  bool m_fed = false;
  uint32_t m_generation = 0;
  SoundVoiceFeed m_feed;
  std::deque<uint64_t> m_bufferFrames;  // of each queued buffer, oldest first
};
