/*
 * Turns the value part of a shader variable line, such as SURFACE.TCOLORTEXTURE0, into a source
 * code and value id, and on each run fetches that value from the scene into the variable's record.
 * Compile matches the source word exactly, finds the value name by prefix in that source's table,
 * and narrows the record's declared type through TypeFor. Evaluate works out the scene, mesh and
 * surface from the shader's target, then the active camera and current light if the value needs
 * them, and passes them in an Objects bundle to one Evaluate method per source. The Store helpers
 * write only when the record's type fits, so a mismatched value returns 0 and writes nothing. The
 * tables and the Evaluate switches share the value ids, so an id added to one must also be handled
 * in the other.
 */
#include "shaders/ShaderValueSource.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "ZKDXGlobals.h"
#include "core/UnitToByte.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/Timer.h"
#include "core/Tokenizer.h"
#include "d3d/EngineRenderer.h"
#include "d3d/Material.h"
#include "d3d/MaterialBankInterface.h"
#include "d3d/Texture.h"
#include "d3d/TextureBank.h"
#include "d3d/TextureRenderTarget.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "scene/Surface.h"
#include "shaders/Shader.h"
#include "shaders/ShaderFileLines.h"
#include "shaders/ShaderLibrary.h"
#include "shaders/ShaderPass.h"

namespace {

// Sender name for every trace and error this source logs.
const char kSource[] = "ShaderVariable";

// What a value needs of the variable's type, and what it makes of it.
enum class Rule {
  // Each rule is checked against the variable's declared type in TypeFor, which either keeps that
  // type, replaces it, or rejects the line.
  kFloat,
  kDword,
  kVector,
  // Colours that the shader may declare either as a packed DWORD or as a four-float vector; the
  // Evaluate methods branch on the type kept.
  kDwordOrVector,
  kTexture,
  kMaterial,
  // Table values keep no pointer; their evaluation only writes 100 into the scalar.
  kTable,
  kMatrixReference,  // a MATRIX variable whose record becomes 9
  kMatrixValue,      // a MATRIX variable whose record becomes 1
  kSquareTarget,     // a TEXTURE variable whose record becomes 11
  kCubeTarget,       // a TEXTURE variable whose record becomes 12
};

// One entry of a source's name table: the name a line's word must begin with, the id stored in
// wValueID, and the type rule.
struct ValueName {
  const char* szName;
  WORD wID;
  Rule rule;
};

// SYSTEM values that are no system texture.
constexpr WORD kTimerValue = 20;
// Both ids lie above the system texture ids 1 to 8, so EvaluateSystem handles them before its
// texture lookup.
constexpr WORD kNestedMeshesValue = 21;

// Each table is searched in order; a name matches a word that begins with it.
constexpr ValueName kSystemValues[] = {
    {"TSHADOWLOOKUP", 1, Rule::kTexture},      {"TSPOTMASK", 7, Rule::kTexture},
    {"TSHADOWMASK", 2, Rule::kTexture},        {"TATTENUATIONXY", 3, Rule::kTexture},
    {"TATTENUATIONZ", 4, Rule::kTexture},      {"TCUBENORMALIZER", 5, Rule::kTexture},
    {"TNDOTHPOWKLOOKUP", 6, Rule::kTexture},   {"TFRESNELTERMLOOKUP", 8, Rule::kTexture},
    {"FTIMER", kTimerValue, Rule::kFloat},
    {"DWNESTEDMESHES", kNestedMeshesValue, Rule::kDword},
};

// The SCENE names; ids 1 to 5 are the cases of EvaluateScene.
constexpr ValueName kSceneValues[] = {
    {"AMBIENT", 1, Rule::kDwordOrVector}, {"FOGDATA", 5, Rule::kVector},
    {"FOGCOLOR", 4, Rule::kDwordOrVector}, {"FFOGSTART", 2, Rule::kFloat},
    {"FFOGEND", 3, Rule::kFloat},
};

// Camera ids 10 to 13 need the current light as well (see NeedsLight), and 100 is a table value.
constexpr ValueName kCameraValues[] = {
    {"FASPECT", 1, Rule::kFloat},
    {"FSCRX", 2, Rule::kFloat},
    {"VISIBLELIGHTS", 100, Rule::kTable},
    {"FSCRY", 3, Rule::kFloat},
    {"FNEARPLANE", 4, Rule::kFloat},
    {"FFARPLANE", 5, Rule::kFloat},
    {"MTXWORLD2CAMERA", 6, Rule::kMatrixReference},
    {"MTXPROJECTION", 7, Rule::kMatrixReference},
    {"MTXCAMERA2WORLD", 8, Rule::kMatrixReference},
    {"VECDIRECTION", 9, Rule::kVector},
    {"VECPOSITION", 14, Rule::kVector},
    {"MTXCAMERA2SHADOWMAP", 10, Rule::kMatrixValue},
    {"MTXCAMERA2SHADOWMASK", 11, Rule::kMatrixValue},
    {"MTXCAMERA2ATTENUATIONXY", 12, Rule::kMatrixValue},
    {"MTXCAMERA2ATTENUATIONZ", 13, Rule::kMatrixValue},
};

// The object's own render targets, names that the LIGHT and MESH sources know after their own.
constexpr ValueName kRenderTargetValues[] = {
    {"TSQUARERENDERTEXTURE0", 20, Rule::kSquareTarget},
    {"TSQUARERENDERTEXTURE1", 21, Rule::kSquareTarget},
    {"TSQUARERENDERTEXTURE2", 22, Rule::kSquareTarget},
    {"TSQUARERENDERTEXTURE3", 23, Rule::kSquareTarget},
    {"TCUBERENDERTEXTURE0", 30, Rule::kCubeTarget},
    {"TCUBERENDERTEXTURE1", 31, Rule::kCubeTarget},
    {"TCUBERENDERTEXTURE2", 32, Rule::kCubeTarget},
    {"TCUBERENDERTEXTURE3", 33, Rule::kCubeTarget},
};

// Light ids 11 to 14 reuse the camera's light-space matrices built from camera space; ids not
// listed here fall through to StoreRenderTarget.
constexpr ValueName kLightValues[] = {
    {"VECDIRECTION", 1, Rule::kVector},
    {"VECPOSITION", 2, Rule::kVector},
    {"VECDIFFUSE", 3, Rule::kVector},
    {"VECSPECULAR", 4, Rule::kVector},
    {"VECATTENUATIONRANGE", 5, Rule::kVector},
    {"VECSPOTLIGHTANGLES", 6, Rule::kVector},
    {"COLOR", 8, Rule::kDwordOrVector},
    {"TYPE", 9, Rule::kDword},
    {"NUMBER", 10, Rule::kDword},
    {"MTXPROJECTION", 7, Rule::kMatrixReference},
    {"MTXCAMERA2SHADOWMAP", 11, Rule::kMatrixValue},
    {"MTXCAMERA2SHADOWMASK", 12, Rule::kMatrixValue},
    {"MTXCAMERA2ATTENUATIONXY", 13, Rule::kMatrixValue},
    {"MTXCAMERA2ATTENUATIONZ", 14, Rule::kMatrixValue},
    {"MTXWORLD2LIGHT", 15, Rule::kMatrixReference},
    {"MTXLIGHT2WORLD", 16, Rule::kMatrixValue},
};

// Order matters because matching is by prefix: MTXOBJECT2ATTENUATIONXY and ...Z come before
// MTXOBJECT2ATTENUATION, so the word MTXOBJECT2ATTENUATIONXY gets id 7 rather than 12.
constexpr ValueName kMeshValues[] = {
    {"VECPIVOT", 1, Rule::kVector},
    {"DWID", 2, Rule::kDword},
    {"MTXWORLD2OBJECT", 17, Rule::kMatrixValue},
    {"FMORPH", 18, Rule::kFloat},
    {"MTXOBJECT2WORLD", 3, Rule::kMatrixReference},
    {"MTXIDLOOKUP", 5, Rule::kMatrixValue},
    {"MTXOBJECT2PROJECTION", 6, Rule::kMatrixValue},
    {"MTXOBJECT2LIGHTPROJECTION", 15, Rule::kMatrixValue},
    {"MTXOBJECT2LIGHTSPACE", 14, Rule::kMatrixValue},
    {"MTXOBJECT2ATTENUATIONXY", 7, Rule::kMatrixValue},
    {"MTXOBJECT2ATTENUATIONZ", 8, Rule::kMatrixValue},
    {"MTXOBJECT2LIGHTSHADOWMAP", 16, Rule::kMatrixValue},
    {"MTXOBJECT2LIGHTSPOTMASK", 19, Rule::kMatrixValue},
    {"MTXOBJECT2ATTENUATION", 12, Rule::kMatrixValue},
    {"VECLIGHTPOS2OBJECT", 9, Rule::kVector},
    {"VECLIGHTDIR2OBJECT", 10, Rule::kVector},
    {"VECEYEPOS2OBJECT", 13, Rule::kVector},
    {"MTXOBJECT2CAMERA", 11, Rule::kMatrixValue},
    {"MTXBONES", 100, Rule::kTable},
};

// Ids 13 to 18 and 22, apart from 17, read the surface's material values. EvaluateSurface handles
// them only after its first switch and only when the material exists.
constexpr ValueName kSurfaceValues[] = {
    {"DWSHADING", 1, Rule::kDword},
    {"MATERIAL", 2, Rule::kMaterial},
    {"TCOLORTEXTURE0", 3, Rule::kTexture},
    {"TCOLORTEXTURE1", 4, Rule::kTexture},
    {"TMATERIALTEXTURE1", 9, Rule::kTexture},
    {"TMATERIALTEXTURE2", 17, Rule::kTexture},
    {"TNORMALMAP", 11, Rule::kTexture},
    {"DWCULL", 12, Rule::kDword},
    {"TREFLECTION", 23, Rule::kTexture},
    {"TREFRACTION", 24, Rule::kTexture},
    {"DWCLIPVALUE", 25, Rule::kDword},
    {"VECAMBIENT", 13, Rule::kDwordOrVector},
    {"VECDIFFUSE", 14, Rule::kDwordOrVector},
    {"VECCOLOR", 26, Rule::kDwordOrVector},
    {"VECSPECULAR", 15, Rule::kDwordOrVector},
    {"VECLUMINOSITY", 22, Rule::kDwordOrVector},
    {"VECADDMATERIAL1", 16, Rule::kDwordOrVector},
    {"VECADDMATERIAL2", 18, Rule::kDwordOrVector},
    {"DWBLENDINGMODE", 19, Rule::kDword},
    {"VECFRESNELTERM", 27, Rule::kVector},
    {"DWTXT0OPACITY", 20, Rule::kDword},
    {"DWTXT1OPACITY", 21, Rule::kDword},
    {"MTXCOLORTEXTURE0", 30, Rule::kMatrixValue},
    {"MTXCOLORTEXTURE1", 31, Rule::kMatrixValue},
};

// One value source: the word that names it on the line, the code stored in wSource, the sender of
// its errors, two trace formats, its name table and whether the render-target names are searched
// after it.
struct SourceSyntax {
  const char* szWord;
  WORD wCode;
  const char* szSender;
  const char* szTrace;
  const char* szCompiled;
  const ValueName* pNames;
  size_t dwNames;
  bool bRenderTargets;  // the object's render targets follow the names
};

// Takes the table's length from the array type, so the count cannot drift from the table.
template <size_t N>
constexpr SourceSyntax Syntax(const char* word, WORD code, const char* sender, const char* trace,
                              const char* compiled, const ValueName (&names)[N],
                              bool renderTargets = false) {
  // Field order follows SourceSyntax's declaration.
  return {word, code, sender, trace, compiled, names, N, renderTargets};
}

// Searched by exact comparison with the word that begins the value part of the line; the value
// name follows a '.' token.
const SourceSyntax kSources[] = {
    Syntax("SURFACE", SHADER_SOURCE_SURFACE, "CShaderVariable::CompileSurfaceValues",
           "      - Surface Value: %s", "      - Compiled Surface Value: %i\n", kSurfaceValues),
    Syntax("MESH", SHADER_SOURCE_MESH, "CShaderVariable::CompileMeshValues",
           "      - Mesh Value: %s", "      - Compiled Mesh Value: %i\n", kMeshValues, true),
    Syntax("SCENE", SHADER_SOURCE_SCENE, "CShaderVariable::CompileSceneValues",
           "      - System Value: %s", "      - Compiled Scene Value: %i\n", kSceneValues),
    Syntax("CAMERA", SHADER_SOURCE_CAMERA, "CShaderVariable::CompileCameraValues",
           "      - Camera Value: %s", "      - Compiled Camera Value: %i\n", kCameraValues),
    Syntax("LIGHT", SHADER_SOURCE_LIGHT, "CShaderVariable::CompileLightValues",
           "      - Light Value: %s", "      - Compiled Camera Value: %i\n", kLightValues,
           true),
    Syntax("SYSTEM", SHADER_SOURCE_SYSTEM, "CShaderVariable::CompileSystemValues",
           "      - System Value: %s", "      - Compiled System Value: %i\n", kSystemValues),
};

// Linear search in table order, returning the first name the word begins with. A longer name
// therefore has to sit before any shorter name that is its prefix.
const ValueName* FindValueName(const char* word, const ValueName* names, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (CShaderFileLines::BeginsWith(word, names[i].szName)) return &names[i];
  return nullptr;
}

// The record type a value makes of the variable's type `type`, or 0 when it cannot hold it.
UINT TypeFor(Rule rule, UINT type) {
  // Both matrix forms are accepted for both matrix rules; the rule alone decides which form the
  // record ends up with.
  const bool matrix = type == SHADER_VALUE_MATRIX || type == SHADER_VALUE_MATRIX_REFERENCE;
  // Example: MTXOBJECT2WORLD (kMatrixReference) on a variable declared MATRIX becomes
  // MATRIX_REFERENCE, while TSQUARERENDERTEXTURE0 on a TEXTURE variable becomes
  // SQUARE_RENDER_TEXTURE.
  switch (rule) {
    case Rule::kFloat: return type == SHADER_VALUE_FLOAT ? type : 0;
    case Rule::kDword: return type == SHADER_VALUE_DWORD ? type : 0;
    case Rule::kVector: return type == SHADER_VALUE_VECTOR ? type : 0;
    case Rule::kDwordOrVector:
      return type == SHADER_VALUE_DWORD || type == SHADER_VALUE_VECTOR ? type : 0;
    case Rule::kTexture: return type == SHADER_VALUE_TEXTURE ? type : 0;
    case Rule::kMaterial: return type == SHADER_VALUE_MATERIAL ? type : 0;
    case Rule::kTable: return type == SHADER_VALUE_TABLE ? type : 0;
    case Rule::kMatrixReference: return matrix ? UINT{SHADER_VALUE_MATRIX_REFERENCE} : 0u;
    case Rule::kMatrixValue: return matrix ? UINT{SHADER_VALUE_MATRIX} : 0u;
    case Rule::kSquareTarget:
      return type == SHADER_VALUE_TEXTURE || type == SHADER_VALUE_SQUARE_RENDER_TEXTURE
                 ? UINT{SHADER_VALUE_SQUARE_RENDER_TEXTURE}
                 : 0u;
    case Rule::kCubeTarget:
      return type == SHADER_VALUE_TEXTURE || type == SHADER_VALUE_CUBE_RENDER_TEXTURE
                 ? UINT{SHADER_VALUE_CUBE_RENDER_TEXTURE}
                 : 0u;
  }
  // Reached only by a rule value outside the enum; it counts as a mismatch.
  return 0;
}

// Packs four channels into a DWORD with alpha in the top byte, then red, green and blue, each
// converted through UnitToByte.
DWORD PackColor(float r, float g, float b, float a) {
  return UnitToByte(a) << 24 | UnitToByte(r) << 16 | UnitToByte(g) << 8 | UnitToByte(b);
}

CMatrix Translation(float x, float y, float z) {
  CMatrix matrix;
  matrix.SetMove(x, y, z);
  return matrix;
}

CMatrix Scaling(float x, float y, float z) {
  CMatrix matrix;
  matrix.SetScale(x, y, z);
  return matrix;
}

CVector4 Transform(const CVector4& vector, const CMatrix& matrix) { return vector * matrix; }

// The reciprocal of a light's range; 0 for a range of 0, so nothing divides by it.
float InverseRange(CLight* light) {
  CEnvelopeInterface* envelope = light->GetRangeEnvelope(1);
  const float range = envelope != nullptr ? envelope->GetValue() : 0.0f;
  // Example: a range of 50 gives 0.02. Every attenuation matrix scales by this value.
  return range != 0.0f ? 1.0f / range : 0.0f;
}

// Reads the light's position through GetPosition, the same position the shadow-map branch
// translates by.
CVector3 LightPosition(CLight* light) {
  CVector3 position;
  light->GetPosition(&position, 0);
  return position;
}

// Light-space matrices of the CAMERA, LIGHT and MESH sources.
enum class LightSpace {
  // The two shadow-map kinds differ only in where the texel offset's size comes from;
  // LightSpaceMatrix treats them as one case otherwise.
  kShadowMapDescribed,  // sized by the renderer's shadow-map description
  kShadowMapTarget,     // sized by the light's square render target 0
  kShadowMask,
  kAttenuationXY,
  kAttenuationZ,
  kAttenuation,
  kSpotMask,
  // kProjection and kView stop after the light's projection or view, with no bias to texture
  // space.
  kProjection,
  kView,
};

}  // namespace

// The objects one evaluation works on, found fresh by Evaluate on each call; nothing here outlives
// that call.
struct CShaderValueSource::Objects {
  CScene* pScene = nullptr;
  CMesh* pMesh = nullptr;
  CSurface* pSurface = nullptr;
  // The shader's run value, used as the frame for mesh, light and camera-to-world-from-view
  // lookups.
  float fFrame = 0.0f;

  // Both found before a value that needs them is evaluated (see Evaluate).
  CCamera* pCamera = nullptr;
  CLight* pLight = nullptr;

  // Returns the pointer unchecked; Evaluate has already failed the run when the camera is missing
  // for a source that uses it.
  CCamera* Camera() { return pCamera; }
  CLight* Light() { return pLight; }
  // Uses the camera's own frame rather than fFrame, unlike the world-to-camera matrices taken
  // below.
  CMatrix CameraToWorld() {
    CCamera* camera = Camera();
    return *camera->GetMatrix(camera->GetFrame());
  }
  // Dereferences pMesh; only the mesh and surface paths call it, after Evaluate has checked the
  // mesh.
  CMatrix World() { return *pMesh->GetMatrix(fFrame); }
};

CShaderValueSource::CShaderValueSource(CShaderPass* pass, CEngineRenderer* renderer,
                                       CEngineLog* log, ShaderVariableValue* value)
    : m_pPass(pass), m_pRenderer(renderer), m_pLog(log), m_pValue(value) {}

// Returns 0 without a report when the word after `first` names no source, so the caller can try
// other value forms; later failures are reported before returning 0.
UINT CShaderValueSource::Compile(CTokenizer* tokenizer, int first, const char* text) {
  const SourceSyntax* syntax = nullptr;
  for (const SourceSyntax& source : kSources)
    if (std::strcmp(tokenizer->GetToken(first), source.szWord) == 0) syntax = &source;
  if (syntax == nullptr) return 0;
  // Stored before the remaining checks, so a failed line still leaves its source code in the
  // record.
  m_pValue->wSource = syntax->wCode;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, syntax->szTrace, text);
  // The source word must be followed by a token that starts with '.', or error 27 is reported.
  if (tokenizer->GetToken(first + 1)[0] != '.') {
    m_pPass->ReportError(27, syntax->szSender);
    return 0;
  }
  const char* word = tokenizer->GetToken(first + 2);
  const ValueName* value = FindValueName(word, syntax->pNames, syntax->dwNames);
  // MESH and LIGHT try the shared render-target names only after their own table, so an own name
  // always wins.
  if (value == nullptr && syntax->bRenderTargets)
    value = FindValueName(word, kRenderTargetValues, std::size(kRenderTargetValues));
  if (value == nullptr) {
    // Only an unknown CAMERA value gets error 256; an unknown name for any other source returns 0
    // silently.
    if (syntax->wCode == SHADER_SOURCE_CAMERA) m_pPass->ReportError(256, syntax->szSender);
    return 0;
  }
  m_pValue->wValueID = value->wID;
  // The variable's declared type, read in from the line earlier, is checked against the rule here
  // and replaced by what TypeFor returns.
  const UINT type = TypeFor(value->rule, m_pValue->dwType);
  if (type == 0) {
    m_pPass->ReportError(15, syntax->szSender);
    return 0;
  }
  m_pValue->dwType = type;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, syntax->szCompiled,
        static_cast<int>(value->wID));
  return 1;
}

// Returns 1 when the record got its value and 0 when the run has to fail; a singular matrix counts
// as success and keeps the old matrix.
UINT CShaderValueSource::Evaluate() {
  // SYSTEM values need no scene or target, so they are answered before the target is looked at.
  if (m_pValue->wSource == SHADER_SOURCE_SYSTEM) return EvaluateSystem();
  CShader* shader = m_pPass->GetShader();
  Objects objects;
  // The frame that every mesh, light and world-to-camera lookup below uses.
  objects.fFrame = shader->GetRunValue();
  void* target = shader->GetTarget();
  // Each target kind fills the object it is and whatever it leads to: a scene gives its current
  // mesh, and a surface gives its parent mesh.
  switch (shader->GetTargetKind()) {
    case SHADER_TARGET_SCENE:
      objects.pScene = static_cast<CScene*>(target);
      if (objects.pScene != nullptr)
        objects.pMesh = dynamic_cast<CMesh*>(objects.pScene->GetCurrentMesh());
      break;
    case SHADER_TARGET_MESH:
      objects.pMesh = static_cast<CMesh*>(target);
      break;
    case SHADER_TARGET_SURFACE:
      objects.pSurface = static_cast<CSurface*>(target);
      if (objects.pSurface != nullptr) objects.pMesh = objects.pSurface->GetParentMeshObject();
      break;
    default:
      // Any other target kind cannot supply a value.
      return 0;
  }
  if (objects.pScene == nullptr && objects.pMesh != nullptr)
    objects.pScene = static_cast<CWorldObject*>(objects.pMesh)->GetOwnerScene();
  if (objects.pSurface == nullptr && objects.pMesh != nullptr)
    objects.pSurface = dynamic_cast<CSurface*>(objects.pMesh->GetCurrentSurface());
  if (objects.pScene == nullptr) return 0;
  // Every camera, light and mesh value is taken in the active camera's view; without the camera
  // or the light a value needs, the line fails and its pass is left out.
  const WORD source = m_pValue->wSource;
  if (source == SHADER_SOURCE_CAMERA || source == SHADER_SOURCE_LIGHT ||
      source == SHADER_SOURCE_MESH) {
    objects.pCamera = objects.pScene->GetActiveCameraObject();
    if (objects.pCamera == nullptr) return Missing("No Active Camera");
  }
  // The light is only looked up for the ids NeedsLight lists, so a scene without a current light
  // can still give other values.
  if (NeedsLight()) {
    objects.pLight = dynamic_cast<CLight*>(objects.pScene->GetCurrentLight());
    if (objects.pLight == nullptr) return Missing("No Active Light");
  }
  switch (m_pValue->wSource) {
    case SHADER_SOURCE_SCENE: return EvaluateScene(objects.pScene);
    case SHADER_SOURCE_CAMERA: return EvaluateCamera(objects);
    case SHADER_SOURCE_LIGHT: return EvaluateLight(objects);
    // MESH and SURFACE values check their object here, since the camera and light checks above do
    // not cover them.
    case SHADER_SOURCE_MESH: return objects.pMesh != nullptr ? EvaluateMesh(objects) : 0;
    case SHADER_SOURCE_SURFACE: return objects.pSurface != nullptr ? EvaluateSurface(objects) : 0;
    default: return 0;
  }
}

// Must cover every id whose evaluation calls objects.Light(): all LIGHT ids, the camera's
// light-space matrices 10 to 13, and the mesh's light, attenuation, shadow and spot matrices and
// its light position and direction. An id missing here leaves pLight null when the evaluation
// reads it.
bool CShaderValueSource::NeedsLight() const {
  const WORD id = m_pValue->wValueID;
  switch (m_pValue->wSource) {
    case SHADER_SOURCE_LIGHT: return true;
    case SHADER_SOURCE_CAMERA: return id >= 10 && id <= 13;
    case SHADER_SOURCE_MESH:
      switch (id) {
        // Mesh id 13, the eye position, is left out because it needs the camera only.
        case 7: case 8: case 9: case 10: case 12: case 14: case 15: case 16: case 19: return true;
        default: return false;
      }
    default: return false;
  }
}

// Logs why the run cannot go on and returns 0, so the caller fails the line.
UINT CShaderValueSource::Missing(const char* what) {
  LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Error While Executing Shader: %s\n",
        what);
  return 0;
}

// Timer, nested-mesh count or one of the texture bank's system textures.
UINT CShaderValueSource::EvaluateSystem() {
  if (m_pValue->wValueID == kTimerValue) {
    CTimer* timer = GetEngineContext()->pEngineTimer;
    // The bool result becomes 1 or 0: 0 when there is no engine timer or the record is not FLOAT.
    return timer != nullptr && StoreFloat(timer->GetTime());
  }
  // A mesh that draws the scene into a target of its own (a reflection, the view behind a
  // refraction) tells the meshes drawn there by this: they must not start drawings of their own.
  if (m_pValue->wValueID == kNestedMeshesValue)
    return StoreDword(m_pPass->GetShader()->GetLibrary()->GetNumberOfNestedMeshes());
  // Value ids 1 to 8 name the bank's system textures in this order.
  static constexpr UINT kSystemTextures[] = {0, 3, 1, 4, 5, 0, 6, 7, 8};
  // Ids 20 and 21 were handled above; anything else outside 1 to 8 gives 0.
  const WORD id = m_pValue->wValueID;
  if (id == 0 || id >= std::size(kSystemTextures)) return 0;
  UINT index = kSystemTextures[id];
  // The lookup texture for id 1 depends on the technique's target scheme and is chosen here
  // instead of from the table.
  if (id == 1) {
    const DWORD scheme = m_pPass->GetShader()->GetTechniqueTarget();
    index = scheme == ZK_SCHEME_GEFORCE3 || scheme == ZK_SCHEME_GEFORCE4 ? 2 : 3;
  }
  // The renderer's texture storage has to be the concrete bank for system textures to be
  // reachable; otherwise the run fails.
  auto* bank = dynamic_cast<CTextureBank*>(m_pRenderer->GetTextureStorageInterface());
  if (bank == nullptr) return 0;
  return StorePointer(SHADER_VALUE_TEXTURE,
                      static_cast<CTextureInterface*>(bank->GetSystemTexture(index)));
}

// Ambient, fog distances, fog colour and packed fog data; the record's type picks DWORD or vector
// for the colours.
UINT CShaderValueSource::EvaluateScene(CScene* scene) {
  switch (m_pValue->wValueID) {
    case 1: {
      const ColorByte* color = scene->GetColor();
      CEnvelopeInterface* envelope = scene->GetAmbLightIntensityEnvelope();
      const float intensity = envelope != nullptr ? envelope->GetValue() : 0.0f;
      // Colour bytes scaled by the ambient intensity envelope, which counts as 0 when absent.
      // Example: red 200 at intensity 0.5 gives 100, stored as 100/255, about 0.39.
      const float r = color->cRed * intensity, g = color->cGreen * intensity,
                  b = color->cBlue * intensity;
      if (m_pValue->dwType == SHADER_VALUE_DWORD)
        return StoreDword(PackColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f));
      return StoreVector({r / 255.0f, g / 255.0f, b / 255.0f, 1.0f});
    }
    case 2: return StoreFloat(scene->GetMinimumFogDistance());
    case 3: return StoreFloat(scene->GetMaximumFogDistance());
    case 4: {
      // The fog colour is already packed, so a DWORD record takes it as is and a vector record
      // unpacks red, green, blue and alpha from bits 16, 8, 0 and 24.
      const DWORD color = scene->GetFogColor();
      if (m_pValue->dwType == SHADER_VALUE_DWORD) return StoreDword(color);
      return StoreVector({static_cast<float>(color >> 16 & 0xFF) / 255.0f,
                          static_cast<float>(color >> 8 & 0xFF) / 255.0f,
                          static_cast<float>(color & 0xFF) / 255.0f,
                          static_cast<float>(color >> 24 & 0xFF) / 255.0f});
    }
    // x and y are the fog start and end; z and w keep whatever the record's vector already held.
    case 5: {
      const D3DXVECTOR4& held = m_pValue->vecValue;
      return StoreVector(
          {scene->GetMinimumFogDistance(), scene->GetMaximumFogDistance(), held.z, held.w});
    }
    default: return 0;
  }
}

// Camera values need only the camera, except ids 10 to 13, whose matrices also need the light that
// Evaluate has already checked.
UINT CShaderValueSource::EvaluateCamera(Objects& objects) {
  CCamera* camera = objects.Camera();
  switch (m_pValue->wValueID) {
    case 1: return StoreFloat(camera->GetAspect());
    case 2: return StoreFloat(camera->GetXScreenCoordinate());
    case 3: return StoreFloat(camera->GetYScreenCoordinate());
    case 4: return StoreFloat(camera->GetNearClipPlane());
    case 5: return StoreFloat(camera->GetFarClipPlane());
    // Taken at the run's frame, whereas id 8 uses the camera's own frame through CameraToWorld.
    case 6: return StoreMatrix(*camera->GetWorld2CameraMatrix(objects.fFrame));
    case 7: return StoreMatrix(*camera->GetProjectionMatrix());
    case 8: return StoreMatrix(objects.CameraToWorld());
    // Direction and position are stored with w = 0.
    case 9: {
      const CVector3& direction = *camera->GetDirectionVector();
      return StoreVector({direction.x, direction.y, direction.z, 0.0f});
    }
    case 14: {
      const CVector3& position = *camera->GetPositionVector();
      return StoreVector({position.x, position.y, position.z, 0.0f});
    }
    // A table value checks its type and writes only the marker 100, with no matrix or pointer.
    case 100:
      if (m_pValue->dwType != SHADER_VALUE_TABLE) return 0;
      m_pValue->scalar.dwValue = 100;
      return 1;
    // The camera's light-space matrices are the current light's, from camera space.
    case 10: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kShadowMapDescribed),
                                     objects.CameraToWorld(), objects);
    case 11: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kShadowMask),
                                     objects.CameraToWorld(), objects);
    case 12: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuationXY),
                                     objects.CameraToWorld(), objects);
    case 13: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuationZ),
                                     objects.CameraToWorld(), objects);
    default: return 0;
  }
}

// Light values read the D3D light properties, except for the colour, type, number and matrices;
// unknown ids go to the light's render targets.
UINT CShaderValueSource::EvaluateLight(Objects& objects) {
  CLight* light = objects.Light();
  const D3DLIGHT9& properties = *light->GetD3DLightProperties();
  const WORD id = m_pValue->wValueID;
  switch (id) {
    case 1: return StoreVector({properties.Direction.x, properties.Direction.y,
                                properties.Direction.z, 0.0f});
    case 2: return StoreVector({properties.Position.x, properties.Position.y,
                                properties.Position.z, 0.0f});
    case 3: return StoreColor(properties.Diffuse);
    case 4: return StoreColor(properties.Specular);
    case 5: return StoreVector({properties.Attenuation0, properties.Attenuation1,
                                properties.Attenuation2, properties.Range});
    // x and y are the cosines of half the outer (Phi) and inner (Theta) cone angles, z the
    // falloff, w the reciprocal of their gap. Example: Phi = pi/2 and Theta = pi/3 give 0.707 and
    // 0.866, so w is about 6.3.
    case 6: {
      const float outer = std::cos(properties.Phi / 2.0f);
      const float inner = std::cos(properties.Theta / 2.0f);
      return StoreVector({outer, inner, properties.Falloff, 1.0f / (inner - outer)});
    }
    // A DWORD record takes the packed colour from the light; a vector record takes the colour
    // vector with alpha 1.
    case 8: {
      if (m_pValue->dwType == SHADER_VALUE_DWORD) return StoreDword(light->GetColor());
      CVector3 color;
      light->GetColorVector(&color);
      return StoreVector({color.x, color.y, color.z, 1.0f});
    }
    case 9: return StoreDword(light->GetType());
    case 10: return StoreDword(light->GetNumber());
    case 7: return StoreMatrix(*light->GetProjectionMatrix());
    case 11: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kShadowMapDescribed),
                                     objects.CameraToWorld(), objects);
    case 12: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kShadowMask),
                                     objects.CameraToWorld(), objects);
    case 13: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuationXY),
                                     objects.CameraToWorld(), objects);
    case 14: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuationZ),
                                     objects.CameraToWorld(), objects);
    case 15: return StoreMatrix(*light->GetMatrix(objects.fFrame));
    // Only a MATRIX record can take the inverse; with a singular matrix the call still returns 1
    // and the record keeps its previous matrix.
    case 16: {
      if (m_pValue->dwType != SHADER_VALUE_MATRIX) return 0;
      CMatrix inverse;
      return !Invert(*light->GetMatrix(objects.fFrame), &inverse) || StoreMatrix(inverse);
    }
    // Covers ids 20 to 23 and 30 to 33 from the shared render-target table; other ids give 0
    // there.
    default: return StoreRenderTarget(light);
  }
}

// Mesh values: object data, object-to-space matrices, light and eye positions in object space, the
// bones table and the mesh's render targets.
UINT CShaderValueSource::EvaluateMesh(Objects& objects) {
  CMesh* mesh = objects.pMesh;
  const WORD id = m_pValue->wValueID;
  switch (id) {
    case 1: {
      const CVector3& pivot = *mesh->GetPivot();
      return StoreVector({pivot.x, pivot.y, pivot.z, 0.0f});
    }
    case 2: return StoreDword(mesh->GetID());
    case 17: {
      if (m_pValue->dwType != SHADER_VALUE_MATRIX) return 0;
      CMatrix inverse;
      // Uses the mesh's own frame, unlike MTXOBJECT2WORLD (id 3), which uses the run's frame
      // through World().
      return !Invert(*mesh->GetMatrix(mesh->GetFrame()), &inverse) || StoreMatrix(inverse);
    }
    case 18: {
      // FMORPH is taken from the mesh's dissolve envelope, and is 0 without one.
      CEnvelopeInterface* dissolve = mesh->GetEnvDissolve();
      return StoreFloat(dissolve != nullptr ? dissolve->GetValue() : 0.0f);
    }
    case 3: return StoreMatrix(objects.World());
    // Puts the mesh id, centred in its byte step, into element _31. Example: id 3 gives 3.5/255,
    // about 0.0137.
    case 5: {
      CMatrix lookup;
      lookup._31 = (static_cast<float>(mesh->GetID()) + 0.5f) / 255.0f;
      return StoreMatrix(lookup);
    }
    // Row-vector order: object to world, then to camera, then to the camera's projection.
    case 6: {
      CCamera* camera = objects.Camera();
      return StoreMatrix(objects.World() * *camera->GetWorld2CameraMatrix(objects.fFrame) *
                         *camera->GetProjectionMatrix());
    }
    case 11:
      return StoreMatrix(objects.World() *
                         *objects.Camera()->GetWorld2CameraMatrix(objects.fFrame));
    case 15: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kProjection), objects.World(),
                                     objects);
    case 14:
      return LightSpaceMatrix(static_cast<UINT>(LightSpace::kView), objects.World(), objects);
    case 7: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuationXY),
                                    objects.World(), objects);
    case 8: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuationZ),
                                    objects.World(), objects);
    case 16: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kShadowMapTarget),
                                     objects.World(), objects);
    case 19: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kSpotMask), objects.World(),
                                     objects);
    case 12: return LightSpaceMatrix(static_cast<UINT>(LightSpace::kAttenuation),
                                     objects.World(), objects);
    // Takes the light position (9), the light direction (10) or the eye position (13) from world
    // space into object space.
    case 9:
    case 10:
    case 13: {
      if (m_pValue->dwType != SHADER_VALUE_VECTOR) return 0;
      CVector4 point;
      CMatrix toObject;
      if (id == 13) {
        const CVector3& eye = *objects.Camera()->GetPositionVector();
        point = {eye.x, eye.y, eye.z, 1.0f};
      } else {
        const D3DLIGHT9& light = *objects.Light()->GetD3DLightProperties();
        const D3DVECTOR& from = id == 9 ? light.Position : light.Direction;
        point = {from.x, from.y, from.z, 1.0f};
      }
      // A direction is taken back through the rotation alone, so the mesh's translation does not
      // move it; a position uses the full world matrix.
      const CMatrix& world = id == 10 ? *mesh->GetRotationMatrix(objects.fFrame) : objects.World();
      // A singular matrix keeps the previous vector and still counts as success.
      if (!Invert(world, &toObject)) return 1;
      CVector4 result = Transform(point, toObject);
      // w is cleared before normalising, so the length is measured over x, y and z only.
      result.w = 0.0f;
      if (id == 10) {
        const float length = std::sqrt(result.x * result.x + result.y * result.y +
                                       result.z * result.z + result.w * result.w);
        // A zero-length direction is stored without normalising rather than divided by zero.
        if (length > 0.0f) result = {result.x / length, result.y / length, result.z / length, 0.0f};
      }
      return StoreVector(result);
    }
    case 100:
      if (m_pValue->dwType != SHADER_VALUE_TABLE) return 0;
      m_pValue->scalar.dwValue = 100;
      return 1;
    default: return StoreRenderTarget(mesh);
  }
}

// Surface values: textures, flags, colours and material values, with the mesh's dissolve applied
// where the surface fades.
UINT CShaderValueSource::EvaluateSurface(Objects& objects) {
  CSurface* surface = objects.pSurface;
  CEnvelopeInterface* dissolveEnvelope =
      objects.pMesh != nullptr ? objects.pMesh->GetEnvDissolve() : nullptr;
  // 0 when the surface has no parent mesh or the mesh has no dissolve envelope, which leaves every
  // alpha unscaled.
  const float dissolve = dissolveEnvelope != nullptr ? dissolveEnvelope->GetValue() : 0.0f;
  const auto texture = [&](SurfaceTexture* slot) {
    return StorePointer(SHADER_VALUE_TEXTURE, slot != nullptr ? slot->pTextureImage : nullptr);
  };
  // The material and its D3D values are looked up once; the second switch below needs them.
  CMaterialInterface* material = surface->GetMaterial(1);
  D3DMATERIAL9* values = material != nullptr ? material->GetD3DMaterial() : nullptr;
  const WORD id = m_pValue->wValueID;
  switch (id) {
    case 1: return StoreDword(surface->GetShadeType());
    case 2: {
      // Every mesh holds a dissolve envelope; only one that is keyed or set makes the surface
      // fade, and the shared material must not change with it.
      const bool dissolving = dissolveEnvelope != nullptr &&
                              (dissolveEnvelope->GetIsEnvelope() == 1 || dissolve != 0.0f);
      // Without dissolving the surface's own material pointer goes out unchanged.
      if (!dissolving || material == nullptr) return StorePointer(SHADER_VALUE_MATERIAL, material);
      auto* bank = dynamic_cast<CMaterialBankInterface*>(m_pRenderer->GetMaterialStorageInterface());
      auto* source = dynamic_cast<CMaterial*>(material);
      CMaterial* dynamic = bank != nullptr ? bank->GetDynamicMaterial() : nullptr;
      if (dynamic == nullptr || source == nullptr) return 0;
      // The bank's single dynamic material takes a copy of the surface material, so the shared
      // material itself never changes. Example: dissolve 0.25 multiplies the diffuse and ambient
      // alpha by 0.75.
      dynamic->CopyFrom(*source);
      dynamic->GetD3DMaterial()->Diffuse.a *= 1.0f - dissolve;
      dynamic->GetD3DMaterial()->Ambient.a *= 1.0f - dissolve;
      return StorePointer(SHADER_VALUE_MATERIAL, static_cast<CMaterialInterface*>(dynamic));
    }
    case 3: return texture(surface->GetColor0Texture());
    case 4: return texture(surface->GetColor1Texture());
    case 9: return texture(surface->GetMaterialTexture1());
    case 17: return texture(surface->GetMaterialTexture2());
    case 11: return texture(surface->GetNormalTexture());
    case 23: return texture(surface->GetReflectionTexture());
    case 24: return texture(surface->GetRefractionTexture());
    // Each of the two flag bits selects one of two fixed DWORD values, for DWCULL and
    // DWBLENDINGMODE.
    case 12: return StoreDword((surface->GetFlags() & 0x4) != 0 ? 1 : 3);
    case 19: return StoreDword((surface->GetFlags() & 0x2) != 0 ? 2 : 6);
    case 25: {
      // Out-of-range parameters are held to the word's range rather than left undefined.
      const float parameter = surface->GetSurfaceParameter();
      const int32_t clipped = !(parameter > -2147483648.0f) ? INT32_MIN
                              : parameter >= 2147483647.0f ? INT32_MAX
                                                            : static_cast<int32_t>(parameter);
      return StoreDword(static_cast<DWORD>(clipped));
    }
    case 26: {
      const float* color = surface->GetColor();
      return StoreColor({color[0], color[1], color[2], 1.0f});
    }
    case 27: {
      // Material value 8 scaled by 120, repeated in all four components.
      const float fresnel = surface->GetMaterialValue(8) * 120.0f;
      return StoreVector({fresnel, fresnel, fresnel, fresnel});
    }
    case 20:
    case 21: {
      SurfaceTexture* slot = id == 20 ? surface->GetColor0Texture() : surface->GetColor1Texture();
      // A missing texture slot counts as opacity 1.
      return StoreDword(slot != nullptr ? slot->wOpacity : 1);
    }
    case 30:
    case 31: {
      SurfaceTexture* slot = id == 30 ? surface->GetColor0Texture() : surface->GetColor1Texture();
      // A missing slot fails the run instead of storing a matrix.
      return slot != nullptr && StoreMatrix(slot->mtxMatrix);
    }
    default: break;
  }
  // Only material-value ids reach this point; without a material they fail.
  if (values == nullptr) return 0;
  switch (id) {
    // Only the ambient alpha is scaled by the dissolve, here by 1 - dissolve.
    case 13: return StoreColor(values->Ambient, 1.0f - dissolve);
    case 14: return StoreColor(values->Diffuse);
    case 22: return StoreColor(values->Emissive);
    case 15: {
      // The DWORD form packs the specular power into the alpha byte through UnitToByte.
      if (m_pValue->dwType == SHADER_VALUE_DWORD)
        return StoreDword(PackColor(values->Specular.r, values->Specular.g, values->Specular.b,
                                    values->Power));
      // The vector form's w is the power, multiplied by 120 only for the RADEON9700 technique
      // target.
      const bool radeon = m_pPass->GetShader()->GetTechniqueTarget() == ZK_SCHEME_RADEON9700;
      return StoreVector({values->Specular.r, values->Specular.g, values->Specular.b,
                          radeon ? values->Power * 120.0f : values->Power});
    }
    case 16:
    case 18: {
      // material is non-null here because values came from it.
      const CVector4& extra =
          id == 16 ? *material->GetAdditionalMaterial1() : *material->GetAdditionalMaterial2();
      return StoreColor({extra.x, extra.y, extra.z, extra.w});
    }
    default: return 0;
  }
}

// Maps projected x and y from -1..1 to 0..1, flipping y, and adds half a texel. Example: width 512
// gives _41 = 0.5 + 0.5/512, about 0.50098; a size of 0 adds no offset.
CMatrix CShaderValueSource::ShadowMapBias(UINT width, UINT height) {
  CMatrix bias = CMatrix::Identity();
  bias._11 = 0.5f;
  bias._22 = -0.5f;
  bias._41 = 0.5f + (width != 0 ? 0.5f / static_cast<float>(width) : 0.0f);
  bias._42 = 0.5f + (height != 0 ? 0.5f / static_cast<float>(height) : 0.0f);
  return bias;
}

// Builds a matrix from the space `from` starts in (camera or object) to one of the light's texture
// or view spaces. Vectors are multiplied as rows, so `from` acts first. Only a plain MATRIX record
// is accepted.
UINT CShaderValueSource::LightSpaceMatrix(UINT kind, const CMatrix& from, Objects& objects) {
  if (m_pValue->dwType != SHADER_VALUE_MATRIX) return 0;
  CLight* light = objects.Light();
  // View, projection, position and inverse range are all read up front, although each kind uses
  // only some of them.
  const CMatrix& view = *light->GetViewMatrix();
  const CMatrix& projection = *light->GetProjectionMatrix();
  const CVector3 position = LightPosition(light);
  const float inverseRange = InverseRange(light);
  const CMatrix toLight = Translation(-position.x, -position.y, -position.z);
  switch (static_cast<LightSpace>(kind)) {
    case LightSpace::kShadowMapDescribed:
    case LightSpace::kShadowMapTarget: {
      // A point light's map is looked up by the direction from where the cube-map passes
      // rendered it: the light's world position, parents included.
      if (light->GetType() == 1) return StoreMatrix(from * toLight);
      // Light types other than 1 and 2 return 1 without storing, so the record keeps its previous
      // matrix.
      if (light->GetType() != 2) return 1;
      CMatrix bias;
      if (static_cast<LightSpace>(kind) == LightSpace::kShadowMapDescribed) {
        UINT width = 0, height = 0, edge = 0, format = 0;
        // The description of the render target asked for with 0x10000 gives the bias its texel
        // size; the other three outputs are unused here.
        m_pRenderer->GetRenderTargetDescription(0x10000, &width, &height, &edge, &format);
        bias = ShadowMapBias(width, height);
      } else if (auto* map = dynamic_cast<CTextureRenderTarget*>(light->GetRenderTarget(0))) {
        // A texture target has no surface of its own to ask; it knows its size.
        bias = ShadowMapBias(map->GetWidth(), map->GetHeight());
      } else {
        LogTo(m_pLog, kSource, CEngineLog::kLevelError,
              "WARNING!!! - Executing ::Object2LightShadowMap, Square Render Target #0 Is NULL\n");
        // With no target there is no size: the half-texel offset is dropped, and so is the 0.5
        // translation.
        bias = ShadowMapBias(0, 0);
        bias._41 = 0.0f;
        bias._42 = 0.0f;
      }
      return StoreMatrix(from * view * projection * bias);
    }
    case LightSpace::kShadowMask: {
      // The projected depth becomes the first texture coordinate.
      CMatrix depth = CMatrix::Identity();
      // With the row-vector product, u = z, v = 0, so the first coordinate carries the projected
      // depth.
      depth._11 = 0.0f;
      depth._22 = 0.0f;
      depth._31 = 1.0f;
      return StoreMatrix(from * view * projection * depth);
    }
    case LightSpace::kAttenuationXY:
      // Moves to the light, divides x and y by the range, then maps -1..1 to 0..1. Example: a
      // point half the range away along x gives 0.5, then 0.25, then 0.75.
      return StoreMatrix(from * toLight * Scaling(inverseRange, inverseRange, 1.0f) *
                         Scaling(0.5f, 0.5f, 1.0f) * Translation(0.5f, 0.5f, 0.0f));
    case LightSpace::kAttenuationZ: {
      // Like the XY map, the distance along z from the light over the range, mapped from
      // -1..1 to 0..1, becomes the first texture coordinate; the second stays at the centre.
      CMatrix along = CMatrix::Identity();
      along._11 = 0.0f;
      along._22 = 0.0f;
      // u = 0.5 * z / range + 0.5 and v = 0.5. Example: z equal to the range gives u = 1; z of 0
      // gives 0.5.
      along._31 = 0.5f * inverseRange;
      along._41 = 0.5f;
      along._42 = 0.5f;
      return StoreMatrix(from * toLight * along);
    }
    case LightSpace::kAttenuation:
      // All three axes over the range, with no move to texture space, so the light's reach maps to
      // a distance of 1.
      return StoreMatrix(from * toLight * Scaling(inverseRange, inverseRange, inverseRange));
    case LightSpace::kSpotMask:
      // The spot mask is projected like the shadow map, with no texel offset to centre.
      return StoreMatrix(from * view * projection * ShadowMapBias(0, 0));
    case LightSpace::kProjection: return StoreMatrix(from * view * projection);
    case LightSpace::kView: return StoreMatrix(from * view);
  }
  return 0;
}

// Logs a singular matrix once per source object, then returns false so the caller keeps the
// record's previous value.
bool CShaderValueSource::Invert(const CMatrix& matrix, CMatrix* inverse) {
  if (matrix.Inverse(inverse)) return true;
  if (!m_bSingularLogged)
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "WARNING!!! - Executing ::MatrixInverse, Singular Matrix, Value Kept\n");
  m_bSingularLogged = true;
  return false;
}

bool CShaderValueSource::StoreMatrix(const CMatrix& matrix) {
  // References are copied in too: the getters' matrices do not outlive the call.
  if (m_pValue->dwType != SHADER_VALUE_MATRIX &&
      m_pValue->dwType != SHADER_VALUE_MATRIX_REFERENCE)
    return false;
  // The byte copy below relies on both types having the same layout; the assert stops the build
  // otherwise.
  static_assert(sizeof(CMatrix) == sizeof(D3DMATRIX));
  std::memcpy(&m_pValue->mtxValue, &matrix, sizeof matrix);
  // The record holds the matrix inline, so no pointer is left in it.
  m_pValue->pValue = nullptr;
  return true;
}

bool CShaderValueSource::StoreVector(const CVector4& vector) {
  if (m_pValue->dwType != SHADER_VALUE_VECTOR) return false;
  m_pValue->vecValue = D3DXVECTOR4(vector.x, vector.y, vector.z, vector.w);
  return true;
}

// Alpha is scaled first so that both the DWORD and the vector form carry the same value; the
// record's type chooses which one is written.
bool CShaderValueSource::StoreColor(const D3DCOLORVALUE& color, float alphaFactor) {
  const float alpha = color.a * alphaFactor;
  if (m_pValue->dwType == SHADER_VALUE_DWORD)
    return StoreDword(PackColor(color.r, color.g, color.b, alpha));
  return StoreVector({color.r, color.g, color.b, alpha});
}

bool CShaderValueSource::StoreFloat(float value) {
  if (m_pValue->dwType != SHADER_VALUE_FLOAT) return false;
  m_pValue->scalar.fValue = value;
  return true;
}

bool CShaderValueSource::StoreDword(DWORD value) {
  if (m_pValue->dwType != SHADER_VALUE_DWORD) return false;
  m_pValue->scalar.dwValue = value;
  return true;
}

// Ids 20 to 23 select square targets 0 to 3 and ids 30 to 33 cube targets 0 to 3; the type check
// in StorePointer makes a record compiled for the other kind fail.
UINT CShaderValueSource::StoreRenderTarget(CWorldObject* object) {
  const WORD id = m_pValue->wValueID;
  if (id >= 20 && id <= 23)
    return StorePointer(SHADER_VALUE_SQUARE_RENDER_TEXTURE, object->GetRenderTarget(id - 20));
  if (id >= 30 && id <= 33)
    return StorePointer(SHADER_VALUE_CUBE_RENDER_TEXTURE, object->GetCubeRenderTarget(id - 30));
  return 0;
}

// An exact type match is required, so, for example, a SQUARE_RENDER_TEXTURE record cannot take a
// plain texture.
bool CShaderValueSource::StorePointer(UINT type, void* pointer) {
  if (m_pValue->dwType != type) return false;
  m_pValue->pValue = pointer;
  return true;
}

// Lists every name a line can use, as SOURCE.NAME in table order, with the render-target names
// added after MESH's and LIGHT's own names.
std::vector<std::string> CShaderValueSource::ValueNames() {
  std::vector<std::string> names;
  for (const SourceSyntax& source : kSources) {
    auto add = [&](const ValueName* values, size_t count) {
      for (size_t i = 0; i < count; ++i)
        names.push_back(std::string(source.szWord) + "." + values[i].szName);
    };
    add(source.pNames, source.dwNames);
    if (source.bRenderTargets) add(kRenderTargetValues, std::size(kRenderTargetValues));
  }
  return names;
}
