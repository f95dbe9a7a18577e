/*
 * Compiles SETLIGHT into a selector (ALL, CURRENT, or a DWORD variable holding a light number). On
 * each run it copies the chosen scene lights' device properties to the renderer. Compile reads the
 * line's first word, and Execute dispatches on the selector, with numbered lights going through
 * SetNumbered.
 */
#include "shaders/ShaderProgramSetLight.h"

#include "ZeKorbD3DHeader.h"
#include "core/EngineLog.h"
#include "d3d/EngineRenderer.h"
#include "scene/Light.h"
#include "scene/Scene.h"
#include "shaders/ShaderPass.h"
#include "shaders/ShaderVariableNode.h"

namespace {

// The name the statement has always reported under.
const char kSender[] = "CShaderProgramSetEnable::CShaderProgramSetEnable";

constexpr ShaderCommandKeyword kSelectors[] = {
    {"ALL", static_cast<DWORD>(CShaderProgramSetLight::kAllLights)},
    {"CURRENT", static_cast<DWORD>(CShaderProgramSetLight::kCurrentLight)},
};

}  // namespace

CShaderProgramSetLight::CShaderProgramSetLight(const ShaderLineArguments& arguments)
    : CShaderCommand(arguments, "    - Compiling SetLight: %s") {
  if (!Compile()) Refuse(arguments, kSender);
}

bool CShaderProgramSetLight::Compile() {
  // A missing word refuses the line, and a keyword wins over a variable of the same name.
  if (Word(1)[0] == '\0') return false;
  if (const ShaderCommandKeyword* selector = Match(Word(1), kSelectors)) {
    m_iSelector = static_cast<int>(selector->dwValue);
    return true;
  }
  m_pIndex = Reference(Word(1), {SHADER_VALUE_DWORD});
  return m_pIndex != nullptr;
}

UINT CShaderProgramSetLight::Execute() {
  CScene* scene = TargetScene();
  if (scene == nullptr) {
    m_pPass->ReportError(256, "CShaderProgramSetLight::Execute");
    return 0;
  }
  switch (m_iSelector) {
    case kAllLights:
      // Each light is set at its scene index. Lights that IsDeviceLight rejects are skipped, and
      // their slots are left as they were.
      for (UINT i = 0; i < scene->GetNumberOfLights(); ++i) {
        CLightInterface* light = scene->GetLight(i);
        if (IsDeviceLight(light)) m_pRenderer->SetLight(i, light->GetD3DLightProperties());
      }
      return 1;
    case kCurrentLight: {
      auto* light = dynamic_cast<CLight*>(scene->GetCurrentLight());
      // A pass run with no light current (outside FOREACH LIGHT) has none to set: warned, not
      // the end of the engine, as SETSCISSORRECT CURRENT_LIGHT does.
      if (light == nullptr) {
        LogTo(m_pLog, kShaderCommandSource, CEngineLog::kLevelError,
              "WARNING!!! - Active Light Is Null!!!\n");
        return 1;
      }
      // The current light goes to the slot named by its own number, not by its place in the
      // scene's list.
      m_pRenderer->SetLight(light->GetNumber(), light->GetD3DLightProperties());
      return 1;
    }
    default:
      // A variable with no DWORD value sets nothing, and the run still returns 1.
      if (const DWORD* index = m_pIndex->GetDword()) SetNumbered(scene, *index);
      return 1;
  }
}

void CShaderProgramSetLight::SetNumbered(CScene* scene, UINT index) {
  if (index < scene->GetNumberOfLights()) {
    m_pRenderer->SetLight(index & 0xFFFF, scene->GetLight(index)->GetD3DLightProperties());
    return;
  }
  // An index past the scene's lights is logged once for the life of this line; later overruns are
  // silent.
  if (m_bOverrunLogged) return;
  m_bOverrunLogged = true;
  LogTo(m_pLog, kShaderCommandSource, CEngineLog::kLevelError,
        "WARNING!!! - SetLight::Execute, The Scene Has No Light %i\n", static_cast<int>(index));
}
