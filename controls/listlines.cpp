/*
 * Both overloads reject a null list or bad index, note the scroll position, delete with repainting
 * held back, then put the position back.
 */
#include "controls/listlines.h"

#include "controls/glistbox.h"
#include "platform/privatemessages.h"

#include <QListWidget>
#include <QScrollBar>

void DeleteListLine(TGListBox* ListBox, int Index) {
    if (!ListBox || Index < 0 || Index >= ListBox->Count()) return;
    const int top = ListBox->TopIndex();
    platform::SendMessage(ListBox, MsgListUpdate, 0);
    ListBox->Delete(Index);
    ListBox->setTopIndex(top);
    platform::PostMessage(ListBox, MsgListUpdate, 1);
}

void DeleteListLine(QListWidget* ListBox, int Index) {
    if (!ListBox || Index < 0 || Index >= ListBox->count()) return;
    const int top = ListBox->verticalScrollBar()->value();
    ListBox->setUpdatesEnabled(false);
    // takeItem only detaches the item and passes its ownership to the caller, so without the
    // delete it would leak.
    delete ListBox->takeItem(Index);
    ListBox->verticalScrollBar()->setValue(top);
    ListBox->setUpdatesEnabled(true);
}
