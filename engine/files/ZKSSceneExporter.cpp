/*
 * Saves and loads scene files made of tagged chunks. Saving counts the objects that will be
 * written, then writes a "ZKS5" file container. It holds the count chunks, the world run (through
 * the mesh, null, camera and light exporters), the frame range, ambient, background, grid, octree,
 * fog and shader chunks. It then commits the scene file together with the object files held during
 * the save. Loading accepts "ZKS6" or "ZKS5", creates the scene and dispatches the body through a
 * table of tag rules in ReadBody; the first object tag starts ReadWorld, and the stated counts are
 * checked once the run ends. m_dwLoadFlag is set by each load and passed down to every object
 * reader.
 */
#include "files/ZKSSceneExporter.h"

#include <cstring>
#include <vector>

#include "chunks/ChunkWriter.h"
#include "files/ZKReader.h"
#include "files/ZKSCameraExporter.h"
#include "files/ZKSEnvelopeValue.h"
#include "files/ZKSFieldReader.h"
#include "files/ZKSLightExporter.h"
#include "files/ZKSLink.h"
#include "files/ZKSMeshExporter.h"
#include "files/ZKSNullExporter.h"
#include "files/ZKOMeshExporter.h"
#include "files/ZKShaderChunk.h"
#include "core/EngineContext.h"
#include "core/FatalError.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Null.h"
#include "scene/Scene.h"
#include "zkplatform/ZkReplacingFile.h"

namespace {

// Room for the longest path the loader opens plus the terminating null, so SaveScene never builds
// a name it could not load.
constexpr size_t kFileNameLength = CZKExporter::kLongestOpenedPath + 1;
// The directory and the name must each fit in a scene text field together with its null; LoadScene
// refuses lengths equal to or above this.
constexpr UINT kTextField = CScene::kNameLength;
// Only this fog type gets a "FOGG" chunk on save; for any other type no fog chunk is written.
constexpr UINT kFogWithChunk = 3;

// Consumes the next tag when it starts another object of the run.
bool NextIsObject(CChunkReader& in, ChunkTag& tag) {
  // Only these four tags continue a world run; any other tag ends it and is left for the rule
  // table in ReadBody.
  for (const char* name : {"CAME", "LITE", "MESH", "NULL"})
    if (in.NextTagIs(name)) {
      // Exactly four bytes are copied, with no terminator, as tags are compared by their four
      // bytes.
      std::memcpy(tag.bytes, name, 4);
      return true;
    }
  return false;
}

// Closes the scene file on every way out of a load.
class FileCloser {
 public:
  // The file must not be null; LoadScene builds the closer only after its null check.
  explicit FileCloser(VFSFile* file) : m_pFile(file) {}
  ~FileCloser() { m_pFile->Close(); }
  // Copies are deleted so the destructor closes the file exactly once.
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  VFSFile* m_pFile;
};

}  // namespace

// --- saving ---

CZKSSceneExporter::Counts CZKSSceneExporter::CountWritten(CScene* scene) {
  Counts counts;
  for (CWorldObject* object = scene->GetFirstWorldObject(); object != nullptr;
       object = object->GetNext()) {
    // Objects that are not written are skipped here just as WriteWorld skips them, so the stated
    // counts match the run in the file.
    if (!CZKSLink::IsWritten(object)) continue;
    // Other world object types have no case and are not counted.
    switch (object->GetWorldObjectType()) {
      case WORLD_OBJECT_MESH:
        ++counts.dwMeshes;
        break;
      case WORLD_OBJECT_LIGHT:
        ++counts.dwLights;
        break;
      case WORLD_OBJECT_CAMERA:
        ++counts.dwCameras;
        break;
      case WORLD_OBJECT_NULL:
        ++counts.dwNulls;
        break;
    }
  }
  return counts;
}

bool CZKSSceneExporter::SaveScene(CScene* scene) {
  if (scene == nullptr) return false;
  char fileName[kFileNameLength];
  // For example, directory "data/" and name "town" give "data/town.zks".
  const int length = std::snprintf(fileName, sizeof fileName, "%s%s.zks", scene->GetDirectory(),
                                   scene->GetName());
  // snprintf returns the length it wanted; a length equal to or above the buffer means the name
  // was cut, so the save is refused. A negative value is an output error.
  if (length < 0 || static_cast<size_t>(length) >= sizeof fileName) {
    LogError(__LINE__, "- Scene File Name Too Long: %s%s.zks\n", scene->GetDirectory(),
             scene->GetName());
    return false;
  }
  // A saveable value of zero marks a scene built of other scenes; it is refused before any file is
  // opened.
  if (scene->GetSaveable() == 0) {
    LogError(__LINE__, "- Scene: %s Can't Be Saved B'coz It's Built Of Many Another Scenes\n",
             fileName);
    return false;
  }
  // The scene file and its object files replace the earlier ones only when all are written.
  ZkReplacingFile file(fileName, "wb");
  FILE* stream = file.Stream();
  if (stream == nullptr) {
    LogError(__LINE__, "- Can't Open Scene File For Saving: %s\n", fileName);
    return false;
  }
  // While held, the object files the exporters write during this save are collected here, so they
  // are committed only together with the scene file.
  CZKOMeshExporter::HeldFiles objectFiles;
  m_pReader->GetObjectExporter()->HoldObjectFiles(&objectFiles);

  // One running byte total is shared by every chunk writer and exporter below, so container sizes
  // cover all of their output.
  UINT total = 0;
  CChunkWriter out(stream, total);
  CChunkWriter::ContainerMark mark;
  const Counts counts = CountWritten(scene);
  // failure keeps the message of the first step that failed; from then on write skips every later
  // step, so nothing is written after a broken chunk.
  const char* failure = out.BeginFile("ZKS5", mark) ? nullptr : "- Can't Save Header To: %s\n";
  auto write = [&](const char* message, auto&& chunk) {
    if (failure == nullptr && !chunk()) failure = message;
  };
  write("- Can't Save Number Of Mesh To: %s\n", [&] { return out.U32Chunk("MSHN", counts.dwMeshes); });
  write("- Can't Save Number Of Lights To: %s\n",
        [&] { return out.U32Chunk("LITN", counts.dwLights); });
  write("- Can't Save Number Of Cameras To: %s\n",
        [&] { return out.U32Chunk("CAMN", counts.dwCameras); });
  write("- Can't Save Number Of Nulls To: %s\n",
        [&] { return out.U32Chunk("NULN", counts.dwNulls); });
  // The world run goes between "NULN" and "FFRM"; the "FFRM" chunk after it is what ReadWorld's
  // final check expects to find.
  write("- Can't Save World To: %s\n", [&] { return WriteWorld(scene, stream, total); });
  write("- Can't Save First Frame To: %s\n",
        [&] { return out.U32Chunk("FFRM", scene->GetFirstFrame()); });
  write("- Can't Save Last Frame To: %s\n",
        [&] { return out.U32Chunk("LFRM", scene->GetLastFrame()); });
  write("- Can't Save FramesPerSecond To: %s\n",
        [&] { return out.F32Chunk("FPSD", scene->GetFramesPerSecond()); });
  write("- Can't Save Ambient Color To: %s\n", [&] {
    const ColorByte* color = scene->GetColor();
    // Stored red, green, blue, reserved; the "ACLR" rule in ReadBody restores the bytes in the
    // same order.
    const BYTE bytes[4] = {color->cRed, color->cGreen, color->cBlue, color->cReserved};
    return out.FixedChunk("ACLR", 4, [&] { return out.Bytes(bytes, sizeof bytes); });
  });
  write("- Can't Save Ambient Intensity To: %s\n", [&] {
    return CZKSEnvelopeValue::Write(m_pReader, "AINT", scene->GetAmbLightIntensityEnvelope(),
                                    stream, total);
  });
  write("- Can't Save Background Color To: %s\n",
        [&] { return out.U32Chunk("BKGR", scene->GetBackgroundColor()); });
  write("- Can't Save Grid Size To: %s\n",
        [&] { return out.U32Chunk("GRID", scene->GetGridSize()); });
  write("- Can't Save Octree Number To: %s\n",
        [&] { return out.U32Chunk("OCTR", scene->GetNumberOfOctreeCells()); });
  write("- Can't Save Fog To: %s\n", [&] {
    // Returning true lets the save go on without a fog chunk; a load then keeps the scene's own
    // fog settings.
    if (scene->GetFogType() != kFogWithChunk) return true;
    // Sixteen bytes: the type and color as two 32-bit words, then the two distances as floats, in
    // the order the "FOGG" rule reads them.
    return out.FixedChunk("FOGG", 16, [&] {
      return out.U32(scene->GetFogType()) && out.U32(scene->GetFogColor()) &&
             out.F32(scene->GetMinimumFogDistance()) && out.F32(scene->GetMaximumFogDistance());
    });
  });
  write("- Can't Save Shader To: %s\n", [&] { return WriteShader(scene, stream, total); });
  write("- Can't Save Scene File: %s\n", [&] { return out.EndFile(mark); });
  // The hold is cleared whether or not the chunks were written, before anything is committed.
  m_pReader->GetObjectExporter()->HoldObjectFiles(nullptr);
  // The stream position and the running total plus eight are logged side by side only when every
  // chunk was written.
  if (failure == nullptr)
    LogInfo(__LINE__, "%s Sizes: %i, %i\n", fileName, static_cast<int>(std::ftell(stream)),
            static_cast<int>(total + 8));
  // Skipped after any earlier failure. Otherwise the scene file is finished first, then each held
  // object file is committed, and the scene file is committed last; the first failure stops the
  // rest.
  write("- Can't Save Scene File: %s\n", [&] {
    if (!file.Finish()) return false;
    for (auto& objectFile : objectFiles)
      if (!objectFile.file->Commit()) return false;
    return file.Commit();
  });
  // A single error is logged, using the first failing step's message with the file name.
  if (failure != nullptr) {
    LogError(__LINE__, failure, fileName);
    return false;
  }
  return true;
}

// Writes the objects in list order, choosing the exporter by each object's dynamic type; an object
// of no known type is logged and writes nothing, without failing the save.
bool CZKSSceneExporter::WriteWorld(CScene* scene, FILE* stream, UINT& total) {
  for (CWorldObject* object = scene->GetFirstWorldObject(); object != nullptr;
       object = object->GetNext()) {
    if (!CZKSLink::IsWritten(object)) continue;  // meshes with dynamic buffers
    bool written = true;
    if (auto* mesh = dynamic_cast<CMesh*>(object))
      written = m_pReader->GetMeshExporter()->WriteMesh(mesh, stream, total);
    else if (auto* null = dynamic_cast<CNull*>(object))
      written = m_pReader->GetNullExporter()->WriteNull(null, stream, total);
    else if (auto* camera = dynamic_cast<CCamera*>(object))
      written = m_pReader->GetCameraExporter()->WriteCamera(camera, stream, total);
    else if (auto* light = dynamic_cast<CLight*>(object))
      written = m_pReader->GetLightExporter()->WriteLight(light, stream, total);
    else
      LogInfo(__LINE__, "Unknown WORLD Object...\n");
    if (!written) return false;
  }
  return true;
}

bool CZKSSceneExporter::WriteShader(CScene* scene, FILE* stream, UINT& total) {
  const char* name = scene->GetShaderFileName();
  // No shader chunk is written unless the use word is exactly 1 and a file name is set.
  if (scene->GetUseShaderWord() != 1 || name[0] == '\0') return true;
  const std::vector<ShaderParameter>& parameters = scene->GetShaderParameters();
  // The parameter array is passed only when a shader exists and has entries; otherwise a null
  // pointer goes to the chunk writer.
  const bool withParameters = scene->GetShader() != nullptr && !parameters.empty();
  CChunkWriter out(stream, total);
  return CZKShaderChunk::Write(out, name, withParameters ? parameters.data() : nullptr,
                               static_cast<uint32_t>(parameters.size()));
}

// --- loading ---

bool CZKSSceneExporter::LoadScene(CScene** sceneOut, const char* path, UINT loadFlag) {
  // The flag is stored before the arguments are checked, so even a refused call replaces it.
  m_dwLoadFlag = loadFlag;
  if (sceneOut == nullptr || path == nullptr) return false;
  const char* slash = std::strrchr(path, '\\');
  const char* forward = std::strrchr(path, '/');
  // The last separator of either kind wins: for "maps\\sub/town.zks" the file name is "town.zks"
  // and the directory is "maps\\sub/", nine characters.
  if (forward != nullptr && (slash == nullptr || forward > slash)) slash = forward;
  const char* fileName = slash != nullptr ? slash + 1 : path;
  const size_t directoryLength = static_cast<size_t>(fileName - path);
  const size_t fileNameLength = std::strlen(fileName);
  // The last four characters are taken as the extension: "town.zks" (eight) gives the name "town",
  // and a file name of four characters or fewer gives an empty name.
  const size_t nameLength = fileNameLength > 4 ? fileNameLength - 4 : 0;
  if (directoryLength >= kTextField || nameLength >= kTextField) {
    LogError(__LINE__, "ERROR! - Scene, Name Too Long: %s\n", path);
    return false;
  }

  CVirtualFileSystemInterface* files = GetEngineContext()->pVirtualFileSystem;
  // Without a virtual file system the file stays null and is reported as not opened.
  VFSFile* file = files != nullptr ? files->OpenNormalFile(path, "rb") : nullptr;
  LogInfo(__LINE__, "- Loading Scene: %s\n", path);
  if (file == nullptr) {
    LogError(__LINE__, "ERROR! - Scene, Can't Open File: %s\n", path);
    return false;
  }
  // Made only after the null check, so every return below closes the file.
  FileCloser closer(file);
  CChunkReader in(file);
  ChunkTag magic;
  // A file too short to hold a tag fails without a log message.
  if (!in.Tag(magic)) return false;
  if (!magic.Is("ZKS6") && !magic.Is("ZKS5")) {
    LogError(__LINE__, "ERROR! - Scene, Wrong File: %s, Expected ZKS6 Or ZKS5 Header But Found: %s\n",
             path, magic.Text());
    return false;
  }
  *sceneOut = nullptr;
  CScene* scene = NewNamedOrFatal<CScene>(kNoMemoryTitle, "Scene, Can't Create Scene: %s", path, 0,
                                          m_pRenderer, m_pLog);
  *sceneOut = scene;
  // The buffer starts zeroed so the copied prefix ends in a null; it is cleared again before the
  // name is copied into it.
  char text[kTextField] = {};
  std::memcpy(text, path, directoryLength);
  scene->SetDirectory(text);
  std::memset(text, 0, sizeof text);
  std::memcpy(text, fileName, nameLength);
  scene->SetName(text);

  if (!ReadBody(scene, in, path)) return false;
  // The hierarchy is built only after every object of the run has been appended.
  if (scene->BuildHierarchy() == 0) {
    LogError(__LINE__, "ERROR! - Scene %s, Can't Built Hierarchy\n", path);
    return false;
  }
  // A scene without a camera has no targets to aim: logged, but no failure.
  if (scene->ResolveCameraTargets() == 0)
    LogError(__LINE__, "ERROR! - Scene %s, Can't Get Cameras' Targets\n", path);
  // Unlike camera targets, lights whose targets cannot be resolved fail the load.
  if (scene->ResolveLightTargets() == 0) {
    LogError(__LINE__, "ERROR! - Scene %s, Can't Get Lights' Targets\n", path);
    return false;
  }
  // Only the first camera slot is set, and only when it really holds a camera.
  if (auto* camera = dynamic_cast<CCamera*>(scene->GetCameraObject(0))) camera->Set();
  scene->ApplyNullScripts();
  return true;
}

bool CZKSSceneExporter::ReadBody(CScene* scene, CChunkReader& in, const char* path) {
  uint32_t size = 0;
  if (!in.U32(size)) return false;
  // Loop errors are reported under the file path, and size errors under the scene's name.
  const ChunkReport loop = Report(__LINE__, path);
  const ChunkReport sizes = Report(__LINE__, scene->GetName());
  Counts stated;
  // Shared by all four world rules, so only the first object tag in the body starts a run.
  bool worldRead = false;
  auto u32 = [&](const char* tag, const char* incorrectSize,
                 std::function<void(uint32_t)> store) {
    // The rule reads a four-byte field and stores it; the failure message is left null here and
    // filled in by with.
    return CChunkReader::Rule{tag, CZKSFieldReader::U32(sizes, incorrectSize, std::move(store)),
                              nullptr};
  };
  // tag is copied into the rule because the rule runs after this lambda has returned, while the
  // other captures live through the whole SubChunks call.
  auto world = [&](const char* tag) {
    return CChunkReader::Rule{tag,
                              [&, tag](CChunkReader& r) {
                                // A second run of objects is not part of the scene.
                                if (worldRead) return r.SkipChunk();
                                worldRead = true;
                                // The counts read before the run must match what it held; a
                                // file without objects has nothing to check them against.
                                return ReadWorld(scene, tag, r) &&
                                       CountsMatch(scene, stated, CountWritten(scene));
                              },
                              "ERROR! - Scene %s, Can't Load World\n"};
  };
  // Takes the rule by value and returns it with its failure message set.
  auto with = [](CChunkReader::Rule rule, const char* failure) {
    rule.failure = failure;
    return rule;
  };
  // The body's size word bounds the sub-chunks; each tag is handled by the rule with the same tag.
  const bool read = in.SubChunks(
      size,
      {
          with(u32("MSHN", "ERROR! - Scene::MSHN, Incorrect Size: %s\n",
                   [&](uint32_t v) { stated.dwMeshes = v; }),
               "ERROR! - Scene %s, Can't Load Number Of Meshes\n"),
          with(u32("LITN", "ERROR! - Scene::LITN, Incorrect Size: %s\n",
                   [&](uint32_t v) { stated.dwLights = v; }),
               "ERROR! - Scene %s, Can't Load Number Of Lights\n"),
          with(u32("CAMN", "ERROR! - Scene::CAMN, Incorrect Size: %s\n",
                   [&](uint32_t v) { stated.dwCameras = v; }),
               "ERROR! - Scene %s, Can't Load Number Of Cameras\n"),
          with(u32("NULN", "ERROR! - Scene::NULN, Incorrect Size: %s\n",
                   [&](uint32_t v) { stated.dwNulls = v; }),
               "ERROR! - Scene %s, Can't Load Number Of Nulls\n"),
          world("CAME"),
          world("LITE"),
          world("MESH"),
          world("NULL"),
          with(u32("FFRM", "ERROR! - Scene::FFRM, Incorrect Size: %s\n",
                   [&](uint32_t v) { scene->SetFirstFrame(v); }),
               "ERROR! - Scene %s, Can't Load First Frame\n"),
          with(u32("LFRM", "ERROR! - Scene::LFMR, Incorrect Size: %s\n",
                   [&](uint32_t v) { scene->SetLastFrame(v); }),
               "ERROR! - Scene %s, Can't Load Last Frame\n"),
          {"FPSD",
           CZKSFieldReader::F32(sizes, "ERROR! - Scene::FPSD, Incorrect Size: %s\n",
                                [scene](float value) { scene->SetFramesPerSecond(value); }),
           "ERROR! - Scene %s, Can't Load FramePerSecond\n"},
          {"ACLR",
           [&](CChunkReader& r) {
             // Zeroed so a failed read leaves nothing unset; the scene's color changes only after
             // all four bytes are read.
             BYTE bytes[4] = {};
             if (!r.FixedChunk(4, sizes, "ERROR! - Scene::ACLR, Incorrect Size: %s\n",
                               [&] { return r.Bytes(bytes, sizeof bytes); }))
               return false;
             *scene->GetColor() = ColorByte{bytes[0], bytes[1], bytes[2], bytes[3]};
             return true;
           },
           "ERROR! - Scene %s, Can't Load Ambient Color\n"},
          with(u32("BKGR", "ERROR! - Scene::BKGR, Incorrect Size: %s\n",
                   [&](uint32_t v) { scene->SetBackgroundColor(v); }),
               "ERROR! - Scene %s, Can't Load Background Color\n"),
          with(u32("GRID", "ERROR! - Scene::GRID, Incorrect Size: %s\n",
                   [&](uint32_t v) { scene->SetGridSize(v); }),
               "ERROR! - Scene %s, Can't Load Grid Size\n"),
          with(u32("OCTR", "ERROR! - Scene::OCTR, Incorrect Size: %s\n",
                   [&](uint32_t v) { scene->SetNumberOfOctreeCells(v); }),
               "ERROR! - Scene %s, Can't Load Octree Number\n"),
          {"AINT",
           [&](CChunkReader& r) {
             // This report names no scene, unlike the sizes report used by the other fields.
             const ChunkReport plain = Report(__LINE__);
             return CZKSEnvelopeValue::Read(m_pReader, scene->GetAmbLightIntensityEnvelope(), r,
                                            plain, "ERROR! - Scene::AINT, Incorrect Size\n");
           },
           "ERROR! - Scene %s, Can't Load Ambient Intensity\n"},
          {"FOGG",
           [&](CChunkReader& r) {
             uint32_t type = 0, color = 0;
             float nearest = 0, farthest = 0;
             // All sixteen bytes must be read before any fog setting is stored, so a short chunk
             // leaves the scene's fog unchanged.
             if (!r.FixedChunk(16, sizes, "ERROR! - Scene::FOGG, Incorrect Size: %s\n", [&] {
                   return r.U32(type) && r.U32(color) && r.F32(nearest) && r.F32(farthest);
                 }))
               return false;
             scene->SetFogType(type);
             scene->StoreFogColor(color);
             scene->SetFogMinDistance(nearest);
             scene->SetFogMaxDistnace(farthest);
             return true;
           },
           "ERROR! - Scene %s, Can't Load Fog\n"},
          {"SHDR", [&](CChunkReader& r) { return ReadShader(scene, r); },
           "ERROR! - Scene %s, Can't Load Shader\n"},
      },
      loop, "ERROR! - Scene %s, Incorrect Size\n");
  return read;
}

// The first object's tag has already been consumed by its rule in ReadBody, so it is copied in and
// that object is read before the next tag is tested.
bool CZKSSceneExporter::ReadWorld(CScene* scene, const char* firstTag, CChunkReader& in) {
  ChunkTag tag;
  std::memcpy(tag.bytes, firstTag, 4);
  for (;;) {
    if (!ReadObject(scene, tag, in)) return false;
    // NextIsObject fills tag with the next object's tag, or leaves the loop at the first
    // non-object tag.
    if (!NextIsObject(in, tag)) break;
  }
  // The run must end with another chunk of the scene, as the writer always puts one after it.
  return in.BytesLeft() >= 4;
}

namespace {
const char kNoObject[] = "Scene, Can't Allocate Memory For Object";
}  // namespace

// Creates the object kind named by the tag and has its exporter read it; a tag of no known kind
// creates nothing and fails.
bool CZKSSceneExporter::ReadObject(CScene* scene, const ChunkTag& tag, CChunkReader& in) {
  CWorldObject* object = nullptr;
  bool read = false;
  if (tag.Is("CAME")) {
    auto* camera = NewOrFatal<CCamera>(kNoMemoryTitle, kNoObject, m_pRenderer, m_pLog, scene);
    object = camera;
    read = m_pReader->GetCameraExporter()->ReadCamera(camera, in, m_dwLoadFlag);
  } else if (tag.Is("LITE")) {
    auto* light = NewOrFatal<CLight>(kNoMemoryTitle, kNoObject, m_pRenderer, m_pLog, scene);
    object = light;
    read = m_pReader->GetLightExporter()->ReadLight(light, in, m_dwLoadFlag);
  } else if (tag.Is("MESH")) {
    auto* mesh = NewOrFatal<CMesh>(kNoMemoryTitle, kNoObject, m_pRenderer, m_pLog, scene, 0);
    object = mesh;
    read = m_pReader->GetMeshExporter()->ReadMesh(mesh, in, m_dwLoadFlag);
  } else if (tag.Is("NULL")) {
    // The null is created without its scene, which is set before its reader runs.
    auto* null = NewOrFatal<CNull>(kNoMemoryTitle, kNoObject, m_pRenderer, m_pLog);
    null->SetOwnerScene(scene);
    object = null;
    read = m_pReader->GetNullExporter()->ReadNull(null, in, m_dwLoadFlag);
  }
  if (!read) {
    // The reference is dropped only for an object whose read failed; a known tag always has an
    // object here.
    if (object != nullptr) object->ReleaseReference();  // never joined the scene
    return false;
  }
  // Appended only after a complete read, so the scene never holds a half-read object.
  scene->AppendWorldObject(object);
  return true;
}

// Compares cameras, then lights, meshes and nulls; the first mismatch logs the scene name with the
// stated and found counts.
bool CZKSSceneExporter::CountsMatch(CScene* scene, const Counts& stated,
                                    const Counts& found) const {
  struct Check {
    UINT stated, found;
    const char* message;
  };
  const Check checks[] = {
      {stated.dwCameras, found.dwCameras,
       "ERROR, Scene::World, Incorrect Number Of Cameras In %s - %i - %i\n"},
      {stated.dwLights, found.dwLights,
       "ERROR, Scene::World, Incorrect Number Of Lights In %s - %i - %i\n"},
      {stated.dwMeshes, found.dwMeshes,
       "ERROR, Scene::World, Incorrect Number Of Meshes In %s - %i - %i\n"},
      {stated.dwNulls, found.dwNulls,
       "ERROR, Scene::World, Incorrect Number Of Nulls In %s - %i - %i\n"},
  };
  for (const Check& check : checks)
    if (check.stated != check.found) {
      LogError(__LINE__, check.message, scene->GetName(), static_cast<int>(check.stated),
               static_cast<int>(check.found));
      return false;
    }
  return true;
}

bool CZKSSceneExporter::ReadShader(CScene* scene, CChunkReader& in) {
  CZKShaderChunk::Loaded shader;
  if (!CZKShaderChunk::Read(in, shader, Report(__LINE__, scene->GetName()),
                            "ERROR! - Scene::SHDR Incorrect Size Of NAME: %s\n",
                            "ERROR! - Not Enuff shader Parameteres Entries In Scene Loader\n"))
    return false;
  // A shader that cannot be created is logged but does not fail the load; the scene is marked as
  // having its shader from the file only when creation succeeds.
  if (scene->CreateShader(shader.szName, shader.Parameters, shader.dwNumberOfParameters, 1) == 0)
    LogError(__LINE__, "ERROR! - Can't Create Shader: %s\n", scene->GetShaderFileName());
  else
    scene->MarkShaderFromFile();
  // Reaching here means the chunk itself was read; only a read failure above fails the load.
  return true;
}
