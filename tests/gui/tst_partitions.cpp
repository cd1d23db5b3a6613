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

class PartitionsTest : public QObject {
    Q_OBJECT

    // A shown main window with МШС1 in slot 1; zones 1 = loops 1-2, 2 = loops 3-4.
    struct Shown : Form {
        Shown() {
            form.show();
            placeModule(1, "МШС1");
            r4::setGroupMask(form.image(), 0, loops({1, 2}));
            r4::setGroupMask(form.image(), 1, loops({3, 4}));
        }
        r4::LoopMask partition(int p) { return r4::partitionMask(form.image(), p); }
        void setPartition(int p, const r4::LoopMask& mask) {
            r4::setGroupMask(form.image(), 63 + p, mask);
        }
        QListWidget* list() { return find<QListWidget>("lbRazdel"); }
        QCheckBox* q(int zone) { return find<QCheckBox>(QStringLiteral("q%1").arg(zone)); }
        QList<int> ticked() {
            QList<int> zones;
            for (int z = 1; z <= 64; ++z)
                if (q(z)->isChecked()) zones << z;
            return zones;
        }
        void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    };

  private slots:
    void tickedZonesStoreTheUnionOfTheirLoops() {
        Shown f;
        f.trigger("mGRRazdel");
        QCOMPARE(f.find<QGroupBox>("gbRazdel")->title(), QString("Раздел"));
        QCOMPARE(f.find<QGroupBox>("GroupBox42")->title(), QString("Зоны, входящие в раздел"));
        QCOMPARE(f.find<QPushButton>("Button10")->text(), QString("Создать раздел"));
        QCOMPARE(f.find<QPushButton>("Button11")->text(), QString("Удалить раздел"));
        f.click("Button10");
        QCOMPARE(items(f.list()), QStringList({"1"}));
        QTest::mouseClick(f.q(1), Qt::LeftButton);
        QTest::mouseClick(f.q(2), Qt::LeftButton);
        QCOMPARE(f.form.image().byte(region::kPartitions), 0x0F);
        QVERIFY(f.form.image().allZero(region::kPartitions + 1, 7));

        // An empty zone's box is disabled and adds nothing.
        QVERIFY(!f.q(3)->isEnabled());
        QTest::mouseClick(f.q(3), Qt::LeftButton);
        QCOMPARE(f.partition(1), loops({1, 2, 3, 4}));

        // Unticking every zone empties the partition.
        QTest::mouseClick(f.q(1), Qt::LeftButton);
        QTest::mouseClick(f.q(2), Qt::LeftButton);
        QVERIFY(r4::EmptyRazdel(f.form.image(), 0));
    }

    void openingSelectsNothingAndShowingTicksSharingZones() {
        Shown f;
        r4::setGroupMask(f.form.image(), 0, loops({1, 2, 3, 4}));
        r4::setGroupMask(f.form.image(), 1, loops({6}));
        f.setPartition(1, loops({1, 5}));
        f.setPartition(3, loops({6}));
        f.trigger("mGRRazdel");
        QCOMPARE(items(f.list()), QStringList({"1", "3"}));
        QVERIFY(f.list()->selectedItems().isEmpty());
        QCOMPARE(f.ticked(), QList<int>());

        // Without a selection a tick writes nothing.
        QTest::mouseClick(f.q(2), Qt::LeftButton);
        QCOMPARE(f.partition(1), loops({1, 5}));

        clickRow(f.list(), 0);
        QCOMPARE(f.ticked(), QList<int>({1}));
        QCOMPARE(f.partition(1), loops({1, 5}));  // showing writes nothing
        clickRow(f.list(), 1);
        QCOMPARE(f.ticked(), QList<int>({2}));
    }

    void deletingSelectsTheNeighbourOrReopens() {
        Shown f;
        f.setPartition(1, loops({1}));
        f.setPartition(2, loops({3}));
        f.trigger("mGRRazdel");
        clickRow(f.list(), 0);
        f.click("Button11");
        QVERIFY(r4::EmptyRazdel(f.form.image(), 0));
        QCOMPARE(items(f.list()), QStringList({"2"}));
        QCOMPARE(f.list()->currentItem()->text(), QString("2"));
        QCOMPARE(f.ticked(), QList<int>({2}));

        f.click("Button11");
        QVERIFY(f.find<QGroupBox>("gbRazdel")->isVisible());
        QCOMPARE(f.list()->count(), 0);
        QCOMPARE(f.ticked(), QList<int>());
        QVERIFY(f.form.image().allZero(region::kPartitions, 32 * 8));
    }

    void createTakesTheFirstGapAndStopsAt32() {
        Shown f;
        f.setPartition(2, loops({1}));
        f.trigger("mGRRazdel");
        f.click("Button10");
        QCOMPARE(items(f.list()), QStringList({"2", "1"}));
        QCOMPARE(f.list()->currentItem()->text(), QString("1"));
        for (int i = 0; i < 30; ++i) f.click("Button10");
        QCOMPARE(f.list()->count(), 32);
        QCOMPARE(f.list()->item(31)->text(), QString("32"));
        f.click("Button10");
        QCOMPARE(f.list()->count(), 32);
        QCOMPARE(f.list()->currentItem()->text(), QString("32"));

        // A partition left without zones is gone on reopen.
        f.trigger("mGRRazdel");
        QCOMPARE(items(f.list()), QStringList({"2"}));
    }
};

QTEST_MAIN(PartitionsTest)
#include "tst_partitions.moc"
