#pragma once

#include <QListWidget>

namespace r4 {

// Helpers for the single-selection lists of numbered groups (zones, partitions, linked
// zones). Rows changed here emit no selection signal: the caller shows the row itself.

// The one selected item, or null. The current item may differ: a mouse press moves it
// before the selection follows.
QListWidgetItem* selectedItem(const QListWidget* list);
// The number the selected item shows, or 0 when nothing is selected.
int selectedNumber(const QListWidget* list);
void selectRowSilently(QListWidget* list, int row);
// Adds the smallest number 1..`max` not yet listed at the end and selects it; false when
// every number is listed.
bool addFirstUnlisted(QListWidget* list, int max);
// Removes the selected row; returns the row to select next (the one above, else the first),
// or -1 when the list is empty.
int removeSelectedRow(QListWidget* list);

}  // namespace r4
