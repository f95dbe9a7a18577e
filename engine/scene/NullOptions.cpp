/*
 * Holds a null's options as a bit mask of set types and decodes SetOption's pointer argument by
 * type. It also keeps the stream and sprite at the owner's world position. Giving either one
 * forces the owner's guard, so the next hierarchy pass, which calls Update, places it.
 */
#include "scene/NullOptions.h"

#include <cstdint>

#include "scene/Null.h"
#include "scene/UpdateGuard.h"
#include "core/EngineLog.h"

void CNullOptions::MarkType(UINT type, bool set) {
  if (set)
    m_dwOptionTypes |= type;
  else
    m_dwOptionTypes &= ~type;
}

void CNullOptions::SetOption(UINT type, TonarisStream* value, UINT flags) {
  switch (type) {
    case NULL_OPTION_VALUE:
      // Scripts hand a number through the pointer argument.
      m_dwOption1 = static_cast<UINT>(reinterpret_cast<uintptr_t>(value));
      MarkType(type, m_dwOption1 != 0);
      break;
    case NULL_OPTION_STREAM:
      m_pStream = value;
      MarkType(type, value != nullptr);
      PlaceAtNextUpdate();
      break;
    case NULL_OPTION_SPRITE:
      SetSpriteOption(reinterpret_cast<CSpriteInterface*>(value), flags);
      // Returns past the flags assignment below, which SetSpriteOption has already done itself.
      return;
    default:
      if (m_pLog != nullptr)
        m_pLog->Log("ZK3DNullOptions", __LINE__, CEngineLog::kLevelError,
                    "WARNING!!! - Can't Set NullOption, Unknown Option Type\n");
      return;
  }
  m_dwOptionFlags = flags;
}

void CNullOptions::SetSpriteOption(CSpriteInterface* sprite, UINT flags) {
  m_pSprite = sprite;
  MarkType(NULL_OPTION_SPRITE, sprite != nullptr);
  m_dwOptionFlags = flags;
  PlaceAtNextUpdate();
}

void CNullOptions::PlaceAtNextUpdate() {
  // The options are placed only by a hierarchy pass that recomputes, which a null that does not
  // move runs on its first frame alone.
  if (m_pOwner != nullptr) m_pOwner->GetGuard()->Force();
}

void CNullOptions::Start() {
  if (m_pStream != nullptr && (m_dwOptionFlags & 1) != 0) m_pStream->Play();
}

void CNullOptions::Update() {
  // With nothing attached, it returns before the owner's position is read.
  if (m_pStream == nullptr && m_pSprite == nullptr) return;
  CVector3 position;
  m_pOwner->GetPosition(&position, 0);
  if (m_pStream != nullptr) m_pStream->SetPosition(position.x, position.y, position.z);
  if (m_pSprite != nullptr) m_pSprite->SetPosition(position);
}
