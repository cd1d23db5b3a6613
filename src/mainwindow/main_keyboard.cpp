// The window from the keyboard: F10 to the menu bar, the slot popup from Shift+F10 or the
// Menu key, and the order Tab takes.
#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>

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

// Tab from a slot goes into the editor open beside it, not along the other slots.
bool TR4irevMainForm::tabIntoEditor(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::NoModifier ||
        std::find(slotButtons_.begin(), slotButtons_.end(), watched) == slotButtons_.end())
        return false;
    for (EditorPanel* e : editors()) {
        if (!e->isShown()) continue;
        for (QWidget* w = e->nextInFocusChain(); w != e; w = w->nextInFocusChain())
            if (e->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
    }
    return false;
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
