/*
 * Carries out the texture side of the bank. Each Make... call fills one variant's fields (name,
 * files, size, format, mipmap flag) without creating a Direct3D object; MakeWrapped instead takes
 * a reference on an existing one. The Direct3D object comes later, from CreatePlainTexture or
 * Load, and goes with ReleaseDeviceObjects, which the destructor and the device-loss handler call.
 * References are counted here, but the table belongs to the bank: the last Release removes the
 * texture through the bank and deletes it. Device contexts, locks and copies work on the Direct3D
 * texture directly and log their failures under kSource.
 */
#include "d3d/Texture.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ZKDXInterface.h"
#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/D3DLog.h"
#include "d3d/D3DReference.h"
#include "d3d/DeviceSettings.h"
#include "d3d/EngineRenderer.h"
#include "d3d/GuiTextureFactory.h"
#include "d3d/TextureBank.h"
#include "d3d/TextureFormats.h"

namespace {

const char kSource[] = "D3DTextures";
constexpr int kInfo = CEngineLog::kLevelInfo;
constexpr int kError = CEngineLog::kLevelError;
// Compared as a prefix of the lower-cased first file name; a match gives the format without
// reading the file.
const char kFlareName[] = "flare.jpg";

// Copies a text the bank has checked to fit.
void CopyField(char (&field)[CTexture::kNameLength], const char* text) {
  // A null text leaves the field empty, which Text() then reports to callers as null.
  std::snprintf(field, sizeof field, "%s", text != nullptr ? text : "");
}

}  // namespace

CTexture::CTexture(CTextureBank* bank, CEngineRenderer* renderer, CEngineLog* log)
    : m_pRenderer(renderer), m_pLog(log), m_pBank(bank) {}

CTexture::~CTexture() { ReleaseDeviceObjects(); }

// Case is kept here, unlike the bank's NameCopy: "Rock.Diffuse.png" becomes "Rock_Diffuse_png".
void CTexture::CopyTextureName(char (&field)[kNameLength], const char* text) {
  CopyField(field, text);
  for (char* c = field; *c != '\0'; ++c)
    if (*c == '.') *c = '_';
}

// When the renderer has no device settings, a shared value-initialised DeviceSettings is returned,
// so every caller gets a reference and none tests for null.
const DeviceSettings& CTexture::Settings() const {
  static const DeviceSettings none{};
  const DeviceSettings* settings = m_pRenderer->GetDeviceSettings();
  return settings != nullptr ? *settings : none;
}

IDirect3DDevice9* CTexture::Device() const { return m_pRenderer->GetDevice(); }

// Reduced to 0 or 1 so it can be stored straight into m_dwGenerateMipmaps.
UINT CTexture::MipmappingSwitch() const { return Settings().dwMipmapping != 0 ? 1 : 0; }

// --- variants ---

void CTexture::MakeWrapped(const char* name, IDirect3DTexture9* texture, UINT width, UINT height,
                           D3DFORMAT format, UINT levels) {
  CopyTextureName(m_szName, name);
  CopyField(m_szFileNames[0], name);
  // The texture holds its own reference, given up in ReleaseDeviceObjects, so the caller may
  // release theirs.
  if (texture != nullptr) texture->AddRef();
  m_pD3DTexture = texture;
  D3DSURFACE_DESC level = {};
  // Only a default-pool texture is marked, because OnDeviceLost must drop those while managed ones
  // survive a reset; a failed GetLevelDesc leaves it unmarked.
  m_bWrapsDefaultPool = texture != nullptr && SUCCEEDED(texture->GetLevelDesc(0, &level)) &&
                        level.Pool == D3DPOOL_DEFAULT;
  m_dwWidth = width;
  m_dwHeight = height;
  m_Format = format;
  m_dwLevels = levels;
  // A levels count of 1 gives 0; any other count, 0 included, gives 1.
  m_dwGenerateMipmaps = levels != 1 ? 1 : 0;
  // Counted as loaded at once, so LoadAllTextures never tries to fill it from a file.
  m_dwLoaded = 1;
}

void CTexture::MakeEmpty(const char* name, D3DFORMAT format, UINT width, UINT height, UINT levels, UINT dynamic) {
  CopyTextureName(m_szName, name);
  CopyField(m_szFileNames[0], name);
  m_Format = format;
  m_dwWidth = width;
  m_dwHeight = height;
  m_dwLevels = levels;
  // Only exactly 1 makes the texture dynamic; any other value, 2 included, leaves it static.
  m_dwDynamic = dynamic == 1 ? 1 : 0;
  // Example: levels 4 with mipmapping on gives 1, so CreatePlainTexture asks for 4 levels; levels
  // 1, or mipmapping off, gives 0 and a single level.
  m_dwGenerateMipmaps = MipmappingSwitch() && levels > 1 ? 1 : 0;
  // Loaded at once because its contents come from the caller through Lock or GetDC, not from a
  // file.
  m_dwLoaded = 1;
}

void CTexture::MakeMaterial(const char* key, const char* const files[kFileNames], const BYTE values[4], Kind kind,
                            D3DFORMAT format) {
  // The bank's key already has '.' turned into '_', so it is copied as it is.
  CopyField(m_szName, key);
  for (int i = 0; i < kFileNames; ++i) CopyField(m_szFileNames[i], files[i]);
  // The four channel values go to the first half of m_Values for kMaterial1 and to the second half
  // for kMaterial2.
  std::memcpy(m_Values + (kind == kMaterial1 ? 0 : 4), values, 4);
  m_Format = format;
  m_dwGenerateMipmaps = MipmappingSwitch();
  m_wKind = kind;
  m_dwHasAlpha = 1;
}

void CTexture::MakeSingleFile(const char* name, UINT normalMap, UINT keepFormat) {
  CopyTextureName(m_szName, name);
  CopyField(m_szFileNames[0], name);
  m_dwNormalMap = normalMap;
  m_dwGenerateMipmaps = MipmappingSwitch();
  // The file lookup is passed as a lambda, so the format rules decide whether the file's format is
  // read at all.
  const TextureFormatChoice choice =
      ChooseSingleFileFormat(normalMap, keepFormat, Settings().SecondaryTextureFormat, Settings().TextureFormat,
                             [this] { return GetFileImageFormat(); });
  // The rules may refuse the combination; their fatal title and text are then reported with the
  // first file name.
  if (choice.fatalText != nullptr) FatalErrorWithTitle(choice.fatalTitle, choice.fatalText, m_szFileNames[0]);
  m_Format = choice.format;
}

void CTexture::MakeTwoFiles(const char* name, const char* first, const char* fourth, UINT normalMap) {
  CopyField(m_szName, name);
  CopyField(m_szFileNames[0], first);
  CopyField(m_szFileNames[3], fourth);
  m_dwNormalMap = normalMap;
  m_dwHasAlpha = 1;
  m_dwGenerateMipmaps = MipmappingSwitch();
  const bool wideFormat = m_pRenderer->GetEnumeration()->HasTextureFormatBits(1u << 17) == 1;
  // Bit 17 of the enumeration's texture-format bits goes to the rules as wideFormat, beside the
  // two format settings and the file's own format.
  const TextureFormatChoice choice =
      ChooseTwoFileFormat(normalMap, Settings().SecondaryTextureFormat, Settings().TextureFormat,
                          [this] { return GetFileImageFormat(); }, wideFormat);
  if (choice.fatalText != nullptr) FatalErrorWithTitle(choice.fatalTitle, choice.fatalText, m_szFileNames[0]);
  m_Format = choice.format;
}

void CTexture::MakeAlphaOnly(const char* fourth) {
  CopyTextureName(m_szName, fourth);
  CopyField(m_szFileNames[3], fourth);
  m_dwHasAlpha = 1;
  m_wKind = kAlphaOnly;
  // One byte per texel holds the single channel read from the alpha file.
  m_Format = D3DFMT_L8;
  m_dwGenerateMipmaps = MipmappingSwitch();
}

// --- references ---

UINT CTexture::Set(WORD stage) { return m_pBank->SetTexture(this, stage, 0); }

// Stages 0 and 1 are emptied through the bank on every call, even when references remain. The
// count never drops below zero, so a call made at zero frees the texture just as the last
// reference would.
void CTexture::Release() {
  m_pBank->SetD3DTexture(nullptr, 0);
  m_pBank->SetD3DTexture(nullptr, 1);
  if (m_dwReferences > 0) --m_dwReferences;
  if (m_dwReferences != 0) return;
  LogD3D(m_pLog, kSource, __LINE__, kInfo, "- (CTexture) Releasing %s\n", m_szName);
  // The bank clears its table, system and stage entries that point here before delete this runs.
  m_pBank->ForgetTexture(this);
  delete this;
}

void CTexture::ReleaseDeviceObjects() {
  // The context's surface goes first, so no surface of the level outlives the texture object.
  if (m_pDCSurface != nullptr) m_pDCSurface->Release();
  m_pDCSurface = nullptr;
  // A texture has a 2D or a cube object; the 2D one is checked first.
  if (m_pD3DTexture != nullptr) m_pD3DTexture->Release();
  else if (m_pD3DCubeTexture != nullptr) m_pD3DCubeTexture->Release();
  m_pD3DTexture = nullptr;
  m_pD3DCubeTexture = nullptr;
  // Unloaded, so the next LoadAllTextures fills it again.
  m_dwLoaded = 0;
}

void CTexture::OnDeviceLost() {
  if (m_dwDynamic == 1) {
    ReleaseDeviceObjects();
  } else if (m_bWrapsDefaultPool) {
    // Whoever still holds it (a GUI image of a render target) keeps an empty texture: only the
    // target it came from makes one again, under a new name. Nothing is left to load.
    ReleaseDeviceObjects();
    m_dwLoaded = 1;
  }
}

void CTexture::OnDeviceReset() {
  // Only a dynamic texture that lost its object is rebuilt; every other texture, and a dynamic one
  // that still has its object, is left as it is.
  if (m_dwDynamic != 1 || m_pD3DTexture != nullptr) return;
  CreatePlainTexture();
  // Marked loaded because the rebuilt texture is empty by design; its contents are the caller's to
  // write again.
  m_dwLoaded = 1;
}

CGUITexture* CTexture::GetGUITexture() {
  // Made once through the engine context's GUI texture port; ForgetGUITexture clears it when that
  // wrapper goes.
  if (m_pGUITexture == nullptr) m_pGUITexture = GetEngineContext()->ports.guiTextures->CreateGUITexture(this);
  if (m_pGUITexture != nullptr) AddReference();
  return m_pGUITexture;
}

// --- device contexts ---

HDC CTexture::TakeDC(IDirect3DSurface9* surface, HRESULT levelResult) {
  // levelResult is the surface lookup's result; on failure no surface reference was taken, so
  // nothing is released.
  if (FAILED(levelResult)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR!!! - Can't Get Surface Level For: %s\n%s - %s\n", m_szName,
           D3DResultName(levelResult), D3DResultDescription(levelResult));
    return nullptr;
  }
  HDC dc = nullptr;
  const HRESULT result = surface->GetDC(&dc);
  if (FAILED(result)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR!!! - Can't Get HDC For Surface In: %s\n%s - %s\n", m_szName,
           D3DResultName(result), D3DResultDescription(result));
    // Nothing was handed out, so nothing keeps the surface.
    surface->Release();
    return nullptr;
  }
  // The surface reference from the lookup is kept until ReleaseDC, and while it is held
  // MayHandOutDC refuses another context.
  m_pDCSurface = surface;
  return dc;
}

bool CTexture::MayHandOutDC(const void* texture, const char* missingText) {
  // Only one context may be out at a time, whatever level or face it came from.
  if (m_pDCSurface != nullptr) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR!!! - You Have Already Gotten A HDC For : %s\n", m_szName);
    return false;
  }
  if (texture == nullptr) {
    // missingText carries one %s, filled with the texture's name.
    LogD3D(m_pLog, kSource, __LINE__, kError, missingText, m_szName);
    return false;
  }
  return true;
}

HDC CTexture::GetDC(UINT level) {
  if (!MayHandOutDC(m_pD3DTexture, "ERROR!!! - %s Is Not A Plain Texture\n")) return nullptr;
  IDirect3DSurface9* surface = nullptr;
  const HRESULT result = m_pD3DTexture->GetSurfaceLevel(level, &surface);
  return TakeDC(surface, result);
}

HDC CTexture::GetCubeDC(D3DCUBEMAP_FACES face, UINT level) {
  if (!MayHandOutDC(m_pD3DCubeTexture, "ERROR!!! - %s Is Not A Cube Texture\n")) return nullptr;
  IDirect3DSurface9* surface = nullptr;
  const HRESULT result = m_pD3DCubeTexture->GetCubeMapSurface(face, level, &surface);
  return TakeDC(surface, result);
}

// Handing the context back also lets the surface go, so the next GetDC can take one again.
UINT CTexture::ReleaseDC(HDC dc, UINT) {
  // Without a held surface, the call is treated as D3DERR_INVALIDCALL and logged like a device
  // failure, returning 0.
  const HRESULT result = m_pDCSurface != nullptr ? m_pDCSurface->ReleaseDC(dc) : D3DERR_INVALIDCALL;
  if (FAILED(result)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR!!! - Can't Release HDC For Surface In: %s\n%s - %s\n", m_szName,
           D3DResultName(result), D3DResultDescription(result));
    return 0;
  }
  // The surface is let go only after the context came back; after a failure it stays held and
  // GetDC keeps refusing.
  m_pDCSurface->Release();
  m_pDCSurface = nullptr;
  return 1;
}

// --- locks and copies ---

UINT CTexture::Lock(UINT level, RECT* area, D3DLOCKED_RECT* out) {
  // A cube texture, or one without its object, gives 0 with nothing logged; only a failed LockRect
  // is logged.
  if (m_pD3DTexture == nullptr) return 0;
  if (FAILED(m_pD3DTexture->LockRect(level, out, area, 0))) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR!!! - Can't Lock Texture: %s\n", m_szName);
    return 0;
  }
  return 1;
}

// Without a 2D object the result is 0, which is S_OK.
HRESULT CTexture::Unlock(UINT level) { return m_pD3DTexture != nullptr ? m_pD3DTexture->UnlockRect(level) : 0; }

UINT CTexture::CopyToSystemMemorySurface(IDirect3DSurface9** out, D3DFORMAT format) {
  // Any of the three missing gives 0 with nothing logged and `out` untouched.
  if (m_pD3DTexture == nullptr || out == nullptr || Device() == nullptr) return 0;
  TD3DReference<IDirect3DSurface9> copy, level;
  // The copy has the texture's stored width and height and lives in system memory, where the CPU
  // can read it.
  HRESULT result = Device()->CreateOffscreenPlainSurface(m_dwWidth, m_dwHeight, format, D3DPOOL_SYSTEMMEM,
                                                         copy.Out(), nullptr);
  if (FAILED(result)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR! - Can't Create OffScreen Plain Surface\n%s - %s\n",
           D3DResultName(result), D3DResultDescription(result));
    return 0;
  }
  result = m_pD3DTexture->GetSurfaceLevel(0, level.Out());
  if (FAILED(result)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR! - Can't Get Surface Level\n%s - %s\n", D3DResultName(result),
           D3DResultDescription(result));
    return 0;
  }
  // D3DX converts level 0 from its own format to `format` while copying; no filter is applied.
  result = D3DXLoadSurfaceFromSurface(copy.Get(), nullptr, nullptr, level.Get(), nullptr, nullptr, D3DX_FILTER_NONE, 0);
  if (FAILED(result)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR! - Can't Copy Surface\n%s - %s\n", D3DResultName(result),
           D3DResultDescription(result));
    return 0;
  }
  *out = copy.Detach();
  return 1;
}

UINT CTexture::CreatePlainTexture() {
  // The mipmap flag chooses between m_dwLevels and a single level.
  const bool mipmapped = m_dwGenerateMipmaps == 1;
  const HRESULT result =
      Device() != nullptr
          ? Device()->CreateTexture(m_dwWidth, m_dwHeight, mipmapped ? m_dwLevels : 1,
                                    m_dwDynamic == 1 ? D3DUSAGE_DYNAMIC : 0, m_Format,
                                    m_dwDynamic == 1 ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &m_pD3DTexture, nullptr)
          : D3DERR_INVALIDCALL;
  // No device counts as a failure too, reported with the name and format number.
  if (FAILED(result))
    FatalErrorWithTitle("Error While Loading Texture", "Can't Create Plain Texture: %s (%i)\n%s - %s", m_szName,
                        static_cast<int>(m_Format), D3DResultName(result), D3DResultDescription(result));
  return 1;
}

UINT CTexture::SaveAsDDS() {
  char file[1024];
  // The name holds at most 255 characters, so "<name>.dds" always fits the 1024-byte buffer.
  std::snprintf(file, sizeof file, "%s.dds", m_szName);
  const HRESULT result = D3DXSaveTextureToFileA(file, D3DXIFF_DDS, m_pD3DTexture, nullptr);
  if (FAILED(result)) {
    LogD3D(m_pLog, kSource, __LINE__, kError, "ERROR!!! - Can't Save Texture: %s (%s - %s)\n", file,
           D3DResultName(result), D3DResultDescription(result));
    return 0;
  }
  return 1;
}

// --- the source image's format ---

bool CTexture::LowerFirstFileIsFlare() {
  // The first file name is lower-cased in place as a side effect, so later reads of GetFileName
  // see it lower-cased.
  for (char* c = m_szFileNames[0]; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  // Only the first nine characters are compared: "Flare.JPG" becomes "flare.jpg" and matches, as
  // does any longer name starting with that text.
  return std::strncmp(m_szFileNames[0], kFlareName, sizeof kFlareName - 1) == 0;
}

D3DFORMAT CTexture::GetFileImageFormat() {
  if (LowerFirstFileIsFlare()) return D3DFMT_X8R8G8B8;
  static const char kTitle[] = "Error While Loading Image (Plain)";
  D3DXIMAGE_INFO info = {};
  char ddsName[kNameLength + 4];
  // A precomputed DDS found by the file system takes precedence over the first file; the failure
  // texts tell which of the two reads failed.
  if (FindPrecomputedDDS(ddsName))
    ReadImageInfo(ddsName, info,
                  {kTitle, kTitle, "(1a) Can't Get Image Info: %s\n%s - %s", kTitle,
                   "(1b) Can't Get Image Info: %s\n%s - %s"});
  else
    ReadImageInfo(m_szFileNames[0], info,
                  {kTitle, kTitle, "(1c) Can't Get Image Info: %s\n%s - %s", kTitle,
                   "(1dd) Can't Get Image Info: %s\n%s - %s"});
  // info starts zeroed, so Format is D3DFMT_UNKNOWN unless ReadImageInfo filled it.
  return info.Format;
}
