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
        f.placeModule(1, "МШС1");
        f.placeModule(2, "МШС3");
        f.placeModule(3, "МС2");
        f.placeModule(4, "МС1");
    }
    static QCheckBox* tz(Form& f, int m) { return f.find<QCheckBox>(QString("tz%1").arg(m)); }
    static QLineEdit* field(Form& f) { return f.find<QLineEdit>("MaskEdit1"); }
    static void type(Form& f, const QString& keys) {
        QLineEdit* edit = field(f);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, keys);
    }

  private slots:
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
        f.openMenu("MLine");
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(f.find<QAction>(QString("mmiLine%1").arg(k))->isEnabled(), k <= 2);
        r4::writeLineRecord(f.form.image(), 0, {0x00, 0x07});
        f.trigger("mmiLine1");
        QCOMPARE(field(f)->text(), QString("007"));
    }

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
        r4::writeLineRecord(f.form.image(), 0, {0x03, std::uint8_t(otherAddress)});
        r4::writeLineRecord(f.form.image(), 1, {0x01, std::uint8_t(ownAddress)});
        f.trigger("mmiLine2");
        QCOMPARE(tz(f, 1)->isEnabled(), !restricted);
        QCOMPARE(tz(f, 2)->isEnabled(), !restricted);
        // The tick is left as stored; every other box is open, installed or not.
        QVERIFY(tz(f, 1)->isChecked());
        for (int m = 3; m <= 8; ++m) QVERIFY(tz(f, m)->isEnabled());
    }

    void addressIsCorrectedAsTyped_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("250") << "25"
                             << "254";
        QTest::newRow("240") << "24"
                             << "241";
        QTest::newRow("202") << "202"
                             << "000";
        QTest::newRow("201") << "201"
                             << "201";
        QTest::newRow("199") << "199"
                             << "199";
        QTest::newRow("255") << "255"
                             << "255";
    }
    void addressIsCorrectedAsTyped() {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        Form f;
        fitModules(f);
        f.trigger("mmiLine2");
        field(f)->setText("200");
        type(f, keys);
        QCOMPARE(field(f)->displayText(), shown);
    }

    void pastedAddressIsCorrected() {
        Form f;
        fitModules(f);
        f.trigger("mmiLine2");
        QLineEdit* edit = field(f);
        QApplication::clipboard()->setText("355");
        edit->selectAll();
        edit->paste();
        QCOMPARE(edit->displayText(), QString("254"));
    }

    void storedAtTheNextClearing() {
        Form f;
        fitModules(f);
        r4::writeLineRecord(f.form.image(), 1, {0x01, 0x0A});
        f.trigger("mmiLine2");
        type(f, "123");
        QTest::mouseClick(tz(f, 3), Qt::LeftButton);
        QCOMPARE(r4::readLineRecord(f.form.image(), 1), (LineRecord{0x01, 0x0A}));
        f.trigger("mExt");
        QCOMPARE(r4::readLineRecord(f.form.image(), 1), (LineRecord{0x05, 123}));
        QVERIFY(f.find<QGroupBox>("gbLine")->isHidden());
    }

    void blankPositionKeepsTheStoredAddress() {
        Form f;
        fitModules(f);
        r4::writeLineRecord(f.form.image(), 1, {0x01, 42});
        f.trigger("mmiLine2");
        QLineEdit* edit = field(f);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->displayText(), QString("04_"));
        QTest::mouseClick(tz(f, 3), Qt::LeftButton);
        f.trigger("mExt");
        QCOMPARE(r4::readLineRecord(f.form.image(), 1), (LineRecord{0x05, 42}));
    }

    void slotChangeEnablesBoxesByPresence() {
        Form f;
        fitModules(f);
        r4::writeLineRecord(f.form.image(), 0, {0x01, 10});
        f.trigger("mmiLine2");
        QVERIFY(!tz(f, 1)->isEnabled());
        f.placeModule(6, "МШС4");
        // Only presence counts now: the claim of МС1 is applied again at the next opening.
        for (int m = 1; m <= 8; ++m) QCOMPARE(tz(f, m)->isEnabled(), m == 1 || m == 3 || m == 4);
        QVERIFY(!f.find<QGroupBox>("gbLine")->isHidden());
    }

    void absentModuleReadsAsNotInstalled() {
        Form f;
        fitModules(f);
        r4::writeLineRecord(f.form.image(), 2, {0x05, 0x0A});
        f.trigger("mExt");
        QCOMPARE(r4::readLineRecord(f.form.image(), 2), (LineRecord{0x00, 0xFF}));
        f.placeModule(7, "МС3");
        f.trigger("mmiLine3");
        QCOMPARE(field(f)->text(), QString("255"));
    }
};

QTEST_MAIN(LineEditorTest)
#include "tst_line_editor.moc"
