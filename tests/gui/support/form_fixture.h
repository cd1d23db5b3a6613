#pragma once

#include <QAction>
#include <QDeadlineTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "fake_dialogs.h"
#include "mainwindow/main_form.h"

namespace r4::test {

// A main window with scripted dialogs, and helpers to act on it as a user would.
struct Form {
    FakeDialogs* dialogs = new FakeDialogs;
    TR4irevMainForm form{std::unique_ptr<Dialogs>(dialogs)};

    // A control by objectName; editors not opened yet are built to find it.
    template <class T = QWidget>
    T* find(const QString& name) {
        T* w = form.findChild<T*>(name);
        if (!w) {
            form.buildAllEditors();
            w = form.findChild<T*>(name);
        }
        if (!w) qFatal("no child named %s", qPrintable(name));
        return w;
    }
    // Triggers a menu entry by objectName; it must exist and be enabled. An exchange it
    // starts is waited for, with the event loop running, as the user would wait.
    void trigger(const QString& name) {
        QAction* a = find<QAction>(name);
        if (!a->isEnabled()) qFatal("entry %s is disabled", qPrintable(name));
        a->trigger();
        awaitExchange();
    }
    // Lets the event loop run until the exchange under way, if any, has ended.
    void awaitExchange(int timeoutMs = 120000) {
        QDeadlineTimer deadline(timeoutMs);
        while (form.exchanges().running() && !deadline.hasExpired()) QTest::qWait(5);
        if (form.exchanges().running()) qFatal("the exchange did not end");
    }
    // Opens a menu as the user would (its "opened" handler runs).
    void openMenu(const QString& name) { emit find<QMenu>(name)->aboutToShow(); }
    // Puts a module into a slot through the slot popup ("Удалить" removes).
    void placeModule(int slot, const QString& entry) {
        form.btnSlotContextPopup(slot, QPoint());
        form.slotPopup()->hide();
        QAction* a = entry == "Удалить" ? find<QAction>("pmDelete") : find<QAction>("pm" + entry);
        form.miClick(a);
    }
    void clickSlot(int slot) { QTest::mouseClick(form.slotButton(slot), Qt::LeftButton); }
};

}  // namespace r4::test
