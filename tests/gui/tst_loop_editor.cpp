/*
 * Exercises the loop editor panel gbMShl: one shared panel p1 moves between the eight tabs of
 * tnShl, one tab per loop of the chosen МШС module. The panel holds radio groups for loop type and
 * timing, option boxes, and copy boxes s1..s64. Tests seed three-byte loop records with
 * r4::writeLoopRecord, open the editor from a slot or from the mShls menu, and compare
 * r4::readLoopRecord results or whole image copies. In these tests opening, choosing a type and
 * ticking options write nothing. The shown loop is committed on a tab change, on OK, on clearing
 * the workspace and before saving. Loop n is record n-1.
 */
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "editors/loop_editor.h"
#include "editors/radio_group.h"
#include "form_fixture.h"
#include "image/loop_record.h"
#include "widget_helpers.h"

using r4::LoopRecordBytes;
using r4::RadioGroup;
using r4::test::Form;
using r4::test::itemTexts;

namespace {

// Index counts from 0, so record(f, 0) is loop 1.
LoopRecordBytes record(Form& f, int index) { return r4::readLoopRecord(f.form.image(), index); }

void clickTab(Form& f, int tab) { r4::test::clickTab(f.find<QTabWidget>("tnShl"), tab); }

// Item counts from 0, the same way itemIndex reports the checked item.
void choose(Form& f, const QString& group, int item) {
    r4::test::clickIndicator(f.find<RadioGroup>(group)->item(item));
}

void tick(Form& f, const QString& box) { r4::test::clickIndicator(f.find<QCheckBox>(box)); }

// Returns the index of the item now checked in the group.
int shown(Form& f, const QString& group) { return f.find<RadioGroup>(group)->itemIndex(); }

}  // namespace

class LoopEditorTest : public QObject {
    Q_OBJECT

  private slots:
    void controlsCarryTheirNamesAndCaptions() {
        Form f;
        f.placeModule(1, "МШС1");
        f.clickSlot(1);
        QCOMPARE(f.find<QGroupBox>("gbMShl")->title(), QString("Параметры шлейфа"));
        QCOMPARE(f.find<RadioGroup>("rgTS1")->title(), QString("Тип шлейфа"));
        QCOMPARE(itemTexts(f.find<RadioGroup>("rgTS1")),
                 QStringList({"пожарный", "охранный", "тревожный", "контрольный", "отключен"}));
        QCOMPARE(itemTexts(f.find<RadioGroup>("rgDS1")),
                 QStringList({" нет", "30 с", "60 с ", "90 с"}));
        QCOMPARE(f.find<RadioGroup>("rgVR1")->title(), QString("Время реакции"));
        QCOMPARE(itemTexts(f.find<RadioGroup>("rgVR1")),
                 QStringList({"  60  мс", "250  мс", "500  мс", "     1 с"}));
        QCOMPARE(f.find<RadioGroup>("rgPS1")->title(), QString("Подтверждение снятия"));
        QCOMPARE(itemTexts(f.find<RadioGroup>("rgPS1")),
                 QStringList({"нет", "1 мин", "2 мин", "3 мин"}));
        QCOMPARE(f.find<RadioGroup>("rgVS1")->title(), QString("Выделение сработки"));
        QCOMPARE(itemTexts(f.find<RadioGroup>("rgVS1")),
                 QStringList({"нет", "1 извещатель", "2 извещателя"}));
        // Boxes and captions pair up by index, and each box must sit directly inside the untitled
        // group gbO1.
        const QStringList boxes = {"cbLS1", "cbK1", "cbV1", "cbP1", "cbT1", "cbPZ1", "cbSZU"};
        const QStringList captions = {"Лимит сработок",   "Круглосуточный",
                                      "Верификация",      "Шлейф работает в паре",
                                      "Контроль тампера", "Подтверждение звуком взятия\\снятия",
                                      "Контроль СЗУ"};
        QGroupBox* options = f.find<QGroupBox>("gbO1");
        QCOMPARE(options->title(), QString());
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(f.find<QCheckBox>(boxes[i])->text(), captions[i]);
            QCOMPARE(f.find<QCheckBox>(boxes[i])->parentWidget(), options);
        }
        QCOMPARE(f.find<QGroupBox>("GroupBox1")->title(), QString("Дублировать для шлейфов"));
        // Copy boxes s1..s64 cover every loop and are labelled by loop number.
        for (int loop = 1; loop <= 64; ++loop)
            QCOMPARE(f.find<QCheckBox>(QString("s%1").arg(loop))->text(), QString::number(loop));
        QCOMPARE(f.find<QPushButton>("Button1")->text(), QString("OK"));
        // Eight tabs match the eight loops of one module, as the texts 33 to 40 for МШС5 show
        // below.
        QCOMPARE(f.find<QTabWidget>("tnShl")->count(), 8);
        // The one panel sits on the active tab.
        QCOMPARE(f.find<QWidget>("p1")->parentWidget(), f.find<QTabWidget>("tnShl")->widget(0));
    }

    void opensFromSlotAndMenuWithoutWriting() {
        Form f;
        f.placeModule(4, "МШС5");
        f.form.ClearDesktop();
        // МШС5 covers loops 33-40, so record 32 is loop 33 on the first tab.
        r4::writeLoopRecord(f.form.image(), 32, {0xFF, 0x1F, 0xC0});
        // The image copy proves that opening from the slot writes nothing.
        const r4::Image before = f.form.image();

        f.clickSlot(4);
        auto* tabs = f.find<QTabWidget>("tnShl");
        QVERIFY(f.find<QGroupBox>("gbMShl")->isVisibleTo(&f.form));
        QCOMPARE(f.form.areaCaption(), QString("МШС5"));
        for (int i = 0; i < 8; ++i) QCOMPARE(tabs->tabText(i), QString::number(33 + i));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(shown(f, "rgTS1"), 0);  // loop 33 is a fire loop
        QVERIFY(f.form.image() == before);

        // Clearing commits loop 33 as shown; opening from the menu again writes nothing.
        f.form.ClearDesktop();
        // The commit writes the bytes as the editor shows them, so the record changes even though
        // nothing was edited.
        QCOMPARE(record(f, 32), (LoopRecordBytes{0xF2, 0x1A, 0xC0}));
        const r4::Image committed = f.form.image();
        f.openMenu("mShls");
        // No МШС1 is placed, so its item is disabled; mmiShl5 reopens module 5 on its first tab.
        QVERIFY(!f.find<QAction>("mmiShl1")->isEnabled());
        f.trigger("mmiShl5");
        QCOMPARE(f.form.areaCaption(), QString("МШС5"));
        QCOMPARE(tabs->tabText(0), QString("33"));
        QVERIFY(f.form.image() == committed);
    }

    void tabChangeCommitsTheTabLeft() {
        Form f;
        f.placeModule(1, "МШС5");
        f.form.ClearDesktop();
        r4::writeLoopRecord(f.form.image(), 35, {0x00, 0x00, 0x20});
        f.clickSlot(1);
        // Tab index 2 shows loop 35, which is record 34, and p1 moves under that tab.
        clickTab(f, 2);  // loop 35
        QCOMPARE(f.find<QWidget>("p1")->parentWidget(), f.find<QTabWidget>("tnShl")->widget(2));
        choose(f, "rgVR1", 3);
        tick(f, "cbLS1");
        QCOMPARE(record(f, 34), (LoopRecordBytes{0x00, 0x00, 0x00}));  // nothing yet

        // Leaving the tab commits loop 35, so the chosen time item and the limit box reach record
        // 34's first byte.
        clickTab(f, 3);
        // The same byte is read at its raw image offset as well as through readLoopRecord.
        QCOMPARE(f.form.image().byte(0x235C), 0xC2);
        QCOMPARE(record(f, 34), (LoopRecordBytes{0xC2, 0x00, 0x00}));
        QCOMPARE(record(f, 35), (LoopRecordBytes{0x00, 0x00, 0x20}));  // loaded, not written
        // Loop 36's seeded record is shown with type item 4, "отключен".
        QCOMPARE(shown(f, "rgTS1"), 4);
    }

    void storedRecordsShowUnderTheTypeRules() {
        Form f;
        f.placeModule(1, "МШС1");
        f.form.ClearDesktop();
        r4::writeLoopRecord(f.form.image(), 0, {0x00, 0x00, 0x20});  // the absent-module state
        r4::writeLoopRecord(f.form.image(), 1, {0x08, 0x10, 0x00});  // fire, confirmation 2
        r4::writeLoopRecord(f.form.image(), 2, {0x00, 0x30, 0x20});  // control bits, off bit
        r4::writeLoopRecord(f.form.image(), 3, {0x00, 0x34, 0x80});  // control, both detectors
        f.clickSlot(1);

        QCOMPARE(shown(f, "rgTS1"), 4);  // loop 1: the empty state is "отключен"
        for (const char* name : {"rgDS1", "rgVR1", "rgPS1", "rgVS1"}) {
            // For the switched-off type every other group is disabled and reset to its first item.
            QVERIFY(!f.find<RadioGroup>(name)->isEnabled());
            QCOMPARE(shown(f, name), 0);
        }
        for (const char* name : {"cbLS1", "cbK1", "cbV1", "cbP1", "cbT1", "cbPZ1", "cbSZU"})
            QVERIFY(!f.find<QCheckBox>(name)->isEnabled() && !f.find<QCheckBox>(name)->isChecked());

        clickTab(f, 1);
        QCOMPARE(record(f, 0), (LoopRecordBytes{0x00, 0x00, 0x20}));  // committed unchanged
        QCOMPARE(shown(f, "rgTS1"), 0);
        QCOMPARE(shown(f, "rgPS1"), 0);
        // Loop 2 is shown as fire: rgDS1 takes the fire title and cbK1 is ticked but locked.
        QCOMPARE(f.find<RadioGroup>("rgDS1")->title(), QString("Задержка сигнала"));
        QVERIFY(f.find<QCheckBox>("cbK1")->isChecked() && !f.find<QCheckBox>("cbK1")->isEnabled());

        clickTab(f, 2);
        // Committing loop 2 rewrites its seeded bytes by the fire rules instead of keeping them as
        // stored.
        QCOMPARE(record(f, 1), (LoopRecordBytes{0x00, 0x18, 0x00}));
        // Loop 3's record shows as switched off despite its other bits, and below it commits back
        // to the plain off state.
        QCOMPARE(shown(f, "rgTS1"), 4);
        QCOMPARE(f.find<RadioGroup>("rgDS1")->title(), QString("Задержка на вход/выход"));

        clickTab(f, 3);
        QCOMPARE(record(f, 2), (LoopRecordBytes{0x00, 0x00, 0x20}));
        QCOMPARE(shown(f, "rgTS1"), 3);
        QVERIFY(!f.find<QCheckBox>("cbSZU")->isChecked());  // shown control loop: unticked
        QCOMPARE(shown(f, "rgVS1"), 0);                     // disabled for control loops

        clickTab(f, 4);
        // Loop 4 commits as a control loop with the same bytes the control choice gives in
        // typeChoiceSetsDefaultsAndWritesNothing.
        QCOMPARE(record(f, 3), (LoopRecordBytes{0x00, 0x38, 0x00}));
    }

    void typeChoiceSetsDefaultsAndWritesNothing() {
        Form f;
        f.placeModule(1, "МШС1");
        f.clickSlot(1);
        const r4::Image before = f.form.image();

        choose(f, "rgTS1", 0);  // пожарный
        // Choosing fire applies its defaults: time item 1, cbK1 ticked, the fire delay title,
        // rgVS1 enabled and rgPS1 disabled.
        QCOMPARE(shown(f, "rgVR1"), 1);
        QVERIFY(f.find<QCheckBox>("cbK1")->isChecked());
        QCOMPARE(f.find<RadioGroup>("rgDS1")->title(), QString("Задержка сигнала"));
        QVERIFY(f.find<RadioGroup>("rgVS1")->isEnabled());
        QVERIFY(!f.find<RadioGroup>("rgPS1")->isEnabled());

        choose(f, "rgVR1", 3);
        choose(f, "rgTS1", 1);  // охранный
        // Switching to охранный replaces the time picked just before with its own default 0 and
        // frees cbK1.
        QCOMPARE(shown(f, "rgVR1"), 0);
        QVERIFY(!f.find<QCheckBox>("cbK1")->isChecked());
        QVERIFY(f.find<QCheckBox>("cbK1")->isEnabled());
        QCOMPARE(f.find<RadioGroup>("rgDS1")->title(), QString("Задержка на вход/выход"));

        // Clicking the type already shown keeps the user's edits.
        choose(f, "rgVR1", 2);
        choose(f, "rgTS1", 1);
        QCOMPARE(shown(f, "rgVR1"), 2);

        choose(f, "rgTS1", 3);  // контрольный
        // контрольный ticks cbSZU and locks it.
        QVERIFY(f.find<QCheckBox>("cbSZU")->isChecked());
        QVERIFY(!f.find<QCheckBox>("cbSZU")->isEnabled());
        // None of the type choices reached the image.
        QVERIFY(f.form.image() == before);

        clickTab(f, 1);
        QCOMPARE(record(f, 0), (LoopRecordBytes{0x00, 0x38, 0x00}));  // СЗУ is not stored
    }

    void okCopiesToTickedLoops() {
        Form f;
        f.placeModule(1, "МШС1");
        f.placeModule(2, "МШС2");
        f.clickSlot(1);
        // The loop on screen has its copy box ticked and locked, and s17 is locked because МШС3 is
        // absent.
        QVERIFY(f.find<QCheckBox>("s1")->isChecked() && !f.find<QCheckBox>("s1")->isEnabled());
        QVERIFY(!f.find<QCheckBox>("s17")->isEnabled());

        choose(f, "rgTS1", 0);
        tick(f, "cbP1");
        tick(f, "s2");
        tick(f, "s9");
        tick(f, "s17");  // disabled: stays unticked
        // OK commits the shown loop and copies it to every ticked, enabled loop: loops 1, 2 and 9
        // here.
        QTest::mouseClick(f.find<QPushButton>("Button1"), Qt::LeftButton);

        // The fire type with cbP1 ticked, as stored for each copied loop.
        const LoopRecordBytes fire{0x40, 0x18, 0x40};
        QCOMPARE(record(f, 0), fire);
        QCOMPARE(record(f, 1), fire);
        QCOMPARE(record(f, 8), fire);
        // Loop 3 was not ticked, so its record keeps its initial zeros.
        QCOMPARE(record(f, 2), (LoopRecordBytes{0x00, 0x00, 0x00}));
        QCOMPARE(record(f, 16), (LoopRecordBytes{0x00, 0x00, 0x20}));  // МШС3 absent
        QVERIFY(f.find<QCheckBox>("s9")->isChecked());  // ticks stay until the next fill

        clickTab(f, 1);
        // Refilling for loop 2 clears the copy ticks: s2 becomes the locked on-screen box and s1
        // is free again.
        QVERIFY(!f.find<QCheckBox>("s9")->isChecked());
        QVERIFY(f.find<QCheckBox>("s2")->isChecked() && !f.find<QCheckBox>("s2")->isEnabled());
        QVERIFY(f.find<QCheckBox>("s1")->isEnabled());
    }

    void copyBoxesFollowInstalledModules() {
        Form f;
        f.placeModule(1, "МШС1");
        f.placeModule(2, "МШС3");
        f.clickSlot(2);  // loop 17 on screen
        for (int loop = 1; loop <= 64; ++loop) {
            // МШС1 covers loops 1-8 and МШС3 loops 17-24; only those boxes are enabled, except
            // loop 17, which is on screen.
            const bool installed = loop <= 8 || (loop >= 17 && loop <= 24);
            QCOMPARE(f.find<QCheckBox>(QString("s%1").arg(loop))->isEnabled(),
                     installed && loop != 17);
        }
    }

    void slotChangeRefillsAndDropsPendingEdits() {
        Form f;
        f.placeModule(1, "МШС1");
        f.clickSlot(1);
        choose(f, "rgTS1", 2);
        f.placeModule(2, "МШС3");  // the editor stays open
        QVERIFY(f.find<QGroupBox>("gbMShl")->isVisibleTo(&f.form));
        // Placing a module refills the editor from the image, dropping the unsaved choice: record
        // 0 holds zeros, shown as type item 1.
        QCOMPARE(shown(f, "rgTS1"), 1);
        QVERIFY(f.find<QCheckBox>("s17")->isEnabled());
        // Loop 1 is still on screen, so s1 stays locked, and s17 opens now that МШС3 is present.
        QVERIFY(!f.find<QCheckBox>("s1")->isEnabled());
        // The dropped edit never reached record 0.
        QCOMPARE(record(f, 0), (LoopRecordBytes{0x00, 0x00, 0x00}));
    }

    void clearingAndSavingCommitTheShownLoop() {
        Form f;
        f.placeModule(1, "МШС1");
        f.clickSlot(1);
        choose(f, "rgTS1", 1);
        // mExt commits loop 1 as охранный, which with the remaining defaults stores all zeros, and
        // then hides the editor.
        f.trigger("mExt");
        QCOMPARE(record(f, 0), (LoopRecordBytes{0x00, 0x00, 0x00}));
        QVERIFY(!f.find<QGroupBox>("gbMShl")->isVisibleTo(&f.form));

        QTemporaryDir dir;
        const QString path = dir.filePath("loops.k4");
        f.clickSlot(1);
        choose(f, "rgTS1", 2);
        // The save dialog is answered with this path through dialogs->fileNames.
        f.dialogs->fileNames = {path};
        // mnSave commits the shown loop before writing, so the file holds the тревожный choice
        // made just before.
        f.trigger("mnSave");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // These three bytes of the saved file are expected to hold loop 1's committed record.
        QCOMPARE(file.readAll().mid(0x22F6, 3), QByteArray("\x00\x20\x00", 3));
    }
};

// QTEST_MAIN creates the application and runs each private slot; the .moc include adds the
// meta-object code for the class declared in this file.
QTEST_MAIN(LoopEditorTest)
#include "tst_loop_editor.moc"
