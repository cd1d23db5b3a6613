/*
 * Drives the line-module panel of the main form through Form and checks both its widgets and the
 * line records that r4::readLineRecord and r4::writeLineRecord keep in the image. Each test builds
 * its own Form, places modules into slots, seeds records, and opens the panel by clicking a slot
 * or triggering an mmiLine action. It then works the tick boxes and the address field. Records are
 * expected to change only when mExt clears the workspace, so tests compare records before and
 * after that trigger. Record k belongs to the line module numbered k+1: МС1 uses record 0, МС2
 * record 1 and МС3 record 2.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "form_fixture.h"
#include "image/line_record.h"

using r4::LineRecord;
using r4::test::Form;

class LineEditorTest : public QObject {
    Q_OBJECT

    // Slots 1..3 hold МШС1, МШС3 and МС2; slot 4 holds МС1.
    static void fitModules(Form& f) {
        // МС1 and МС2 are the only line modules placed, so the MLine menu later offers just two
        // enabled items, while the МШС modules give the tick boxes installed modules to follow.
        f.placeModule(1, "МШС1");
        f.placeModule(2, "МШС3");
        f.placeModule(3, "МС2");
        f.placeModule(4, "МС1");
    }
    // Boxes are named tz1..tz8 with m counted from 1; in the tests below box m follows bit m-1 of
    // a record's first byte, so 0x05 ticks boxes 1 and 3.
    static QCheckBox* tz(Form& f, int m) { return f.find<QCheckBox>(QString("tz%1").arg(m)); }
    static QLineEdit* field(Form& f) { return f.find<QLineEdit>("MaskEdit1"); }
    // Selecting all first makes the typed keys replace the whole field instead of being inserted
    // next to the default "000".
    static void type(Form& f, const QString& keys) {
        QLineEdit* edit = field(f);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
    }

  private slots:
    // A fresh Form keeps the panel hidden and already shows "000" in the field; the labels are
    // compared as an ordered list, so a change in child order also fails.
    void panelControls() {
        Form f;
        auto* panel = f.find<QGroupBox>("gbLine");
        QCOMPARE(panel->title(), QString("Параметры"));
        QVERIFY(panel->isHidden());
        for (int m = 1; m <= 8; ++m) QCOMPARE(tz(f, m)->text(), QString("МШС%1").arg(m));
        QCOMPARE(field(f)->text(), QString("000"));
        QStringList labels;
        for (QLabel* l : panel->findChildren<QLabel*>()) labels << l->text();
        QCOMPARE(labels, QStringList({"Адрес", "Допустимое ", "значение:", "(000-201)"}));
    }

    void opensTheRecordOfTheChosenModule() {
        Form f;
        fitModules(f);
        // Record 1 is МС2's: first byte 0x05 ticks boxes 1 and 3, and second byte 0x0A is shown as
        // the three-digit address "010".
        r4::writeLineRecord(f.form.image(), 1, {0x05, 0x0A});
        f.clickSlot(3);
        QVERIFY(!f.find<QGroupBox>("gbLine")->isHidden());
        QCOMPARE(f.form.areaCaption(), QString("МС2"));
        QCOMPARE(field(f)->text(), QString("010"));
        for (int m = 1; m <= 8; ++m) QCOMPARE(tz(f, m)->isChecked(), m == 1 || m == 3);
        // Opening writes nothing.
        QCOMPARE(r4::readLineRecord(f.form.image(), 1), (LineRecord{0x05, 0x0A}));
    }

    void menuEnablesInstalledModulesOnly() {
        Form f;
        fitModules(f);
        // Items are checked after MLine is opened; with only МС1 and МС2 placed, mmiLine1 and
        // mmiLine2 are the enabled ones.
        f.openMenu("MLine");
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(f.find<QAction>(QString("mmiLine%1").arg(k))->isEnabled(), k <= 2);
        // mmiLine1 opens record 0, so address 7 stored there is shown as "007".
        r4::writeLineRecord(f.form.image(), 0, {0x00, 0x07});
        f.trigger("mmiLine1");
        QCOMPARE(field(f)->text(), QString("007"));
    }

    // Rows set the address stored for МС1 (other) and for МС2 (own); 254 on either side lifts the
    // restriction, while two ordinary addresses lock the boxes МС1 ticks.
    void claimRule_data() {
        QTest::addColumn<int>("otherAddress");
        QTest::addColumn<int>("ownAddress");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("both ordinary") << 10 << 20 << true;
        QTest::newRow("other shared") << 254 << 20 << false;
        QTest::newRow("own shared") << 10 << 254 << false;
    }
    void claimRule() {
        QFETCH(int, otherAddress);
        QFETCH(int, ownAddress);
        QFETCH(bool, restricted);
        Form f;
        fitModules(f);
        f.placeModule(5, "МШС2");
        // МС1's first byte 0x03 ticks boxes 1 and 2, while МС2's own 0x01 ticks box 1, so box 1 is
        // claimed by both.
        r4::writeLineRecord(f.form.image(), 0, {0x03, std::uint8_t(otherAddress)});
        r4::writeLineRecord(f.form.image(), 1, {0x01, std::uint8_t(ownAddress)});
        f.trigger("mmiLine2");
        // Only the two boxes МС1 ticks follow the row's restricted flag.
        QCOMPARE(tz(f, 1)->isEnabled(), !restricted);
        QCOMPARE(tz(f, 2)->isEnabled(), !restricted);
        // The tick is left as stored; every other box is open, installed or not.
        QVERIFY(tz(f, 1)->isChecked());
        for (int m = 3; m <= 8; ++m) QVERIFY(tz(f, m)->isEnabled());
    }

    // The field takes 1 to 3 digits as typed; leaving it (here: Enter) or the clearing makes
    // them an address the module accepts and says so when the value changed.
    void addressCheckedWhenLeftAndStored_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("note");
        QTest::newRow("one digit") << "5"
                                   << "005" << 5 << "";
        QTest::newRow("two digits") << "05"
                                    << "005" << 5 << "";
        QTest::newRow("201") << "201"
                             << "201" << 201 << "";
        QTest::newRow("255") << "255"
                             << "255" << 255 << "";
        // Corrected rows: 250 and 355 become 254, 240 becomes 241 and 202 becomes 000, while 201,
        // 255 and 35 stand after padding.
        QTest::newRow("250") << "250"
                             << "254" << 254 << "Адрес 250 недопустим: исправлен на 254";
        QTest::newRow("240") << "240"
                             << "241" << 241 << "Адрес 240 недопустим: исправлен на 241";
        QTest::newRow("202") << "202"
                             << "000" << 0 << "Адрес 202 недопустим: исправлен на 000";
        QTest::newRow("35") << "35"
                            << "035" << 35 << "";
        QTest::newRow("355") << "355"
                             << "254" << 254 << "Адрес 355 недопустим: исправлен на 254";
        QTest::newRow("empty") << ""
                               << "" << 42 << "Адрес не введен: оставлен 042";
    }
    void addressCheckedWhenLeftAndStored() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        QFETCH(QString, note);
        // Each row runs twice in a fresh Form, once pressing Return before clearing and once
        // clearing straight away, so the stored value and note must not depend on whether the
        // field was left first.
        for (const bool leave : {true, false}) {
            Form f;
            fitModules(f);
            // Address 42 is stored first so the empty row can show that nothing replaces it,
            // giving the note "оставлен 042".
            r4::writeLineRecord(f.form.image(), 1, {0x01, 42});
            f.trigger("mmiLine2");
            QLineEdit* edit = field(f);
            edit->setFocus();
            edit->selectAll();
            // Delete after selectAll empties the field, so the empty row really submits nothing.
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, typed);
            QCOMPARE(edit->text(), typed);  // nothing is changed while typing
            // An empty field is not left with Return, so for that row both passes go straight to
            // clearing.
            if (leave && !typed.isEmpty()) {
                QTest::keyClick(edit, Qt::Key_Return);
                QCOMPARE(edit->text(), shown);
            }
            // When Return was skipped, clearing has to apply the same padding and correction, so
            // the stored value matches the shown one in both passes.
            f.trigger("mExt");
            QCOMPARE(r4::readLineRecord(f.form.image(), 1),
                     (LineRecord{0x01, std::uint8_t(stored)}));
            // Rows whose typed value stands, even after padding, expect an empty status line.
            QCOMPARE(f.find<QLabel>("StatusText")->text(), note);
        }
    }

    void onlyDigitsAreTaken() {
        Form f;
        fitModules(f);
        f.trigger("mmiLine2");
        QLineEdit* edit = field(f);
        edit->selectAll();
        // Pasting "1a" is refused as a whole, so the field keeps "000" instead of taking the
        // digit.
        QApplication::clipboard()->setText("1a");
        edit->paste();
        QCOMPARE(edit->text(), QString("000"));
        edit->selectAll();
        // Keys are filtered one by one: "x" is dropped and only the first three digits fit, giving
        // "712".
        QTest::keyClicks(edit, "7x1239");
        QCOMPARE(edit->text(), QString("712"));
    }

    void storedAtTheNextClearing() {
        Form f;
        fitModules(f);
        r4::writeLineRecord(f.form.image(), 1, {0x01, 0x0A});
        f.trigger("mmiLine2");
        type(f, "123");
        // Typing 123 and ticking box 3 change only the panel; the record still holds 0x01 and 0x0A
        // until mExt.
        QTest::mouseClick(tz(f, 3), Qt::LeftButton);
        QCOMPARE(r4::readLineRecord(f.form.image(), 1), (LineRecord{0x01, 0x0A}));
        f.trigger("mExt");
        // mExt writes the edited state: 0x01 with box 3 added gives 0x05, the address 123 is
        // stored as typed, and the panel is then hidden.
        QCOMPARE(r4::readLineRecord(f.form.image(), 1), (LineRecord{0x05, 123}));
        QVERIFY(f.find<QGroupBox>("gbLine")->isHidden());
    }

    void slotChangeEnablesBoxesByPresence() {
        Form f;
        fitModules(f);
        r4::writeLineRecord(f.form.image(), 0, {0x01, 10});
        f.trigger("mmiLine2");
        // МС1's record 0 ticks box 1 with the ordinary address 10, so opening МС2 locks that box.
        QVERIFY(!tz(f, 1)->isEnabled());
        // After this placement the modules МШС1, МШС3 and МШС4 are present, so boxes 1, 3 and 4
        // are the enabled ones and box 1 is freed from МС1's claim.
        f.placeModule(6, "МШС4");
        // Only presence counts now: the claim of МС1 is applied again at the next opening.
        for (int m = 1; m <= 8; ++m) QCOMPARE(tz(f, m)->isEnabled(), m == 1 || m == 3 || m == 4);
        QVERIFY(!f.find<QGroupBox>("gbLine")->isHidden());
    }

    void absentModuleReadsAsNotInstalled() {
        Form f;
        fitModules(f);
        // No third line module is placed, so clearing resets record 2 to 0x00 and 0xFF whatever
        // was seeded there.
        r4::writeLineRecord(f.form.image(), 2, {0x05, 0x0A});
        f.trigger("mExt");
        QCOMPARE(r4::readLineRecord(f.form.image(), 2), (LineRecord{0x00, 0xFF}));
        f.placeModule(7, "МС3");
        f.trigger("mmiLine3");
        // Once МС3 is placed, its panel shows the reset address 0xFF as "255".
        QCOMPARE(field(f)->text(), QString("255"));
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs each private slot; the
// .moc include adds the meta-object code for the class declared in this file.
QTEST_MAIN(LineEditorTest)
#include "tst_line_editor.moc"
