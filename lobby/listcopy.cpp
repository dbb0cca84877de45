/*
 * Rebuilds a visible list from a model list; the selected text and the top row have to be read
 * before the clear and are put back after the refill.
 */
#include "lobby/listcopy.h"

#include "controls/glistbox.h"

#include <string>

namespace lobby {

void CopyModelList(const ModelList& model, TGListBox& list) {
    list.BeginUpdate();
    std::string selected;
    if (list.ItemIndex() >= 0 && list.ItemIndex() < list.Count()) selected = list.Item(list.ItemIndex());
    const int top = list.TopIndex();
    list.Clear();
    int reselect = -1;
    for (const ModelList::Line& line : model.lines()) {
        const int row = list.Add(line.text, line.client);
        // Among rows with equal text the first is reselected.
        if (reselect < 0 && !selected.empty() && line.text == selected) reselect = row;
    }
    list.setItemIndex(reselect);
    list.setTopIndex(top);
    list.EndUpdate();
}

} // namespace lobby
