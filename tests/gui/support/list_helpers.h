#pragma once

#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <initializer_list>

#include "image/loop_mask.h"

namespace r4::test {

inline LoopMask loops(std::initializer_list<int> list) {
    LoopMask mask;
    for (int loop : list) mask.set(loop, true);
    return mask;
}

inline QStringList items(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
}

// Selects a list row with the mouse.
inline void clickRow(QListWidget* list, int row) {
    list->doItemsLayout();  // items added since the last paint have no place yet
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

}  // namespace r4::test
