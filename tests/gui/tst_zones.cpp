/*
 * Drives the main window's zone editor through Qt Test. Each slot builds a fixture, writes loop
 * masks straight into the image, opens the editor by triggering mGRZona, then clicks rows, buttons
 * and loop boxes. It checks both the widgets and the masks read back from the image. The two
 * helpers scan the boxes named prefix plus 1 to 64 and return the numbers of those enabled or
 * ticked, in ascending order.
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

namespace {

// Each found box is dereferenced, so every box from prefix1 to prefix64 must exist; with only z9
// to z16 enabled it returns {9, 10, 11, 12, 13, 14, 15, 16}.
QList<int> enabledBoxes(Form& f, const QString& prefix) {
    QList<int> enabled;
    for (int k = 1; k <= 64; ++k)
        if (f.find<QCheckBox>(prefix + QString::number(k))->isEnabled()) enabled << k;
    return enabled;
}

QList<int> tickedBoxes(Form& f, const QString& prefix) {
    QList<int> ticked;
    for (int k = 1; k <= 64; ++k)
        if (f.find<QCheckBox>(prefix + QString::number(k))->isChecked()) ticked << k;
    return ticked;
}

}  // namespace

class ZonesTest : public QObject {
    Q_OBJECT

    // A shown main window with МШС1 in slot 1.
    struct Shown : Form {
        // The form is shown first because isVisible on the group boxes stays false for widgets of
        // a window that was never shown.
        Shown() {
            form.show();
            placeModule(1, "МШС1");
        }
        // zone takes the 1-based zone number, while setZone subtracts one for the group index, so
        // setZone(1, m) writes group 0 and zone(1) reads m back.
        r4::LoopMask zone(int z) { return r4::zoneMask(form.image(), z); }
        void setZone(int z, const r4::LoopMask& mask) {
            r4::setGroupMask(form.image(), z - 1, mask);
        }
        QListWidget* list() { return find<QListWidget>("lbZona"); }
        QCheckBox* z(int loop) { return find<QCheckBox>(QStringLiteral("z%1").arg(loop)); }
    };

  private slots:
    void opensWithStoredZonesAndCreateAppendsTheFirstGap() {
        Shown f;
        f.setZone(1, loops({1}));
        f.setZone(3, loops({3}));
        // Zones 1 and 3 are stored and zone 2 is free, so Create must take the gap 2 and append it
        // after 3 rather than sort it into place.
        f.trigger("mGRZona");
        QVERIFY(f.find<QGroupBox>("gbZona")->isVisible());
        QCOMPARE(f.find<QGroupBox>("gbZona")->title(), QString("Зоны"));
        QCOMPARE(items(f.list()), QStringList({"1", "3"}));
        QCOMPARE(f.list()->currentRow(), 0);
        QCOMPARE(f.find<QGroupBox>("GroupBox43")->title(), QString("Шлейфы, входящие в зону 1"));
        QCOMPARE(tickedBoxes(f, "z"), QList<int>({1}));
        QCOMPARE(f.find<QPushButton>("Button2")->text(), QString("Создать зону"));
        QCOMPARE(f.find<QPushButton>("Button7")->text(), QString("Удалить зону"));

        // The arrow keys select as a click does.
        QTest::keyClick(f.list(), Qt::Key_Down);
        QCOMPARE(f.find<QGroupBox>("GroupBox43")->title(), QString("Шлейфы, входящие в зону 3"));
        QCOMPARE(tickedBoxes(f, "z"), QList<int>({3}));

        // A copy of the whole image, compared after Create to show that adding an empty zone
        // writes no bytes.
        const r4::Image before = f.form.image();
        QTest::mouseClick(f.find<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(items(f.list()), QStringList({"1", "3", "2"}));
        QCOMPARE(f.list()->currentItem()->text(), QString("2"));
        QCOMPARE(f.find<QGroupBox>("GroupBox43")->title(), QString("Шлейфы, входящие в зону 2"));
        QCOMPARE(tickedBoxes(f, "z"), QList<int>());
        QVERIFY(f.form.image() == before);  // nothing written until a loop is ticked
    }

    void loopOfAnotherZoneCannotBeTicked() {
        Shown f;
        f.setZone(1, loops({5}));
        f.trigger("mGRZona");
        QTest::mouseClick(f.find<QPushButton>("Button2"), Qt::LeftButton);  // zone 2
        // Loop 5 belongs to zone 1, so in the new zone 2 its box is disabled and a click on it
        // neither ticks it nor moves it.
        QVERIFY(!f.z(5)->isEnabled());
        QTest::mouseClick(f.z(5), Qt::LeftButton);
        QVERIFY(!f.z(5)->isChecked());
        QTest::mouseClick(f.z(6), Qt::LeftButton);
        QCOMPARE(f.zone(2), loops({6}));
        QCOMPARE(f.zone(1), loops({5}));

        // Unticking loop 5 in zone 1 frees it for zone 2.
        clickRow(f.list(), 0);
        // Unticking clears zone 1's only loop, which is what makes box 5 selectable once zone 2 is
        // current again.
        QTest::mouseClick(f.z(5), Qt::LeftButton);
        QVERIFY(f.zone(1).empty());
        clickRow(f.list(), 1);
        QVERIFY(f.z(5)->isEnabled());
        QVERIFY(f.z(6)->isEnabled());
        QTest::mouseClick(f.z(5), Qt::LeftButton);
        QCOMPARE(f.zone(2), loops({5, 6}));
    }

    void onlyInstalledLoopModulesHaveBoxes() {
        // A bare Form rather than Shown, so no МШС1 sits in slot 1 and only the module in slot 4
        // provides enabled boxes.
        Form f;
        f.placeModule(4, "МШС2");
        f.trigger("mGRZona");
        QTest::mouseClick(f.find<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(enabledBoxes(f, "z"), QList<int>({9, 10, 11, 12, 13, 14, 15, 16}));
    }

    void slotChangeRedrawsTheShownZone() {
        Shown f;
        f.setZone(1, loops({1}));
        f.trigger("mGRZona");
        QVERIFY(!f.z(9)->isEnabled());
        // Placing a module while the editor is open must refresh the current zone's boxes without
        // hiding the group box.
        f.placeModule(2, "МШС2");
        QVERIFY(f.find<QGroupBox>("gbZona")->isVisible());
        QVERIFY(f.z(9)->isEnabled());
        QVERIFY(f.z(1)->isChecked());
    }

    void loopInTwoZonesIsDroppedByTheFirstTick() {
        Form f;
        f.form.show();
        f.placeModule(1, "МШС2");
        // Loop 9 is stored in groups 0 and 1, that is zones 1 and 2, and it shows as ticked but
        // locked in both. The first tick in zone 1 rewrites that zone from its boxes, so zone 1
        // loses 9 while zone 2 keeps it.
        r4::setGroupMask(f.form.image(), 0, loops({9}));
        r4::setGroupMask(f.form.image(), 1, loops({9, 11}));
        f.trigger("mGRZona");
        auto* z9 = f.find<QCheckBox>("z9");
        QVERIFY(z9->isChecked() && !z9->isEnabled());
        clickRow(f.find<QListWidget>("lbZona"), 1);
        QVERIFY(z9->isChecked() && !z9->isEnabled());
        clickRow(f.find<QListWidget>("lbZona"), 0);
        QTest::mouseClick(f.find<QCheckBox>("z10"), Qt::LeftButton);
        QCOMPARE(r4::zoneMask(f.form.image(), 1), loops({10}));
        QCOMPARE(r4::zoneMask(f.form.image(), 2), loops({9, 11}));
    }

    void deletingSelectsTheNeighbourOrEmptiesTheList() {
        Shown f;
        f.setZone(1, loops({1}));
        f.setZone(2, loops({2}));
        f.setZone(3, loops({3}));
        f.trigger("mGRZona");
        clickRow(f.list(), 2);
        // Deleting the last row selects the row before it. After row 0 is deleted the former row 1
        // takes its place, and deleting the only zone leaves an empty list and a title with no
        // number.
        QTest::mouseClick(f.find<QPushButton>("Button7"), Qt::LeftButton);
        QVERIFY(f.zone(3).empty());
        QCOMPARE(items(f.list()), QStringList({"1", "2"}));
        QCOMPARE(f.list()->currentItem()->text(), QString("2"));
        QCOMPARE(tickedBoxes(f, "z"), QList<int>({2}));

        clickRow(f.list(), 0);
        QTest::mouseClick(f.find<QPushButton>("Button7"), Qt::LeftButton);
        QCOMPARE(items(f.list()), QStringList({"2"}));
        QCOMPARE(f.list()->currentItem()->text(), QString("2"));

        QTest::mouseClick(f.find<QPushButton>("Button7"), Qt::LeftButton);
        QVERIFY(f.find<QGroupBox>("gbZona")->isVisible());
        QCOMPARE(f.list()->count(), 0);
        QCOMPARE(tickedBoxes(f, "z"), QList<int>());
        QCOMPARE(f.find<QGroupBox>("GroupBox43")->title(), QString("Шлейфы, входящие в зону "));
        // With every zone deleted, every mask is cleared, so the whole group table reads as zero.
        QVERIFY(f.form.image().allZero(region::kGroupTable, 64 * 8));

        // Without a selection the buttons and boxes write nothing.
        QTest::mouseClick(f.find<QPushButton>("Button7"), Qt::LeftButton);
        QTest::mouseClick(f.z(1), Qt::LeftButton);
        QVERIFY(f.zone(1).empty());
    }

    void createdZoneWithoutLoopsIsGoneOnReopen() {
        Shown f;
        f.trigger("mGRZona");
        // Two Create clicks give zones 1 and 2, but only zone 2 gets a loop, so zone 1 was never
        // written and reopening lists only 2.
        QTest::mouseClick(f.find<QPushButton>("Button2"), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>("Button2"), Qt::LeftButton);
        QCOMPARE(items(f.list()), QStringList({"1", "2"}));
        QTest::mouseClick(f.z(3), Qt::LeftButton);  // zone 2 gets loop 3
        f.trigger("mGRZona");
        QCOMPARE(items(f.list()), QStringList({"2"}));
    }

    void keyOfAZoneWithoutLoopsIsUnassignedAtTheNextSwitch() {
        Shown f;
        f.setZone(4, loops({1}));
        // Offset of the group field in the first key record; the second key's field lies one
        // record size further on. The stored value is the group index, so 3 means zone 4.
        const std::size_t group = region::kKeyTable + region::kKeyGroupByte;
        f.form.image().setByte(group, 3);                             // key 1: zone 4
        f.form.image().setByte(group + region::kKeyRecordSize, 250);  // key 2: installer
        f.trigger("mGRZona");
        QCOMPARE(f.form.image().byte(group), 3);  // the opening purge kept it
        QTest::mouseClick(f.z(1), Qt::LeftButton);
        QVERIFY(f.zone(4).empty());
        QCOMPARE(f.form.image().byte(group), 3);
        // Switching to another action closes the editor, and only then is key 1, whose zone has no
        // loops left, set to 255; key 2's 250 is left alone.
        f.trigger("mExt");
        QCOMPARE(f.form.image().byte(group), 255);
        QCOMPARE(f.form.image().byte(group + region::kKeyRecordSize), 250);
        QVERIFY(!f.find<QGroupBox>("gbZona")->isVisible());
    }
};

// Expands to a main that creates the application object and runs each private slot of ZonesTest in
// turn.
QTEST_MAIN(ZonesTest)
#include "tst_zones.moc"
