/*
 * Picks the Direct3D 9 rendering scheme, preset, surface formats and video mode that the engine
 * starts or restarts with, and loads a preset's rendering profile library. EnumerateDevices runs
 * first and gives the application's schemes to the adapters. SelectScheme then intersects the
 * adapter's supported schemes with the configuration's masks, logs the result and stores the first
 * qualifying candidate in the enumeration. Choose reads that stored scheme back, fills
 * DeviceSettings from the matching preset through ChoosePresetAndVideoMode, and settles the
 * resolution against the modes the enumeration reports. The init paths consider six schemes and
 * the change paths all eight.
 */
#include "d3d/DeviceChoice.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <span>
#include <type_traits>

#include "core/EngineContext.h"
#include "core/EngineLog.h"
#include "core/FatalError.h"
#include "d3d/D3D9Adapters.h"
#include "d3d/D3D9Enumeration.h"
#include "d3d/DeviceSettings.h"
#include "d3d/RenderingProfileInterface.h"
#include "d3d/RenderingSchemes.h"

namespace {

// Source tag passed with every log line this file writes.
const char kSource[] = "ZKDXInterface";
const char kInitTitle[] = "Error While Initializing";

// The failure texts of the enumeration, most demanding scheme first.
struct EnumerationFailure {
  DWORD scheme;
  const char* text;
};
// EnumerationFailureText walks this table in order, so this order decides which text wins when
// several schemes were asked for.
const EnumerationFailure kEnumerationFailures[] = {
    {ZK_SCHEME_GEFORCE6800,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForce6800 compatible "
     "features:\n- Vertex Shader v3.0\n- Pixel Shader v3.0\n- Floating Point Render Targets Filtering\n"},
    {ZK_SCHEME_RADEONX800,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least RadeonX800 compatible "
     "features:\n- Vertex Shader v2.0\n- Pixel Shader v2.0b\n"},
    {ZK_SCHEME_GEFORCEFX,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForceFX compatible "
     "features:\n- Vertex Shader v2.0a\n- Pixel Shader v2.0a\n"},
    {ZK_SCHEME_RADEON9700,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least Radeon9700 compatible "
     "features:\n- Vertex Shader v2.0\n- Pixel Shader v2.0\n"},
    {ZK_SCHEME_RADEON8500,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least Radeon8500 compatible "
     "features:\n- Vertex Shader v1.1 with at least 192 constants\n- Pixel Shader v1.4 with maximum "
     "pixel shader value: 8\n"},
    {ZK_SCHEME_GEFORCE4,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForce4 compatible "
     "features:\n- Vertex Shader v1.1 with at least 96 constants\n- Pixel Shader v1.3\n"},
    {ZK_SCHEME_GEFORCE3,
     "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForce3 compatible "
     "features:\n- Vertex Shader v1.1 with at least 96 constants\n- Pixel Shader v1.1\n"},
};
// Used when none of the table's schemes was asked for, including when the record list is empty or
// null.
const char kGeForceFailure[] =
    "Can't Enumerate D3D Devices.\nMake sure your device supports at least GeForce compatible "
    "features:\n- Two simulatenous textures\n- Dot Product\n- Cube Textures\n";

// Gives one indented log line per single scheme bit. A value with no bit, or with several bits,
// matches no case and yields an empty string, which logs as nothing.
const char* SchemeLine(DWORD scheme) {
  switch (scheme) {
    case ZK_SCHEME_GEFORCE2: return "  - GeForce2\n";
    case ZK_SCHEME_GEFORCE3: return "  - GeForce3\n";
    case ZK_SCHEME_GEFORCE4: return "  - GeForce4\n";
    case ZK_SCHEME_RADEON8500: return "  - Radeon8500\n";
    case ZK_SCHEME_RADEON9700: return "  - Radeon9700\n";
    case ZK_SCHEME_GEFORCEFX: return "  - GeForceFX\n";
    case ZK_SCHEME_RADEONX800: return "  - RadeonX800\n";
    case ZK_SCHEME_GEFORCE6800: return "  - GeForce6800\n";
  }
  return "";
}

// The order the application's schemes are listed in the log.
const DWORD kInitListing[] = {ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON8500, ZK_SCHEME_GEFORCEFX,
                              ZK_SCHEME_GEFORCE3,   ZK_SCHEME_GEFORCE4,   ZK_SCHEME_GEFORCE2};
// Unlike kInitListing, this also holds RadeonX800 and GeForce6800, so only the change path can
// report or select them.
const DWORD kChangeListing[] = {ZK_SCHEME_RADEONX800, ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON8500,
                                ZK_SCHEME_GEFORCE6800, ZK_SCHEME_GEFORCEFX,  ZK_SCHEME_GEFORCE3,
                                ZK_SCHEME_GEFORCE4,   ZK_SCHEME_GEFORCE2};

// ORs every listed scheme into one mask; SelectScheme uses it to drop any supported or configured
// bit that the current path does not list.
template <size_t N>
DWORD MaskOf(const DWORD (&schemes)[N]) {
  DWORD mask = 0;
  for (DWORD scheme : schemes) mask |= scheme;
  return mask;
}

// A scheme that may be selected, and what the masks must hold for it.
struct SchemeCandidate {
  DWORD scheme;
  DWORD schemeMaskNeeds;     // the bit the configuration's scheme mask must hold
  DWORD techniqueMaskNeeds;  // the bit the technique mask must hold, when it is not 0
};

// In selection order: the first that qualifies is chosen.
const SchemeCandidate kInitCandidates[] = {
    {ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCEFX},
    {ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON9700},
    {ZK_SCHEME_RADEON8500, ZK_SCHEME_RADEON8500, ZK_SCHEME_RADEON8500},
    {ZK_SCHEME_GEFORCE4, ZK_SCHEME_GEFORCE4, ZK_SCHEME_GEFORCE4},
    {ZK_SCHEME_GEFORCE3, ZK_SCHEME_GEFORCE3, ZK_SCHEME_GEFORCE3},
    {ZK_SCHEME_GEFORCE2, ZK_SCHEME_GEFORCE2, ZK_SCHEME_GEFORCE2},
};
// The two newest schemes ride on the scheme-mask bit of their older sibling when a technique
// mask asks for them by name.
const SchemeCandidate kChangeCandidates[] = {
    {ZK_SCHEME_GEFORCE6800, ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCE6800},
    {ZK_SCHEME_RADEONX800, ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEONX800},
    {ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCEFX, ZK_SCHEME_GEFORCEFX},
    {ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON9700, ZK_SCHEME_RADEON9700},
    {ZK_SCHEME_RADEON8500, ZK_SCHEME_RADEON8500, ZK_SCHEME_RADEON8500},
    {ZK_SCHEME_GEFORCE4, ZK_SCHEME_GEFORCE4, ZK_SCHEME_GEFORCE4},
    {ZK_SCHEME_GEFORCE3, ZK_SCHEME_GEFORCE3, ZK_SCHEME_GEFORCE3},
    {ZK_SCHEME_GEFORCE2, ZK_SCHEME_GEFORCE2, ZK_SCHEME_GEFORCE2},
};


// The standard video modes, largest first: a missing one steps down to the next.
const CD3D9Enumeration::StandardMode kModesLargestFirst[] = {
    CD3D9Enumeration::kMode1600x1200, CD3D9Enumeration::kMode1280x1024, CD3D9Enumeration::kMode1280x960,
    CD3D9Enumeration::kMode1152x864,  CD3D9Enumeration::kMode1024x768,  CD3D9Enumeration::kMode800x600,
    CD3D9Enumeration::kMode640x480};

// Maps a standard mode to the enumeration's matching query; the count sentinel, or any value
// outside the enum, reports the mode as absent.
UINT HasMode(const CD3D9Enumeration& enumeration, CD3D9Enumeration::StandardMode mode) {
  switch (mode) {
    case CD3D9Enumeration::kMode640x480: return enumeration.HasMode640x480();
    case CD3D9Enumeration::kMode800x600: return enumeration.HasMode800x600();
    case CD3D9Enumeration::kMode1024x768: return enumeration.HasMode1024x768();
    case CD3D9Enumeration::kMode1152x864: return enumeration.HasMode1152x864();
    case CD3D9Enumeration::kMode1280x960: return enumeration.HasMode1280x960();
    case CD3D9Enumeration::kMode1280x1024: return enumeration.HasMode1280x1024();
    case CD3D9Enumeration::kMode1600x1200: return enumeration.HasMode1600x1200();
    case CD3D9Enumeration::kStandardModeCount: break;
  }
  return 0;
}

// The presets are the application's; the engine writes the descriptor kinds into them.
ConfigureGFX* FindPreset(const ZeKorbConfig& config, DWORD scheme, bool needsLibrary) {
  // A null preset array yields no preset, whatever dwNumberOfPresets says.
  if (!config.pPresets) return nullptr;
  for (DWORD i = 0; i < config.dwNumberOfPresets; ++i) {
    ConfigureGFX& preset = config.pPresets[i];
    // The first preset with the scheme wins. With needsLibrary, an earlier match with no library
    // name is skipped in favour of a later one that has it. The result is non-const because
    // pPresets is, so callers can write into the application's preset.
    if (preset.dwScheme == scheme && (!needsLibrary || preset.szRenderingProfileLibrary)) return &preset;
  }
  return nullptr;
}

}  // namespace

// Builds the mask of every scheme the records ask for and returns the first table text whose
// scheme is in it. For example, records asking for GeForce4 and Radeon9700 give the Radeon9700
// text, since that entry comes earlier.
const char* CDeviceChoice::EnumerationFailureText(const RenderingScheme* records, DWORD count) {
  DWORD asked = 0;
  // records is tested in the loop condition, so a null pointer with a non-zero count leaves the
  // mask at 0 and yields kGeForceFailure.
  for (DWORD i = 0; records && i < count; ++i) asked |= records[i].dwScheme;
  for (const EnumerationFailure& failure : kEnumerationFailures)
    if (asked & failure.scheme) return failure.text;
  return kGeForceFailure;
}

// Sets the context's priority class, gives the built scheme list to the adapters, and stops with a
// fatal error when their enumeration fails.
void CDeviceChoice::EnumerateDevices(CD3D9Adapters& adapters, const ApplicationDescriptor& descriptor) {
  GetEngineContext()->dwPriorityClass = 32;
  CRenderingSchemes schemes;
  schemes.Build(descriptor.pRenderingSchemes, descriptor.dwNumberOfRenderingSchemes, m_pLog);
  // The adapters get the whole built list, while the failure text below weighs only the first
  // GetApplicationCount records.
  adapters.SetSchemes(schemes.GetScheme(0), schemes.GetNumberOfSchemes());
  if (adapters.Enumerate()) return;
  FatalErrorWithTitle("Error!", "%s", EnumerationFailureText(schemes.GetScheme(0), schemes.GetApplicationCount()));
}

DWORD CDeviceChoice::SelectScheme(const ZeKorbConfig& config, CD3D9Enumeration& enumeration,
                                  bool newestSchemes) {
  const std::span<const DWORD> listing = newestSchemes ? std::span<const DWORD>(kChangeListing)
                                                       : std::span<const DWORD>(kInitListing);
  const std::span<const SchemeCandidate> candidates =
      newestSchemes ? std::span<const SchemeCandidate>(kChangeCandidates)
                    : std::span<const SchemeCandidate>(kInitCandidates);
  // Bits outside this path's listing are dropped, so on the init path even an adapter and
  // configuration that both report GeForce6800 cannot list it.
  const DWORD schemes = newestSchemes ? MaskOf(kChangeListing) : MaskOf(kInitListing);
  // The adapter's own findings, not a mask an earlier choice narrowed.
  const DWORD supported = enumeration.GetSupportedSchemes();
  // Only this intersection is logged and stored as compatible. The selection below tests supported
  // and the masks on its own terms, so it can pick a scheme missing from this set, such as
  // GeForce6800 reached through the GeForceFX scheme-mask bit.
  const DWORD application = supported & config.dwSchemeMask & schemes;
  enumeration.SetCompatibleSchemes(application);
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- App Can Work With The Following Schemes:\n");
  for (DWORD scheme : listing)
    if (application & scheme)
      LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "%s", SchemeLine(scheme));

  DWORD selected = 0;
  // Candidates are tried in table order and the first that qualifies ends the search. Example on
  // the change path: the adapter supports GeForce6800 and GeForceFX, the scheme mask holds only
  // GeForceFX, and the technique mask holds GeForce6800. The first candidate then qualifies, so
  // GeForce6800 is chosen. With a technique mask of 0, the same setup skips GeForce6800 for lack
  // of its own scheme-mask bit and picks GeForceFX.
  for (const SchemeCandidate& candidate : candidates) {
    if (selected) break;
    const bool qualifies =
        (supported & candidate.scheme) &&
        (config.dwTechniqueMask == 0
             ? (config.dwSchemeMask & candidate.scheme) != 0
             : (config.dwSchemeMask & candidate.schemeMaskNeeds) &&
                   (config.dwTechniqueMask & candidate.techniqueMaskNeeds));
    if (qualifies) selected = candidate.scheme;
  }
  // A candidate list with no qualifier is fatal here; Choose tests the stored scheme against 0
  // again later.
  if (!selected) FatalErrorWithTitle("Error While Initializing Engine", "Can't Set Adequate Technique");
  // The choice is kept in the enumeration, where Choose and ChoosePresetAndVideoMode read it back
  // rather than taking this return value.
  enumeration.SetSelectedScheme(selected);
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "- Selected Scheme Is:\n");
  LogTo(m_pLog, kSource, CEngineLog::kLevelInfo, "%s", SchemeLine(selected));
  return selected;
}

// Init path: six candidates, GeForceFX first, without the two newest schemes.
DWORD CDeviceChoice::SelectSchemeForInit(const ZeKorbConfig& config, CD3D9Enumeration& enumeration) {
  return SelectScheme(config, enumeration, false);
}

DWORD CDeviceChoice::SelectSchemeForChange(const ZeKorbConfig& config, CD3D9Enumeration& enumeration) {
  return SelectScheme(config, enumeration, true);
}

// Shared tail of both Choose paths; a scheme must already be stored in the enumeration by
// SelectScheme.
DWORD CDeviceChoice::Choose(ZeKorbConfig& config, const ApplicationDescriptor& descriptor,
                            CD3D9Enumeration& enumeration, DeviceSettings& settings, HWND window) {
  if (!ChoosePresetAndVideoMode(config, descriptor, enumeration, settings))
    FatalError("Can't Set Default Settings");
  // The window and the windowed flag are written only now because ChoosePresetAndVideoMode first
  // resets settings to its default value, which would wipe them.
  settings.hWnd = window;
  const DWORD selected = enumeration.GetSelectedScheme();
  // A stored 0 means no scheme was selected for this enumeration.
  if (selected == 0) FatalError("Can't Find Device That Supports Required Schemes");
  settings.dwWindowed = descriptor.dwWindowed;
  return selected;
}

// Selection must come before Choose, whose preset lookup keys on the scheme stored in the
// enumeration; the scheme that SelectSchemeForInit returns is not used directly.
DWORD CDeviceChoice::ChooseForInit(ZeKorbConfig& config, const ApplicationDescriptor& descriptor,
                                   CD3D9Enumeration& enumeration, DeviceSettings& settings, HWND window) {
  SelectSchemeForInit(config, enumeration);
  return Choose(config, descriptor, enumeration, settings, window);
}

DWORD CDeviceChoice::ChooseForChange(ZeKorbConfig& config, const ApplicationDescriptor& descriptor,
                                     CD3D9Enumeration& enumeration, DeviceSettings& settings, HWND window) {
  SelectSchemeForChange(config, enumeration);
  return Choose(config, descriptor, enumeration, settings, window);
}

// Codes 0 to 2 map straight to fixed formats. Code 6 asks for half-float RGBA and needs it as a
// plain texture, a render target, a cube texture and a cube render target alike. Codes 3 to 5 and
// any other value fall to X8R8G8B8 without a warning.
D3DFORMAT CDeviceChoice::FirstExtraSurfaceFormat(WORD code, const CD3D9Enumeration& enumeration) {
  switch (code) {
    case 0: return D3DFMT_X8R8G8B8;
    case 1: return D3DFMT_R5G6B5;
    case 2: return D3DFMT_DXT1;
    case 6: {
      const DWORD bit = CD3D9Enumeration::FormatBit(D3DFMT_A16B16G16R16F);
      if (enumeration.HasTextureFormatBits(bit) && enumeration.HasRenderTargetFormatBits(bit) &&
          enumeration.HasCubeTextureFormatBits(bit) && enumeration.HasCubeRenderTargetFormatBits(bit))
        return D3DFMT_A16B16G16R16F;
      LogTo(m_pLog, kSource, CEngineLog::kLevelError,
            "WARNING!!! - Device Doesnt Support A16B16G16R16F, 32bpp integer color format will be "
            "used!!!\n");
      return D3DFMT_X8R8G8B8;
    }
  }
  return D3DFMT_X8R8G8B8;
}

// For the second code, codes 3 to 6 are checked against texture and render-target support only,
// without the cube checks the first code's 6 needs. Each unsupported one logs its own warning
// before falling back to X8R8G8B8. Code 0 and unknown codes give X8R8G8B8 silently.
D3DFORMAT CDeviceChoice::SecondExtraSurfaceFormat(WORD code, const CD3D9Enumeration& enumeration) {
  struct Checked {
    WORD code;
    D3DFORMAT format;
    const char* warning;
  };
  static const Checked kChecked[] = {
      {3, D3DFMT_V8U8,
       "WARNING!!! - Device Doesnt Support V8U8, 32bpp integer color format will be used!!!\n"},
      {4, D3DFMT_G16R16,
       "WARNING!!! - Device Doesnt Support G16R16, 32bpp integer color format will be used!!!\n"},
      {5, D3DFMT_A16B16G16R16,
       "WARNING!!! - Device Doesnt Support A16B16G16R16, 32bpp integer color format will be used!!!\n"},
      {6, D3DFMT_A16B16G16R16F,
       "WARNING!!! - Device Doesnt Support A16B16G16R16F, 32bpp integer color format will be used!!!\n"},
  };
  if (code == 1) return D3DFMT_R5G6B5;
  if (code == 2) return D3DFMT_DXT1;
  for (const Checked& checked : kChecked) {
    if (checked.code != code) continue;
    const DWORD bit = CD3D9Enumeration::FormatBit(checked.format);
    // Example: code 4 on a device with G16R16 textures but not G16R16 render targets logs the
    // G16R16 warning and returns X8R8G8B8.
    if (enumeration.HasTextureFormatBits(bit) && enumeration.HasRenderTargetFormatBits(bit))
      return checked.format;
    LogTo(m_pLog, kSource, CEngineLog::kLevelError, "%s", checked.warning);
    return D3DFMT_X8R8G8B8;
  }
  return D3DFMT_X8R8G8B8;
}

void CDeviceChoice::SettleVideoMode(ZeKorbConfig& config, const CD3D9Enumeration& enumeration,
                                    DeviceSettings& settings) {
  WORD width = config.wWidth;
  WORD height = config.wHeight;
  // The list size marks a size that is not standard; the test below relies on it.
  size_t requested = std::size(kModesLargestFirst);
  for (size_t i = 0; i < std::size(kModesLargestFirst); ++i) {
    const CD3D9Enumeration::ModeSize& size = CD3D9Enumeration::kStandardModes[kModesLargestFirst[i]];
    if (size.width == width && size.height == height) requested = i;
  }
  // A size outside the standard list is the application's own business and is kept.
  if (requested < std::size(kModesLargestFirst)) {
    // Steps only toward smaller modes, never larger. Requesting 1280x960 (index 2) on a device
    // lacking 1280x960 and 1152x864 but having 1024x768 lands on 1024x768. Requesting 800x600 on a
    // device offering only 1600x1200 runs off the end.
    size_t offered = requested;
    while (offered < std::size(kModesLargestFirst) && !HasMode(enumeration, kModesLargestFirst[offered])) ++offered;
    // Running past 640x480 without finding a mode the device has is fatal.
    if (offered == std::size(kModesLargestFirst))
      FatalErrorWithTitle("Error While Looking For Video Modes", "Can't Find Suitable Video Mode");
    const CD3D9Enumeration::ModeSize& size = CD3D9Enumeration::kStandardModes[kModesLargestFirst[offered]];
    width = static_cast<WORD>(size.width);
    height = static_cast<WORD>(size.height);
  }
  // Both the configuration and the settings get the final size, so the configuration now records
  // the mode actually used.
  config.wWidth = settings.wWidth = width;
  config.wHeight = settings.wHeight = height;
}

UINT CDeviceChoice::ChoosePresetAndVideoMode(ZeKorbConfig& config, const ApplicationDescriptor& descriptor,
                                             CD3D9Enumeration& enumeration, DeviceSettings& settings) {
  CEngineContext* context = GetEngineContext();
  // Settings start from their default value on every call, so nothing from an earlier device
  // choice carries over.
  settings = DeviceSettings{};
  if (!config.pPresets || config.dwNumberOfPresets == 0)
    FatalErrorWithTitle(kInitTitle, "Can't Find Correct Preset");
  const DWORD scheme = enumeration.GetSelectedScheme();
  // This lookup does not require a library name; LoadRenderingProfile does.
  ConfigureGFX* preset = FindPreset(config, scheme, false);
  if (!preset) FatalErrorWithTitle(kInitTitle, "Can't Find Correct Preset");

  context->wPresetValue = preset->wLightingModel;
  // The fifth descriptor's dwValue decides colour depth: 1 gives A8R8G8B8 with D24S8, and any
  // other value gives R5G6B5 with D16.
  const bool trueColour = preset->Surfaces[4].dwValue == 1;
  settings.BackBufferFormat = trueColour ? D3DFMT_A8R8G8B8 : D3DFMT_R5G6B5;
  settings.DepthStencilFormat = trueColour ? D3DFMT_D24S8 : D3DFMT_D16;
  settings.TextureFormat = FirstExtraSurfaceFormat(preset->wExtraSurfaceFormat1, enumeration);
  settings.SecondaryTextureFormat = SecondExtraSurfaceFormat(preset->wExtraSurfaceFormat2, enumeration);

  // The preset's five descriptors fill the first five lists; the other kinds stay empty.
  static_assert(std::extent_v<decltype(ConfigureGFX::Surfaces)> <= DeviceSettings::kDescriptorListCount);
  // Each descriptor's kind is written into the application's preset, and a pointer to that
  // descriptor is appended to the list of the same index. The settings therefore point into
  // config.pPresets and rely on that array staying where it is.
  for (size_t i = 0; i < std::size(preset->Surfaces); ++i) {
    preset->Surfaces[i].dwKind = DeviceSettings::kDescriptorKinds[i];
    SurfaceDescriptorList& list = settings.Descriptors[i];
    list.pDescriptors[list.dwCount++] = &preset->Surfaces[i];
  }

  settings.wTextureFilter = preset->wDeviceValue;
  settings.dwSelectedScheme = scheme;
  settings.dwShowCommand = descriptor.dwShowCommand;
  settings.dwPositionWindow = context->dwWindowOwned;
  settings.dwMultithreaded = config.dwDeviceValue;
  settings.dwMipmapping = preset->dwDeviceValue;
  settings.dwVSync = config.dwVSync;
  // No preset word withholds generated mipmaps: the adapter and the format decide.
  settings.dwAllowAutoGenMipmaps = 1;
  // The two resource-management values come from the configuration only when it asks for that and
  // the enumeration's reserved flag is 1; otherwise they keep the reset defaults.
  if (config.dwUseDeviceValues == 1 && enumeration.GetReservedFlag() == 1) {
    settings.dwIndexBufferResourceManagement = config.dwDeviceValueA;
    settings.dwVertexBufferResourceManagement = config.dwDeviceValueB;
  }

  // Runs after the reset and fill so that its width and height land in the fresh settings.
  SettleVideoMode(config, enumeration, settings);

  // These change the enumeration, not the settings, and only when the configuration word is
  // exactly 1.
  if (config.dwNoHardwareVertexProcessing == 1) enumeration.SetHardwareVertexProcessing(0);
  if (config.dwReferenceRasterizer == 1) enumeration.UseReferenceRasterizer();
  context->dwPriorityClass = 32;
  // Every failure above goes through a fatal error call, so 1 is the only value returned here.
  return 1;
}

// Finds the first preset for the scheme that names a library, loads it, resolves its
// GetRenderingProfileInterface export and asks it for a profile bound to renderer and log. On
// success, library holds the module handle until UnloadRenderingProfile.
UINT CDeviceChoice::LoadRenderingProfile(const ZeKorbConfig& config, DWORD scheme,
                                         CD3D9RendererInterface* renderer, RenderingProfileLibrary& library) {
  // Cleared first so that every 0 return leaves an empty record.
  library = RenderingProfileLibrary{};
  const ConfigureGFX* preset = FindPreset(config, scheme, true);
  if (!preset) return 0;
  const char* name = preset->szRenderingProfileLibrary;
  HMODULE module = LoadLibraryA(name);
  if (!module) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Load Rendering Profile DLL: %s\n", name);
    return 0;
  }
  auto entry = reinterpret_cast<GetRenderingProfileInterfaceProc>(GetProcAddress(module, "GetRenderingProfileInterface"));
  if (!entry) {
    // Read before logging so that the log call cannot replace the loader's error code.
    const DWORD error = GetLastError();
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Load Rendering Profile's Main Function In DLL: %s (%i)\n", name,
          static_cast<int>(error));
    // Each failure after the load frees the module again, so a failed attempt keeps no handle.
    FreeLibrary(module);
    return 0;
  }
  CRenderingProfileInterface* profile = entry(renderer, m_pLog);
  if (!profile) {
    LogTo(m_pLog, kSource, CEngineLog::kLevelError,
          "ERROR!!! - Can't Load Rendering Profile's Interface From DLL: %s\n", name);
    FreeLibrary(module);
    return 0;
  }
  library.pProfile = profile;
  library.hLibrary = module;
  return 1;
}

// Frees the module if one is held and clears both fields, so a second call on the same record
// makes no further FreeLibrary call. The profile pointer is dropped without any call on it.
void CDeviceChoice::UnloadRenderingProfile(RenderingProfileLibrary& library) {
  if (library.hLibrary) FreeLibrary(library.hLibrary);
  library = RenderingProfileLibrary{};
}
