// The console's tool windows over live scenes: each input is a program (ToolWindowsOps.h) that
// opens the scene, surface and texture editors on the scenes' objects and surfaces, types values
// (non-numbers among them), presses their buttons and switches surfaces, while objects and
// scenes go, objects are loaded into edited meshes, meshes merge and the device is reset. A
// window left naming what went, a value that is no number in a material, or a device that
// cannot be reset stops the run.
#include "FuzzHarness.h"
#include "FuzzObjects.h"
#include "ImageWriter.h"
#include "ToolWindowsDevice.h"
#include "ToolWindowsProgram.h"

// The renderer and the GUI come up before the first input, whose time limit they would spend.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ToolWindowsDevice::Instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> object = ObjectFileBytes(ResidentObject());
  static const std::string images[] = {EncodeTga(RgbaImage::Pattern(8, 8)),
                                       EncodeTga(RgbaImage::Pattern(4, 4))};
  FuzzHarness& harness = FuzzHarness::Instance();
  harness.WriteFile(ToolWindowsProgram::kObjectFile, object.data(), object.size());
  for (size_t i = 0; i < std::size(images); ++i)
    harness.WriteFile(ToolWindowsProgram::kImageFiles[i],
                      reinterpret_cast<const uint8_t*>(images[i].data()), images[i].size());
  ToolWindowsDevice::Instance();
  harness.Run([data, size] {
    ToolWindowsProgram program;
    program.Run(data, size);
  });
  return 0;
}
