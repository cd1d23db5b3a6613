// The "Файл настроек" transfers and the "COM-порт" menu, over the simulated panel.
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenuBar>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include "form_fixture.h"
#include "image/regions.h"
#include "panel_sim.h"

using r4::test::Form;
namespace region = r4::region;

class TransfersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    r4::test::PanelSim sim;

  private slots:
    void init() { QDir::setCurrent(dir.path()); }
    void cleanup() { sim.stop(); }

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
    }
};

QTEST_MAIN(TransfersTest)
#include "tst_transfers.moc"
