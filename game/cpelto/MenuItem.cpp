/*
 * Implements the shared behaviour of menu items. A matrix stack made at construction holds the
 * local transform, and the Apply helpers read properties into the size, the colour and that
 * stack's top. Every rotate, translate and scale here composes onto the current top, so callers
 * reset the top before applying placement again. Update and Render walk the children, HitTest
 * compares a point with the scaled rectangle at the top's translation, and the click handlers only
 * forward to script functions.
 */
#include "cpelto/MenuItem.h"

#include "cpelto/MenuScreen.h"
#include "cpelto/MenuSpace.h"
#include "framework/ParamValue.h"

namespace {

// Degrees to radians: 90 degrees gives 90 * pi / 180, about 1.5708.
constexpr float kRadiansPerDegree = (1.0f / 180.0f) * 3.1415927f;

}  // namespace

CMenuItem::CMenuItem(geCBaseNode* pParent) : geCBaseNode(pParent) {
  // A failed creation leaves the stack null, and the members in this file then skip every
  // transform step, so the item stays at the origin.
  if (FAILED(D3DXCreateMatrixStack(0, &m_pMatrixStack))) m_pMatrixStack = nullptr;
  // The base node's form is named explicitly, so a new item starts enabled without any derived
  // Enable logic.
  geCBaseNode::Enable(1);
}

CMenuItem::~CMenuItem() {
  if (m_pMatrixStack) m_pMatrixStack->Release();
}

const char* CMenuItem::GetClassName() const { return "CMenuItem"; }

bool CMenuItem::IsKindOf(const char* szClassName) const {
  return ClassNameIs(szClassName, "CMenuItem") || geCBaseNode::IsKindOf(szClassName);
}

void CMenuItem::RegisterProperties() { m_Properties.Register("CanActivate"); }

void CMenuItem::Configure(TiXmlElement* pElement) {
  geCBaseNode::Configure(pElement);
  m_bCanActivate = geReadIntProperty(m_Properties, pElement, "CanActivate", m_bCanActivate) != 0;
}

void CMenuItem::Update(geSUpdateArgument* pArg) {
  CallScriptFunction("OnUpdate");
  for (size_t i = 0; i < m_vChildren.size(); ++i) {
    // The child is held by a reference for the length of its update; the size is read again on
    // each pass, so the count may change between children.
    geTRefPtr<geCBaseNode> child = m_vChildren[i];
    child->Update(pArg);
  }
}

void CMenuItem::Render(DWORD dwClearFlags) {
  for (size_t i = 0; i < m_vChildren.size(); ++i) {
    geTRefPtr<geCBaseNode> child = m_vChildren[i];
    if (child->IsEnabled()) child->Render(dwClearFlags);
  }
}

bool CMenuItem::HitTest(const CVector3* pPoint) {
  CVector3 point;
  if (pPoint) {
    point = *pPoint;
  } else {
    const CMenuScreen* pScreen = CMenuScreen::FindScreenOf(this);
    if (!pScreen) return false;
    point = GetMenuMousePoint();
    // The screen's own cursor image stands on the mouse position and reaches up its height; its
    // top-left corner is the tip that points. The system pointer's tip is the position itself.
    if (pScreen->DrawsCursorImage()) point.y += pScreen->GetCursorHeight();
  }
  // Both edges are scaled: translation (100, 50), size 200 by 40 and scale 0.5 give x from 50 to
  // 150 and y from 25 to 45.
  const CVector3 translation = GetStackTranslation();
  const geSMenuScale scale = GetMenuScale();
  return translation.x * scale.fX <= point.x &&
         point.x <= (translation.x + static_cast<float>(m_nWidth)) * scale.fX &&
         translation.y * scale.fY <= point.y &&
         point.y <= (translation.y + static_cast<float>(m_nHeight)) * scale.fY;
}

void CMenuItem::OnLClick() { CallScriptFunction("OnLClick"); }

void CMenuItem::OnLUnClick() { CallScriptFunction("OnLUnClick"); }

void CMenuItem::SetColor(float fA, float fR, float fG, float fB) {
  m_dwColor = MenuColor(fA, fR, fG, fB);
}

CVector3 CMenuItem::GetTransformedTranslation() const {
  const CVector3 translation = GetStackTranslation();
  const geSMenuScale scale = GetMenuScale();
  // Depth is passed through unscaled.
  return {translation.x * scale.fX, translation.y * scale.fY, translation.z};
}

CVector3 CMenuItem::GetStackTranslation() const {
  // The translation row of the top, which is what a decomposition of it gives, also for a top
  // that a zero scale made singular.
  if (!m_pMatrixStack) return {};
  const D3DXMATRIX* pTop = m_pMatrixStack->GetTop();
  return {pTop->_41, pTop->_42, pTop->_43};
}

void CMenuItem::ApplyTranslation() {
  // With no "Translation" both the kept vector and the stack stay as they were.
  if (!IsMenuPropertySet(m_Properties, "Translation")) return;
  m_vecTranslation = ParseMenuVector(m_Properties.GetString("Translation"));
  if (m_pMatrixStack)
    m_pMatrixStack->TranslateLocal(m_vecTranslation.x, m_vecTranslation.y, m_vecTranslation.z);
}

void CMenuItem::ApplyColor() {
  if (IsMenuPropertySet(m_Properties, "Color"))
    m_dwColor = ParseMenuColor(m_Properties.GetString("Color"));
}

void CMenuItem::ApplyPlacement() {
  // The current size is the default, so an unset "Width" or "Height" keeps the earlier value.
  m_nWidth = geReadIntProperty(m_Properties, m_pXmlElement, "Width", m_nWidth);
  m_nHeight = geReadIntProperty(m_Properties, m_pXmlElement, "Height", m_nHeight);
  ApplyTranslation();
  ApplyRotation("RotationX", D3DXVECTOR3(1.0f, 0.0f, 0.0f));
  ApplyRotation("RotationY", D3DXVECTOR3(0.0f, 1.0f, 0.0f));
  ApplyRotation("RotationZ", D3DXVECTOR3(0.0f, 0.0f, 1.0f));
  // Each step multiplies its matrix in front of the top, so a vertex is scaled first, then
  // rotated, then moved; the scale therefore never stretches the translation.
  if (IsMenuPropertySet(m_Properties, "Scale") && m_pMatrixStack) {
    // Stored menus give the vertical factor first.
    const CVector3 scale = ParseMenuVector(m_Properties.GetString("Scale"));
    m_pMatrixStack->ScaleLocal(scale.y, scale.x, scale.z);
  }
}

void CMenuItem::ApplyRotation(const char* szName, const D3DXVECTOR3& axis) {
  if (!IsMenuPropertySet(m_Properties, szName) || !m_pMatrixStack) return;
  // The property is read as degrees and turned into radians, as the stack's rotation expects.
  m_pMatrixStack->RotateAxisLocal(
      &axis, geReadFloatProperty(m_Properties, m_pXmlElement, szName, 0.0f) * kRadiansPerDegree);
}
