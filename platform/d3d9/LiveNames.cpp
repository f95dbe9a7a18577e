/*
 * Set insert and erase: duplicates and unknown names change nothing.
 */
#include "LiveNames.h"

void CLiveNames::Add(uintptr_t name) { m_names.insert(name); }

void CLiveNames::Remove(uintptr_t name) { m_names.erase(name); }
