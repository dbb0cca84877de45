#pragma once

// Deleting one line of a list without the list jumping.

class QListWidget;
class TGListBox;

// Deletes line Index while keeping the first visible line. For an owner-drawn list the update is
// bracketed by its batching message, begun at once and ended by a posted message, so a burst of
// deletions repaints once; other lists are bracketed by their own update switch. A bad index changes
// nothing.
void DeleteListLine(TGListBox* ListBox, int Index);
void DeleteListLine(QListWidget* ListBox, int Index);
