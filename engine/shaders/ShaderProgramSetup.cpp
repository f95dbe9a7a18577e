/*
 * Reads a shader-program line into the fields later runs use: a file name with its extension, a
 * profile for high-level files, and a parameter list. Compile runs ReadFileName, ReadProfile and
 * ReadParameters in order and stops at the first failure. ReadParameters ends by expanding a
 * DEFAULT parameter into the shader's own parameters. Light-count parameters take the scene's
 * counts at compile time, and CountVisibleLights replaces them with the active camera's visible
 * counts. BuildPath joins the shader's folder with the file name through the kind's format.
 */
#include "shaders/ShaderProgramSetup.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/EngineLog.h"
#include "core/FileNames.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "shaders/Shader.h"
#include "shaders/ShaderCommandWords.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderTargetObjects.h"

namespace {

const char kSource[] = "ExecuteProgram";

// Parameter names that count lights, compared over their own length; kAllLights counts every
// light whatever its type.
constexpr int kAllLights = -1;
// Maps a light-count parameter name to its dynamic ID and the light type it counts.
struct LightCount {
  const char* szName;
  DWORD dwDynamicID;
  int iType;
};
constexpr LightCount kLightCounts[] = {
    {"NUM_DIRECTIONAL", 3, 0},
    {"NUM_LIGHTS", 4, kAllLights},
    {"NUM_POINT", 2, 1},
    {"NUM_SPOT", 1, 2},
};

// Entries are tried in order and match by prefix, so NUM_LIGHTS0 also finds NUM_LIGHTS; null means
// a plain parameter.
const LightCount* LightCountNamed(const char* name) {
  for (const LightCount& count : kLightCounts)
    if (std::strncmp(name, count.szName, std::strlen(count.szName)) == 0) return &count;
  return nullptr;
}

// The reverse lookup, by dynamic ID; an ID found in no entry gives null.
const LightCount* LightCountOf(DWORD dynamicID) {
  for (const LightCount& count : kLightCounts)
    if (count.dwDynamicID == dynamicID) return &count;
  return nullptr;
}

bool IsHighEndExtra(const char* name) {
  return std::strcmp(name, "FRESNEL") == 0 || std::strcmp(name, "MATERIALTXT") == 0;
}

constexpr DWORD kRadeon8500 = 16;
// The parameter name field holds the name and its terminator.
constexpr size_t kParameterNameSize = sizeof(ShaderParameter::szParameterName);

}  // namespace

CShaderProgramSetup::CShaderProgramSetup(CShaderPass* pass, CEngineLog* log,
                                         const ShaderProgramKind& kind)
    : m_pPass(pass), m_pLog(log), m_Kind(kind) {}

UINT CShaderProgramSetup::Report(UINT code, const char* sender) {
  return m_pPass->ReportError(code, sender);
}

bool CShaderProgramSetup::Compile(const char* line, const char* autoProfile) {
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, m_Kind.szCompileLog, line);
  const CShaderCommandWords words(m_pPass);
  if (words.IsEmpty(1)) {
    Report(27, m_Kind.szConstructor);
    return false;
  }
  // A NULL word, matched over four letters, takes no file, profile or parameters.
  if (std::strncmp(words.Word(1), "NULL", 4) == 0) {
    std::strcpy(m_szFileName, "NULL");
    m_bNull = true;
    return true;
  }
  // Words 1 to 3 are the file name, so parameters start at word 4, or at word 5 when a profile
  // follows.
  int firstParameter = 4;
  return ReadFileName() && ReadProfile(autoProfile, &firstParameter) &&
         ReadParameters(firstParameter);
}

bool CShaderProgramSetup::ReadFileName() {
  const CShaderCommandWords words(m_pPass);
  // The name, the dot and the extension arrive as three words; a name that does not fit the
  // field is refused rather than cut.
  const int written = std::snprintf(m_szFileName, sizeof m_szFileName, "%s%s%s", words.Word(1),
                                    words.Word(2), words.Word(3));
  // snprintf returns the full length it wanted, so a length at or past the field size means the
  // name was cut.
  if (written < 0 || static_cast<size_t>(written) >= sizeof m_szFileName) {
    m_szFileName[0] = '\0';
    Report(27, m_Kind.szConstructor);
    return false;
  }
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, m_Kind.szFileLog, m_szFileName);
  const char* extension = GetFileExtension(m_szFileName);
  // An extension matching neither kind leaves m_FileKind unchanged, and ReadProfile then reads no
  // profile.
  if (std::strcmp(extension, m_Kind.szAssembly) == 0)
    m_FileKind = FileKind::kAssembly;
  else if (std::strcmp(extension, m_Kind.szHighLevel) == 0)
    m_FileKind = FileKind::kHighLevel;
  return true;
}

bool CShaderProgramSetup::ReadProfile(const char* autoProfile, int* firstParameter) {
  if (m_FileKind != FileKind::kHighLevel) return true;
  const CShaderCommandWords words(m_pPass);
  const char* word = words.Word(4);
  // AUTO takes the caller's profile; if the caller gave none, the line is refused with error 36.
  if (std::strncmp(word, "AUTO", 4) == 0) {
    if (autoProfile == nullptr) {
      Report(36, m_Kind.szConstructor);
      return false;
    }
    std::snprintf(m_szProfile, sizeof m_szProfile, "%s", autoProfile);
  } else if (std::strlen(word) == 6) {
    for (int i = 0; i < 6; ++i)
      m_szProfile[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  } else {
    Report(27, m_Kind.szBadProfileSender);
    return false;
  }
  *firstParameter = 5;
  return true;
}

bool CShaderProgramSetup::ReadParameters(int first) {
  const CShaderCommandWords words(m_pPass);
  CScene* scene = CShaderTargetObjects::Scene(m_pPass->GetShader());
  for (int i = first; !words.IsEmpty(i); ++i) {
    const char* name = words.Word(i);
    // The table and the name field have fixed sizes: a line that overruns them is refused.
    if (m_dwParameters == kMaxParameters || std::strlen(name) >= kParameterNameSize) {
      Report(27, m_Kind.szConstructor);
      return false;
    }
    ShaderParameter& parameter = m_Parameters[m_dwParameters++];
    std::strcpy(parameter.szParameterName, name);
    const LightCount* count = LightCountNamed(name);
    if (count == nullptr) {
      // A parameter that counts no lights takes the kind's fixed value.
      parameter.dwValue = m_Kind.dwFixedValue;
      continue;
    }
    // At compile time the counts are the scene's; the first run takes the visible ones.
    parameter.dwDynamicID = count->dwDynamicID;
    // m_dwDynamic marks that the setup holds at least one light count.
    m_dwDynamic = 1;
    if (scene != nullptr)
      parameter.dwValue = count->iType == kAllLights
                              ? scene->GetNumberOfLights()
                              : scene->GetNumberOfLightsOfType(static_cast<WORD>(count->iType));
  }
  return ExpandDefault();
}

bool CShaderProgramSetup::ExpandDefault() {
  UINT found = 0;
  // Only the first parameter beginning with DEFAULT is expanded; any later one stays a plain name.
  while (found < m_dwParameters &&
         std::strncmp(m_Parameters[found].szParameterName, "DEFAULT", 7) != 0)
    ++found;
  if (found == m_dwParameters) return true;
  // Removing DEFAULT shifts the later parameters down one slot and clears the freed last slot. For
  // example, A DEFAULT B becomes A B, and then the shader's own S1 S2 follow, giving A B S1 S2.
  std::memmove(&m_Parameters[found], &m_Parameters[found + 1],
               (m_dwParameters - found - 1) * sizeof(ShaderParameter));
  m_Parameters[--m_dwParameters] = ShaderParameter{};
  CShader* shader = m_pPass->GetShader();
  const UINT own = shader->GetNumberOfParameters();
  // The table has room for 16: a line whose parameters and the shader's do not fit is refused.
  if (own > kMaxParameters - m_dwParameters) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - %s\n", m_Kind.szTooMany);
    Report(27, m_Kind.szConstructor);
    return false;
  }
  const ShaderParameter* parameters = shader->GetParameters();
  // Kinds that drop extras skip FRESNEL and MATERIALTXT when the technique targets above
  // kRadeon8500.
  const bool dropExtras = m_Kind.bHighEndDropsExtras && shader->GetTechniqueTarget() > kRadeon8500;
  for (UINT i = 0; i < own; ++i) {
    if (dropExtras && IsHighEndExtra(parameters[i].szParameterName)) continue;
    m_Parameters[m_dwParameters++] = parameters[i];
  }
  return true;
}

// The program lies in the program folder inside the shader file's folder, "Set.V2\\PerVertex\\"
// for "Set.V2\\PerVertex\\test.ssh".
void CShaderProgramSetup::BuildPath(char* path, size_t size) const {
  const char* name = m_pPass->GetShader()->GetName();
  const char* base = GetBaseFileName(name);
  char folder[CShader::kNameSize] = {};
  // %.*s copies the shader name up to where its base file name begins.
  std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(base - name), name);
  std::snprintf(path, size, m_Kind.szPathFormat, folder, m_szFileName);
}

bool CShaderProgramSetup::CountVisibleLights() {
  CScene* scene = CShaderTargetObjects::Scene(m_pPass->GetShader());
  CCamera* camera = scene != nullptr ? scene->GetActiveCameraObject() : nullptr;
  if (camera == nullptr) {
    // The program held so far stays set: counts of lights nobody looks at do not matter.
    if (!m_bNoCameraLogged)
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - Can't Count Visible Lights For %s, Active Camera Is Null\n",
            m_szFileName);
    // The warning is written once per line; later runs without a camera return false without
    // logging.
    m_bNoCameraLogged = true;
    return false;
  }
  for (UINT i = 0; i < m_dwParameters; ++i) {
    const LightCount* count = LightCountOf(m_Parameters[i].dwDynamicID);
    if (count == nullptr) continue;
    // Only parameters whose dynamic ID is a light count change, and the rest keep their values.
    m_Parameters[i].dwValue = count->iType == kAllLights
                                  ? camera->GetNumberOfVisibleLights()
                                  : camera->GetNumberOfVisibleLightsOfType(count->iType);
  }
  return true;
}
