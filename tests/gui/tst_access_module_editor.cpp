#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "form_fixture.h"
#include "widget_helpers.h"

using r4::test::Form;

class AccessModuleEditorTest : public QObject {
    Q_OBJECT

    static QTabWidget* tabs(Form& f) { return f.find<QTabWidget>("tnUD"); }
    static QGroupBox* panel(Form& f) { return f.find<QGroupBox>("gbUD"); }
    static QCheckBox* loop(Form& f, int n) { return f.find<QCheckBox>(QString("cUD%1").arg(n)); }
    static QByteArray bytes(Form& f, int from, int count) {
        return r4::test::imageBytes(f.form.image(), std::size_t(from), count);
    }
    // Ticks an external module's box on the external modules panel, as the user does.
    static void switchOnExternal(Form& f, const QString& box) {
        f.trigger("mExt");
        QTest::mouseClick(f.find<QCheckBox>(box), Qt::LeftButton);
    }

  private slots:
    void panelControls() {
        Form f;
        QCOMPARE(panel(f)->title(), QString("Индикатор"));
        QStringList captions;
        for (int t = 0; t < tabs(f)->count(); ++t) captions << tabs(f)->tabText(t);
        QCOMPARE(captions, QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
        auto* loops = f.find<QGroupBox>("gbSUD");
        QCOMPARE(loops->title(), QString("Управляется шлейфами"));
        for (int n = 1; n <= 64; ++n) {
            QCOMPARE(loop(f, n)->text(), QString::number(n));
            QVERIFY(loops->isAncestorOf(loop(f, n)));
        }
        QCOMPARE(f.find<QPushButton>("Button9")->text(), QString("Выделить"));
        QCOMPARE(f.find<QPushButton>("Button12")->text(), QString("Очистить"));
    }

    void menuFollowsSlotsAndExternalBoxes() {
        Form f;
        f.placeModule(1, "МД3");
        switchOnExternal(f, "cbMDV1");
        f.openMenu("mUD");
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(f.find<QAction>(QString("mmiUD%1").arg(k))->isEnabled(), k == 3);
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(f.find<QAction>(QString("mmiUDV%1").arg(k))->isEnabled(), k == 1);
    }

    void externalModuleStoresInTheSecondTable() {
        Form f;
        f.placeModule(1, "МШС1");
        switchOnExternal(f, "cbMDV2");
        f.openMenu("mUD");
        f.trigger("mmiUDV2");
        QVERIFY(!panel(f)->isHidden());
        QCOMPARE(panel(f)->title(), QString("Индикатор 1"));
        tabs(f)->setCurrentIndex(2);
        QTest::mouseClick(loop(f, 1), Qt::LeftButton);
        QTest::mouseClick(loop(f, 3), Qt::LeftButton);
        QCOMPARE(bytes(f, 0x2C49, 8), QByteArray(8, 0));
        f.trigger("mExt");
        QCOMPARE(bytes(f, 0x2C48, 10), QByteArray::fromHex("00050000000000000000"));
    }

    void lastIndicatorOfTheFirstTable() {
        Form f;
        f.placeModule(1, "МД8");
        f.placeModule(2, "МШС8");
        f.clickSlot(1);
        QCOMPARE(f.form.areaCaption(), QString("МД8"));
        tabs(f)->setCurrentIndex(7);
        QCOMPARE(panel(f)->title(), QString("Индикатор 8"));
        QTest::mouseClick(f.find<QPushButton>("Button9"), Qt::LeftButton);
        QCOMPARE(bytes(f, 0x282E, 8), QByteArray::fromHex("00000000000000FF"));
        QVERIFY(f.form.image().allZero(0x2836 - 0x200, 0x200 - 8));
        QTest::mouseClick(f.find<QPushButton>("Button12"), Qt::LeftButton);
        QCOMPARE(bytes(f, 0x282E, 8), QByteArray(8, 0));
    }

    void tabChangeStoresTheLeftIndicatorFirst() {
        Form f;
        f.placeModule(1, "МД2");
        f.placeModule(2, "МШС1");
        f.form.image().setByte(0x2676 + 8, 0x80);  // МД2, indicator 2: loop 8
        f.trigger("mmiUD2");
        QTest::mouseClick(loop(f, 2), Qt::LeftButton);
        tabs(f)->setCurrentIndex(1);
        QCOMPARE(f.form.image().byte(0x2676), 0x02);
        QCOMPARE(panel(f)->title(), QString("Индикатор 2"));
        for (int n = 1; n <= 64; ++n) QCOMPARE(loop(f, n)->isChecked(), n == 8);
        // The loaded indicator is rewritten unchanged at the next clearing.
        f.trigger("mExt");
        QCOMPARE(f.form.image().byte(0x2676 + 8), 0x80);
    }

    void openingWritesNothing() {
        Form f;
        f.placeModule(1, "МД1");
        switchOnExternal(f, "cbMDV1");
        f.form.image().setByte(0x2BF9 + 2, 0x08);  // МДВ1, indicator 1: loop 20
        f.form.ClearDesktop();
        const r4::Image before = f.form.image();
        f.openMenu("mUD");
        f.trigger("mmiUDV1");
        QVERIFY(f.form.image() == before);
        // Loop 20 shows ticked but disabled (МШС3 is absent) and is dropped at the next store.
        QVERIFY(loop(f, 20)->isChecked());
        QVERIFY(!loop(f, 20)->isEnabled());
        tabs(f)->setCurrentIndex(1);
        QCOMPARE(f.form.image().byte(0x2BF9 + 2), 0x00);
    }

    void loopModuleReplacedWhileShownIsDropped() {
        Form f;
        f.placeModule(1, "МД1");
        f.placeModule(2, "МШС3");
        f.form.image().setByte(0x2636 + 2, 0x08);  // loop 20
        f.clickSlot(1);
        QVERIFY(loop(f, 20)->isEnabled());
        f.placeModule(2, "МР1");
        QVERIFY(!panel(f)->isHidden());
        QVERIFY(loop(f, 20)->isChecked());
        QVERIFY(!loop(f, 20)->isEnabled());
        f.trigger("mExt");
        QCOMPARE(f.form.image().byte(0x2636 + 2), 0x00);
    }
};

QTEST_MAIN(AccessModuleEditorTest)
#include "tst_access_module_editor.moc"
