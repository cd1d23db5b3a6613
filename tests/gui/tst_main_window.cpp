#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "dialogs/system_path.h"
#include "editors/external_modules_editor.h"
#include "form_fixture.h"
#include "image/regions.h"
#include "mainwindow/access_code_editor.h"

using r4::test::Form;
namespace region = r4::region;

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A settings file of `size` bytes with its code word and slot 3 holding МШС3.
    QString settingsFile(const QString& name, int size, quint16 code = 0, char fill = 0x11) {
        QByteArray bytes(size, fill);
        if (size > 0x2CFA) {
            bytes[region::kAccessCode] = char(code & 0xFF);
            bytes[region::kAccessCode + 1] = char(code >> 8);
            bytes[region::kSlotTable + 4] = 3;
            bytes[region::kSlotTable + 5] = 2;
            for (int n = 1; n <= 20; ++n)
                if (n != 3) bytes[int(region::kSlotTable) + 2 * (n - 1)] = 0;
        }
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

  private slots:
    // The window lives with Qt's default event dispatcher (GLib's on a desktop with GLib),
    // which the GTK platform theme's dialogs need: nothing switches it off.
    void runsUnderTheDefaultEventDispatcher() {
        QVERIFY(qEnvironmentVariableIsEmpty("QT_NO_GLIB"));
        Form f;
        const QString dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
        QVERIFY2(dispatcher.contains("Glib"), qPrintable(dispatcher));
    }

    void startsEmpty() {
        Form f;
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QCOMPARE(f.form.slotButton(1)->text(), QString("1"));
        QCOMPARE(f.form.slotButton(20)->text(), QString("20"));
        // Below the strip's caption, within its frame.
        const QRect first = f.form.slotButton(1)->geometry();
        QCOMPARE(first.x(), 4);
        QVERIFY(first.y() >= 12 && first.bottom() <= 35 && first.height() >= 18);
        QCOMPARE(f.form.slotButton(20)->geometry(), first.translated(39 * 19, 0));
        QCOMPARE(f.find<QGroupBox>("gbParameter")->title(), QString("Параметры"));
        // The caption with its Alt+letter mark.
        QCOMPARE(f.find<QAction>("mExt")->text(), QString("&Внешнние модули"));
        QCOMPARE(f.find<QAction>("mnLoad")->text(), QString("Прочитать с  диска"));
        QVERIFY(f.form.image() == r4::Image());
    }

    void loadRefusesShortFilesAndForeignCodes() {
        Form f;
        f.dialogs->fileNames = {settingsFile("short.k4", 32767),
                                settingsFile("coded.k4", 32768, 0x1234)};
        f.trigger("mnLoad");
        f.trigger("mnLoad");
        QCOMPARE(f.dialogs->messages, QStringList({"Ошибка чтения", "Не тот код доступа"}));
        QVERIFY(f.form.image() == r4::Image());
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QCOMPARE(f.form.slotButton(3)->text(), QString("3"));
    }

    void loadReplacesImageRelabelsSlotsAndPurges() {
        Form f;
        const QString path = settingsFile("long.k4", 32769);
        f.dialogs->fileNames = {path};
        f.trigger("mnLoad");
        QVERIFY(f.dialogs->messages.isEmpty());
        QCOMPARE(f.form.caption(), path);
        QCOMPARE(f.form.slotButton(3)->text(), QString("МШС3"));
        QCOMPARE(f.form.slotButton(4)->text(), QString("4"));
        QCOMPARE(f.form.image().byte(0x7FFF), quint8(0x11));
        // МШС3 is fitted and keeps its loops; МШС1 is absent and was reset.
        QCOMPARE(f.form.image().byte(region::kLoopTable + 3 * 16), quint8(0x11));
        QCOMPARE(f.form.image().byte(region::kLoopTable + 2), quint8(0x20));
        QCOMPARE(f.form.image().byte(region::kLineTable + 1), quint8(0xFF));
    }

    void cancelledLoadStillRelabelsAndClears() {
        Form f;
        f.form.image().setByte(region::kSlotTable, 2);  // slot 1: МР1
        f.trigger("mExt");
        QVERIFY(f.find<QWidget>("gbExt")->isVisibleTo(&f.form));
        f.trigger("mnLoad");  // no file name scripted: cancel
        QCOMPARE(f.form.slotButton(1)->text(), QString("МР1"));
        QVERIFY(!f.find<QWidget>("gbExt")->isVisibleTo(&f.form));
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    void saveThenLoadRestoresTheImage() {
        Form f;
        f.form.image().setByte(0x4000, 0x42);  // archive area is saved too
        f.form.image().setByte(region::kOptions, 0x05);
        const QString path = dir.filePath("saved.k4");
        f.dialogs->fileNames = {path};
        f.openMenu("mnEEPROM");  // as the user reaches the entry: the image is purged first
        f.trigger("mnSave");
        QCOMPARE(f.dialogs->saveSuggestions, QStringList({"Файл не выбран"}));
        QCOMPARE(f.form.caption(), path);
        QCOMPARE(QFileInfo(path).size(), qint64(32768));

        Form g;
        g.dialogs->fileNames = {path};
        g.trigger("mnLoad");
        QVERIFY(g.form.image() == f.form.image());
        QVERIFY(g.find<QCheckBox>("cbAvtovziatie")->isChecked());
        QVERIFY(!g.find<QCheckBox>("cbDisableRero")->isChecked());
        QVERIFY(g.find<QCheckBox>("cbDisableAC")->isChecked());
    }

    void failedSaveIsReported() {
        Form f;
        f.dialogs->fileNames = {dir.filePath("missing-folder/x.k4")};
        f.trigger("mnSave");
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY(f.dialogs->messages[0].startsWith("Ошибка записи"));
        QVERIFY(f.dialogs->messages[0].contains("x.k4"));
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
    }

    // Names carried between the dialogs and the files: as QFile::encodeName/decodeName for
    // UTF-8, and byte for byte for what is not UTF-8.
    void systemPathKeepsEveryByte_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QByteArray("/tmp/a.k4");
        QTest::newRow("utf-8 russian") << QByteArray("/tmp/\xd0\x9f\xd1\x80\xd0\xb8.k4");
        QTest::newRow("utf-8 four bytes") << QByteArray("/tmp/\xf0\x9f\x94\xa5");
        QTest::newRow("cp1251") << QByteArray("/tmp/\xcf\xf0\xe8\xe1\xee\xf0.k4");
        QTest::newRow("cut sequence") << QByteArray("/tmp/\xd0");
        QTest::newRow("overlong") << QByteArray("/\xc0\xaf\xe0\x80\xaf");
        QTest::newRow("surrogate bytes") << QByteArray("/a\xed\xa0\x80z");
        QTest::newRow("mixed") << QByteArray("/\xd0\x9f\xcf/\xff\xfe.txt");
    }
    void systemPathKeepsEveryByte() {
        QFETCH(QByteArray, bytes);
        const QString path = r4::fromSystemPath(bytes.toStdString());
        QCOMPARE(QByteArray::fromStdString(r4::systemPath(path)), bytes);
        if (QString::fromUtf8(bytes).toUtf8() == bytes) {  // valid UTF-8
            QCOMPARE(path, QFile::decodeName(bytes));
            QCOMPARE(QByteArray::fromStdString(r4::systemPath(path)), QFile::encodeName(path));
        }
        QCOMPARE(r4::shownPath(bytes.toStdString()), QFile::decodeName(bytes));
    }

    // A CP1251 file name (not UTF-8) saves under exactly its bytes and loads back.
    void nonUtf8FileNameSavesAndLoads() {
        const QByteArray name =
            QFile::encodeName(dir.path()) + "/\xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8.k4";
        const QString path = r4::fromSystemPath(name.toStdString());
        Form f;
        f.form.image().setByte(region::kOptions, 0x05);
        f.dialogs->fileNames = {path};
        f.trigger("mnSave");
        QVERIFY2(f.dialogs->messages.isEmpty(), qPrintable(f.dialogs->messages.join("; ")));
        struct stat st {};
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(qint64(st.st_size), qint64(32768));

        Form g;
        g.dialogs->fileNames = {path, path};
        g.trigger("mnLoad");
        QVERIFY2(g.dialogs->messages.isEmpty(), qPrintable(g.dialogs->messages.join("; ")));
        QVERIFY(g.find<QCheckBox>("cbDisableAC")->isChecked());
        g.trigger("mnSave");  // the title, offered as the name, still names the same file
        QCOMPARE(g.dialogs->saveSuggestions, QStringList({path}));
        QVERIFY(g.dialogs->messages.isEmpty());
        ::unlink(name.constData());
    }

    // A FIFO given as a settings file is refused at once, with the reason.
    void fifoSettingsFileIsRefusedAtOnceWithTheReason() {
        const QString fifo = dir.filePath("pipe.k4");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        Form f;
        f.dialogs->fileNames = {fifo};
        QElapsedTimer clock;
        clock.start();
        f.trigger("mnLoad");
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(f.dialogs->messages, QStringList({"Ошибка чтения: это канал (FIFO)"}));
        QCOMPARE(f.form.caption(), QString("Файл не выбран"));
        QFile::remove(fifo);
    }

    void accessCodeShownTypedAndCommitted_data() {
        QTest::addColumn<quint16>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint16>("committed");
        QTest::addColumn<QString>("note");
        const QString incomplete = "Код доступа неполный: записан 0000";
        QTest::newRow("digits kept") << quint16(0x1234) << "1234"
                                     << "" << quint16(0x1234) << "";
        QTest::newRow("new code") << quint16(0x1234) << "1234"
                                  << "5678" << quint16(0x5678) << "";
        QTest::newRow("blank position") << quint16(0x1234) << "1234"
                                        << "12" << quint16(0) << incomplete;
        QTest::newRow("erased memory") << quint16(0xFFFF) << ""
                                       << "" << quint16(0) << incomplete;
        QTest::newRow("erased, retyped") << quint16(0xFFFF) << ""
                                         << "0042" << quint16(0x0042) << "";
    }
    void accessCodeShownTypedAndCommitted() {
        QFETCH(quint16, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(quint16, committed);
        QFETCH(QString, note);
        Form f;
        f.form.image().setWordLE(region::kAccessCode, stored);
        f.trigger("mmKodDostupa");
        auto* edit = f.find<QLineEdit>("Ttemp_meKD");
        QCOMPARE(edit->text(), shown);
        if (!typed.isEmpty()) {
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClicks(edit, typed);
        }
        QCOMPARE(f.form.image().wordLE(region::kAccessCode), stored);  // not before the clearing
        f.openMenu("mnEEPROM");
        QCOMPARE(f.form.image().wordLE(region::kAccessCode), committed);
        QCOMPARE(f.find<QLabel>("StatusText")->text(), note);
        QVERIFY(f.form.accessCodeEditor() == nullptr);
        QVERIFY(f.form.findChild<QLineEdit*>("Ttemp_meKD") == nullptr);
    }

    void committedCodeOpensMatchingFilesOnly() {
        Form f;
        f.trigger("mmKodDostupa");
        auto* edit = f.find<QLineEdit>("Ttemp_meKD");
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClicks(edit, "4321");
        f.openMenu("ComSelect");
        QCOMPARE(f.form.image().byte(0x2CFA), quint8(0x43));
        QCOMPARE(f.form.image().byte(0x2CF9), quint8(0x21));
        f.dialogs->fileNames = {settingsFile("zero.k4", 32768, 0),
                                settingsFile("match.k4", 32768, 0x4321)};
        f.trigger("mnLoad");
        f.trigger("mnLoad");
        QCOMPARE(f.dialogs->messages, QStringList({"Не тот код доступа"}));
        QCOMPARE(f.form.caption(), dir.filePath("match.k4"));
    }

    void slotPopupPlacesAndRemovesModules() {
        Form f;
        f.placeModule(4, "МШС2");
        QCOMPARE(f.form.slotButton(4)->text(), QString("МШС2"));
        QCOMPARE(f.form.image().byte(region::kSlotTable + 6), quint8(3));
        QCOMPARE(f.form.image().byte(region::kSlotTable + 7), quint8(1));

        f.form.btnSlotContextPopup(1, QPoint());
        f.form.slotPopup()->hide();
        QVERIFY(!f.find<QAction>("pmМШС2")->isEnabled());
        QVERIFY(f.find<QAction>("pmМШС1")->isEnabled());
        QVERIFY(f.find<QAction>("pmDelete")->isEnabled());

        f.form.image().fill(region::kLoopTable + 24, 24, 0x11);  // МШС2's loops
        f.placeModule(4, "Удалить");
        QCOMPARE(f.form.slotButton(4)->text(), QString("4"));
        QCOMPARE(f.form.image().byte(region::kSlotTable + 6), quint8(0));
        QCOMPARE(f.form.image().byte(region::kSlotTable + 7), quint8(0));
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(f.form.image().byte(region::kLoopTable + 24 + 3 * i), quint8(0));
            QCOMPARE(f.form.image().byte(region::kLoopTable + 24 + 3 * i + 2), quint8(0x20));
        }
    }

    void replacedModuleIsResetAtTheNextClearing() {
        Form f;
        f.placeModule(7, "МД1");
        f.form.image().fill(region::kIndicatorTable1, 64, 0x55);
        f.placeModule(7, "МР3");
        QCOMPARE(f.form.image().byte(region::kSlotTable + 12), quint8(2));
        QCOMPARE(f.form.image().byte(region::kSlotTable + 13), quint8(2));
        QCOMPARE(f.form.image().byte(region::kIndicatorTable1 + 63), quint8(0x55));
        f.clickSlot(1);  // an empty slot: clears the area only
        QCOMPARE(f.form.image().byte(region::kIndicatorTable1 + 63), quint8(0));
        QCOMPARE(f.find<QGroupBox>("gbParameter")->title(), QString("Параметры"));
    }

    void moduleMenusEnableInstalledModules() {
        Form f;
        f.placeModule(2, "МШС1");
        f.placeModule(9, "МШС4");
        f.placeModule(10, "МР11");
        f.openMenu("mShls");
        for (int m = 1; m <= 8; ++m)
            QCOMPARE(f.find<QAction>(QString("mmiShl%1").arg(m))->isEnabled(), m == 1 || m == 4);
        f.openMenu("mRele");
        QVERIFY(!f.find<QAction>("mmiRele1")->isEnabled());
        QVERIFY(f.find<QAction>("mmiRele11")->isEnabled());
        f.openMenu("mUD");
        QVERIFY(!f.find<QAction>("mmiUDV2")->isEnabled());
        f.trigger("mExt");
        QTest::mouseClick(f.find<QCheckBox>("cbMDV2"), Qt::LeftButton);
        f.openMenu("mUD");
        QVERIFY(f.find<QAction>("mmiUDV2")->isEnabled());
        QVERIFY(!f.find<QAction>("mmiUDV1")->isEnabled());
    }

    void slotClickOpensTheModuleAndFocusesItsButton() {
        Form f;
        f.placeModule(3, "МШС3");
        f.form.show();
        f.openMenu("mShls");
        f.trigger("mmiShl3");
        QCOMPARE(f.find<QGroupBox>("gbParameter")->title(), QString("МШС3"));
        QCOMPARE(f.form.focusWidget(), f.form.slotButton(3));
        f.clickSlot(5);
        QCOMPARE(f.find<QGroupBox>("gbParameter")->title(), QString("Параметры"));
        QCOMPARE(f.form.focusWidget(), f.form.slotButton(5));
        f.clickSlot(3);
        QCOMPARE(f.find<QGroupBox>("gbParameter")->title(), QString("МШС3"));
        QCOMPARE(f.form.focusWidget(), f.form.slotButton(3));
        QVERIFY(f.find<QWidget>("gbMShl")->isVisibleTo(&f.form));
    }

    void optionBoxesWriteAtOnceAndFollowTheImage() {
        Form f;
        QTest::mouseClick(f.find<QCheckBox>("cbDisableRero"), Qt::LeftButton);
        QCOMPARE(f.form.image().byte(region::kOptions), quint8(0x02));
        f.form.image().setByte(region::kOptions, 0xF5);
        f.openMenu("mnEEPROM");
        QVERIFY(f.find<QCheckBox>("cbAvtovziatie")->isChecked());
        QVERIFY(!f.find<QCheckBox>("cbDisableRero")->isChecked());
        QVERIFY(f.find<QCheckBox>("cbDisableAC")->isChecked());
        QTest::mouseClick(f.find<QCheckBox>("cbDisableAC"), Qt::LeftButton);
        QCOMPARE(f.form.image().byte(region::kOptions), quint8(0xF1));
    }

    void externalModulesEditor() {
        Form f;
        f.form.image().setWordLE(region::kExternalModules, 0xF0F5);
        f.trigger("mExt");
        QCOMPARE(f.find<QGroupBox>("gbExt")->title(), QString("Внешние модули"));
        QVERIFY(f.find<QCheckBox>("cbMDV1")->isChecked());
        QVERIFY(!f.find<QCheckBox>("cbMDV2")->isChecked());
        QVERIFY(f.find<QCheckBox>("cbBI4")->isChecked());
        QTest::mouseClick(f.find<QCheckBox>("cbBI4"), Qt::LeftButton);
        QTest::mouseClick(f.find<QCheckBox>("cbMK2"), Qt::LeftButton);
        QCOMPARE(f.form.image().byte(0x2BF7), quint8(0x75));
        QCOMPARE(f.form.image().byte(0x2BF8), quint8(0xF2));
    }

    void exitClosesTheWindow() {
        Form f;
        f.form.show();
        QVERIFY(f.form.isVisible());
        f.trigger("mnExit");
        QVERIFY(!f.form.isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
