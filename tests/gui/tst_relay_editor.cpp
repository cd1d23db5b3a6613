#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "editors/radio_group.h"
#include "editors/relay_editor.h"
#include "form_fixture.h"
#include "image/regions.h"
#include "image/relay_record.h"
#include "widget_helpers.h"

using r4::RadioGroup;
using r4::test::Form;

namespace {

void clickTab(Form& f, int tab) { r4::test::clickTab(f.find<QTabWidget>("tnRele"), tab); }

void clickButton(QAbstractButton* b) { r4::test::clickIndicator(b); }

QCheckBox* loopBox(Form& f, int loop) { return f.find<QCheckBox>(QString("cR%1").arg(loop)); }

// The relay record `index` as its ten bytes.
QByteArray relay(Form& f, int index) {
    return r4::test::imageBytes(f.form.image(), r4::relayRecordOffset(index),
                                int(r4::region::kRelayRecordSize));
}

void setRelay(Form& f, int index, const QByteArray& bytes) {
    r4::test::setImageBytes(f.form.image(), r4::relayRecordOffset(index), bytes);
}

QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list) out += char(b);
    return out;
}

}  // namespace

class RelayEditorTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsCarryTheirNamesAndCaptions() {
        Form f;
        f.placeModule(3, "МР2");
        f.clickSlot(3);
        QCOMPARE(f.find<QGroupBox>("gbMR")->title(), QString("Режим работы для реле"));
        auto* mode = f.find<RadioGroup>("rgReleMode");
        QCOMPARE(mode->title(), QString("Режим работы"));
        QCOMPARE(r4::test::itemTexts(mode),
                 QStringList({
                     "Отключено",
                     "Сигнальное реле ПЦН \"Тавра\"",
                     "Сигнальное реле ПЦН \"Тавра\" без отключения по тревоге",
                     "Реле управления внешними звуковыми оповещателями в постоянном режиме",
                     "Реле управления внешними звуковыми оповещателями в прерывистом режиме",
                     "Реле управления внешними звуковыми оповещателями в постоянном и "
                     "прерывистом режиме",
                     "Реле управления системой вентиляции и кондиционирования",
                     "Реле формирования стартового импульса системы пожаротушения",
                     "Реле опускания роллет при взятии на охрану",
                     "Реле поднятия роллет при снятии с охраны",
                     "Реле управления электромеханическим замком",
                     "Реле сброса питания ШС при установке ключа и верификации",
                     "Реле управления внешними световыми оповещателями",
                     "Сигнальное реле неисправности ШС",
                     "Сигнальное реле режима внимание ШС",
                     "Сигнальное реле неисправности и режима внимание ШС",
                 }));
        auto* time = f.find<RadioGroup>("rgReleTime");
        QCOMPARE(time->title(), QString("Время работы, сек."));
        QStringList times;
        for (int i = 0; i < time->count(); ++i) times << time->item(i)->text();
        QCOMPARE(times, QStringList({"0", "1", "5", "10", "30", "60", "120", "180", "240", "255"}));
        QCOMPARE(f.find<QCheckBox>("cbInternal")->text(), QString("Контроль тампера МЦ-4"));
        QCOMPARE(f.find<QCheckBox>("cbExternal")->text(), QString("Контроль тампера БИ-4"));
        QCOMPARE(loopBox(f, 1)->parentWidget()->parentWidget()->parentWidget()->objectName(),
                 QString("gbReleLoops"));
        QCOMPARE(f.find<QGroupBox>("gbReleLoops")->title(), QString("Управляется шлейфами"));
        for (int loop = 1; loop <= 64; ++loop)
            QCOMPARE(loopBox(f, loop)->text(), QString::number(loop));
        QCOMPARE(f.find<QPushButton>("Button4")->text(), QString("Выделить"));
        QCOMPARE(f.find<QPushButton>("Button5")->text(), QString("Очистить"));
        QCOMPARE(f.find<QWidget>("PanelRele")->parentWidget(),
                 f.find<QTabWidget>("tnRele")->widget(0));
        const QStringList tabs = {"5", "6", "7", "8"};
        for (int i = 0; i < 4; ++i) QCOMPARE(f.find<QTabWidget>("tnRele")->tabText(i), tabs[i]);
    }

    void opensLastModuleWithoutWriting() {
        Form f;
        f.placeModule(20, "МР16");
        f.form.ClearDesktop();
        setRelay(f, 60, bytes({0x35, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
        setRelay(f, 61, bytes({0xC7, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
        const r4::Image before = f.form.image();

        f.openMenu("mRele");
        f.trigger("mmiRele16");
        auto* tabs = f.find<QTabWidget>("tnRele");
        QVERIFY(f.find<QGroupBox>("gbMR")->isVisibleTo(&f.form));
        for (int i = 0; i < 4; ++i) QCOMPARE(tabs->tabText(i), QString::number(61 + i));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(f.find<RadioGroup>("rgReleMode")->itemIndex(), 5);
        QVERIFY(!f.find<QCheckBox>("cbInternal")->isChecked());
        QVERIFY(!f.find<QCheckBox>("cbExternal")->isChecked());
        QCOMPARE(f.find<RadioGroup>("rgReleTime")->itemIndex(), 2);  // 2 shows as "5"
        QVERIFY(f.form.image() == before);

        clickTab(f, 1);
        QCOMPARE(relay(f, 60), bytes({0x05, 0, 0, 0, 0, 0, 0, 0, 0, 5}));
        QCOMPARE(f.find<RadioGroup>("rgReleMode")->itemIndex(), 7);
        QVERIFY(f.find<QCheckBox>("cbInternal")->isChecked());
        QVERIFY(f.find<QCheckBox>("cbExternal")->isChecked());
        QCOMPARE(f.find<RadioGroup>("rgReleTime")->itemIndex(), 9);

        clickTab(f, 2);
        QCOMPARE(relay(f, 61), bytes({0xC7, 0, 0, 0, 0, 0, 0, 0, 0, 255}));
    }

    void tabChangeWritesTheTabLeftThenLoads() {
        Form f;
        f.placeModule(1, "МР1");
        f.placeModule(2, "МШС1");
        f.form.ClearDesktop();
        setRelay(f, 2, bytes({0x0A, 0x81, 0, 0, 0, 0, 0, 0, 0, 30}));
        f.clickSlot(1);
        clickTab(f, 1);  // relay 2
        clickButton(f.find<RadioGroup>("rgReleMode")->item(3));
        clickButton(f.find<QCheckBox>("cbExternal"));
        clickButton(f.find<RadioGroup>("rgReleTime")->item(6));
        clickButton(loopBox(f, 2));
        QCOMPARE(relay(f, 1), QByteArray(10, 0));  // nothing yet

        clickTab(f, 2);
        QCOMPARE(relay(f, 1), bytes({0x83, 0x02, 0, 0, 0, 0, 0, 0, 0, 120}));
        QCOMPARE(relay(f, 2), bytes({0x0A, 0x81, 0, 0, 0, 0, 0, 0, 0, 30}));
        QCOMPARE(f.find<RadioGroup>("rgReleMode")->itemIndex(), 10);
        QCOMPARE(f.find<RadioGroup>("rgReleTime")->itemIndex(), 4);
        QVERIFY(loopBox(f, 1)->isChecked() && loopBox(f, 8)->isChecked());
        QVERIFY(!loopBox(f, 2)->isChecked());
    }

    void loopsOfUninstalledModulesAreDroppedAtTheNextCommit() {
        Form f;
        f.placeModule(1, "МР1");
        f.placeModule(2, "МШС1");
        f.placeModule(3, "МШС2");
        f.placeModule(4, "МШС3");
        f.form.ClearDesktop();
        setRelay(f, 0, bytes({0x01, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
        f.clickSlot(1);
        QVERIFY(loopBox(f, 9)->isEnabled() && !loopBox(f, 25)->isEnabled());

        f.placeModule(3, "МШС4");  // МШС2 leaves; the editor stays open and reloads
        QVERIFY(f.find<QGroupBox>("gbMR")->isVisibleTo(&f.form));
        QVERIFY(loopBox(f, 9)->isChecked() && !loopBox(f, 9)->isEnabled());
        QVERIFY(loopBox(f, 25)->isEnabled());
        clickTab(f, 1);
        QCOMPARE(relay(f, 0), bytes({0x01, 0xFF, 0x00, 0xFF, 0, 0, 0, 0, 0, 0}));
    }

    void slotChangeReloadsAndDropsPendingEdits() {
        Form f;
        f.placeModule(1, "МР1");
        f.clickSlot(1);
        clickButton(f.find<QCheckBox>("cbInternal"));
        f.placeModule(2, "МШС5");
        QVERIFY(!f.find<QCheckBox>("cbInternal")->isChecked());
        QVERIFY(loopBox(f, 33)->isEnabled());
        QCOMPARE(relay(f, 0), QByteArray(10, 0));
    }

    void menuEnablesExactModulesAndRefusesOtherNames() {
        Form f;
        f.placeModule(5, "МР10");
        f.openMenu("mRele");
        QVERIFY(!f.find<QAction>("mmiRele1")->isEnabled());
        QVERIFY(f.find<QAction>("mmiRele10")->isEnabled());

        for (const char* name : {"МР17", "МР0", "МР", "xМР1"}) {
            f.form.ClearDesktop();
            f.form.ViewMRele(name);
            QVERIFY2(!f.find<QGroupBox>("gbMR")->isVisibleTo(&f.form), name);
        }
    }
};

QTEST_MAIN(RelayEditorTest)
#include "tst_relay_editor.moc"
