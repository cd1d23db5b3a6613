/*
 * Tests the zone-linking editor opened by mGRSZona on a shown main window, where zone 1 is made a
 * pass-through zone and other zones are ticked as linked to it. Shown seeds zone masks with
 * r4::setGroupMask and reads each slot's pass-through and linked loop masks back. The lbPZona list
 * and the boxes w1..w64 are checked for labels, ticks and enabled states. Ticks are stored only
 * when the list selection moves or mExt clears the workspace, so each test clicks a row or
 * triggers mExt before reading masks. Up to eight slots exist, and their masks hold loops, not
 * zone numbers.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QtTest>
#include <initializer_list>

#include "form_fixture.h"
#include "image/groups.h"
#include "image/regions.h"
#include "list_helpers.h"

using r4::test::clickRow;
using r4::test::Form;
using r4::test::items;
using r4::test::loops;
namespace region = r4::region;

class LinkedZonesTest : public QObject {
    Q_OBJECT

    // A shown main window with МШС1 and МШС2; zones 1 = loops 1-2, 2 = loop 3, 3 = loop 4.
    struct Shown : Form {
        // show() runs first so that isVisible checks on the boxes and group boxes report real
        // on-screen visibility, which a hidden top-level window would always make false.
        Shown() {
            form.show();
            placeModule(1, "МШС1");
            placeModule(2, "МШС2");
            setZone(1, loops({1, 2}));
            setZone(2, loops({3}));
            setZone(3, loops({4}));
        }
        // Zone z, counted from 1, is stored as group z-1.
        void setZone(int z, const r4::LoopMask& mask) {
            r4::setGroupMask(form.image(), z - 1, mask);
        }
        // Slot s, counted from 1, keeps its pass-through mask in group 95+s and its linked mask in
        // group 103+s; the tests read both back through pass(s) and linked(s).
        void setSlot(int s, const r4::LoopMask& pass, const r4::LoopMask& linked) {
            r4::setGroupMask(form.image(), 95 + s, pass);
            r4::setGroupMask(form.image(), 103 + s, linked);
        }
        r4::LoopMask pass(int s) { return r4::passThroughMask(form.image(), s); }
        r4::LoopMask linked(int s) { return r4::linkedLoopMask(form.image(), s); }
        QListWidget* list() { return find<QListWidget>("lbPZona"); }
        QCheckBox* w(int zone) { return find<QCheckBox>(QStringLiteral("w%1").arg(zone)); }
        // Takes a pointer to a const QCheckBox member so one loop over w1..w64 can collect either
        // the ticked or the enabled zones.
        QList<int> boxes(bool (QCheckBox::*state)() const) {
            QList<int> zones;
            for (int z = 1; z <= 64; ++z)
                if ((w(z)->*state)()) zones << z;
            return zones;
        }
        QList<int> ticked() { return boxes(&QCheckBox::isChecked); }
        QList<int> enabled() { return boxes(&QCheckBox::isEnabled); }
        // Ticks the zones linked to zone 1 and moves on to zone 2.
        void linkZone1To2And3() {
            form.findChild<QAction*>("mGRSZona")->trigger();
            QTest::mouseClick(w(2), Qt::LeftButton);
            QTest::mouseClick(w(3), Qt::LeftButton);
            // Row 1 is zone 2, and moving to it commits zone 1's ticks.
            clickRow(list(), 1);
        }
    };

  private slots:
    void linkingMakesAPassThroughZone() {
        Shown f;
        f.trigger("mGRSZona");
        QCOMPARE(f.find<QGroupBox>("gbSS")->title(), QString("Зоны"));
        QCOMPARE(f.find<QGroupBox>("GroupBox52")->title(), QString("Связанные зоны"));
        QCOMPARE(items(f.list()), QStringList({"1", "2", "3"}));
        // Zone 1 is selected at first; it cannot link to itself, and zones past 3 have no visible
        // box, which leaves w2 and w3.
        QCOMPARE(f.enabled(), QList<int>({2, 3}));
        QVERIFY(f.w(1)->isVisible() && !f.w(4)->isVisible());

        QTest::mouseClick(f.w(2), Qt::LeftButton);
        QTest::mouseClick(f.w(3), Qt::LeftButton);
        QVERIFY(f.pass(1).empty());  // ticks wait for the selection to move
        clickRow(f.list(), 1);
        // The first byte of the pass-through mask and of the linked mask is checked directly, and
        // the seven bytes after each must stay zero.
        QCOMPARE(f.form.image().byte(0x2B46), 0x03);
        QCOMPARE(f.form.image().byte(0x2B86), 0x0C);
        QVERIFY(f.form.image().allZero(0x2B47, 7) && f.form.image().allZero(0x2B87, 7));
        QCOMPARE(items(f.list()), QStringList({"1 проходная", "2 связанная", "3 связанная"}));
        // Zone 2 is linked: it gets no linked zones of its own.
        QCOMPARE(f.enabled(), QList<int>());
        QCOMPARE(f.ticked(), QList<int>());

        clickRow(f.list(), 0);
        // Back on zone 1 the stored slot is shown again: the linked loops 3-4 belong to zones 2
        // and 3, so those boxes come back ticked and enabled.
        QCOMPARE(f.ticked(), QList<int>({2, 3}));
        QCOMPARE(f.enabled(), QList<int>({2, 3}));
        QCOMPARE(f.linked(1), loops({3, 4}));  // committing zone 2 stored nothing

        // Unticking both releases the slot at the next selection.
        QTest::mouseClick(f.w(2), Qt::LeftButton);
        QTest::mouseClick(f.w(3), Qt::LeftButton);
        // Moving to zone 3 commits zone 1 with no ticks, which empties the slot and drops the
        // labels from the list.
        clickRow(f.list(), 2);
        QVERIFY(r4::SZonaEmpty(f.form.image(), 0));
        QVERIFY(f.linked(1).empty());
        QCOMPARE(items(f.list()), QStringList({"1", "2", "3"}));
    }

    void clearingTheWorkspaceCommitsTheShownZone() {
        Shown f;
        f.trigger("mGRSZona");
        QTest::mouseClick(f.w(3), Qt::LeftButton);
        // mExt commits the zone on screen without any selection change: zone 1 with w3 ticked gets
        // pass loops 1-2 and linked loop 4.
        f.trigger("mExt");
        QVERIFY(!f.find<QGroupBox>("gbSS")->isVisible());
        QCOMPARE(f.pass(1), loops({1, 2}));
        QCOMPARE(f.linked(1), loops({4}));
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    void ninthPassThroughZoneIsRefused() {
        Shown f;
        // Slots 1-8 get zones 5-12 as pass-through zones, each linked to loop 13 of zone 13, so no
        // slot is left free.
        for (int s = 1; s <= 8; ++s) {
            f.setZone(4 + s, loops({4 + s}));
            f.setSlot(s, loops({4 + s}), loops({13}));
        }
        f.setZone(13, loops({13}));
        f.trigger("mGRSZona");
        // The image copy lets the test prove that the refused commit wrote nothing.
        const r4::Image before = f.form.image();
        QCOMPARE(f.list()->item(0)->text(), QString("1"));
        QVERIFY(f.w(2)->isEnabled());
        QTest::mouseClick(f.w(2), Qt::LeftButton);
        // Committing zone 1 would need a ninth slot; the refusal shows as an error dialog carrying
        // this single message.
        clickRow(f.list(), 1);
        QCOMPARE(f.dialogs->messages, QStringList({"проходных зон не более восьми"}));
        QCOMPARE(f.dialogs->errors, f.dialogs->messages);
        QVERIFY(f.form.image() == before);
    }

    void slotsFollowTheLoopsZonesStillHold() {
        Shown f;
        f.linkZone1To2And3();
        // Loop 4 leaves zone 3; loop 5 joins zone 1.
        f.trigger("mGRZona");
        // In the zone editor row 2 is zone 3 and row 0 is zone 1; clicking z4 and z5 toggles those
        // loops in the selected zone.
        clickRow(f.find<QListWidget>("lbZona"), 2);
        QTest::mouseClick(f.find<QCheckBox>("z4"), Qt::LeftButton);
        clickRow(f.find<QListWidget>("lbZona"), 0);
        QTest::mouseClick(f.find<QCheckBox>("z5"), Qt::LeftButton);

        f.trigger("mGRSZona");
        // Reopening keeps only loops the zones still hold: loop 4 leaves the linked mask, and loop
        // 5, though now in zone 1, is not added to the pass mask.
        QCOMPARE(f.linked(1), loops({3}));
        QCOMPARE(f.pass(1), loops({1, 2}));
        // Zone 3 holds no loops any more, so it leaves the list and its box is hidden.
        QCOMPARE(items(f.list()), QStringList({"1", "2 связанная"}));
        QVERIFY(!f.w(3)->isVisible());
    }

    void equalPassThroughMasksAreShownAndStoredThroughTheFirstSlot() {
        Shown f;
        // Slots 2 and 5 share the pass mask of zone 1 (loops 1-2) but link different loops.
        f.setSlot(2, loops({1, 2}), loops({3}));
        f.setSlot(5, loops({1, 2}), loops({4}));
        f.trigger("mGRSZona");
        // Only slot 2's linked loop 3 is shown, so zone 2 alone is ticked.
        QCOMPARE(f.ticked(), QList<int>({2}));
        QTest::mouseClick(f.w(3), Qt::LeftButton);
        clickRow(f.list(), 2);
        // The commit goes to slot 2, which gains loop 4, while slot 5 keeps what was seeded.
        QCOMPARE(f.linked(2), loops({3, 4}));
        QCOMPARE(f.linked(5), loops({4}));
    }
};

// QTEST_MAIN creates the application and runs each private slot; the .moc include adds the
// meta-object code for the classes declared in this file.
QTEST_MAIN(LinkedZonesTest)
#include "tst_linked_zones.moc"
