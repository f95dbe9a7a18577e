/*
 * Reads an object layer block: the mesh file name, its motion and the object keys go into the
 * import's object buffer. The mesh is then loaded through LWOReader, and the target scene is asked
 * to create it. A bone list met among the keys is first counted in a lookahead pass (Tell, read up
 * to the Shadow line, Seek). It is then read bone by bone, each bone running from its AddBone line
 * to its ParentItem line. Scale channels that hold only zero keys draw a warning in the log, not a
 * stop.
 */
#include "lightwave/LWSObjectReader.h"

#include <cstring>
#include <string>

#include "core/EngineLog.h"
#include "core/FileNames.h"
#include "lightwave/LWOReader.h"
#include "lightwave/LWSEnvelopeReader.h"
#include "lightwave/LWSFields.h"
#include "lightwave/LWSImport.h"
#include "lightwave/LWSLineReader.h"
#include "scene/Bone.h"
#include "scene/ChannelEnvelope.h"
#include "scene/Key.h"
#include "scene/LWOImportBuffer.h"
#include "scene/LWSSceneBuffer.h"
#include "scene/Motion.h"
#include "scene/Scene.h"

namespace {

constexpr const char* kBonesSource = "Bones";
constexpr const char* kBonesTitle = "Error While Loading LWS";
constexpr const char* kLwoTitle = "Error While Loading LWO";
// π/180, turning the degrees of BoneRestDirection into radians.
constexpr float kDegreesToRadians = 0.017453292f;
constexpr const char* kBonesEnd = "The \"Shadow\" Line Ending The Bones";

// The three reads are made into locals in x, y, z order, because the evaluation order of
// constructor arguments is unspecified.
CVector3 ReadVector(LWSFields& fields, float scale = 1.0f) {
  const float x = fields.Float() * scale;
  const float y = fields.Float() * scale;
  const float z = fields.Float() * scale;
  return CVector3(x, y, z);
}

// A channel that gives 0 at every frame: no key of another value (none at all included).
bool OnlyZero(const CChannelEnvelope& channel) {
  for (const CKey* key = channel.FirstKey(); key != nullptr; key = key->Next())
    if (key->Value() != 0.0f) return false;
  return true;
}

}  // namespace

UINT LWSObjectReader::LoadObjectLayer() {
  LWOImportBuffer& object = m_import.object;
  object.Reset();
  object.StartSceneObject();

  // The path is the third field (after the key and the layer); its file name is kept, lower
  // case.
  LWSFields fields(m_file.Line());
  // Skips the layer field.
  fields.Next();
  // The path is cut on a copy, so a too-long name is reported with the whole current line.
  std::string path = fields.Next();
  char* name = GetBaseFileName(PathField(path.data()));
  // A name of sizeof fileName characters or more would leave no room for the terminator.
  if (std::strlen(name) >= sizeof object.fileName)
    m_file.Stop(kLwsTitle, "Mesh File Name Is Too Long: %s\n", m_file.Line());
  LowerCase(name);
  CopyName(object.fileName, name);

  m_file.ReadBlock(
      [&] {
        if (m_file.Begins("ObjectMotion")) m_envelopes.ReadMotion(object.motion, object.fileName);
      },
      [&] { ReadObjectKey(); });
  // The check runs only after the whole block, once the motion holds all its channels.
  WarnIfScaledToNothing();

  // The mesh file is read only after every key of its scene block has been read.
  LWOReader(m_import.objectReader).Load(m_import.scene.directory, 1);
  RequireCreated(m_import.target.CreateSceneMesh(object));
  return 1;
}

void LWSObjectReader::WarnIfScaledToNothing() {
  LWOImportBuffer& object = m_import.object;
  // A motion of up to six channels leaves the scale alone; one with more scales by channels 6
  // to 8, whatever it holds.
  if (object.motion.GetNumberOfChannels() <= MOTION_SCALE_X) return;
  std::string axes, channels;
  int zero = 0;
  // With the scale channels at 6 to 8, zero X and Z give axes "X, Z", channels "6, 8" and zero =
  // 2.
  for (UINT channel = MOTION_SCALE_X; channel <= MOTION_SCALE_Z; ++channel) {
    if (!OnlyZero(*object.motion.GetChannel(channel))) continue;
    const char* separator = zero++ > 0 ? ", " : "";
    axes += separator + std::string(1, static_cast<char>('X' + channel - MOTION_SCALE_X));
    channels += separator + std::to_string(channel);
  }
  if (zero == 0) return;
  // Any zero axis leaves the world matrix without an inverse, which the collision query needs.
  static const char* const kWhat[] = {
      "It Is Flat, So It Shows Flat, Flickers Against What It Stands On And Can't Collide",
      "It Is A Line, So It Won't Show And Can't Collide",
      "It Has No Size, So It Won't Show And Can't Collide",
  };
  // kWhat is indexed by the count of zero axes: one axis gives the flat text, two the line text,
  // three the no-size text.
  LogTo(m_import.log, kLwsSource, CEngineLog::kLevelError,
        "WARNING!!! - Object %s In %s Has Scale 0 Along %s (ObjectMotion %s %s %s No Key But 0): "
        "%s\n",
        object.fileName, m_import.scene.name, axes.c_str(), zero > 1 ? "Channels" : "Channel",
        channels.c_str(), zero > 1 ? "Hold" : "Holds", kWhat[zero - 1]);
}

void LWSObjectReader::ReadObjectKey() {
  LWOImportBuffer& object = m_import.object;
  const char* line = m_file.Line();
  LWSFields fields(line);
  if (m_file.Begins("PivotPosition")) {
    object.pivotPosition = ReadVector(fields);
  } else if (m_file.Begins("PivotRotation")) {
    object.pivotRotation = LWSEnvelopeReader::ReadPivotRotation(line, object.motion);
  } else if (m_file.Begins("ParentItem")) {
    LWSEnvelopeReader::ParseItemID(fields.Next(), object.parentItem[0], object.parentItem[1]);
  } else if (m_file.Begins("ObjectDissolve")) {
    const bool enveloped = m_file.Begins("ObjectDissolve (envelope)");
    // Exporters write the value after the key; a third field, where a stored file has one,
    // holds it instead.
    const char* second = fields.Next();
    const char* third = fields.Next();
    m_envelopes.ReadValue(object.dissolve, enveloped, IsField(third) ? third : second);
  } else if (m_file.Begins("MorphAmount")) {
    object.morphEnabled = 1;
    // morphEnabled is set before the check, but a morph given as a constant is fatal anyway.
    if (!m_file.Begins("MorphAmount (envelope)"))
      m_file.Stop(kLwsTitle, "Only Enveloped Morphing Is Supported");
    // The morph motion gets exactly one channel, and the envelope block that follows fills it.
    object.morphMotion.SetNumberOfChannels(1);
    m_envelopes.ReadEnvelope(*object.morphMotion.GetChannel(0));
  } else if (m_file.Begins("MorphTarget")) {
    object.morphEnabled = 1;
    object.morphTarget = fields.Int();
  } else if (m_file.Begins("ShadowOptions")) {
    object.shadowOptions = static_cast<WORD>(fields.Int());
  } else if (m_file.Begins("UnseenByRays")) {
    // Only "UnseenByRays 1" hides the object; any other number, a missing one included (read as
    // 0), gives seenByRays 1.
    object.seenByRays = fields.Int() == 1 ? 0 : 1;
  } else if (m_file.Begins("UnseenByCamera")) {
    object.seenByCamera = fields.Int() == 1 ? 0 : 1;
  } else if (m_file.Begins("Bone") || m_file.Begins("AddBone")) {
    ReadBones();
  }
}

// Counts the AddBone lines after the current line, up to the first Shadow line, then rewinds. If
// the current line is itself a Shadow line, the count is 0. An end of file before Shadow is fatal
// and names the line counting started from.
UINT LWSObjectReader::CountBones() {
  const LWSLineReader::Position start = m_file.Tell();
  UINT count = 0;
  if (!m_file.Begins("Shadow")) {
    do {
      m_file.ReadLine(kBonesEnd, start.line);
      if (m_file.Begins("AddBone")) ++count;
    } while (!m_file.Begins("Shadow"));
  }
  m_file.Seek(start);
  LogTo(m_import.log, kBonesSource, CEngineLog::kLevelInfo, "  - Bones Num: %i\n", static_cast<int>(count));
  return count;
}

void LWSObjectReader::ReadBones() {
  LWOImportBuffer& object = m_import.object;
  UINT falloff = 1;
  // The falloff type is 1 unless the line that began the bones is BoneFalloffType.
  if (m_file.Begins("BoneFalloffType")) falloff = static_cast<UINT>(LWSFields(m_file.Line()).Int());
  const UINT count = CountBones();
  if (count > LWOImportBuffer::kMaxSceneBones)
    m_file.Stop(kBonesTitle, "Too Many Bones, Change MAX_BONES Const");
  // A bone list without any AddBone line is fatal.
  if (count == 0) m_file.Stop(kBonesTitle, "Bones Number == 0");
  object.hasBones = 1;

  UINT loaded = 0;
  const UINT entered = m_file.LineNumber();
  // Reading starts on the line after the one that began the bones, just as the count did.
  m_file.ReadLine(kBonesEnd, entered);
  while (!m_file.Begins("Shadow")) {
    if (m_file.Begins("AddBone")) {
      // A bone's lines run to its ParentItem line, which may lie past a Shadow line and so
      // past the bones counted: the table is never written past its end.
      if (loaded == LWOImportBuffer::kMaxSceneBones)
        m_file.Stop(kBonesTitle, "Too Many Bones, Change MAX_BONES Const");
      // LoadBone leaves its ParentItem line current; the ReadLine below moves past it.
      LoadBone(object.bones[loaded]);
      object.bones[loaded].SetFalloffType(falloff);
      ++loaded;
    }
    m_file.ReadLine(kBonesEnd, entered);
  }
  // boneCount is the number of bones actually loaded, which can differ from the lookahead count.
  object.boneCount = loaded;
}

// The bone's fields are reset before its lines are read, so a key the file leaves out keeps 0. The
// name is the text after the AddBone line's first blank.
UINT LWSObjectReader::LoadBone(CBone& bone) {
  LogTo(m_import.log, kBonesSource, CEngineLog::kLevelInfo, "  - Loading Bone\n");
  bone.SetRestLength(0.0f);
  bone.SetRange(0.0f);
  bone.SetParentLink(0, 0);
  bone.SetParent(0, nullptr);
  bone.SetStrength(0.0f);
  bone.SetScaleByLength(0);
  ImportName name = {};
  CopyItemName(name, m_file.Line());
  bone.SetName(name);
  LogTo(m_import.log, kBonesSource, CEngineLog::kLevelInfo, "    - Bone's Name: %s\n", bone.GetName());
  const UINT added = m_file.LineNumber();
  // The body runs before the test, so the ParentItem line that ends the bone is still read into
  // its parent link.
  do {
    m_file.ReadLine("The \"ParentItem\" Line Ending The Bone", added);
    ReadBoneKey(bone);
  } while (!m_file.Begins("ParentItem"));
  return 1;
}

void LWSObjectReader::ReadBoneKey(CBone& bone) {
  CEngineLog* log = m_import.log;
  const auto info = CEngineLog::kLevelInfo;
  LWSFields fields(m_file.Line());
  if (m_file.Begins("BoneActive")) {
    bone.SetActive(static_cast<UINT>(fields.Int()));
  } else if (m_file.Begins("BoneRestPosition")) {
    bone.SetRestPosition(ReadVector(fields));
    const CVector3& p = bone.GetRestPosition();
    LogTo(log, kBonesSource, info, "    - BoneRestPosition: %f, %f, %f\n", p.x, p.y, p.z);
  } else if (m_file.Begins("BoneRestDirection")) {
    // BoneRestDirection holds degrees, which are stored as radians.
    bone.SetRestRotation(ReadVector(fields, kDegreesToRadians));
    const CVector3& r = bone.GetRestRotation();
    LogTo(log, kBonesSource, info, "    - BoneRestDirection: %f, %f, %f\n", r.x, r.y, r.z);
  } else if (m_file.Begins("BoneRestLength")) {
    bone.SetRestLength(fields.Float());
    LogTo(log, kBonesSource, info, "    - Bone Rest Length: %f\n", bone.GetRestLength());
  } else if (m_file.Begins("BoneStrength")) {
    bone.SetStrength(fields.Float());
    LogTo(log, kBonesSource, info, "    - Bone Rest Strength: %f\n", bone.GetStrength());
  } else if (m_file.Begins("ScaleBoneStrength")) {
    bone.SetScaleByLength(static_cast<UINT>(fields.Int()));
    LogTo(log, kBonesSource, info, "    - Bone Scale By Length: %i\n", static_cast<int>(bone.GetScaleByLength()));
  } else if (m_file.Begins("BoneMotion")) {
    // "Bone" is the owner named if this motion faults.
    m_envelopes.ReadMotion(*bone.GetMotion(), "Bone");
  } else if (m_file.Begins("ParentItem")) {
    UINT kind = 0, index = 0;
    // The bone form of the identifier holds three index digits.
    LWSEnvelopeReader::ParseBoneItemID(fields.Next(), kind, index);
    bone.SetParentLink(index, kind);
    LogTo(log, kBonesSource, info, "    - Bone ParentNum: %i, ParentType: %i\n", static_cast<int>(index),
          static_cast<int>(kind));
  } else if (m_file.Begins("BoneWeightMapName")) {
    bone.SetHasWeightMap(1);
    ImportName map = {};
    CopyItemName(map, m_file.Line());
    bone.SetWeightMapName(map);
    LogTo(log, kBonesSource, info, "    - WeightMap Name: %s\n", bone.GetWeightMapName());
  } else if (m_file.Begins("BoneWeightMapOnly")) {
    // A missing number reads as 0 and is fatal like any other value but 1.
    if (fields.Int() != 1)
      m_file.Stop(kLwoTitle,
                  "If Using WeightMaps It's Necessary To Check WeightMapOnly In Bones Properties");
  } else if (m_file.Begins("BoneNormalization")) {
    if (fields.Int() != 1) m_file.Stop(kLwoTitle, "Bones Need To Have Marked Normalization Flag");
  }
}
