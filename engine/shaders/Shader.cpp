/*
 * Loads a shader file for one mesh, surface or scene target and runs its passes. The constructor
 * copies the file name and parameters, then Compile reads the file in several walks over the same
 * line reader: the leading "# TYPE" lines must name the target's kind, one scan gathers every
 * technique the file implements and picks a scheme, and the chosen technique is read twice, once
 * to count its passes and once to build a CShaderPass for each. Errors go to the library's
 * ReportError; while compiling, the first error also logs the file line being read, through
 * m_pReading, which points at the reader only during Compile. Update discards the passes and
 * compiles again.
 */
#include "shaders/Shader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "core/EngineLog.h"
#include "scene/Mesh.h"
#include "scene/Scene.h"
#include "scene/Surface.h"
#include "shaders/ShaderFileLines.h"
#include "shaders/ShaderLibrary.h"
#include "shaders/ShaderLine.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderProgramFileLine.h"

namespace {

const char kSource[] = "Shader";
const char kSender[] = "CShader";

// Each scheme is a distinct single bit, so the schemes a file implements OR into one mask.
struct Technique {
  const char* szTarget;  // as the file names it
  DWORD dwScheme;
  const char* szPath;    // as the log names it
};

constexpr Technique kTechniques[] = {
    {"GEFORCE2", 2, "GeForce2"},       {"GEFORCE3", 4, "GeForce3"},
    {"GEFORCE4", 8, "GeForce4"},       {"GEFORCEFX", 64, "GeForceFX"},
    {"GEFORCE6800", 256, "GeForce6800"}, {"RADEON8500", 16, "Radeon8500"},
    {"RADEON9700", 32, "Radeon9700"},   {"RADEONX800", 128, "RadeonX800"},
};

// Strongest first: a device that lacks its own technique runs the next weaker one it may.
constexpr DWORD kFallbackOrder[] = {256, 128, 32, 64, 16, 8, 4, 2};

// The technique a BEGINTECHNIQUE TARGET line opens, or null for any other line.
const Technique* TechniqueOf(const CShaderFileLines& lines) {
  // Only a line whose first two words are BEGINTECHNIQUE and TARGET names a technique; the first
  // table entry that matches the third word is taken.
  if (!lines.WordBeginsWith(0, "BEGINTECHNIQUE") || !lines.WordBeginsWith(1, "TARGET"))
    return nullptr;
  for (const Technique& technique : kTechniques)
    if (lines.WordBeginsWith(2, technique.szTarget)) return &technique;
  return nullptr;
}

// Reads the next line of a technique; false at its ENDTECHNIQUE line or, for a technique left
// open, at the end of the file.
bool NextTechniqueLine(CShaderFileLines& lines) {
  return lines.Next() && !lines.WordBeginsWith(0, "ENDTECHNIQUE");
}

// A kind with no word makes CheckTypeLines report error 256.
const char* KindWord(UINT targetKind) {
  switch (targetKind) {
    case SHADER_TARGET_MESH: return "MESH";
    case SHADER_TARGET_SURFACE: return "SURFACE";
    case SHADER_TARGET_SCENE: return "SCENE";
    default: return nullptr;
  }
}

}  // namespace

CShader::CShader(CShaderLibrary* library, CEngineRenderer* renderer, CEngineLog* log,
                 const char* fileName, void* target, UINT targetKind, DWORD selectedScheme,
                 DWORD compatibleSchemes, const ShaderParameter* parameters,
                 UINT numberOfParameters, UINT* success)
    : m_pLibrary(library),
      m_pRenderer(renderer),
      m_pLog(log),
      m_dwTechniqueTarget(selectedScheme),
      m_dwCompatibleSchemes(compatibleSchemes),
      m_dwTargetKind(targetKind),
      m_pTarget(target) {
  *success = 0;
  // A null name is treated as empty, so the log call and strlen both get a string.
  if (fileName == nullptr) fileName = "";
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Compiling Shader (%s)...\n", fileName);
  // The name is the bank's key: a name that does not fit is refused rather than cut.
  if (std::strlen(fileName) >= kNameSize) {
    ReportError(1, kSender);
    return;
  }
  // The length check above guarantees the copy fits, terminator included.
  std::strcpy(m_szFileName, fileName);
  if (parameters != nullptr && numberOfParameters > 0) {
    // The caller's array is copied, so it does not need to outlive the shader; the passes are
    // given this copy.
    m_pParameters = new (std::nothrow) ShaderParameter[numberOfParameters];
    if (m_pParameters == nullptr) {
      ReportError(4, kSender);
      return;
    }
    std::memcpy(m_pParameters, parameters, numberOfParameters * sizeof(ShaderParameter));
    m_dwParameters = numberOfParameters;
  }
  // `success` turns 1 only on a full compile; every early return leaves it 0.
  if (Compile()) *success = 1;
}

CShader::~CShader() {
  DiscardPasses();
  delete[] m_pParameters;
}

UINT CShader::ReportError(UINT code, const char* sender) {
  const UINT reported = m_pLibrary->ReportError(code, sender);
  // Only during a compile, and only for its first error, is the file line named, so one failed
  // compile logs one line however many errors follow.
  if (m_bCompiling && !m_bFailureNamed) {
    m_bFailureNamed = true;
    NameFailure();
  }
  return reported;
}

void CShader::NameFailure() {
  // Without a reader, or before any line has been read (for example when the file did not open),
  // only the file name is logged.
  if (m_pReading == nullptr || !m_pReading->HasLine()) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - Can't Compile Shader File %s\n",
          m_szFileName);
    return;
  }
  // The line as read (upper-cased), without its line break and the blanks before it.
  char text[CShaderFileLines::kLineSize];
  // The copy is cut to the buffer's size; trailing blanks are then stripped, so "SETSTATE X \r\n"
  // logs as "SETSTATE X".
  std::snprintf(text, sizeof text, "%s", m_pReading->GetLine());
  size_t end = std::strlen(text);
  while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  text[end] = '\0';
  LogTo(m_pLog, kSource, CEngineLog::kLevelError,
        "ERROR!!! - Can't Compile Shader File %s, Line %u: %s\n", m_szFileName,
        m_pReading->LineNumber(), text);
}

bool CShader::Compile() {
  // Both flags are reset on each compile, so a recompile through Update can name its own failure.
  m_bCompiling = true;
  m_bFailureNamed = false;
  bool compiled = false;
  if (VFSFile* file = m_pLibrary->OpenShaderFile(m_szFileName)) {
    CShaderFileLines lines(file, m_pLibrary->GetTokenizer());
    // m_pReading points at this stack object and is cleared before the object goes out of scope,
    // so NameFailure never reads a reader that is gone.
    m_pReading = &lines;
    compiled = CompileFile(lines);
    m_pReading = nullptr;
    file->Close();
  } else {
    ReportError(1, kSender);
  }
  m_bCompiling = false;
  return compiled;
}

bool CShader::CompileFile(CShaderFileLines& lines) {
  VFSFile* file = lines.GetFile();
  LONG length = 0;
  // The length comes from seeking with origin 2 and then Tell; a failed seek leaves it at 0. A
  // length of zero or less, or failing to return to the start, is error 2.
  if (file->Seek(0, 2) == 0) length = file->Tell();
  if (length <= 0 || !lines.Seek(0)) {
    ReportError(2, kSender);
    return false;
  }
  if (!CheckTypeLines(lines)) return false;
  if (!lines.Seek(0)) {
    ReportError(2, kSender);
    return false;
  }
  // The offset of the chosen BEGINTECHNIQUE line, or -1 when the file has no usable technique
  // (error 3).
  const LONG technique = FindTechnique(lines);
  if (technique < 0) {
    ReportError(3, kSender);
    return false;
  }
  // The reader is placed at the technique's own line, which the first Next of CountPasses and
  // CompilePasses reads.
  if (!lines.Seek(technique)) return false;
  const UINT count = CountPasses(lines);
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "    - %i Passes\n", static_cast<int>(count));
  if (!lines.Seek(technique)) {
    ReportError(2, kSender);
    return false;
  }
  // The array always gets at least one slot, zero-initialised by the empty parentheses.
  m_pPasses = new (std::nothrow) CShaderPass*[count > 0 ? count : 1]();
  if (m_pPasses == nullptr) {
    ReportError(4, kSender);
    return false;
  }
  return CompilePasses(lines, count);
}

bool CShader::CheckTypeLines(CShaderFileLines& lines) {
  while (lines.Next()) {
    // Only the leading "# TYPE" lines are checked: the first other line ends the check with
    // success, so a TYPE line further down is never looked at.
    if (std::strcmp(lines.Word(0), "#") != 0 || !lines.WordBeginsWith(1, "TYPE")) return true;
    const char* kind = KindWord(m_dwTargetKind);
    if (kind == nullptr) {
      ReportError(256, kSender);
      return false;
    }
    if (!lines.WordBeginsWith(2, kind)) {
      ReportError(33, kSender);
      return false;
    }
  }
  return true;
}

LONG CShader::FindTechnique(CShaderFileLines& lines) {
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "    - Looking For Adequate Technique (%i)...\n",
        static_cast<int>(m_dwTechniqueTarget));
  // The whole file is scanned first; for example, GEFORCE3 and RADEON9700 techniques give 4 | 32 =
  // 36.
  DWORD implemented = 0;
  while (lines.Next())
    if (const Technique* technique = TechniqueOf(lines)) {
      implemented |= technique->dwScheme;
      LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "      - Implemented Path %s...\n",
            technique->szPath);
    }
  const DWORD chosen = ChooseScheme(implemented);
  if (chosen == 0 || !lines.Seek(0)) return -1;
  for (;;) {
    // The offset is taken before Next, so it points at the technique's line itself.
    const LONG start = lines.Tell();
    if (!lines.Next()) return -1;
    const Technique* technique = TechniqueOf(lines);
    // The first technique of the chosen scheme wins; later ones of the same scheme are never read.
    if (technique != nullptr && technique->dwScheme == chosen) {
      // The target becomes the scheme actually chosen, so a later Update starts its search from
      // it.
      m_dwTechniqueTarget = chosen;
      LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "      - Target: %i...\n",
            static_cast<int>(chosen));
      return start;
    }
  }
}

DWORD CShader::ChooseScheme(DWORD implemented) const {
  // The requested scheme is taken whenever the file implements it, without checking the compatible
  // mask.
  if ((implemented & m_dwTechniqueTarget) != 0) return m_dwTechniqueTarget;
  const DWORD* end = std::end(kFallbackOrder);
  // Fallback looks only at entries after the request in kFallbackOrder, and each one must be both
  // implemented and compatible. For example, target 32, implemented 64 | 16 and compatible 16: 64
  // is passed over as not compatible, so 16 is chosen. A target missing from the order gives 0.
  const DWORD* next = std::find(std::begin(kFallbackOrder), end, m_dwTechniqueTarget);
  if (next == end) return 0;
  for (++next; next != end; ++next)
    if ((*next & implemented & m_dwCompatibleSchemes) != 0) return *next;
  return 0;
}

// Reads from the BEGINTECHNIQUE line to its ENDTECHNIQUE line or the end of the file.
UINT CShader::CountPasses(CShaderFileLines& lines) {
  UINT count = 0;
  // This Next reads the BEGINTECHNIQUE line itself, so only the lines after it are tested.
  lines.Next();
  while (NextTechniqueLine(lines))
    if (lines.WordBeginsWith(0, "BEGINPASS")) ++count;
  return count;
}

bool CShader::CompilePasses(CShaderFileLines& lines, UINT capacity) {
  // The walk matches CountPasses, so `capacity` equals the number of BEGINPASS lines; the check on
  // m_dwPasses keeps writes inside the array in any case.
  lines.Next();
  while (NextTechniqueLine(lines)) {
    if (!lines.WordBeginsWith(0, "BEGINPASS")) continue;
    UINT compiled = 0;
    CShaderPass* pass = m_dwPasses < capacity
                            ? new (std::nothrow) CShaderPass(this, m_pRenderer, m_pLog, lines,
                                                             m_dwPasses, m_pParameters,
                                                             m_dwParameters, &compiled)
                            : nullptr;
    // Whether allocation or the pass's own compile fails, the result is error 5 and the compile
    // fails; passes already stored stay counted in m_dwPasses, so DiscardPasses still frees them.
    if (pass == nullptr || compiled == 0) {
      delete pass;
      ReportError(5, kSender);
      return false;
    }
    m_pPasses[m_dwPasses++] = pass;
  }
  return true;
}

void CShader::DiscardPasses() {
  // Resetting the pointer and the count lets Update and the destructor both call this without
  // freeing anything twice.
  for (UINT i = 0; i < m_dwPasses; ++i) delete m_pPasses[i];
  delete[] m_pPasses;
  m_pPasses = nullptr;
  m_dwPasses = 0;
}

UINT CShader::Update() {
  // The old passes are dropped before recompiling, so a failed Update leaves no passes, or only
  // those built before the failure.
  DiscardPasses();
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "  - Updating Shader...\n");
  return Compile() ? 1 : 0;
}

CShaderPass* CShader::GetPass(UINT index) {
  return index < m_dwPasses ? m_pPasses[index] : nullptr;
}

CShaderPass* CShader::FindPass(const char* name) {
  // The first pass whose name matches exactly, case included.
  for (UINT i = 0; i < m_dwPasses; ++i)
    if (std::strcmp(m_pPasses[i]->GetName(), name) == 0) return m_pPasses[i];
  return nullptr;
}

CMesh* CShader::GetTargetMesh() {
  if (m_pTarget == nullptr) return nullptr;
  // The target kind decides the cast: a surface answers with its parent mesh, and a scene target
  // with null.
  if (m_dwTargetKind == SHADER_TARGET_MESH) return static_cast<CMesh*>(m_pTarget);
  if (m_dwTargetKind == SHADER_TARGET_SURFACE)
    return static_cast<CSurface*>(m_pTarget)->GetParentMeshObject();
  return nullptr;
}

CScene* CShader::GetTargetScene() {
  if (m_dwTargetKind == SHADER_TARGET_SCENE) return static_cast<CScene*>(m_pTarget);
  CMesh* mesh = GetTargetMesh();
  return mesh != nullptr ? static_cast<CWorldObject*>(mesh)->GetOwnerScene() : nullptr;
}

UINT CShader::GetNumberOfPasses() { return m_dwPasses; }
const char* CShader::GetName() { return m_szFileName; }
ShaderParameter* CShader::GetParameters() { return m_pParameters; }
UINT CShader::GetNumberOfParameters() { return m_dwParameters; }

template <class Entry, class Take>
UINT CShader::Collect(UINT pass, UINT type, UINT* count, Entry* out, Take take) {
  // On entry *count is the room in `out`, on exit the number of entries written. The result is 1
  // only when the walk ends with room to spare; it is 0 for a missing pass, zero room, or a full
  // array. For example, room 2 with exactly two matching lines gives 0.
  const UINT room = *count;
  *count = 0;
  CShaderPass* walked = GetPass(pass);
  if (walked == nullptr || room == 0) return 0;
  for (UINT i = 0; i < walked->GetNumberOfLines(); ++i) {
    CShaderLine* line = walked->GetLine(i);
    if (line->GetKind() != SHADER_LINE_COMMAND || line->GetType() != type) continue;
    // Lines of the right type but the wrong class are skipped without being counted.
    if (!take(line, &out[*count])) continue;
    if (++*count == room) return 0;
  }
  return 1;
}

UINT CShader::GetVertexDeclarations(UINT pass, UINT* count, ShaderDeclarationEntry* out) {
  return Collect(pass, SHADER_COMMAND_SET_VERTEX_DECLARATION, count, out,
                 [](CShaderLine* line, ShaderDeclarationEntry* entry) {
                   auto* declaration = dynamic_cast<CShaderDeclarationLine*>(line);
                   if (declaration == nullptr) return false;
                   *entry = {declaration->GetDeclarationElements(), declaration->GetGeometry()};
                   return true;
                 });
}

namespace {

bool TakeProgramFile(CShaderLine* line, const char** name) {
  auto* program = dynamic_cast<CShaderProgramFileLine*>(line);
  if (program == nullptr) return false;
  *name = program->GetProgramFileName();
  return true;
}

}  // namespace

UINT CShader::GetVertexShaders(UINT pass, UINT* count, const char** out) {
  return Collect(pass, SHADER_COMMAND_SET_VERTEX_SHADER, count, out, TakeProgramFile);
}

UINT CShader::GetPixelShaders(UINT pass, UINT* count, const char** out) {
  return Collect(pass, SHADER_COMMAND_SET_PIXEL_SHADER, count, out, TakeProgramFile);
}

UINT CShader::ExecuteMeshPass(const char* passName, CMesh* mesh, float value) {
  return ExecuteMeshPassOfKind(passName, mesh, value, 0);
}

UINT CShader::ExecuteMeshPassOfKind(const char* passName, CMesh* mesh, float value,
                                    UINT passKind) {
  // The run value is stored even when the kind does not match and the call answers 0.
  m_fRunValue = value;
  if (m_dwTargetKind != SHADER_TARGET_MESH) return 0;
  // The target is replaced by the mesh given, so GetTargetMesh and GetTargetScene answer for it
  // from now on.
  m_pTarget = mesh;
  return RunFirstPass(passName, mesh, passKind);
}

UINT CShader::ExecuteSurfacePass(const char* passName, CSurface* surface, float value) {
  m_fRunValue = value;
  if (m_dwTargetKind != SHADER_TARGET_SURFACE) return 0;
  m_pTarget = surface;
  // A surface pass uses its parent mesh only for the kind test, and always runs with kind 0.
  return RunFirstPass(passName, surface != nullptr ? surface->GetParentMeshObject() : nullptr, 0);
}

UINT CShader::RunFirstPass(const char* passName, CMesh* mesh, UINT passKind) {
  for (UINT i = 0; i < m_dwPasses; ++i) {
    CShaderPass* pass = m_pPasses[i];
    if (std::strcmp(pass->GetName(), passName) != 0) continue;
    const UINT kind = pass->GetPassKind();
    // A nonzero kind must match exactly. Kind 0 runs normal passes, static shadow-volume passes
    // for a mesh whose dynamic value is 0, and dynamic ones for a value of 1. A same-named pass
    // that does not run is skipped and the search goes on; only the first pass that runs is
    // executed.
    bool runs = kind == passKind;
    if (passKind == 0) {
      const UINT dynamic = mesh != nullptr ? mesh->GetIsDynamic() : 0;
      runs = kind == SHADER_PASS_NORMAL ||
             (kind == SHADER_PASS_STATIC_SHADOW_VOLUME && mesh != nullptr && dynamic == 0) ||
             (kind == SHADER_PASS_DYNAMIC_SHADOW_VOLUME && mesh != nullptr && dynamic == 1);
    }
    if (runs) return pass->Execute();
  }
  return 0;
}

namespace {

// Whether the ambient light, scaled by its intensity, shows in any channel: a red or yellow
// ambient light lights as surely as a grey one.
bool AmbientShows(CScene* scene) {
  // Each channel is scaled by the intensity and must pass 0.01. Without an envelope the scale is
  // 0, so ambient passes are skipped; for example, a red of 1 at intensity 0.005 gives 0.005 and
  // does not show.
  const ColorByte* colour = scene->GetColor();
  CEnvelopeInterface* intensity = scene->GetAmbLightIntensityEnvelope();
  const float scale = intensity != nullptr ? intensity->GetValue() : 0.0f;
  return colour->cRed * scale > 0.01f || colour->cGreen * scale > 0.01f ||
         colour->cBlue * scale > 0.01f;
}

}  // namespace

UINT CShader::ExecuteScenePasses(CScene* scene, float value) {
  m_fRunValue = value;
  // The kind and null checks come before the target is set. After that the result is 1 whatever
  // the passes themselves return.
  if (m_dwTargetKind != SHADER_TARGET_SCENE || scene == nullptr) return 0;
  m_pTarget = scene;
  for (UINT i = 0; i < m_dwPasses; ++i) {
    CShaderPass* pass = m_pPasses[i];
    // Passes that are only callable are skipped here and run only when named.
    if (pass->GetCallMode() == SHADER_CALL_ONLY_CALLABLE) continue;
    if (pass->GetPassKind() == SHADER_PASS_AMBIENT && !AmbientShows(scene)) continue;
    pass->Execute();
  }
  return 1;
}
