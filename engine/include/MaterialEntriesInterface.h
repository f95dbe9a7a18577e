#pragma once
// Whether a material storage has an entry left for a material of its own (one never shared by
// equal values). A full material bank ends the program; a script asking for a material is
// stopped instead.
class CMaterialEntriesInterface {
 public:
  virtual bool HasFreeEntry() const = 0;

 protected:
  ~CMaterialEntriesInterface() = default;
};
