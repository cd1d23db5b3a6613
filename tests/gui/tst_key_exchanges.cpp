// "Добавить" and "Переписать из пульта ввода" over the simulated panel.
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "form_fixture.h"
#include "image/groups.h"
#include "image/keys.h"
#include "link/panel_link.h"
#include "list_helpers.h"
#include "panel_sim.h"

using r4::test::Form;

// Each test starts the simulated panel with the options it needs, triggers a main window action
// through the fixture and checks the image, the key editor, and that the progress bar and menu bar
// are restored afterwards.
class KeyExchangesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Stopped in cleanup after every test.
    r4::test::PanelSim sim;

    // Keys in the slots the keypad copy must leave alone.
    static void putBystanders(r4::Image& image) {
        // Seven slots that border the ranges the keypad copy fills (960–969, 970–971, 975–986).
        // Each gets code byte 0x77, the low byte of its slot number and group 5, so a copy that
        // spilled over into them would change them.
        for (int slot : {959, 972, 973, 974, 987, 988, 989})
            r4::AddPultKey(image, slot, 3, {0x77, std::uint8_t(slot)}, 5);
    }
    // Run after a copy: the code and group must still be what putBystanders stored.
    static void checkBystanders(const r4::Image& image) {
        for (int slot : {959, 972, 973, 974, 987, 988, 989}) {
            QCOMPARE(r4::keyCode(image, slot), (r4::KeyCode{0x77, std::uint8_t(slot)}));
            QCOMPARE(r4::keyGroup(image, slot), quint8(5));
        }
    }

  private slots:
    void cleanup() { sim.stop(); }

    // A key as printed on an iButton: family 01, code EB 45 0D 03 00 00, CRC AE.
    void addReadsAKeyFromTheReader() {
        // The string the reader returns: family 01, then six code bytes, then check byte AE.
        R4_START_SIMULATOR(sim, "--key", "01EB450D030000AE");
        Form f;
        f.form.show();
        f.trigger("keyAdd");
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        auto* editor = f.find<QGroupBox>("gbSKey");
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->title(), QString("Ключ добавлен"));
        // The code bytes are stored in read order, EB 45 0D 03 00 00, and shown last byte first,
        // hence "0000030D45EB"; the key goes into slot 0, the first empty one, which is shown as
        // number 1.
        QCOMPARE(f.find<QLabel>("LabelKey")->text(), QString("код: 0000030D45EB"));
        QCOMPARE(f.find<QLabel>("LabelNmb")->text(), QString("порядковый номер: 1"));
        QVERIFY(f.find<QWidget>("stWait")->isHidden());
        const r4::KeyCode code{0xEB, 0x45, 0x0D, 0x03, 0x00, 0x00};
        QCOMPARE(r4::keyCode(f.form.image(), 0), code);
        // The CRC from the reader becomes the slot's check byte.
        QCOMPARE(r4::keyCheckByte(f.form.image(), 0), quint8(0xAE));
        QVERIFY(f.find<QProgressBar>("ProgressBar")->isHidden());
        QVERIFY(f.form.menuBar()->isEnabled());

        // The editor's own "Добавить" reads the same key again: it is already stored.
        QTest::mouseClick(f.find<QWidget>("ButtonAgain"), Qt::LeftButton);
        // Waits for the exchange that ButtonAgain started before checking its result.
        f.awaitExchange();
        // The same code is found in slot 0, so nothing is added: slot 1 stays empty and the number
        // shown is still 1.
        QCOMPARE(editor->title(), QString("Ключ уже есть в памяти"));
        QCOMPARE(f.find<QLabel>("LabelNmb")->text(), QString("порядковый номер: 1"));
        QVERIFY(r4::KeyEmpty(f.form.image(), 1));
        QVERIFY(f.form.menuBar()->isEnabled());
    }

    // The role of the key shown before goes to that key when the read starts, and only
    // then: a file loaded in between keeps its own group byte in that slot.
    void readCommitsTheRoleOfTheKeyShownBefore() {
        R4_START_SIMULATOR(sim, "--key", "01EB450D030000AE");
        Form f;
        f.form.show();
        // Zone 1 gets a loop from the fitted МШС1, so the purge keeps keys that are assigned to
        // it.
        f.placeModule(1, "МШС1");
        r4::setGroupMask(f.form.image(), 0, r4::test::loops({1}));  // zone 1 has a loop
        r4::AddPultKey(f.form.image(), 0, 0, {0x11}, 255);
        r4::AddPultKey(f.form.image(), 1, 0, {0x22}, 255);
        // Shows the key in slot 0, picks role 1 by clicking near the radio's left edge, then
        // starts a second read.
        f.form.ViewKeyParameter({0, 0x11});
        QTest::mouseClick(f.find<QRadioButton>("rgFunction_1"), Qt::LeftButton, {}, QPoint(6, 8));
        QTest::mouseClick(f.find<QWidget>("ButtonAgain"), Qt::LeftButton);
        f.awaitExchange();
        // Starting the read committed role 1 to the key shown before, as byte 250, and the key
        // read from the panel goes into slot 2, after the two taken slots, with the same byte.
        QCOMPARE(r4::keyGroup(f.form.image(), 0), quint8(250));
        QCOMPARE(r4::keyGroup(f.form.image(), 2), quint8(250));  // the new key takes the role

        f.form.ViewKeyParameter({0, 0x22});  // slot 1 as an owner: 255 becomes 0 on leaving
        QTest::mouseClick(f.find<QRadioButton>("rgFunction_0"), Qt::LeftButton, {}, QPoint(6, 8));
        f.trigger("mExt");  // as the file menu does before a load
        QCOMPARE(r4::keyGroup(f.form.image(), 1), quint8(0));
        r4::setKeyGroup(f.form.image(), 1, 255);  // the loaded file's byte
        // Deleting slot 2 lets the next read add the same key again.
        r4::deleteKey(f.form.image(), 2);
        f.trigger("keyAdd");
        QCOMPARE(f.find<QGroupBox>("gbSKey")->title(), QString("Ключ добавлен"));
        // mExt already left the editor, so this read has no shown key whose role it could commit,
        // and slot 1 keeps the file's 255.
        QCOMPARE(r4::keyGroup(f.form.image(), 1), quint8(255));
    }

    void portErrorEndsTheReadWithoutAWaitingEditor() {
        // A port path that does not exist, so opening the port fails before any exchange.
        qputenv("R4IREV_COM1", QFile::encodeName(dir.filePath("no-such-device")));
        Form f;
        f.trigger("keyAdd");
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY2(f.dialogs->messages[0].startsWith("Unable to open com port: "),
                 qPrintable(f.dialogs->messages[0]));
        // No editor is left waiting, and the progress bar and menu bar are restored.
        QVERIFY(f.find<QWidget>("gbSKey")->isHidden());
        QVERIFY(f.find<QProgressBar>("ProgressBar")->isHidden());
        QVERIFY(f.form.menuBar()->isEnabled());
    }

    void keypadCopyFillsTheFixedSlots() {
        // 144 bytes make 24 keys of 6 code bytes each, filled with the values 1 to 144 so that
        // every key's code is distinct and can be traced.
        QByteArray block(144, 0);
        for (int i = 0; i < 144; ++i) block[i] = char(i + 1);
        QFile file(dir.filePath("keypad.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(block);
        file.close();
        // With a keypad delay of 0 the block is ready at once.
        R4_START_SIMULATOR(sim, "--keypad", file.fileName(), "--keypad-delay", "0");

        Form f;
        putBystanders(f.form.image());
        // The user reads the instruction for a moment before pressing OK.
        f.dialogs->onMessage = [](const QString&) { QThread::msleep(300); };
        f.trigger("N16");
        // The prompt is the only message shown.
        QCOMPARE(f.dialogs->messages, QStringList({QString::fromUtf8(r4::kKeypadPrompt)}));
        QVERIFY(f.dialogs->messages[0].endsWith("нажмите OK "));
        const r4::Image& image = f.form.image();
        for (int i = 0; i < 24; ++i) {
            // Keys 0–9 go to slots 960–969 with numbers 0–9, keys 10–21 to slots 975–986 with
            // numbers 0–11, and keys 22–23 to slots 970–971 with numbers 10–11. For example, i =
            // 12 goes to slot 977 with number 2, group 251 and code bytes 73 to 78.
            const int slot = i < 10 ? 960 + i : i < 22 ? 975 + (i - 10) : 970 + (i - 22);
            const int number = i < 10 ? i : i < 22 ? i - 10 : i - 12;
            r4::KeyCode code{};
            for (int j = 0; j < 6; ++j) code[j] = std::uint8_t(6 * i + j + 1);
            QCOMPARE(r4::keyCode(image, slot), code);
            QCOMPARE(r4::keyNumber(image, slot), quint8(number));
            QCOMPARE(r4::keyGroup(image, slot), quint8(i >= 10 && i < 22 ? 251 : 250));
            // The check byte is computed from the stored code.
            QCOMPARE(r4::keyCheckByte(image, slot), r4::keyCheckByteOf(code));
        }
        checkBystanders(image);
        QVERIFY(f.form.menuBar()->isEnabled());
    }

    void keypadCopyFailuresStoreNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("messages");
        const QString prompt = QString::fromUtf8(r4::kKeypadPrompt);
        // Status 2 makes the simulator report that no keypad is connected, and the prompt is never
        // shown.
        QTest::newRow("no keypad")
            << QStringList({"--keypad-status", "2"}) << QStringList({"Пульт не подключен"});
        // OK pressed before the keypad has sent its block.
        QTest::newRow("short block")
            << QStringList({"--keypad-delay", "1500"}) << QStringList({prompt, "ошибка"});
        // The panel does not answer P, and no message at all is shown.
        QTest::newRow("no answer") << QStringList({"--silent", "P"}) << QStringList();
    }

    void keypadCopyFailuresStoreNothing() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, messages);
        R4_START_SIMULATOR(sim, args);
        Form f;
        putBystanders(f.form.image());
        // A snapshot that includes the bystanders; every failure must leave the image equal to it.
        const r4::Image before = f.form.image();
        f.trigger("N16");
        QCOMPARE(f.dialogs->messages, messages);
        QCOMPARE(f.form.image(), before);
        QVERIFY(f.form.menuBar()->isEnabled());
    }
};

QTEST_MAIN(KeyExchangesTest)
#include "tst_key_exchanges.moc"
