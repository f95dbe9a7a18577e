// Objects that go away or come again: each input is a program (LifeOps.h) that makes, links,
// merges, reloads, clones, keys and releases the objects of two scenes, releases scenes and
// makes new ones, moves sprites between them and has a script, and the game's script host, keep
// handles to all of it and to its parts, stepping the scenes and reading every link between
// operations. A link, list entry, sprite or handle left naming freed memory is read there and
// stops the run.
#include "FuzzHarness.h"
#include "FuzzObjects.h"
#include "LifeGameScript.h"
#include "LifeProgram.h"
#include "LifeScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> object = ObjectFileBytes(ResidentObject());
  FuzzHarness& harness = FuzzHarness::Instance();
  harness.WriteFile(LifeProgram::kObjectFile, object.data(), object.size());
  LifeScript::Instance();
  LifeGameScript::Instance();
  harness.Run([data, size] {
    LifeProgram program;
    program.Run(data, size);
  });
  return 0;
}
