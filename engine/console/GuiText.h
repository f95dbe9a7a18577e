#pragma once
// The engine's texts (names, paths, messages) as the GUI library's strings. The engine's texts
// are bytes: UTF-8 where the file system or a tool wrote them so, single-byte text where an older
// tool did. The library reads a plain char text byte by byte as characters, so UTF-8 would show
// garbled: every engine text shown in a tool window goes through here.
#include <CEGUI/String.h>

#include <string_view>

// A valid UTF-8 sequence is its character; any other byte is the character of its value.
CEGUI::String GuiText(std::string_view text);
