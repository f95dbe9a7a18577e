#include "files/ZKOMeshFileReader.h"

#include <string>

#include "files/ZKOMeshExporter.h"
#include "files/ZKReader.h"

bool CZKOMeshFileReader::LoadObject(CMesh* mesh, const char* path, UINT loadFlag) {
  CZKOMeshExporter* objects = m_pReader != nullptr ? m_pReader->GetObjectExporter() : nullptr;
  if (objects == nullptr || path == nullptr) return false;
  // An object loaded by its path takes its textures from "Textures" beside its file.
  const char* name = path;
  for (const char* at = path; *at != '\0'; ++at)
    if (*at == '\\' || *at == '/') name = at + 1;
  objects->SetTextureDirectory(std::string(path, name).c_str());
  return objects->LoadObject(mesh, path, loadFlag);
}
