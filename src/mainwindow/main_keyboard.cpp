// The window from the keyboard: F10 to the menu bar, the slot popup from Shift+F10 or the
// Menu key, and the order Tab takes.
#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

#include "mainwindow/main_form.h"

namespace r4 {

void TR4irevMainForm::buildKeyboard() {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] {
        // The first menu opens; the arrow keys go on along the bar from there.
        QMenuBar* bar = menuBar();
        for (QAction* item : bar->actions())
            if (item->menu() && item->isEnabled()) {
                bar->setActiveAction(item);
                break;
            }
    });
    for (QPushButton* button : slotButtons_) button->installEventFilter(this);
}

bool TR4irevMainForm::openSlotPopupByKey(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool popupKey = key->key() == Qt::Key_Menu ||
                              (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (popupKey) {
            for (int n = 1; n <= 20; ++n) {
                QPushButton* button = slotButtons_[n - 1];
                if (button != watched) continue;
                const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
                guarded([&] { btnSlotContextPopup(n, below); });
                return true;
            }
        }
    }
    return false;
}

}  // namespace r4
