/*
 * Makes a list item from an engine text through GuiText, with text parsing turned off.
 */
#include "console/SelectionListItem.h"

#include "console/GuiText.h"

SelectionListItem::SelectionListItem(std::string_view text, unsigned id)
    : CEGUI::ListboxTextItem(GuiText(text), id, nullptr, false, true) {
  setTextParsingEnabled(false);
  setSelectionBrushImage("TaharezLook/MultiListSelectionBrush");
}
