// Objects that go away or come again: each input is a program (LifeOps.h) that makes, links,
// merges, reloads, clones, keys and releases the objects of two scenes, releases scenes and
// makes new ones, saves them and loads them back, moves sprites between them, makes particle
// emitters and has a script, and the game's script host, keep handles to all of it and to its
// parts and to sound streams, stepping the scenes and reading every link between operations. A
// link, list entry, sprite or handle left naming freed memory is read there and stops the run.
#include "FuzzHarness.h"
#include "FuzzObjects.h"
#include "LifeGameScript.h"
#include "LifeProgram.h"
#include "LifeScript.h"
#include "OggWriter.h"
#include "WaveWriter.h"

namespace {

// A rising buzz, long enough that a streamed sound is refilled more than once.
std::vector<int16_t> Buzz(size_t frames) {
  std::vector<int16_t> samples(frames);
  for (size_t i = 0; i < frames; ++i)
    samples[i] = static_cast<int16_t>(static_cast<int>(i * (1 + i / 4096) % 200) * 60 - 6000);
  return samples;
}

// Nothing rewrites them: written once for the process.
void WriteStreamFiles(FuzzHarness& harness) {
  const std::string files[] = {OggWriter(1, 22050).Samples(Buzz(44100)).Bytes(),
                               WaveWriter(1, 22050, 16).Samples(Buzz(22050)).Bytes()};
  for (size_t i = 0; i < std::size(files); ++i)
    harness.WriteFile(LifeScript::kStreamFiles[i],
                      reinterpret_cast<const uint8_t*>(files[i].data()), files[i].size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> object = ObjectFileBytes(ResidentObject());
  FuzzHarness& harness = FuzzHarness::Instance();
  harness.WriteFile(LifeProgram::kObjectFile, object.data(), object.size());
  static const bool streamFilesWritten = (WriteStreamFiles(harness), true);
  (void)streamFilesWritten;
  LifeScript::Instance();
  LifeGameScript::Instance();
  harness.Run([data, size] {
    LifeProgram program;
    program.Run(data, size);
  });
  return 0;
}
