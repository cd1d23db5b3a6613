// "Архив": arj.txt as before, then the archive window over the demo panel's six weeks of
// events: filters, "События рядом", the loop editor from a loop number, the chart, export and
// print of what is shown.
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <sstream>

#include "app/cli.h"
#include "demo_image.h"
#include "form_fixture.h"
#include "mainwindow/archive_chart.h"
#include "mainwindow/archive_model.h"
#include "mainwindow/archive_window.h"
#include "textout/archive.h"
#include "textout/text_file.h"

using r4::ArchiveWindow;
using r4::test::Form;

class ArchiveWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString demoFile;

    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Loads the demo configuration and chooses "Архив".
    ArchiveWindow* openArchive(Form& f) {
        f.dialogs->fileNames = {demoFile};
        f.trigger("mnLoad");
        f.trigger("mArj");
        auto* w = f.find<ArchiveWindow>("archiveWindow");
        w->layout()->activate();
        return w;
    }

    static QTableView* table(ArchiveWindow* w) { return w->findChild<QTableView*>("archiveTable"); }
    static int rows(ArchiveWindow* w) { return table(w)->model()->rowCount(); }
    template <class T>
    static T* child(ArchiveWindow* w, const char* name) {
        T* c = w->findChild<T*>(name);
        if (!c) qFatal("no %s", name);
        return c;
    }
    static void click(ArchiveWindow* w, const char* button) {
        QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
    }

    // The ring indexes of the records shown, in order.
    static QList<int> shownRecords(ArchiveWindow* w) {
        QList<int> out;
        for (int position : w->shownEntries())
            out << w->listing().entries[static_cast<std::size_t>(position)].index;
        return out;
    }

    // What the command line writes for the demo file with `args` ("-o" goes to a file).
    QByteArray cli(QStringList args) {
        const QString out = dir.filePath("cli.out");
        QFile::remove(out);
        std::vector<std::string> call = {"archive", demoFile.toStdString(), "-o",
                                         out.toStdString()};
        for (const QString& a : args) call.push_back(a.toStdString());
        std::ostringstream stdOut, stdErr;
        bool handled = false;
        if (r4::runCommandLine(call, handled, stdOut, stdErr) != 0)
            qWarning("%s", stdErr.str().c_str());
        return readFile(out);
    }
    // The ring indexes the command line's CSV lists for `args`.
    QList<int> cliRecords(QStringList args) {
        QList<int> out;
        const QList<QByteArray> lines = cli(args << "--csv").split('\n');
        for (int i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty()) out << lines[i].left(lines[i].indexOf(',')).toInt();
        return out;
    }

    static int rowOfRecord(ArchiveWindow* w, int ringIndex) {
        const QList<int> shown = shownRecords(w);
        return static_cast<int>(shown.indexOf(ringIndex));
    }
    static void clickRow(ArchiveWindow* w, int row) {
        QTableView* t = table(w);
        t->scrollTo(t->model()->index(row, 0));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {},
                          t->visualRect(t->model()->index(row, 0)).center());
    }
    // Double-clicks the loops cell of `row` over the character `at` of its text.
    static void doubleClickLoops(ArchiveWindow* w, int row, int at) {
        QTableView* t = table(w);
        const QModelIndex index = t->model()->index(row, r4::ArchiveTableModel::Place);
        t->scrollTo(index);
        const QString text = index.data().toString();
        const QFontMetrics fm(t->font());
        const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
        const int x = t->visualRect(index).left() + margin + fm.horizontalAdvance(text.left(at)) +
                      fm.horizontalAdvance(text.mid(at, 1)) / 2;
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {},
                           QPoint(x, t->visualRect(index).center().y()));
    }

    static int pdfPages(const QByteArray& pdf) {
        return static_cast<int>(
            QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QDir::setCurrent(dir.path());
        demoFile = dir.filePath("demo.k4");
        const r4::Image demo = r4::sim::demoImage();
        QFile f(demoFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(demo.data()), 32768);
    }

    void arjIsWrittenThenTheWindowShowsItsRecords() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        const QString arj = dir.filePath("arj.txt");
        QCOMPARE(readFile(arj),
                 QByteArray::fromStdString(
                     r4::encodeCp1251Lines(r4::archiveLines(r4::sim::demoImage())).bytes));
        QVERIFY(w->isVisible());
        QCOMPARE(rows(w), 231);
        QCOMPARE(child<QLabel>(w, "archiveCount")->text(), QString("показано 231 из 231"));
        QVERIFY(w->windowTitle().endsWith(demoFile));
        // Oldest first, as arj.txt lists them; the first is the power-on record, in bold.
        const QAbstractItemModel* m = table(w)->model();
        QCOMPARE(m->index(0, 0).data().toString(), QString("0000"));
        QCOMPARE(m->index(0, 1).data().toString(), QString("02.02"));
        QCOMPARE(m->index(0, 2).data().toString(), QString("07:40:03"));
        QCOMPARE(m->index(0, 3).data().toString(), QString("включение"));
        QVERIFY(m->index(0, 3).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m->index(1, 3).data(Qt::FontRole).isValid());

        // The period starts as the archive's first and last day: ticking it keeps every record.
        QCOMPARE(child<QDateEdit>(w, "archiveFrom")->date().toString("dd.MM"), QString("02.02"));
        QTest::mouseClick(child<QCheckBox>(w, "archiveFromOn"), Qt::LeftButton, {}, QPoint(6, 6));
        QTest::mouseClick(child<QCheckBox>(w, "archiveToOn"), Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(rows(w), 231);
        click(w, "archiveReset");

        // The system's viewer only on request.
        QVERIFY(f.dialogs->viewed.isEmpty());
        click(w, "archiveViewer");
        QCOMPARE(f.dialogs->viewed, QStringList({arj}));
        f.dialogs->viewerStarts = false;
        click(w, "archiveViewer");
        QCOMPARE(f.dialogs->messages,
                 QStringList({"Не удалось запустить программу просмотра.\nФайл записан: " + arj}));

        // "Архив" again fills the same window anew.
        child<QLineEdit>(w, "archiveWords")->setText("тревога");
        QVERIFY(rows(w) < 231);
        f.trigger("mArj");
        QCOMPARE(f.form.findChildren<ArchiveWindow*>().size(), 1);
        QCOMPARE(rows(w), 231);
        QVERIFY(child<QLineEdit>(w, "archiveWords")->text().isEmpty());
    }

    // Each filter of the window shows the records the command line writes for it.
    void filtersShowWhatTheCommandLineWrites() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        struct Case {
            const char* name;
            std::function<void()> act;
            QStringList cliArgs;
            int count;
        };
        const auto check = [&](const char* box) {
            QTest::mouseClick(child<QCheckBox>(w, box), Qt::LeftButton, {}, QPoint(6, 6));
        };
        // Typed key by key; QTest::keyClicks takes only ASCII.
        const auto type = [&](const char* edit, const QString& text) {
            for (const QChar c : text)
                QTest::sendKeyEvent(QTest::Click, child<QLineEdit>(w, edit), Qt::Key_unknown,
                                    QString(c), Qt::NoModifier);
        };
        const Case cases[] = {
            {"alarm", [&] { check("archiveGroup_alarm"); }, {"--group", "alarm"}, 20},
            {"alarm+fault",
             [&] {
                 check("archiveGroup_alarm");
                 check("archiveGroup_fault");
             },
             {"--group", "alarm,fault"},
             78},
            // The faults of loop 12 and the arming of the partition it is in.
            {"loop 12", [&] { type("archiveLoops", "12"); }, {"--loop", "12"}, 102},
            {"loops 4,5", [&] { type("archiveLoops", "4-5"); }, {"--loop", "4-5"}, -1},
            {"slot", [&] { type("archiveSlot", "5"); }, {"--slot", "5"}, 1},
            {"key", [&] { type("archiveKey", "3"); }, {"--key", "3"}, -1},
            {"words", [&] { type("archiveWords", "НОРМА"); }, {"--text", "норма"}, 30},
            {"period",
             [&] {
                 child<QDateEdit>(w, "archiveFrom")->setDate(QDate(2026, 2, 12));
                 child<QDateEdit>(w, "archiveTo")->setDate(QDate(2026, 2, 13));
                 check("archiveFromOn");
                 check("archiveToOn");
             },
             {"--from", "2026-02-12", "--to", "2026-02-13"},
             -1},
            {"fault on loop 4",
             [&] {
                 check("archiveGroup_fault");
                 type("archiveLoops", "4");
             },
             {"--group", "fault", "--loop", "4"},
             15},
        };
        for (const Case& c : cases) {
            click(w, "archiveReset");
            QCOMPARE(rows(w), 231);
            c.act();
            const QList<int> expected = cliRecords(c.cliArgs);
            QVERIFY2(!expected.isEmpty(), c.name);
            QVERIFY2(expected.size() < 231, c.name);
            QCOMPARE(shownRecords(w), expected);
            if (c.count >= 0) QCOMPARE(rows(w), c.count);
            QCOMPARE(child<QLabel>(w, "archiveCount")->text(),
                     QString("показано %1 из 231").arg(expected.size()));
        }

        // A list being typed is not applied; the field and the status say so.
        click(w, "archiveReset");
        type("archiveLoops", "1-");
        QCOMPARE(rows(w), 231);
        QVERIFY(!child<QLineEdit>(w, "archiveLoops")->styleSheet().isEmpty());
        QVERIFY(child<QLabel>(w, "archiveStatus")->text().contains("1-8,12"));
        type("archiveLoops", "4");
        QCOMPARE(shownRecords(w), cliRecords({"--loop", "1-4"}));
        QVERIFY(child<QLineEdit>(w, "archiveLoops")->styleSheet().isEmpty());
        QVERIFY(child<QLabel>(w, "archiveStatus")->text().isEmpty());

        // So is a key 0, which the command line refuses too.
        click(w, "archiveReset");
        type("archiveKey", "0");
        QCOMPARE(rows(w), 231);
        QVERIFY(!child<QLineEdit>(w, "archiveKey")->styleSheet().isEmpty());
        QCOMPARE(child<QLabel>(w, "archiveStatus")->text(), QString("Ключ: 1..65536"));
        child<QLineEdit>(w, "archiveKey")->clear();
        type("archiveKey", "3");
        QCOMPARE(shownRecords(w), cliRecords({"--key", "3"}));
        QVERIFY(child<QLineEdit>(w, "archiveKey")->styleSheet().isEmpty());
        QVERIFY(child<QLabel>(w, "archiveStatus")->text().isEmpty());
    }

    void nearbyShowsTheTenMinutesAroundTheSelectedRecord() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        QPushButton* nearby = child<QPushButton>(w, "archiveNearby");
        QVERIFY(!nearby->isEnabled());
        child<QLineEdit>(w, "archiveWords")->setText("сработка");
        // 12.02 02:13:07, the first alarm of the night on loop 5.
        clickRow(w, rowOfRecord(w, 46));
        QVERIFY(nearby->isEnabled());
        click(w, "archiveNearby");
        QCOMPARE(shownRecords(w), QList<int>({46, 47, 48, 49, 50, 51, 52}));
        QVERIFY(child<QLineEdit>(w, "archiveWords")->text().isEmpty());
        QCheckBox* near = child<QCheckBox>(w, "archiveNear");
        QVERIFY(near->isVisible());
        QVERIFY(near->isChecked());
        QVERIFY(near->text().contains("0046"));
        QCOMPARE(table(w)->selectionModel()->selectedRows().first().row(), 0);
        near->setChecked(false);
        QCOMPARE(rows(w), 231);
        // The selection stays on the record.
        QCOMPARE(shownRecords(w)[table(w)->selectionModel()->selectedRows().first().row()], 46);
    }

    void doubleClickingALoopOpensItInTheLoopEditor() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        auto* tabs = f.find<QTabWidget>("tnShl");
        QLabel* status = child<QLabel>(w, "archiveStatus");

        child<QLineEdit>(w, "archiveLoops")->setText("12");
        child<QCheckBox>(w, "archiveGroup_fault")->setChecked(true);
        doubleClickLoops(w, 0, 0);
        QVERIFY(f.find<QWidget>("gbMShl")->isVisibleTo(&f.form));
        QCOMPARE(tabs->currentIndex(), 3);
        QCOMPARE(tabs->tabText(3), QString("12"));
        QCOMPARE(status->text(), QString("Открыт шлейф 12"));

        // In "1-8" the number under the pointer counts.
        click(w, "archiveReset");
        child<QLineEdit>(w, "archiveKey")->setText("1");
        const int row = 0;
        QCOMPARE(table(w)->model()->index(row, r4::ArchiveTableModel::Place).data().toString(),
                 QString("1-8"));
        doubleClickLoops(w, row, 2);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QString("8"));
        doubleClickLoops(w, row, 0);
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QString("1"));
        QCOMPARE(tabs->currentIndex(), 0);

        // A module in no slot is not opened.
        f.placeModule(2, "Удалить");
        click(w, "archiveReset");
        child<QLineEdit>(w, "archiveLoops")->setText("12");
        child<QCheckBox>(w, "archiveGroup_fault")->setChecked(true);
        doubleClickLoops(w, 0, 0);
        QCOMPARE(status->text(), QString("МШС2 не установлен ни в один слот"));
        QVERIFY(!f.find<QWidget>("gbMShl")->isVisibleTo(&f.form));
        QVERIFY(f.dialogs->messages.isEmpty());
    }

    void chartClicksFilterTheTable() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        auto* chart = child<r4::ArchiveChart>(w, "archiveChart");
        QVERIFY(chart->height() >= chart->minimumSizeHint().height());
        const auto& days = chart->counts().days;
        QVERIFY(days.size() > 20);
        int feb12 = -1;
        for (std::size_t i = 0; i < days.size(); ++i)
            if (days[i].date == r4::MonthDay{2, 12}) feb12 = static_cast<int>(i);
        QVERIFY(feb12 >= 0);
        QCOMPARE(days[static_cast<std::size_t>(feb12)].groups[0], 19);  // the night's alarms
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->dayColumn(feb12).center());
        QVERIFY(child<QCheckBox>(w, "archiveFromOn")->isChecked());
        QVERIFY(child<QCheckBox>(w, "archiveToOn")->isChecked());
        QCOMPARE(shownRecords(w), cliRecords({"--from", "2026-02-12", "--to", "2026-02-12"}));
        // The chart follows: one day left.
        QCOMPARE(chart->counts().days.size(), std::size_t(1));

        click(w, "archiveReset");
        QCOMPARE(chart->counts().alarms[4], 19);
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->loopColumn(5).center());
        QCOMPARE(child<QLineEdit>(w, "archiveLoops")->text(), QString("5"));
        QCOMPARE(shownRecords(w), cliRecords({"--loop", "5"}));
        QCOMPARE(chart->dayAt(chart->loopColumn(5).center()), -1);
        QCOMPARE(chart->loopAt(chart->dayColumn(0).center()), 0);
    }

    void saveWritesExactlyTheShownRecords() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        QTest::mouseClick(child<QCheckBox>(w, "archiveGroup_alarm"), Qt::LeftButton, {},
                          QPoint(6, 6));
        const struct {
            int type;
            QStringList args;
        } kinds[] = {{0, {"--group", "alarm"}},
                     {1, {"--group", "alarm", "--encoding", "utf-8"}},
                     {2, {"--group", "alarm", "--csv"}}};
        for (const auto& k : kinds) {
            const QString path = dir.filePath(QString("saved%1").arg(k.type));
            f.dialogs->fileNames = {path};
            f.dialogs->fileTypes = {k.type};
            click(w, "archiveSave");
            QCOMPARE(readFile(path), cli(k.args));
            QCOMPARE(child<QLabel>(w, "archiveStatus")->text(), "Записан файл " + path);
        }
        QVERIFY(f.dialogs->messages.isEmpty());
        // Cancelled: nothing written, nothing said.
        click(w, "archiveSave");
        QVERIFY(f.dialogs->messages.isEmpty());
        // A folder where the file should go: the user is told, no file appears.
        f.dialogs->fileNames = {dir.path()};
        click(w, "archiveSave");
        QCOMPARE(f.dialogs->messages.size(), 1);
        QVERIFY(f.dialogs->messages[0].contains(dir.path()));
    }

    void printWritesThePdfOfTheShownRecords() {
        Form f;
        ArchiveWindow* w = openArchive(f);
        f.dialogs->printTo = dir.filePath("all.pdf");
        click(w, "archivePrint");
        const QByteArray all = readFile(f.dialogs->printTo);
        QVERIFY(all.startsWith("%PDF"));
        QVERIFY2(pdfPages(all) >= 3, qPrintable(QString::number(pdfPages(all))));
        QCOMPARE(child<QLabel>(w, "archiveStatus")->text(), QString("Напечатано записей: 231"));
        // The file's name alone names the document (and the dialog's PDF file), no folders.
        QCOMPARE(f.dialogs->printedNames,
                 QStringList({"Архив событий - " + QFileInfo(demoFile).fileName()}));

        child<QLineEdit>(w, "archiveLoops")->setText("5");
        QTest::mouseClick(child<QCheckBox>(w, "archiveGroup_alarm"), Qt::LeftButton, {},
                          QPoint(6, 6));
        f.dialogs->printTo = dir.filePath("alarms.pdf");
        click(w, "archivePrint");
        QCOMPARE(pdfPages(readFile(f.dialogs->printTo)), 1);
        QCOMPARE(child<QLabel>(w, "archiveStatus")->text(), QString("Напечатано записей: 19"));

        // Cancelled in the dialog; a file that cannot be written is told.
        f.dialogs->printTo.clear();
        click(w, "archivePrint");
        QCOMPARE(f.dialogs->printDialogs, 3);
        QVERIFY(f.dialogs->messages.isEmpty());
        f.dialogs->printTo = dir.filePath("no/such/folder/x.pdf");
        click(w, "archivePrint");
        QCOMPARE(f.dialogs->messages, QStringList({"Ошибка печати\n" + f.dialogs->printTo}));
    }
};

QTEST_MAIN(ArchiveWindowTest)
#include "tst_archive_window.moc"
