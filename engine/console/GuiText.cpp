#include "console/GuiText.h"

namespace {

// The character of the UTF-8 sequence at `at`, and its length; 0 when none starts there
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
size_t DecodeUtf8(std::string_view text, size_t at, CEGUI::utf32& character) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  size_t length;
  CEGUI::utf32 value;
  CEGUI::utf32 least;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i) & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  character = value;
  return length;
}

}  // namespace

CEGUI::String GuiText(std::string_view text) {
  CEGUI::String shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    CEGUI::utf32 character = static_cast<unsigned char>(text[at]);
    const size_t length = character < 0x80 ? 1 : DecodeUtf8(text, at, character);
    shown.push_back(character);
    at += length > 0 ? length : 1;
  }
  return shown;
}
