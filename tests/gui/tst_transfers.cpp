// The "Файл настроек" transfers and the "COM-порт" menu, over the simulated panel.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "form_fixture.h"
#include "image/regions.h"
#include "panel_sim.h"

using r4::test::Form;
namespace region = r4::region;

namespace {

// A user's click as the window system delivers it: posted, so it runs only where the
// exchange lets input events through.
void postClick(QWidget* button) {
    const QPointF at = QRectF(button->rect()).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

QStringList checkedComEntries(Form& f) {
    QStringList checked;
    for (QAction* a : f.find<QMenu>("ComSelect")->actions())
        if (a->isChecked()) checked << a->text();
    return checked;
}

}  // namespace

class TransfersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    r4::test::PanelSim sim;

    // A settings file filled with `fill`, for the simulator to hold.
    QString settingsImage(char fill) {
        QFile file(dir.filePath("panel.k4"));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(32768, fill));
        return file.fileName();
    }

  private slots:
    // The transfers alone: the journal and the copy before a write are tst_exchange_journal's.
    void init() {
        QDir::setCurrent(dir.path());
        qputenv("R4IREV_JOURNAL", "off");
    }
    void cleanup() {
        sim.stop();
        QFile::remove(dir.filePath("R4irev.ini"));
        QFile::remove(dir.filePath("R4irev.verify"));
    }

    void chipReadReplacesTheImageAndRelabelsTheSlots() {
        QByteArray panel(32768, 0x11);
        for (int i = 0; i < 40; ++i) panel[int(region::kSlotTable) + i] = 0;
        panel[region::kSlotTable] = 2;  // slot 1: МР5
        panel[region::kSlotTable + 1] = 4;
        panel[region::kAccessCode] = 0x34;  // no code check on a read
        QFile file(dir.filePath("panel.k4"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(panel);
        file.close();
        R4_START_SIMULATOR(sim, "--image", file.fileName());

        Form f;
        f.trigger("mExt");
        f.trigger("mnRead");
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        QCOMPARE(f.form.slotButton(1)->text(), QString("МР5"));
        QCOMPARE(f.form.slotButton(2)->text(), QString("2"));
        QCOMPARE(f.form.image().byte(0x7FFF), quint8(0x11));
        QCOMPARE(f.form.image().byte(region::kAccessCode), quint8(0x34));
        // МР5 is fitted: its relays kept their bytes; the absent МР1 was reset.
        QCOMPARE(f.form.image().byte(region::kRelayTable + 40 * 4), quint8(0x11));
        QCOMPARE(f.form.image().byte(region::kRelayTable), quint8(0));
        QVERIFY(!f.find<QWidget>("gbExt")->isVisibleTo(&f.form));
        QVERIFY(f.find<QProgressBar>("ProgressBar")->isHidden());
        QVERIFY(f.form.menuBar()->isEnabled());
    }

    void chipReadWithoutAnswerLeavesTheImage() {
        R4_START_SIMULATOR(sim, "--silent", "R");
        Form f;
        f.form.image().setByte(0x100, 0x77);
        f.trigger("mnRead");
        QCOMPARE(f.dialogs->messages, QStringList({"Нет связи с МВ4"}));
        QCOMPARE(f.form.image().byte(0x100), quint8(0x77));
        QVERIFY(f.form.menuBar()->isEnabled());
    }

    void portErrorsAreShownAndEndTheAction() {
        qputenv("R4IREV_COM1", QFile::encodeName(dir.filePath("no-such-device")));
        Form f;
        f.trigger("mnWrite");
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY2(f.dialogs->messages[0].startsWith("Unable to open com port: "),
                 qPrintable(f.dialogs->messages[0]));
        // The port as chosen, and its device.
        QVERIFY2(
            f.dialogs->messages[0].endsWith("\nПорт COM1 (" + dir.filePath("no-such-device") + ")"),
            qPrintable(f.dialogs->messages[0]));
        QVERIFY(f.form.menuBar()->isEnabled());
        QVERIFY(f.form.slotButton(1)->isEnabled());
    }

    void comPortChoiceSurvivesARestart() {
        {
            Form f;
            QVERIFY(f.find<QAction>("COM_1")->isChecked());
            f.trigger("COM_5");
            for (int n = 1; n <= 9; ++n)
                QCOMPARE(f.find<QAction>(QString("COM_%1").arg(n))->isChecked(), n == 5);
        }
        QFile ini(dir.filePath("R4irev.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QByteArray("5"));
        ini.close();
        Form g;
        QVERIFY(g.find<QAction>("COM_5")->isChecked());
        QVERIFY(!g.find<QAction>("COM_1")->isChecked());

        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("x");
        ini.close();
        Form h;
        for (int n = 1; n <= 9; ++n)
            QVERIFY(!h.find<QAction>(QString("COM_%1").arg(n))->isChecked());

        // A file that cannot be read is said in the status bar, in Russian, with no box.
        QVERIFY(ini.remove());
        QVERIFY(QDir(dir.path()).mkdir("R4irev.ini"));
        Form folder;
        QVERIFY(folder.dialogs->messages.isEmpty());
        QCOMPARE(folder.find<QLabel>("StatusText")->text(),
                 QString("Ошибка чтения R4irev.ini: это не обычный файл, выбран порт COM1"));
        QVERIFY(folder.find<QAction>("COM_1")->isChecked());
        QVERIFY(QDir(dir.path()).rmdir("R4irev.ini"));
    }

    // A fake by-id folder: the menu lists what is plugged in each time it opens, the chosen
    // adapter carries the exchanges and is remembered, and an adapter gone at start is said.
    void adapterEntriesAreListedChosenAndRemembered() {
        R4_START_SIMULATOR(sim, "--image", settingsImage(0x5A));
        const QByteArray device = qgetenv("R4IREV_COM1");
        qunsetenv("R4IREV_COM1");  // COM1 is the machine's own port again
        QVERIFY(QDir(dir.path()).mkpath("by-id"));
        QVERIFY(QDir(dir.path()).mkpath("dev"));
        const r4::AdapterFolders folders{QFile::encodeName(dir.filePath("by-id")).toStdString(),
                                         QFile::encodeName(dir.filePath("dev")).toStdString()};
        const QString link = dir.filePath("by-id/usb-FTDI_FT232R_0001-if00-port0");
        {
            Form f;
            f.form.setAdapterFolders(folders);
            f.openMenu("ComSelect");
            QCOMPARE(f.find<QMenu>("ComSelect")->actions().size(), 9);  // nothing plugged in
            QVERIFY(QFile::link(QFile::decodeName(device), link));
            f.openMenu("ComSelect");
            QAction* adapter = f.find<QAction>("COM_adapter1");
            QCOMPARE(adapter->text(), QString("USB: FTDI FT232R 0001"));
            f.trigger("COM_adapter1");
            QCOMPARE(checkedComEntries(f), QStringList({"USB: FTDI FT232R 0001"}));
            f.trigger("mnRead");
            QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
            QCOMPARE(f.form.image().byte(0x7FFF), quint8(0x5A));
        }
        QFile ini(dir.filePath("R4irev.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), QFile::encodeName(link));
        ini.close();
        {
            Form g;
            g.form.setAdapterFolders(folders);
            g.openMenu("ComSelect");
            QCOMPARE(checkedComEntries(g), QStringList({"USB: FTDI FT232R 0001"}));
            QVERIFY(g.find<QLabel>("StatusText")->text().isEmpty());
        }
        QVERIFY(QFile::remove(link));  // unplugged
        Form h;
        h.form.setAdapterFolders(folders);
        QVERIFY(checkedComEntries(h).isEmpty());
        QCOMPARE(h.find<QLabel>("StatusText")->text(),
                 QString("Адаптер %1 не найден, выбран порт COM1").arg(link));
        h.openMenu("ComSelect");
        QCOMPARE(h.find<QMenu>("ComSelect")->actions().size(), 9);
        h.trigger("COM_3");
        QCOMPARE(checkedComEntries(h), QStringList({"COM3"}));
        QVERIFY(h.find<QLabel>("StatusText")->text().isEmpty());
    }

    // Cancel while the other end is silent, by the button (a click as the window system
    // delivers it) or by Esc: the exchange ends within half a second, the workspace as it was.
    void cancelEndsAWaitingExchange_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("silent");
        QTest::addColumn<bool>("escape");
        QTest::newRow("panel read, button") << "ReadFromK4"
                                            << "Q" << false;
        QTest::newRow("chip read, button") << "mnRead"
                                           << "R" << false;
        QTest::newRow("panel read, Esc") << "ReadFromK4"
                                         << "Q" << true;
        QTest::newRow("write's acknowledgement") << "WriteToK4"
                                                 << "E" << false;
        QTest::newRow("key read") << "keyAdd"
                                  << "K" << false;
    }
    void cancelEndsAWaitingExchange() {
        QFETCH(QString, entry);
        QFETCH(QString, silent);
        QFETCH(bool, escape);
        R4_START_SIMULATOR(sim, "--silent", silent);
        Form f;
        f.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.form));
        f.form.activateWindow();
        auto* cancel = f.find<QPushButton>("btnCancel");
        QVERIFY(cancel->isHidden());
        f.form.image().setByte(0x100, 0x77);
        bool offered = false;
        QElapsedTimer sinceCancel;
        QTimer::singleShot(700, &f.form, [&] {
            offered = cancel->isVisible() && cancel->isEnabled();
            sinceCancel.start();
            if (escape)
                QTest::keyClick(&f.form, Qt::Key_Escape);
            else
                postClick(cancel);
        });
        f.trigger(entry);
        QVERIFY(offered);
        QVERIFY2(sinceCancel.elapsed() < 500, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(f.dialogs->messages, QStringList({"Операция прервана"}));
        QCOMPARE(f.find<QLabel>("StatusText")->text(), QString("Обмен прерван"));
        QCOMPARE(f.form.image().byte(0x100), quint8(0x77));
        QVERIFY(!f.form.portOpen());
        QVERIFY(cancel->isHidden());
        QVERIFY(f.form.menuBar()->isEnabled());
        QVERIFY(!f.find<QWidget>("gbSKey")->isVisibleTo(&f.form));  // no key editor waiting
    }

    // Closing during an exchange asks first: "no" goes on, "yes" stops it, shows its message
    // and closes. Without an exchange the window closes without a question.
    void closingDuringAnExchangeAsks() {
        R4_START_SIMULATOR(sim, "--silent", "Q");
        Form f;
        f.form.show();
        f.dialogs->answers = {false, true};
        QTimer::singleShot(300, &f.form, [&] { f.form.close(); });
        QTimer::singleShot(600, &f.form, [&] {
            QVERIFY(f.form.isVisible());
            f.form.close();
        });
        f.trigger("ReadFromK4");
        QCOMPARE(f.dialogs->confirmations, QStringList(2, "Идет обмен с прибором. Прервать?"));
        QCOMPARE(f.dialogs->messages, QStringList({"Операция прервана"}));
        QTRY_VERIFY(!f.form.isVisible());

        Form g;
        g.form.show();
        g.form.close();
        QVERIFY(!g.form.isVisible());
        QVERIFY(g.dialogs->confirmations.isEmpty());
    }

    // "Проверять запись": off at first, remembered beside "R4irev.ini", and a write then reads
    // back. While the blocks go, cancel is not offered; closing the window then says that it
    // will close when the write ends, lets every block go, and closes after the ending.
    void closingDuringTheBlocksLetsTheWriteFinish() {
        {
            Form f;
            QVERIFY(!f.find<QAction>("mnVerify")->isChecked());
            QVERIFY(!QFile::exists(dir.filePath("R4irev.verify")));  // nothing written unasked
            f.trigger("mnVerify");
            QVERIFY(f.form.verifyWrites());
        }
        QFile stored(dir.filePath("R4irev.verify"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray("1"));
        stored.close();
        const QString out = dir.filePath("written.bin");
        R4_START_SIMULATOR(sim, "--out", out);
        Form f;
        QVERIFY(f.find<QAction>("mnVerify")->isChecked());
        f.form.show();
        auto* cancel = f.find<QPushButton>("btnCancel");
        bool refused = false;
        QTimer::singleShot(3000, &f.form, [&] {
            refused = cancel->isVisible() && !cancel->isEnabled() &&
                      cancel->toolTip().startsWith("Идет запись в прибор. Прервать ее нельзя");
            f.form.close();
            refused = refused && f.form.isVisible() && f.dialogs->messages.isEmpty() &&
                      f.find<QLabel>("StatusText")->text() ==
                          "Окно закроется, когда закончится обмен с прибором.";
        });
        f.form.image().setByte(0x10, 0x42);
        f.trigger("WriteToK4");
        // What the write sent: the workspace as it was, the absent modules purged.
        const QByteArray sent(reinterpret_cast<const char*>(f.form.image().data()), 0x3000);
        QCOMPARE(sent[0x10], char(0x42));
        QVERIFY(refused);
        // Only the question before the write, none while its blocks went.
        QCOMPARE(f.dialogs->confirmations.size(), 1);
        QVERIFY(f.dialogs->confirmations[0].startsWith("В настройках ни в одном слоте нет модуля"));
        QCOMPARE(f.dialogs->messages, QStringList({"Запись проверена"}));
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), sent);
        QVERIFY(sim.log().contains("E: received 12288 bytes"));
        QTRY_VERIFY(!f.form.isVisible());
    }

    // While an exchange runs the whole window but "Отмена" is still: menus, slots, editor area
    // and the options are disabled, and a second request for the same write (the entry
    // triggered again, a click on the menu bar) is dropped, never run afterwards.
    void inputDuringAnExchangeIsDropped() {
        const QString out = dir.filePath("written.bin");
        R4_START_SIMULATOR(sim, "--out", out);
        Form f;
        f.form.show();
        QStringList enabled;
        QTimer::singleShot(1500, &f.form, [&] {
            for (const char* name :
                 {"cbAvtovziatie", "cbDisableRero", "cbDisableAC", "gbParameter"})
                if (f.find<QWidget>(name)->isEnabled()) enabled << name;
            if (f.form.menuBar()->isEnabled()) enabled << "menu bar";
            if (f.form.slotButton(1)->isEnabled()) enabled << "slot 1";
            f.find<QAction>("mnWrite")->trigger();
            postClick(f.form.menuBar());
        });
        f.trigger("mnWrite");
        QCOMPARE(enabled, QStringList());
        QCOMPARE(f.dialogs->confirmations.size(), 1);  // the second request asked nothing
        QTest::qWait(300);
        QVERIFY(!f.form.exchanges().running());
        QCOMPARE(sim.log().count("W: received 12288 bytes"), 1);
        QVERIFY(f.form.menuBar()->isEnabled());
        QVERIFY(f.find<QWidget>("cbAvtovziatie")->isEnabled());
    }

    // The line hangs up during a read: one message, at once, no second box from the clock.
    void lostLineDuringAReadIsOneMessage() {
        R4_START_SIMULATOR(sim, "--hang-up-after", "10000");
        Form f;
        f.form.image().setByte(0x100, 0x77);
        QElapsedTimer clock;
        clock.start();
        f.trigger("ReadFromK4");
        QVERIFY(clock.elapsed() < 3000);
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY2(f.dialogs->messages[0].startsWith("Нет связи с МВ4\n"),
                 qPrintable(f.dialogs->messages[0]));
        QCOMPARE(f.form.image().byte(0x100), quint8(0x77));
        QVERIFY(!f.form.portOpen());
    }
};

QTEST_MAIN(TransfersTest)
#include "tst_transfers.moc"
