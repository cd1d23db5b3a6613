#include "editors/list_selection.h"

#include <QSignalBlocker>
#include <vector>

#include "image/zones.h"

namespace r4 {

QListWidgetItem* selectedItem(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

int selectedNumber(const QListWidget* list) {
    const QListWidgetItem* item = selectedItem(list);
    return item ? item->text().toInt() : 0;
}

void selectRowSilently(QListWidget* list, int row) {
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
}

bool addFirstUnlisted(QListWidget* list, int max) {
    std::vector<int> listed;
    for (int row = 0; row < list->count(); ++row) listed.push_back(list->item(row)->text().toInt());
    const std::optional<int> number = firstUnlistedNumber(listed, max);
    if (!number) return false;
    list->addItem(QString::number(*number));
    selectRowSilently(list, list->count() - 1);
    return true;
}

int removeSelectedRow(QListWidget* list) {
    const int row = list->row(selectedItem(list));
    {
        const QSignalBlocker blocker(list);
        delete list->takeItem(row);
    }
    if (row > 0) return row - 1;
    return list->count() == 0 ? -1 : 0;
}

}  // namespace r4
