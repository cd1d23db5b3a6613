// The behaviour the loop, relay and access-module editors share: one page carried onto the
// active tab, the tab left stored and the tab entered loaded, no store while an editor
// loads; and the "Выделить"/"Очистить" buttons of the editors with loop boxes.
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "form_fixture.h"
#include "widget_helpers.h"

using r4::test::Form;
using r4::test::imageBytes;

// Each row names an editor's notebook, the page widget that is reparented between its tabs, and
// the image offsets of the records involved; tabs are counted from 1 in the comments and from 0 in
// the indexes.
class TabbedEditorsTest : public QObject {
    Q_OBJECT

    // Columns shared by the tab cases: the module edited (slot 1), another module of the
    // same kind (slot 2), a loop module (slot 3), the notebook and the page it carries.
    static void tabColumns() {
        // Each tab-case _data function calls this first, so that placeModules can fetch these
        // columns; its extra columns follow.
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("loops");
        QTest::addColumn<QString>("notebook");
        QTest::addColumn<QString>("page");
    }

    // This uses QFETCH, so it may only run inside a test whose rows come from tabColumns;
    // ClearDesktop runs after placing and before the caller takes its snapshot.
    static void placeModules(Form& f) {
        QFETCH(QString, module);
        QFETCH(QString, other);
        QFETCH(QString, loops);
        f.placeModule(1, module);
        f.placeModule(2, other);
        f.placeModule(3, loops);
        f.form.ClearDesktop();
    }

  private slots:
    void tabChangeStoresTheTabLeftAndLoadsTheTabEntered_data() {
        tabColumns();
        QTest::addColumn<QString>("control");  // a box on the page, clicked on tab 2
        QTest::addColumn<int>("storedAt");     // the record of tab 2
        // The bytes that the tab 2 record must hold once tab 2 is left.
        QTest::addColumn<QByteArray>("stored");
        // Loop records are 3 bytes long: tab 2's is at 0x22F9 and tab 3's at 0x22FC; cbLS1 sets
        // 0x02 in the first byte.
        QTest::newRow("loops") << "МШС1"
                               << "МШС2"
                               << "МШС3"
                               << "tnShl"
                               << "p1"
                               << "cbLS1" << 0x22F9 << QByteArray::fromHex("020000");
        // Relay records are 10 bytes long (tab 3's is at 0x23CA); cbInternal sets 0x40 in the
        // first byte.
        QTest::newRow("relays") << "МР1"
                                << "МР2"
                                << "МШС1"
                                << "tnRele"
                                << "PanelRele"
                                << "cbInternal" << 0x23C0
                                << QByteArray::fromHex("40000000000000000000");
        // Indicator records are 8 bytes long (tab 3's is at 0x2646); cUD1 sets bit 0 of the first
        // byte.
        QTest::newRow("indicators") << "МД1"
                                    << "МД2"
                                    << "МШС1"
                                    << "tnUD"
                                    << "gbSUD"
                                    << "cUD1" << 0x263E << QByteArray::fromHex("0100000000000000");
    }
    void tabChangeStoresTheTabLeftAndLoadsTheTabEntered() {
        QFETCH(QString, notebook);
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(int, storedAt);
        QFETCH(QByteArray, stored);
        Form f;
        placeModules(f);
        const r4::Image before = f.form.image();
        auto* tabs = f.find<QTabWidget>(notebook);

        f.clickSlot(1);
        QCOMPARE(tabs->currentIndex(), 0);
        // The editor opens on tab 1, with its single page under the first tab's widget.
        QCOMPARE(f.find<QWidget>(page)->parentWidget(), tabs->widget(0));
        r4::test::clickTab(tabs, 1);
        QCOMPARE(f.find<QWidget>(page)->parentWidget(), tabs->widget(1));
        r4::test::clickIndicator(f.find<QCheckBox>(control));
        QVERIFY(f.form.image() == before);  // the click stays on the page

        // Leaving tab 2 stores the page into its record, then loads tab 3's zero record into the
        // same page, so the box reads unchecked.
        r4::test::clickTab(tabs, 2);
        QCOMPARE(imageBytes(f.form.image(), std::size_t(storedAt), int(stored.size())), stored);
        QCOMPARE(f.find<QWidget>(page)->parentWidget(), tabs->widget(2));
        QVERIFY(!f.find<QCheckBox>(control)->isChecked());  // tab 3 loaded as stored
        r4::Image expected = before;
        r4::test::setImageBytes(expected, std::size_t(storedAt), stored);
        // Only the stored record may differ from the snapshot.
        QVERIFY(f.form.image() == expected);
    }

    void openingAnotherModuleStoresNothingIntoIt_data() {
        tabColumns();
        // Tab 3 of the edited module is filled beforehand, so a wrong store of that content into
        // module 2 would show up.
        QTest::addColumn<int>("shownAt");  // the record of tab 3 of the module edited
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<int>("otherAt");  // the record of tab 3 of the other module
        // Module 2's tab 3 lies 0x2314 - 0x22FC = 24 bytes further on, which is eight 3-byte
        // records per loop module.
        QTest::newRow("loops") << "МШС1"
                               << "МШС2"
                               << "МШС3"
                               << "tnShl"
                               << "p1" << 0x22FC << QByteArray::fromHex("401800") << 0x2314;
        // 0x23F2 - 0x23CA = 40, which is four 10-byte records per relay module.
        QTest::newRow("relays") << "МР1"
                                << "МР2"
                                << "МШС1"
                                << "tnRele"
                                << "PanelRele" << 0x23CA
                                << QByteArray::fromHex("0600000000000000000A") << 0x23F2;
        // 0x2686 - 0x2646 = 64, which is eight 8-byte records per indicator module.
        QTest::newRow("indicators")
            << "МД1"
            << "МД2"
            << "МШС1"
            << "tnUD"
            << "gbSUD" << 0x2646 << QByteArray::fromHex("0100000000000000") << 0x2686;
    }
    void openingAnotherModuleStoresNothingIntoIt() {
        QFETCH(QString, notebook);
        QFETCH(QString, page);
        QFETCH(int, shownAt);
        QFETCH(QByteArray, shown);
        QFETCH(int, otherAt);
        Form f;
        placeModules(f);
        r4::test::setImageBytes(f.form.image(), std::size_t(shownAt), shown);
        const r4::Image before = f.form.image();
        auto* tabs = f.find<QTabWidget>(notebook);

        f.clickSlot(1);
        // Index 2 is tab 3, which loads the seeded bytes.
        r4::test::clickTab(tabs, 2);
        f.clickSlot(2);  // opens on tab 1 while the page still shows the record left
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(f.find<QWidget>(page)->parentWidget(), tabs->widget(0));
        // Module 2's tab 3 stays zero: opening module 2 does not write the shown page into its
        // record.
        QCOMPARE(imageBytes(f.form.image(), std::size_t(otherAt), int(shown.size())),
                 QByteArray(shown.size(), 0));
        QVERIFY(f.form.image() == before);  // what was shown is stored back unchanged
    }

    void selectAndClearButtons_data() {
        QTest::addColumn<QString>("module");  // slot 1; empty: opened from the menu entry
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("notebook");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QString>("prefix");  // of the loop boxes
        QTest::addColumn<int>("maskAt");
        QTest::addColumn<bool>("storesAtOnce");
        QTest::newRow("relays") << "МР1"
                                << ""
                                << "tnRele" << 0 << "Button4"
                                << "Button5"
                                << "cR" << 0x23B7 << false;
        QTest::newRow("indicators") << "МД1"
                                    << ""
                                    << "tnUD" << 0 << "Button9"
                                    << "Button12"
                                    << "cUD" << 0x2636 << true;
        // The sounder editor has no module row; it opens from "mZO" on its fourth tab, record 2 at
        // 0x2BDF.
        QTest::newRow("sounders") << ""
                                  << "mZO"
                                  << "TabbedNotebook4" << 3 << "Button6"
                                  << "Button8"
                                  << "cbZO" << 0x2BDF << true;
    }
    void selectAndClearButtons() {
        QFETCH(QString, module);
        QFETCH(QString, entry);
        QFETCH(QString, notebook);
        QFETCH(int, tab);
        QFETCH(QString, select);
        QFETCH(QString, clear);
        QFETCH(QString, prefix);
        QFETCH(int, maskAt);
        QFETCH(bool, storesAtOnce);
        Form f;
        if (!module.isEmpty()) f.placeModule(1, module);
        f.placeModule(2, "МШС2");  // loops 9..16
        f.form.ClearDesktop();
        if (module.isEmpty())
            f.trigger(entry);
        else
            f.clickSlot(1);
        f.find<QTabWidget>(notebook)->setCurrentIndex(tab);
        auto box = [&](int loop) { return f.find<QCheckBox>(prefix + QString::number(loop)); };
        auto mask = [&] { return imageBytes(f.form.image(), std::size_t(maskAt), 8); };
        const QByteArray none(8, 0);
        // Loops 9 to 16 fill the second mask byte, so it reads 0xFF.
        const QByteArray module2 = QByteArray::fromHex("00FF000000000000");

        // Select checks only the enabled boxes, so exactly loops 9 to 16 become checked.
        QTest::mouseClick(f.find<QPushButton>(select), Qt::LeftButton);
        for (int loop = 1; loop <= 64; ++loop) {
            QCOMPARE(box(loop)->isChecked(), loop >= 9 && loop <= 16);
            QCOMPARE(box(loop)->isEnabled(), loop >= 9 && loop <= 16);
        }
        QCOMPARE(mask(), storesAtOnce ? module2 : none);

        // Clear unchecks every box and leaves enablement unchanged; the mask reads zero in every
        // row, because the relay's selection was never stored.
        QTest::mouseClick(f.find<QPushButton>(clear), Qt::LeftButton);
        for (int loop = 1; loop <= 64; ++loop) {
            QVERIFY(!box(loop)->isChecked());
            QCOMPARE(box(loop)->isEnabled(), loop >= 9 && loop <= 16);
        }
        QCOMPARE(mask(), none);

        // Hidden editors ignore the buttons; what was selected is stored by the clearing.
        QTest::mouseClick(f.find<QPushButton>(select), Qt::LeftButton);
        // Leaving through "mExt" also stores the relay's selection, so all rows agree from here
        // on.
        f.trigger("mExt");
        QCOMPARE(mask(), module2);
        QTest::mouseClick(f.find<QPushButton>(clear), Qt::LeftButton);
        QCOMPARE(mask(), module2);
    }
};

QTEST_MAIN(TabbedEditorsTest)
#include "tst_tabbed_editors.moc"
