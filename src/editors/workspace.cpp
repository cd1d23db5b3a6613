#include "editors/workspace.h"

#include <QKeyEvent>
#include <QPushButton>

namespace r4 {

void EditorPanel::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A focused button takes Enter itself, as in a dialog; otherwise the default one.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && isAncestorOf(focused)) {
            focused->click();
            return;
        }
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
    }
    QGroupBox::keyPressEvent(event);
}

}  // namespace r4
