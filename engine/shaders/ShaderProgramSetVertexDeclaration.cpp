#include "shaders/ShaderProgramSetVertexDeclaration.h"

#include <cstdio>

#include "core/EngineLog.h"
#include "d3d/VertexElementWriter.h"
#include "d3d/EngineRenderer.h"
#include "scene/Mesh.h"
#include "scene/MeshShaderLibrary.h"
#include "shaders/Shader.h"
#include "shaders/ShaderCommandWords.h"
#include "shaders/ShaderLineTable.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderVariableNode.h"
#include "shaders/ShaderVertexElements.h"

namespace {

const char kSource[] = "ExecuteProgram";
const char kConstructor[] =
    "CShaderProgramSetVertexDeclaration::CShaderProgramSetVertexDeclaration";
constexpr UINT kShadowVolumeGeometry = SHADER_STREAM_DYNAMIC_SHADOW_VOLUME;

}  // namespace

CShaderProgramSetVertexDeclaration::CShaderProgramSetVertexDeclaration(
    const ShaderLineArguments& arguments)
    : m_pPass(arguments.pPass), m_pRenderer(arguments.pRenderer), m_pLog(arguments.pLog) {
  *arguments.pSuccess = 0;
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "    - Compiling SetVertexDeclaration: %s",
        arguments.szLine);
  const CShaderCommandWords words(m_pPass);
  static const UINT kTypes[] = {SHADER_VALUE_DECLARATION};
  if (!words.IsEmpty(1)) m_pVariable = m_pPass->ReferenceVariable(words.Word(1), kTypes, 1);
  if (m_pVariable == nullptr) {
    m_pPass->ReportError(27, kConstructor);
    return;
  }
  m_dwGeometry = words.Number(2);
  CVertexDeclarationStorageInterface* bank = m_pRenderer->GetVertexDeclarationStorageInterface();
  D3DVERTEXELEMENT9* elements = m_pVariable->GetDeclaration();
  if (elements != nullptr && !CanBeMade(elements)) {
    m_pPass->ReportError(27, kConstructor);
    return;
  }
  if (bank != nullptr && elements != nullptr) m_pDeclaration = bank->CreateVertexDeclaration(elements);
  if (m_pDeclaration == nullptr) {
    m_pPass->ReportError(27, kConstructor);
    return;
  }
  *arguments.pSuccess = 1;
}

// A list the device would refuse, or that a mesh's vertices cannot be written into, would end
// the engine when the declaration or the mesh's buffer is made: it is refused here instead,
// naming why.
bool CShaderProgramSetVertexDeclaration::CanBeMade(const D3DVERTEXELEMENT9* elements) {
  if (const char* why = DeviceRefusalOf(elements)) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Vertex Declaration %s Has %s\n", m_pVariable->GetName(), why);
    return false;
  }
  // A mesh's vertices are written into the lists of its shader: geometry 1 into its dynamic
  // shadow volume's buffer, 2 into its own and its static shadow volume's, any other into its
  // own. Shadow volumes have no index-1 source; whether the mesh has one (a morph target) is
  // learnt only with the mesh.
  if (m_pPass->GetShader()->GetTargetKind() != SHADER_TARGET_MESH) return true;
  const bool second =
      m_dwGeometry != SHADER_STREAM_DYNAMIC_SHADOW_VOLUME && m_dwGeometry != SHADER_STREAM_STATIC_SHADOW_VOLUME;
  for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e)
    if (const char* refusal = CVertexElementWriter::RefusalOf(*e, second)) {
      char why[256];
      std::snprintf(why, sizeof why, refusal, m_pVariable->GetName());
      LogTo(m_pLog, kSource, CEngineLog::kLevelError, "ERROR!!! - %s\n", why);
      return false;
    }
  return true;
}

const D3DVERTEXELEMENT9* CShaderProgramSetVertexDeclaration::GetDeclarationElements() {
  return m_pVariable->GetDeclaration();
}

UINT CShaderProgramSetVertexDeclaration::Execute() {
  m_pDeclaration->Set();
  CShader* shader = m_pPass->GetShader();
  if (shader->GetTargetKind() != SHADER_TARGET_MESH || shader->GetTarget() == nullptr) return 1;
  auto* mesh = static_cast<CMesh*>(shader->GetTarget());
  if (m_dwGeometry == kShadowVolumeGeometry) {
    mesh->SetVertexDeclarationType(kShadowVolumeGeometry);
    if (CVertexBufferInterface* buffer = mesh->GetShadowVolumeVertexBuffer())
      buffer->SetStreams();
    else
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - Shadow Volume Vertex Buffer Is Null (%s)\n", mesh->GetName());
    return 1;
  }
  mesh->SetVertexDeclarationType(0);
  if (CVertexBufferInterface* buffer = mesh->GetVertexBuffer(0)) buffer->SetStreams();
  return 1;
}

CShaderLine* MakeSetVertexDeclaration(const ShaderLineArguments& arguments) {
  return new CShaderProgramSetVertexDeclaration(arguments);
}
