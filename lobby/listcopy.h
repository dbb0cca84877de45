#pragma once

// Showing a model list in a visible list: the lines and their records copied in one update, the row
// the user had selected selected again by its text (none when it is gone), the first visible row
// kept, so that refreshes every few seconds neither move the list nor lose the user's choice.

#include "lobby/modellist.h"

class TGListBox;

namespace lobby {

void CopyModelList(const ModelList& model, TGListBox& list);

} // namespace lobby
