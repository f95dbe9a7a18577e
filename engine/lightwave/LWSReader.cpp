/*
 * Opens a scene file through the engine's virtual file system, checks its two header lines and
 * passes every later line to a prefix dispatcher. The dispatcher either fills the scene record or
 * hands a whole block to an object or item reader that shares the same line reader and envelope
 * reader. The envelope frame rate is set to the default before any line is read, and a
 * FramesPerSecond line replaces it for the blocks after it. At the end the import target builds
 * the scene from the record.
 */
#include "lightwave/LWSReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ZKDXInterface.h"
#include "core/UnitToByte.h"
#include "core/CopyName.h"
#include "core/EngineContext.h"
#include "core/FatalError.h"
#include "lightwave/LWOReaderState.h"
#include "lightwave/LWSEnvelopeReader.h"
#include "lightwave/LWSFields.h"
#include "lightwave/LWSImport.h"
#include "lightwave/LWSItemReader.h"
#include "lightwave/LWSLineReader.h"
#include "lightwave/LWSObjectReader.h"
#include "scene/LWSCameraBuffer.h"
#include "scene/LWSLightBuffer.h"
#include "scene/LWSNullBuffer.h"
#include "scene/LWSSceneBuffer.h"
#include "scene/Scene.h"

namespace {

// Three colour components of 0 to 1 as 0x00RRGGBB; each is truncated toward zero after scaling
// and held to a byte, so a value out of range or not a number cannot wrap into its neighbour.
UINT PackColor(LWSFields& fields) {
  UINT packed = 0;
  // Each pass shifts the earlier components up one byte, so the first component read ends in bits
  // 16 to 23 and the third in bits 0 to 7.
  for (int i = 0; i < 3; ++i) packed = (packed << 8) | UnitToByte(fields.Float());
  return packed;
}

}  // namespace

UINT LWSReader::Load(char* name, char* directory) {
  LWSSceneBuffer& scene = m_import.scene;
  scene.Reset();
  float& framesPerSecond = m_import.objectReader.framesPerSecond;
  // This is set before the file is read, so envelopes in blocks that come before any
  // FramesPerSecond line, or in a file without one, are keyed at the default rate.
  framesPerSecond = LWOReaderState::kDefaultFramesPerSecond;
  LowerCase(name);
  LowerCase(directory);
  CopyName(scene.name, name);
  CopyName(scene.directory, directory);

  char path[512] = {};
  // snprintf cuts a joined path longer than 511 characters, and the open is then tried with the
  // shortened path.
  std::snprintf(path, sizeof path, "%s%s", directory, name);
  CVirtualFileSystemInterface* files = GetEngineContext()->pVirtualFileSystem;
  // A missing file system counts as a failed open, so both cases end in the same fatal error
  // naming the path.
  VFSFile* opened = files != nullptr ? files->OpenNormalFile(path, "rt") : nullptr;
  if (opened == nullptr) FatalErrorWithTitle(kLwsTitle, "Can't Open File: %s\n", path);
  LWSLineReader file(opened, path, m_import.log);
  LWSEnvelopeReader envelopes(file, framesPerSecond);

  ReadHeader(file);
  while (file.HasMore()) {
    file.ReadLine();
    ReadSceneKey(file, envelopes);
  }
  m_import.target.UpdateScene(scene);
  return 1;
}

void LWSReader::ReadHeader(LWSLineReader& file) {
  const char* name = m_import.scene.name;
  if (!file.HasMore()) file.Stop(kLwsTitle, "Wrong File - %s\n", name);
  file.ReadLine();
  // The first line must begin with LWSC and the second must begin with the character 3; otherwise,
  // or if the file ends early, the read stops fatally.
  if (!file.Begins("LWSC")) file.Stop(kLwsTitle, "Wrong File - %s\n", name);
  if (!file.HasMore()) file.Stop(kLwsTitle, "Wrong File Version - %s\n", name);
  file.ReadLine();
  if (file.Line()[0] != '3') file.Stop(kLwsTitle, "Wrong File Version - %s\n", name);
  // The line after the version line is read here, and the loop reads the next one before
  // dispatching, so this third line is never matched as a key.
  if (file.HasMore()) file.ReadLine();
}

void LWSReader::ReadSceneKey(LWSLineReader& file, LWSEnvelopeReader& envelopes) {
  LWSSceneBuffer& scene = m_import.scene;
  // Each Int or Float call on these fields takes the next value after the key word.
  LWSFields fields(file.Line());
  if (file.Begins("PreviewFirstFrame")) {
    scene.previewFirstFrame = fields.Int();
  } else if (file.Begins("PreviewLastFrame")) {
    scene.previewLastFrame = fields.Int();
  } else if (file.Begins("PreviewFrameStep")) {
    scene.previewFrameStep = fields.Int();
  } else if (file.Begins("FramesPerSecond")) {
    scene.framesPerSecond = fields.Float();
    // The object reader's rate is the same float that Load handed to the envelope reader, so
    // object blocks read after this line see the file's rate.
    m_import.objectReader.framesPerSecond = scene.framesPerSecond;
  } else if (file.Begins("AmbientColor")) {
    for (float& component : scene.ambientColor) component = fields.Float();
  } else if (file.Begins("AmbientIntensity")) {
    envelopes.ReadValue(scene.ambientIntensity, fields.Next());
  } else if (file.Begins("LoadObjectLayer")) {
    // A block reader consumes its whole block and leaves its closing line current, and the loop
    // reads on from there.
    LWSObjectReader(m_import, file, envelopes).LoadObjectLayer();
  } else if (file.Begins("AddLight")) {
    // Each item record is reset before its block so that no value carries over from the previous
    // light, camera or null.
    m_import.light.Reset();
    LWSItemReader(m_import, file, envelopes).LoadLight();
  } else if (file.Begins("AddCamera")) {
    m_import.camera.Reset();
    LWSItemReader(m_import, file, envelopes).LoadCamera();
  } else if (file.Begins("AddNullObject")) {
    m_import.null.Reset();
    LWSItemReader(m_import, file, envelopes).LoadNull();
  } else if (file.Begins("FogType")) {
    // LightWave fog type 1 becomes scene fog type 3; every other value, including 0, becomes 0.
    scene.fogType = fields.Int() == 1 ? 3 : 0;
  } else if (file.Begins("FogMinDistance")) {
    scene.fogMinDistance = fields.Float();
  } else if (file.Begins("FogMaxDistance")) {
    scene.fogMaxDistance = fields.Float();
  } else if (file.Begins("FogColor")) {
    scene.fogColor = PackColor(fields);
  } else if (file.Begins("BackdropColor")) {
    scene.backdropColor = PackColor(fields);
  }
  // GridSize and every other line change nothing.
}
