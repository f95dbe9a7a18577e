/*
 * Shared shader-making path for both banks. BeginRequest lower-cases and logs a request and
 * refuses over-long names. Matches decides whether a stored shader can stand in for the request.
 * Compile builds the macro list, finds the source in the mounted archive or under the directory,
 * and assembles or compiles it. Every failure goes through CompileFailed or LogRefusal, which log
 * at the error level and hand back no code. The ShaderKind is held by reference and supplies every
 * text and switch that differs between the banks, so it must outlive this object.
 */
#include "d3d/ShaderCreation.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ZKDXInterface.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/ShaderFileLocation.h"
#include "d3d/D3DLog.h"
#include "d3d/ShaderRecord.h"

namespace {

constexpr int kInfo = CEngineLog::kLevelInfo;

// The text of a message buffer, which need not end in a zero.
std::string BufferText(ID3DXBuffer* buffer) {
  const char* text = static_cast<const char*>(buffer->GetBufferPointer());
  // The scan is bounded by GetBufferSize, so a buffer without a terminating zero still yields its
  // text; a null pointer yields an empty string.
  return text ? std::string(text, strnlen(text, buffer->GetBufferSize())) : std::string();
}

}  // namespace

CShaderCreation::CShaderCreation(CEngineLog* log, const char* shadersDirectory, const ShaderKind& kind)
    : m_pLog(log), m_Directory(shadersDirectory ? shadersDirectory : ""), m_Kind(kind) {}

std::string CShaderCreation::ParameterName(const ShaderParameter& parameter) {
  // strnlen stops at the field's size, so a full field with no zero gives all its characters
  // without reading past the field.
  return std::string(parameter.szParameterName, strnlen(parameter.szParameterName, sizeof parameter.szParameterName));
}

bool CShaderCreation::BeginRequest(const char* fileName, const ShaderParameter* parameters, UINT count, bool hlsl,
                                   std::string* lowered) {
  std::string& name = *lowered;
  name = fileName ? fileName : "";
  // The cast to unsigned char keeps tolower defined for characters with the high bit set.
  for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  LogTo(m_pLog, m_Kind.logSource, kInfo, "- Creating %s %s Shader With Parameters:\n", name.c_str(),
        m_Kind.name);
  if (count == 0) LogTo(m_pLog, m_Kind.logSource, kInfo, "  - none\n");
  for (UINT i = 0; i < count; ++i)
    LogTo(m_pLog, m_Kind.logSource, kInfo, "  - %s, Value: %i, Dynamic: %s\n",
          ParameterName(parameters[i]).c_str(), static_cast<int>(parameters[i].dwValue),
          parameters[i].dwDynamicID == 1 ? "TRUE" : "FALSE");
  // A name of kNameLength characters or more is refused as a failed compile with
  // D3DERR_INVALIDCALL, after the request has already been logged.
  if (name.size() < CShaderRecord::kNameLength) return true;
  CompileFailed(name, hlsl, D3DERR_INVALIDCALL);
  return false;
}

bool CShaderCreation::Matches(const CShaderRecord& stored, const std::string& name, const ShaderParameter* parameters,
                              UINT count, bool hlsl) const {
  // Name and parameter count must agree before any parameter is compared.
  if (name != stored.GetName() || stored.GetNumberOfParameters() != count) return false;
  const ShaderParameter* own = stored.GetParameters();
  for (UINT i = 0; i < count; ++i) {
    const std::string wanted = ParameterName(parameters[i]);
    // Assembly compares by position: stored parameter i against requested parameter i, with values
    // only when the kind asks for it.
    if (!hlsl) {
      if (ParameterName(own[i]) != wanted) return false;
      if (m_Kind.assemblyComparesValues && own[i].dwValue != parameters[i].dwValue) return false;
      continue;
    }
    // High-level requests match as a set: each requested name and value must appear somewhere
    // among the stored ones, so stored (A=1, B=2) matches a request (B=2, A=1).
    bool found = false;
    for (UINT j = 0; j < count && !found; ++j)
      found = ParameterName(own[j]) == wanted && own[j].dwValue == parameters[i].dwValue;
    if (!found) return false;
  }
  return true;
}

void CShaderCreation::LogReuse(const std::string& name, bool hlsl) const {
  if (hlsl)
    LogTo(m_pLog, m_Kind.logSource, kInfo, "  - Loading Shader From Bank ( %s )\n", name.c_str());
  else
    LogTo(m_pLog, m_Kind.logSource, kInfo, "  - Already Exists!\n");
}

void CShaderCreation::LogCount(UINT count) const {
  LogTo(m_pLog, m_Kind.logSource, kInfo, "  - Number Of %s Shaders: %i\n", m_Kind.name,
        static_cast<int>(count));
}

ID3DXBuffer* CShaderCreation::Compile(const std::string& name, const char* profile, const ShaderParameter* parameters,
                                      UINT count, const ShaderParameter* extra, UINT extraCount) const {
  const bool hlsl = profile != nullptr;
  // The macro list: each parameter's name defined as its value, the extra ones after them, and
  // the closing entry; none at all when there is nothing to define.
  std::vector<std::string> texts;
  std::vector<D3DXMACRO> macros;
  if (hlsl) {
    if (m_Kind.logsMacros)
      LogTo(m_pLog, m_Kind.logSource, kInfo, "  - Number of parameters: %i\n",
            static_cast<int>(count));
    auto add = [&](const ShaderParameter& parameter) {
      texts.push_back(ParameterName(parameter));
      texts.push_back(std::to_string(static_cast<int>(parameter.dwValue)));
      if (m_Kind.logsMacros)
        LogTo(m_pLog, m_Kind.logSource, kInfo, "    %s\n", texts[texts.size() - 2].c_str());
    };
    for (UINT i = 0; i < count; ++i) add(parameters[i]);
    for (UINT i = 0; i < extraCount; ++i) add(extra[i]);
    // Macros are built only after texts is complete, because growing texts could move the strings
    // and leave the c_str pointers dangling.
    for (size_t i = 0; i < texts.size(); i += 2) macros.push_back({texts[i].c_str(), texts[i + 1].c_str()});
    // Direct3D reads the macro array up to an entry whose name is null.
    if (!macros.empty()) macros.push_back({nullptr, nullptr});
  }
  const D3DXMACRO* defines = macros.empty() ? nullptr : macros.data();

  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* messages = nullptr;
  HRESULT result;
  CVirtualFileSystemInterface* files = GetEngineContext()->pVirtualFileSystem;
  const ShaderFileLocation where = LocateShaderFileIn(files, m_Directory, name, m_pLog, m_Kind.logSource);
  // An archived file is compiled from its memory buffer and closed once the compile returns,
  // whether or not it succeeded.
  if (where.packed) {
    VFSFile* file = files->OpenShaderFile(name.c_str(), "rb");
    if (!file) {
      LogRefusal(m_pLog, m_Kind.logSource, "Error", "Can't Open: %s", name.c_str());
      return nullptr;
    }
    const char* text = reinterpret_cast<const char*>(file->GetFileBuffer());
    const UINT length = file->GetFileLength();
    result = hlsl ? D3DXCompileShader(text, length, defines, nullptr, "main", profile, 0, &code, &messages, nullptr)
                  : D3DXAssembleShader(text, length, nullptr, nullptr, 0, &code, &messages);
    file->Close();
  } else {
    const std::string& path = where.name;
    // A located path is held to the same length limit as the request name.
    if (path.size() >= CShaderRecord::kNameLength) {
      CompileFailed(name, hlsl, D3DERR_INVALIDCALL);
      return nullptr;
    }
    result = hlsl ? D3DXCompileShaderFromFileA(path.c_str(), defines, nullptr, "main", profile, 0, &code, &messages,
                                               nullptr)
                  : D3DXAssembleShaderFromFileA(path.c_str(), nullptr, nullptr, 0, &code, &messages);
  }
  // Messages are logged even when the compile succeeds, at the kind's level for assembly or
  // high-level code.
  if (messages) {
    LogTo(m_pLog, m_Kind.logSource, hlsl ? m_Kind.hlslMessageLevel : m_Kind.assemblyMessageLevel,
          "%s\n", BufferText(messages).c_str());
    messages->Release();
  }
  // A success result with no code is still refused and reported as E_FAIL.
  if (FAILED(result) || !code) {
    if (code) code->Release();
    CompileFailed(name, hlsl, FAILED(result) ? result : E_FAIL);
    return nullptr;
  }
  return code;
}

void CShaderCreation::CompileFailed(const std::string& name, bool hlsl, HRESULT result) const {
  LogRefusal(m_pLog, m_Kind.logSource, m_Kind.compileTitle, hlsl ? m_Kind.hlslFailure : m_Kind.assemblyFailure,
             name.c_str(), D3DResultName(result), D3DResultDescription(result));
}

void CShaderCreation::LogRefusal(CEngineLog* log, const char* source, const char* title, const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  // vsnprintf truncates the message to 1023 characters plus the closing zero.
  vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  const size_t length = strlen(text);
  // A newline is appended only when the text lacks one, so each refusal ends in exactly one line
  // break.
  const bool ended = length > 0 && text[length - 1] == '\n';
  LogTo(log, source, CEngineLog::kLevelError, "ERROR!!! - %s: %s%s", title, text, ended ? "" : "\n");
}
