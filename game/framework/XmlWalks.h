#pragma once
// The XML elements that node builds are walking now. Game code run while nodes are built (a
// node's script's main()) may take a node's element out of its parent's, even the element being
// built or one above it; deleting it then would pull the element out from under the walk. Such a
// deletion waits for the outermost build to end.
#include <vector>

class TiXmlElement;

class geCXmlWalks {
 public:
  // Marks an element as walked for the scope's life; the deletions that waited go when the
  // outermost scope ends.
  class Scope {
   public:
    explicit Scope(const TiXmlElement* pElement);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // Takes the element out of its parent's children and deletes it (with what it holds): at once,
  // or, while a walk stands at or below it, once the outermost walk has ended. An element without
  // a parent is its owner's to delete, and is left alone.
  static void Delete(TiXmlElement* pElement);

  // Notes, while a walk is on, that a node was given the element (an item a script adds while
  // its node is built), so that the walk reaching it makes no second node of it, even when the
  // node has let the element go since. Forgotten when the outermost walk ends.
  static void NoteNodeGiven(const TiXmlElement* pElement);
  static bool HasNode(const TiXmlElement* pElement);

 private:
  static bool IsWalked(const TiXmlElement* pElement);
  static void DeleteNow(TiXmlElement* pElement);

  static std::vector<const TiXmlElement*> s_vWalked;
  static std::vector<TiXmlElement*> s_vWaiting;
  static std::vector<const TiXmlElement*> s_vGiven;
};
