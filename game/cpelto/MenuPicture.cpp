/*
 * Implements the picture item. Configure resets the stack top to identity, then reapplies
 * placement, texture, tiling and colour from the properties. Render builds one rectangle, pushes
 * the top, applies the menu scale, sets blending, culling, lighting and addressing, draws, and
 * then renders the children before popping. An image file that does not exist is replaced by the
 * empty image, and the replacement is warned about once.
 */
#include "cpelto/MenuPicture.h"

#include "ZKDXInterface.h"
#include "cpelto/MenuQuad.h"
#include "cpelto/MenuSpace.h"
#include "framework/FileExists.h"
#include "framework/ParamValue.h"
#include "framework/XmlDocument.h"

namespace {

const char* const kPictureProperties[] = {"CanActivate", "Tex0",        "Alpha0",    "Width",
                                          "Height",      "Translation", "RotationX", "RotationY",
                                          "RotationZ",   "Scale",       "Color",     "Tiled"};

}  // namespace

CMenuPicture::CMenuPicture(geCBaseNode* pParent) : CMenuItem(pParent) {}

const char* CMenuPicture::GetClassName() const { return "CMenuPicture"; }

bool CMenuPicture::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CMenuPicture") || CMenuItem::IsKindOf(szClassName);
}

void CMenuPicture::RegisterProperties() {
  for (const char* szName : kPictureProperties) m_Properties.Register(szName);
  // The script's "after_OnCreate" runs here, while properties are registered and before Configure
  // reads any of them.
  CallScriptFunction("after_OnCreate");
}

void CMenuPicture::Configure(TiXmlElement* pElement) {
  CMenuItem::Configure(pElement);
  // Placement composes onto the top, so without this reset a second Configure would add its
  // translation, rotations and scale to those of the first.
  if (m_pMatrixStack) m_pMatrixStack->LoadIdentity();
  ApplyProperties();
  CD3D9RendererInterface* pRenderer = GetMenuRenderer();
  // Every texture in the bank is loaded, not only this picture's.
  if (CTextureStorageInterface* pBank =
          pRenderer ? pRenderer->GetTextureStorageInterface() : nullptr)
    pBank->LoadAllTextures();
  Enable(1);
}

void CMenuPicture::ApplyProperties() {
  ApplyPlacement();
  ApplyTexture();
  // Only the value 1 turns tiling on; an unset property, 0 or any other number leaves it off.
  m_bTiled =
      IsMenuPropertySet(m_Properties, "Tiled") && m_Properties.Get("Tiled").AsUnsignedInt() == 1
          ? 1
          : 0;
  ApplyColor();
}

void CMenuPicture::ApplyTexture() {
  if (!IsMenuPropertySet(m_Properties, "Tex0")) {
    // A picture with no "Tex0" silently shows the empty image.
    m_pTexture = CreateMenuTexture(kEmptyImage, nullptr);
    return;
  }
  if (!FileExists(m_Properties.GetString("Tex0").c_str())) {
    // Storing the empty image's name stops the warning from repeating: a later pass either finds
    // that file or skips the warning because the name already is the empty image.
    if (m_Properties.GetString("Tex0") != kEmptyImage) WarnOfMissingImage("Tex0", "without an image");
    m_Properties.Set("Tex0", geCVariant(kEmptyImage));
  }
  const std::string strAlpha = m_Properties.GetString("Alpha0");
  const bool bAlpha = IsMenuPropertySet(m_Properties, "Alpha0") && FileExists(strAlpha.c_str());
  // Said once: the missing name is forgotten, so later updates find nothing to say.
  if (IsMenuPropertySet(m_Properties, "Alpha0") && !bAlpha) {
    WarnOfMissingImage("Alpha0", "without its alpha image");
    m_Properties.Set("Alpha0", geCVariant());
  }
  m_pTexture =
      CreateMenuTexture(m_Properties.GetString("Tex0"), bAlpha ? strAlpha.c_str() : nullptr);
}

void CMenuPicture::WarnOfMissingImage(const char* szName, const char* szShown) {
  // Without an XML element (a script set the image) the warning names no place.
  geWarnAboutXml(geParamGiving(GetXmlElement(), szName), "%s=\"%s\" names no file, so picture '%s' is drawn %s",
                 szName, m_Properties.GetString(szName).c_str(), GetName(), szShown);
}

void CMenuPicture::Update(geSUpdateArgument* pArg) {
  CallScriptFunction("OnUpdate");
  CMenuItem::Update(pArg);
}

void CMenuPicture::UpdateTiling() {
  m_fTileU = m_fTileV = 1.0f;
  if (!m_bTiled || !m_pTexture) return;
  // A texture without a size cannot be repeated: it is stretched once.
  const UINT nTextureWidth = m_pTexture->GetWidth();
  const UINT nTextureHeight = m_pTexture->GetHeight();
  // Repeat counts are size over texture size: a width of 256 on a 64-texel texture gives U = 4,
  // four copies across under wrap addressing.
  if (nTextureWidth) m_fTileU = static_cast<float>(m_nWidth) / static_cast<float>(nTextureWidth);
  if (nTextureHeight) m_fTileV = static_cast<float>(m_nHeight) / static_cast<float>(nTextureHeight);
}

void CMenuPicture::Render(DWORD dwClearFlags) {
  CallScriptFunction("before_Render");
  CD3D9RendererInterface* pRenderer = GetMenuRenderer();
  if (pRenderer && m_pMatrixStack) {
    UpdateTiling();
    geSMenuVertex vertices[kMenuQuadVertices];
    BuildMenuRectangle(static_cast<float>(m_nWidth) - 0.5f, static_cast<float>(m_nHeight) - 0.5f,
                       m_dwColor, m_fTileU, m_fTileV, vertices);
    const geSMenuScale scale = GetMenuScale();
    // The push keeps the menu scale off the stored top: scripts see their own top again after the
    // pop.
    m_pMatrixStack->Push();
    m_pMatrixStack->Scale(scale.fX, scale.fY, 1.0f);
    SetMenuWorld(pRenderer, m_pMatrixStack->GetTop());
    SetMenuBlending(pRenderer);
    pRenderer->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pRenderer->SetRenderState(D3DRS_LIGHTING, 0);
    // Wrap is what lets a repeat count above 1 tile; clamp keeps a stretched image's edges from
    // sampling the opposite side.
    const UINT nAddress = m_bTiled ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
    pRenderer->SetSamplerState(0, D3DSAMP_ADDRESSU, nAddress);
    pRenderer->SetSamplerState(0, D3DSAMP_ADDRESSV, nAddress);
    DrawTexturedMenuQuad(pRenderer, m_pTexture, vertices);
    // Children draw after the rectangle, so they appear over it.
    CMenuItem::Render(dwClearFlags);
    m_pMatrixStack->Pop();
  }
  // "after_Render" runs even when nothing was drawn for lack of a renderer or a stack.
  CallScriptFunction("after_Render");
}
