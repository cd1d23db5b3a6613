// The window for the eyes and the keyboard: texts that fit, Alt and F-keys, "О программе".
#include <QAccessible>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>
#include <QtTest>

#include "editors/key_form.h"
#include "form_fixture.h"
#include "mainwindow/fitting_font.h"

using r4::test::Form;

// Each test slot builds its own Form, so no window, menu or module state carries over from one
// test to the next.
class WindowAccessTest : public QObject {
    Q_OBJECT

  private slots:
    // The access code's four digits and the widest slot caption fit their fields whole.
    // QT_SCALE_FACTOR scales device pixels only: logical metrics, and so this, stay the same.
    void textsFit() {
        Form f;
        // The access-code entry is triggered first, so its panel is opened before the code field
        // is looked up and measured.
        f.trigger("mmKodDostupa");
        auto* code = f.find<QLineEdit>("Ttemp_meKD");
        // The advance of "0000" in the field's own font must not exceed the width
        // r4::textAreaWidth leaves for text, so all four digits show at once.
        QVERIFY(QFontMetrics(code->font()).horizontalAdvance("0000") <= r4::textAreaWidth(*code));
        // This floor rules out fitting the digits by shrinking the font. pixelSize() is -1 for a
        // font set in points, so such a font fails here too.
        QVERIFY(code->font().pixelSize() >= 20);
        // The panel sits below the editor area's caption.
        QVERIFY(f.find<QGroupBox>("Ttemp_gbKD")->y() >=
                f.find<QGroupBox>("gbParameter")->contentsRect().top());

        // The label width is the contents rectangle that slot 20's style leaves inside the
        // button's frame and margins. Every caption below is measured against it.
        QPushButton* slot = f.form.slotButton(20);
        QStyleOptionButton option;
        option.initFrom(slot);
        option.rect = slot->rect();
        const QRect label =
            slot->style()->subElementRect(QStyle::SE_PushButtonContents, &option, slot);
        // The list holds the module names and the bare two-digit number shown on a free slot. A
        // caption that is too wide fails with its own text as the message.
        for (const char* caption : {"МШС8", "МР16", "МД8", "МС8", "20"})
            QVERIFY2(QFontMetrics(slot->font()).horizontalAdvance(caption) <= label.width(),
                     caption);
    }

    // No control sits on a group's caption: no child of a captioned group overlaps the
    // caption's text, with the access code and every editor open in turn.
    static QStringList coveredCaptions(QWidget& window) {
        // One line of text is collected for each overlap, so an empty list means no caption is
        // covered.
        QStringList covered;
        for (QGroupBox* group : window.findChildren<QGroupBox*>()) {
            // Untitled groups have no caption to cover. Groups hidden within the window, such as
            // those of a closed editor, are skipped.
            if (group->title().isEmpty() || !group->isVisibleTo(&window)) continue;
            // The option is filled in by hand with the frame and label subcontrols, so
            // subControlRect returns the rectangle where the style draws the title.
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.lineWidth = 1;
            option.textAlignment = group->alignment();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect caption = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                                 QStyle::SC_GroupBoxLabel, group);
            // Only direct children are checked, because their geometry uses the group's
            // coordinates, as the caption rectangle does. Child windows are skipped because their
            // geometry is not in those coordinates.
            for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->isWindow() && child->isVisibleTo(&window) &&
                    child->geometry().intersects(caption))
                    covered << QString("%1 at y %2 over the caption of %3 \"%4\" (y %5 to %6)")
                                   .arg(child->objectName())
                                   .arg(child->y())
                                   .arg(group->objectName(), group->title())
                                   .arg(caption.top())
                                   .arg(caption.bottom());
        }
        return covered;
    }
    void captionsHaveRoom() {
        Form f;
        f.form.show();
        // The form is shown and exposed first, so layouts have run and the geometry read below is
        // real.
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        QStringList covered;
        f.trigger("mmKodDostupa");
        covered << coveredCaptions(f.form);
        // Slots 1 to 4 each get a module of a different kind before the editor entries are
        // triggered in turn.
        f.placeModule(1, "МШС1");
        f.placeModule(2, "МР1");
        f.placeModule(3, "МД1");
        f.placeModule(4, "МС1");
        for (const char* entry : {"mmiShl1", "mmiRele1", "mmiUD1", "mmiLine1", "mZO", "mExt",
                                  "mGRZona", "mGRRazdel", "mGRSZona", "N22"}) {
            f.trigger(entry);
            // Pending events are processed after each trigger, so the newly opened editor is laid
            // out before its captions are checked.
            QApplication::processEvents();
            covered << coveredCaptions(f.form);
        }
        // An overlap that shows up with several editors open is reported only once.
        covered.removeDuplicates();
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join("\n")));
    }

    void f10OpensTheMenuBarAndShiftF10ASlotsPopup() {
        Form f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.form.activateWindow();
        // The window must be exposed and active before any key is sent, so the key events reach a
        // live window that has focus.
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QTest::keyClick(&f.form, Qt::Key_F10);
        // F10 must activate the menu bar with ComSelect as its active action.
        QCOMPARE(f.form.menuBar()->activeAction(), f.find<QMenu>("ComSelect")->menuAction());
        // The opened menu is hidden, so it does not take the keys that follow.
        f.find<QMenu>("ComSelect")->hide();

        f.form.slotButton(6)->setFocus();
        // Shift+F10 on the focused slot must open the slot popup, the keyboard route to what the
        // right click does.
        QTest::keyClick(f.form.slotButton(6), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(f.form.slotPopup()->isVisible());
        f.form.slotPopup()->hide();
        // Choosing pmМШС2 places that module, and slot 6's caption then reads МШС2.
        f.form.miClick(f.find<QAction>("pmМШС2"));
        QCOMPARE(f.form.slotButton(6)->text(), QString("МШС2"));

        // Opened from its slot, the editor is the next stop of Tab; Shift+Tab goes back.
        QTest::keyClick(f.form.slotButton(6), Qt::Key_Space);
        // Pressing Space opens the editor but leaves focus on the slot, so the next Tab starts
        // from the slot.
        QVERIFY(f.form.slotButton(6)->hasFocus());
        QWidget* editor = f.find<QWidget>("gbMShl");
        QVERIFY(editor->isVisible());
        QTest::keyClick(f.form.slotButton(6), Qt::Key_Tab);
        // On failure, the message names the widget that took focus instead.
        QVERIFY2(editor->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QApplication::focusWidget()->objectName()));
    }

    static QString announced(QObject* object, QAccessible::Text text = QAccessible::Name) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
        return iface ? iface->text(text) : QStringLiteral("<none>");
    }
    // The names a screen reader reads for a menu's entries.
    static QStringList entryNames(QMenu* menu) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(menu);
        QStringList names;
        // Separators are dropped, so the list holds only entries a screen reader names.
        for (int i = 0; iface && i < iface->childCount(); ++i)
            if (!(iface->child(i)->role() == QAccessible::Separator))
                names << iface->child(i)->text(QAccessible::Name);
        return names;
    }

    void controlsAreAnnouncedByTheirCaptions() {
        Form f;
        f.trigger("mmKodDostupa");
        QCOMPARE(announced(f.find("Ttemp_meKD")), QString("Код доступа"));
        QCOMPARE(announced(f.find("MaskEdit1")), QString("Адрес"));
        QCOMPARE(announced(f.form.keyForm()->findChild<QLineEdit*>("EditBox")),
                 QString("Код ключа"));
        QCOMPARE(announced(f.find("ListBox1")), QString("Доступные зоны и разделы"));
        // The expected name includes the label's quotes and trailing colon, so the caption text is
        // used exactly as shown.
        QCOMPARE(announced(f.find("rgIrvelaNmb")), QString("Номер для СПИ \"VAVI Ирвела\":"));
        QCOMPARE(announced(f.find("clbKey")), QString("Ключи"));
        QCOMPARE(announced(f.find("keyFilter")), QString("Найти ключ"));
        QCOMPARE(announced(f.find("lbZona")), QString("Зоны"));
        QCOMPARE(announced(f.find("lbRazdel")), QString("Разделы"));
        // Groups inside the editors by their own titles, not the editor's.
        QCOMPARE(announced(f.find("gbKeyZone")), QString("Доступные зоны и разделы"));
        QCOMPARE(announced(f.find("rgFunction")), QString("Пользователь"));

        QMenu* popup = f.form.slotPopup();
        // The comparison is exact, so the trailing space after "(МР)" is part of the expected
        // name.
        QCOMPARE(entryNames(popup),
                 QStringList({"Модуль шлейфов сигнализации (МШС)", "Модуль реле (МР) ",
                              "Модуль доступа (МД)", "Модуль связи (МС)", "Удалить"}));
        QStringList lines;
        for (int n = 1; n <= 8; ++n) lines << QString("МС%1").arg(n);
        // The fourth popup entry, at index 3, is a submenu whose entries are МС1 to МС8.
        QCOMPARE(entryNames(popup->actions().at(3)->menu()), lines);
    }

    // A slot button says in words what it holds, as a tooltip and to screen readers.
    void slotButtonsDescribedInWords_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("words");
        QTest::newRow("free") << ""
                              << "Слот 6 свободен: правая кнопка — установить модуль";
        QTest::newRow("loops") << "МШС1"
                               << "МШС1: модуль шлейфов, шлейфы 1–8";
        // With eight loops per module, МШС n covers 8(n−1)+1 to 8n. For n = 3 that gives 17 to 24.
        QTest::newRow("loops 3") << "МШС3"
                                 << "МШС3: модуль шлейфов, шлейфы 17–24";
        QTest::newRow("relays") << "МР12"
                                << "МР12: модуль реле";
        QTest::newRow("access") << "МД2"
                                << "МД2: модуль доступа";
        QTest::newRow("line") << "МС8"
                              << "МС8: модуль связи";
    }
    void slotButtonsDescribedInWords() {
        QFETCH(QString, module);
        QFETCH(QString, words);
        Form f;
        // An empty module leaves slot 6 free, so the free-slot wording is what gets checked.
        if (!module.isEmpty()) f.placeModule(6, module);
        QPushButton* button = f.form.slotButton(6);
        QCOMPARE(button->toolTip(), words);
        // The same words must also reach screen readers as the accessible Description, not only as
        // the tooltip.
        QCOMPARE(announced(button, QAccessible::Description), words);
        if (!module.isEmpty()) {
            // Placing "Удалить" removes the module, and the tooltip must go back to the free-slot
            // wording.
            f.placeModule(6, "Удалить");
            QCOMPARE(button->toolTip(),
                     QString("Слот 6 свободен: правая кнопка — установить модуль"));
        }
    }

    void menuBarItemsHaveMnemonics() {
        Form f;
        QStringList missing;
        for (QAction* item : f.form.menuBar()->actions())
            if (!item->text().contains('&') && item->objectName() != "mAbout")
                missing << item->text();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    void aboutNamesVersionQtAndFiles() {
        Form f;
        f.trigger("mAbout");
        // Exactly one message must be recorded for the About entry.
        QCOMPARE(f.dialogs->messages.size(), 1);
        const QString text = f.dialogs->messages[0];
        QVERIFY2(text.startsWith("R4irev 0."), qPrintable(text));
        QVERIFY(text.contains(QString("Qt ") + qVersion()));
        QVERIFY(text.contains("Лицензия"));
        // The text must give the absolute path of R4irev.ini in the current folder.
        QVERIFY(text.contains(QDir::current().absoluteFilePath("R4irev.ini")));
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs the test slots. The moc
// include follows because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowAccessTest)
#include "tst_window_access.moc"
