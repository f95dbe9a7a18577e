#pragma once
// The file-name helpers every loader shares: the extension of a name, the file name of a path
// as the engine stores it, and the whole name after a path's folders. Data lives in folders
// such as "mod.v2" or below "..", so only the last part of a path is looked at, and no helper
// ever changes the name it is given.
#include <string>

// The extension: the text after the last "." of the name's last part (the text after its last
// "\", "/" or ":"), a "." that begins that part not counting. "v1.2\data.zkz" gives "zkz",
// "a.jpeg" gives "jpeg"; a name without one (".hidden", "readme", "mod.v2\readme") gives the
// empty text at its end. Null gives null.
const char* GetFileExtension(const char* name);
char* GetFileExtension(char* name);

// The file name of `path`, pointing into it: it starts after the nearest separator before the
// extension's "." (or before the end when there is no extension). Separators are "\", "/", ":",
// the code 127 and every byte whose signed value is at most 44 (controls, the blank,
// ! " # $ % & ' ( ) * + , and all bytes from 128 up), so "a b.lwo" gives "b.lwo" and
// "lightwave.v2\pyramid.lws" gives "pyramid.lws". Null gives null.
const char* GetBaseFileName(const char* path);
char* GetBaseFileName(char* path);

// The whole name after the last folder separator ("\", "/" or a drive's ":"), on a copy:
// "maps\\sky.jpeg" gives "sky.jpeg". Null gives an empty text.
std::string GetWholeFileName(const char* path);
