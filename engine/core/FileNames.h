#pragma once
// The file-name helpers every loader shares: the extension of a name, and the file name of a
// path. Data lives in folders such as "mod.v2" or below "..", so only the last part of a path is
// looked at, and no helper ever changes the name it is given.
#include <string>

// The extension: the text after the last "." of the name's last part (the text after its last
// "\", "/" or ":"), a "." that begins that part not counting. "v1.2\data.zkz" gives "zkz",
// "a.jpeg" gives "jpeg"; a name without one (".hidden", "readme", "mod.v2\readme") gives the
// empty text at its end. Null gives null.
const char* GetFileExtension(const char* name);
char* GetFileExtension(char* name);

// Whether the name's whole extension (GetFileExtension) is `extension`, in any letter case:
// "Crate.LWO" has the extension "lwo", "hall.lwsx" has not. False for null.
bool HasFileExtension(const char* name, const char* extension);

// The file name of `path`, pointing into it: everything after its last "\", "/" or ":".
// Exporters and users name files with blanks, brackets and accents, so "Objects/My Box.lwo"
// gives "My Box.lwo" and "glass (2).ssh" stays whole. Null gives null.
const char* GetBaseFileName(const char* path);
char* GetBaseFileName(char* path);

// GetBaseFileName on a copy: "maps\\sky.jpeg" gives "sky.jpeg". Null gives an empty text.
std::string GetWholeFileName(const char* path);
