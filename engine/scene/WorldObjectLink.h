#pragma once
// A link one world object keeps to another: its parent, a camera's or a light's target, a mesh's
// morph target. The object named knows every link that names it, and cuts each one before its
// memory goes (a release, a merge), so that no object is left naming freed memory. A cut link
// reads null, clears the word that goes with it (the parent type, the target type, the morph
// flag) and forces its holder's update guard, as if the holder had been given null. A link may
// reach into another scene (the game hangs an object kept in a scene of its own from an
// ancestor's mesh): it is cut just the same when that scene goes. The links that name one object
// are chained through the links themselves, so that one comes and goes in constant time however
// many name it.
#include "windef.h"

class CWorldObject;

class CWorldObjectLink {
 public:
  // `linkWord` (may be null) is the holder's word that says what the link names.
  CWorldObjectLink(CWorldObject* holder, UINT* linkWord)
      : m_pHolder(holder), m_pLinkWord(linkWord) {}
  ~CWorldObjectLink() { Set(nullptr); }
  CWorldObjectLink(const CWorldObjectLink&) = delete;
  CWorldObjectLink& operator=(const CWorldObjectLink&) = delete;

  CWorldObject* Get() const { return m_pTarget; }
  // Names `target` (null: nothing); the word is the setter's to keep.
  void Set(CWorldObject* target);
  // The object named is going away.
  void Cut();

 private:
  friend class CWorldObject;

  CWorldObject* m_pHolder;
  UINT* m_pLinkWord;
  CWorldObject* m_pTarget = nullptr;
  // The neighbours among the links that name the same object.
  CWorldObjectLink* m_pPreviousNaming = nullptr;
  CWorldObjectLink* m_pNextNaming = nullptr;
};
