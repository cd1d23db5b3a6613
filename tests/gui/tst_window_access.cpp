// The window for the eyes and the keyboard: texts that fit, Alt and F-keys, "О программе".
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOption>
#include <QtTest>

#include "form_fixture.h"
#include "mainwindow/fitting_font.h"

using r4::test::Form;

class WindowAccessTest : public QObject {
    Q_OBJECT

  private slots:
    // The access code's four digits and the widest slot caption fit their fields whole.
    // QT_SCALE_FACTOR scales device pixels only: logical metrics, and so this, stay the same.
    void textsFit() {
        Form f;
        f.trigger("mmKodDostupa");
        auto* code = f.find<QLineEdit>("Ttemp_meKD");
        QVERIFY(QFontMetrics(code->font()).horizontalAdvance("0000") <= r4::textAreaWidth(*code));
        QVERIFY(code->font().pixelSize() >= 20);
        // The panel sits below the editor area's caption.
        QVERIFY(f.find<QGroupBox>("Ttemp_gbKD")->y() >=
                f.find<QGroupBox>("gbParameter")->contentsRect().top());

        QPushButton* slot = f.form.slotButton(20);
        QStyleOptionButton option;
        option.initFrom(slot);
        option.rect = slot->rect();
        const QRect label =
            slot->style()->subElementRect(QStyle::SE_PushButtonContents, &option, slot);
        for (const char* caption : {"МШС8", "МР16", "МД8", "МС8", "20"})
            QVERIFY2(QFontMetrics(slot->font()).horizontalAdvance(caption) <= label.width(),
                     caption);
    }

    void f10OpensTheMenuBarAndShiftF10ASlotsPopup() {
        Form f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.form));
        QTest::keyClick(&f.form, Qt::Key_F10);
        QCOMPARE(f.form.menuBar()->activeAction(), f.find<QMenu>("ComSelect")->menuAction());
        f.find<QMenu>("ComSelect")->hide();

        f.form.slotButton(6)->setFocus();
        QTest::keyClick(f.form.slotButton(6), Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(f.form.slotPopup()->isVisible());
        f.form.slotPopup()->hide();
        f.form.miClick(f.find<QAction>("pmМШС2"));
        QCOMPARE(f.form.slotButton(6)->text(), QString("МШС2"));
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
        QCOMPARE(f.dialogs->messages.size(), 1);
        const QString text = f.dialogs->messages[0];
        QVERIFY2(text.startsWith("R4irev 0."), qPrintable(text));
        QVERIFY(text.contains(QString("Qt ") + qVersion()));
        QVERIFY(text.contains("Лицензия"));
        QVERIFY(text.contains(QDir::current().absoluteFilePath("R4irev.ini")));
    }
};

QTEST_MAIN(WindowAccessTest)
#include "tst_window_access.moc"
