#pragma once
// The list item of every tool window's lists, comboboxes and drive lists: an engine text (a
// name, a path) drawn as written with the look's selection brush, freed by the widget that holds
// it.
#include <CEGUI/widgets/ListboxTextItem.h>

#include <string_view>

class SelectionListItem final : public CEGUI::ListboxTextItem {
 public:
  explicit SelectionListItem(std::string_view text, unsigned id = 0);
};
