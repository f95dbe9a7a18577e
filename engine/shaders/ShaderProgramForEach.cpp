/*
 * Compiles and runs a FOREACH line, which walks a shader pass through the lights, meshes or
 * surfaces of its target's scene, one object per Execute. The constructor reads the kind from the
 * line's second word and checks it against the shader's target kind. Execute makes the next
 * matching object current and falls into the block; once none is left, it resets its position and
 * jumps past m_pEndFor, the block's closing line.
 */
#include "shaders/ShaderProgramForEach.h"

#include <new>

#include "core/EngineLog.h"
#include "core/Tokenizer.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "shaders/Shader.h"
#include "shaders/ShaderFileLines.h"
#include "shaders/ShaderLibrary.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderProgramEndFor.h"

namespace {

const char kConstructor[] = "CShaderProgramForEach::CShaderProgramForEach";

// Pairs a keyword with the kind it selects. For example, the word LIGHTS begins with LIGHT, so it
// walks every light.
struct KindWord {
  const char* szWord;
  UINT dwKind;
};

// Tried in this order; the kind word must begin with the keyword.
constexpr KindWord kKindWords[] = {
    {"LIGHT", CShaderProgramForEach::kLight},
    {"DISTANTLIGHT", CShaderProgramForEach::kDistantLight},
    {"POINTLIGHT", CShaderProgramForEach::kPointLight},
    {"SPOTLIGHT", CShaderProgramForEach::kSpotLight},
    {"MESH", CShaderProgramForEach::kMesh},
    {"TRANSPARENTMESH", CShaderProgramForEach::kTransparentMesh},
    {"SURFACE", CShaderProgramForEach::kSurface},
};

}  // namespace

// Returns null when allocation fails, which the pass reports as a line that cannot be made.
CShaderLine* MakeShaderProgramForEach(const ShaderLineArguments& arguments) {
  return new (std::nothrow) CShaderProgramForEach(arguments);
}

CShaderProgramForEach::CShaderProgramForEach(const ShaderLineArguments& arguments)
    : m_pPass(arguments.pPass), m_dwIndex(arguments.dwIndex) {
  CTokenizer* tokenizer = m_pPass->GetShader()->GetLibrary()->GetTokenizer();
  tokenizer->Tokenize(arguments.szLine, CTokenizer::kCaseUpper);
  LogTo(arguments.pLog, "ShaderProgramIfFor", CEngineLog::kLevelInfo,
        "    - Compile ForEach Line: %s", arguments.szLine);
  // Token 1 is the word after FOREACH. A kind is taken only while none is set yet, so the first
  // keyword the word begins with wins.
  const char* word = tokenizer->GetToken(1);
  for (const KindWord& kind : kKindWords)
    if (m_dwObjectKind == 0 && CShaderFileLines::BeginsWith(word, kind.szWord))
      m_dwObjectKind = kind.dwKind;
  // A word that names no kind (CAMERA, or none at all) would loop over nothing forever after.
  if (m_dwObjectKind == 0) {
    m_pPass->ReportError(27, kConstructor);
    *arguments.pSuccess = 0;
    return;
  }
  // Meshes are walked by a scene's shader, surfaces by a mesh's: the owner is known now.
  const UINT owner = m_pPass->GetShader()->GetTargetKind();
  const char* wrongOwner = nullptr;
  if (m_dwObjectKind == kMesh && owner != SHADER_TARGET_SCENE)
    wrongOwner = "ForEach MESH has to have a scene parent";
  else if (m_dwObjectKind == kSurface && owner != SHADER_TARGET_MESH)
    wrongOwner = "ForEach SURFACE has to have a mesh parent";
  if (wrongOwner != nullptr) {
    LogTo(arguments.pLog, "ShaderProgramIfFor", CEngineLog::kLevelError, "ERROR!!! - %s\n",
          wrongOwner);
    m_pPass->ReportError(33, kConstructor);
    *arguments.pSuccess = 0;
    return;
  }
  *arguments.pSuccess = 1;
}

UINT CShaderProgramForEach::Execute() {
  m_iSkip = 0;
  CScene* scene = m_pPass->GetShader()->GetTargetScene();
  // A successful visit returns with skip 0, so the next line run is the first line of the block.
  if (scene != nullptr && m_pEndFor != nullptr && VisitNext(scene)) return 1;
  // Done, or nothing to loop over: on after the block (a loop that cannot run would otherwise
  // come back to this line for ever).
  if (m_pEndFor != nullptr) m_iSkip = static_cast<int>(m_pEndFor->GetIndex() - m_dwIndex);
  // The skip above is the ENDFOR's index minus this line's index, and the pass moves on by the
  // skip plus one. A FOREACH at 3 with its ENDFOR at 7 skips 4 and lands on 8. Resetting the
  // position makes the next loop start from the first object again.
  m_dwNextIndex = 0;
  // Without a scene or a linked ENDFOR nothing can loop. The 0 returned here counts as a failed
  // line in the pass's run.
  if (scene == nullptr || m_pEndFor == nullptr) {
    m_pPass->ReportError(256, "CShaderProgramForEach::Execute");
    return 0;
  }
  return 1;
}

bool CShaderProgramForEach::VisitNext(CScene* scene) {
  switch (m_dwObjectKind) {
    case kLight: return VisitNextLight(scene, -1);
    case kDistantLight: return VisitNextLight(scene, LIGHT_DISTANT);
    case kPointLight: return VisitNextLight(scene, LIGHT_POINT);
    case kSpotLight: return VisitNextLight(scene, LIGHT_SPOT);
    case kMesh: return VisitNextMesh(scene, false);
    case kTransparentMesh: return VisitNextMesh(scene, true);
    case kSurface: return VisitNextSurface(scene);
  }
  return false;
}

// `type` -1 takes every light.
bool CShaderProgramForEach::VisitNextLight(CScene* scene, int type) {
  // Resumes after the last light visited, and type -1 also accepts objects that are not a CLight.
  // With lights point, spot, point under POINTLIGHT, the visits take index 0, then 2, then return
  // false.
  for (UINT j = m_dwNextIndex; j < scene->GetNumberOfLights(); ++j) {
    CWorldObject* object = scene->GetLightObject(j);
    auto* light = dynamic_cast<CLight*>(object);
    if (type >= 0 && (light == nullptr || light->GetType() != type)) continue;
    scene->SetCurrentLight(object);
    m_dwNextIndex = j + 1;
    return true;
  }
  return false;
}

bool CShaderProgramForEach::VisitNextMesh(CScene* scene, bool transparentOnly) {
  for (UINT j = m_dwNextIndex; j < scene->GetNumberOfMeshes(); ++j) {
    CWorldObject* object = scene->GetMeshObject(j);
    auto* mesh = dynamic_cast<CMesh*>(object);
    // Without the filter, any mesh object is taken. With it, only a CMesh whose surface state is
    // non-zero is taken.
    if (transparentOnly && (mesh == nullptr || mesh->GetSurfaceState() == 0)) continue;
    scene->SetCurrentMesh(object);
    m_dwNextIndex = j + 1;
    return true;
  }
  return false;
}

bool CShaderProgramForEach::VisitNextSurface(CScene* scene) {
  // Surfaces come from the scene's current mesh, which a mesh shader's pass makes current before
  // its lines run.
  auto* mesh = dynamic_cast<CMesh*>(scene->GetCurrentMesh());
  if (mesh == nullptr || m_dwNextIndex >= mesh->GetNumberOfSurfaces()) return false;
  mesh->SetCurrentSurface(mesh->GetSurface(m_dwNextIndex++));
  return true;
}
