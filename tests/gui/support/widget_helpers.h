#pragma once

#include <QAbstractButton>
#include <QByteArray>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <cstddef>

#include "editors/radio_group.h"
#include "image/image.h"

namespace r4::test {

// Clicks a notebook's tab as the user does, so the notebook reports the change.
inline void clickTab(QTabWidget* tabs, int tab) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
}

// Clicks a check box or radio button on its indicator: a wide button only reacts on its
// indicator and text.
inline void clickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// `count` bytes of the image from `offset`.
inline QByteArray imageBytes(const Image& image, std::size_t offset, int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) out += char(image.byte(offset + std::size_t(i)));
    return out;
}

inline void setImageBytes(Image& image, std::size_t offset, const QByteArray& bytes) {
    for (int i = 0; i < bytes.size(); ++i)
        image.setByte(offset + std::size_t(i), std::uint8_t(bytes[i]));
}

// The captions of a radio group's items, in order.
inline QStringList itemTexts(const RadioGroup* group) {
    QStringList out;
    for (int i = 0; i < group->count(); ++i) out << group->item(i)->text();
    return out;
}

}  // namespace r4::test
