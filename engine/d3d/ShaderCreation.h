#pragma once
// The rules both shader banks make shaders by: the request's log lines, the reuse test against
// the shaders a bank holds, the macro list of a high-level compile, and where the source comes
// from (a mounted shader archive, else a file under the shaders directory). A program that cannot
// be made is refused: the bank's texts are logged and the request gets no shader, so that the
// shader line naming it is refused in turn.
#include <string>

#include "ZKDXRecords.h"
#include "d3dx9shader.h"

class CEngineLog;
class CShaderRecord;

// What tells the two banks apart on this path.
struct ShaderKind {
  const char* name;       // "Vertex", "Pixel"
  const char* logSource;  // the source name the bank logs under
  const char* compileTitle;
  const char* assemblyFailure;  // name, result name, description
  const char* hlslFailure;
  int assemblyMessageLevel;
  int hlslMessageLevel;
  // The assembly reuse test compares values too.
  bool assemblyComparesValues;
  // A high-level compile logs its count and every macro name.
  bool logsMacros;
  const char* objectTitle;        // "Error While Creating Vertex Shader"
  const char* tableFull;          // "Not Enuff VS Table Entries"
  const char* allocationFailure;  // may quote the name
};

class CShaderCreation {
 public:
  // `shadersDirectory` may be null: files are then found by their names alone.
  CShaderCreation(CEngineLog* log, const char* shadersDirectory, const ShaderKind& kind);

  // The lower-cased file name into `name`, logged with the parameters. A name too long for a
  // shader's name field is refused as a failed compile: false.
  bool BeginRequest(const char* fileName, const ShaderParameter* parameters, UINT count, bool hlsl,
                    std::string* name);
  // Whether a stored shader may stand for the request (`hlsl`: parameters as a set, else by
  // position).
  bool Matches(const CShaderRecord& stored, const std::string& name, const ShaderParameter* parameters, UINT count,
               bool hlsl) const;
  void LogReuse(const std::string& name, bool hlsl) const;
  // Compiled code (the caller releases it) of the assembly file (profile null) or of the
  // high-level file with the parameters and then `extra` as macros; null, logged, when the file
  // cannot be read or does not compile.
  ID3DXBuffer* Compile(const std::string& name, const char* profile, const ShaderParameter* parameters, UINT count,
                       const ShaderParameter* extra = nullptr, UINT extraCount = 0) const;
  void LogCount(UINT count) const;
  const ShaderKind& Kind() const { return m_Kind; }

  // A parameter's name as the text it holds, also when its field is full.
  static std::string ParameterName(const ShaderParameter& parameter);
  // Logs why a program is refused: "ERROR!!! - title: text" at the error level.
  static void LogRefusal(CEngineLog* log, const char* source, const char* title, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

 private:
  void CompileFailed(const std::string& name, bool hlsl, HRESULT result) const;

  CEngineLog* m_pLog;
  std::string m_Directory;
  const ShaderKind& m_Kind;
};
