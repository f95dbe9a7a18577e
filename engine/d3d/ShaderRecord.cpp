/*
 * Keeps a shader's name and its own copy of the parameter records; a null parameter list is stored
 * as empty, and an index past the end is logged and gives null.
 */
#include "d3d/ShaderRecord.h"

#include "core/EngineLog.h"

CShaderRecord::CShaderRecord(const char* name, const ShaderParameter* parameters, UINT count)
    : m_Name(name), m_Parameters(parameters, parameters + (parameters ? count : 0)) {}

ShaderParameter* CShaderRecord::GetParameter(UINT index, CEngineLog* log, const char* source,
                                             const char* error) {
  if (index >= m_Parameters.size()) {
    LogTo(log, source, CEngineLog::kLevelError, "%s", error);
    return nullptr;
  }
  return &m_Parameters[index];
}
