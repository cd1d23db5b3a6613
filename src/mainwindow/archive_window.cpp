/*
 * Builds and runs the archive window: filter controls, a table over the model, a chart of counts,
 * and buttons for nearby events, saving, printing and the text viewer. Every filter control
 * triggers refilter, which reads all controls into an ArchiveFilter, runs filterArchive over the
 * listing the window owns, and refreshes the model, chart and count while keeping the selected
 * record if it is still shown. Code that sets several controls at once raises resetting_ so their
 * signals do nothing, then refilters once. showArchive loads a listing and can run again on the
 * same window.
 */
#include "mainwindow/archive_window.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "dialogs/system_path.h"
#include "mainwindow/archive_chart.h"
#include "mainwindow/archive_model.h"
#include "mainwindow/archive_print.h"
#include "print/printing.h"
#include "textout/archive_counts.h"
#include "textout/archive_export.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

// Uses the view's explicit size, so the text needs no terminating zero.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

CalendarDate calendarDate(const QDate& d) { return {d.year(), d.month(), d.day()}; }

// The day in a year near now; 29 February in the last leap year.
QDate dayNearNow(MonthDay date) {
    int year = QDate::currentDate().year();
    while (!QDate::isValid(year, date.month, date.day)) --year;
    return QDate(year, date.month, date.day);
}

// The save dialog's file types, in the order of the `type` it returns.
const QStringList kSaveTypes = {QStringLiteral("Архив, Windows-1251 (*.txt)"),
                                QStringLiteral("Архив, UTF-8 (*.txt)"),
                                QStringLiteral("Таблица CSV (*.csv)")};

// Hints that refilter puts in the status line while a field holds text it cannot use; refilter
// also compares the status text with them to know when to clear it.
constexpr const char* kLoopListHint = "Шлейфы: 1..64, например 5 или 1-8,12";
constexpr const char* kSlotHint = "Слот: 0..255";
constexpr const char* kKeyHint = "Ключ: 1..65536";

}  // namespace

// Qt::Window makes this a separate top-level window while the parent still owns it.
ArchiveWindow::ArchiveWindow(Dialogs& dialogs, OpenLoop openLoop, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), openLoop_(std::move(openLoop)) {
    // showArchiveWindow looks the window up by this name.
    setObjectName("archiveWindow");
    setWindowTitle(QStringLiteral("Архив событий"));
    resize(900, 680);
    buildLayout();
}

ArchiveWindow::~ArchiveWindow() = default;

// Creates every control once; all are children of this window, so the member pointers stay valid
// for its lifetime.
void ArchiveWindow::buildLayout() {
    auto* filters = new QGroupBox(QStringLiteral("Отбор"), this);
    filters->setObjectName("archiveFilters");
    auto* grid = new QGridLayout(filters);
    auto* groupRow = new QHBoxLayout;
    // Each box is stored under its group's value, so currentFilter can find it while walking
    // kEventGroups.
    for (const EventGroupName& g : kEventGroups) {
        auto* box = new QCheckBox(q(g.title), filters);
        box->setObjectName("archiveGroup_" + q(g.option));
        connect(box, &QCheckBox::toggled, this, &ArchiveWindow::refilter);
        groupRow->addWidget(box);
        groups_[static_cast<std::size_t>(g.group)] = box;
    }
    groupRow->addStretch();
    grid->addLayout(groupRow, 0, 0, 1, 9);

    // Each text field refilters on every keystroke; refilter and currentFilter deal with
    // half-typed values.
    const auto edit = [&](const char* name, const QString& placeholder, int width) {
        auto* e = new QLineEdit(filters);
        e->setObjectName(name);
        e->setPlaceholderText(placeholder);
        e->setClearButtonEnabled(true);
        if (width > 0) e->setMaximumWidth(width);
        connect(e, &QLineEdit::textChanged, this, &ArchiveWindow::refilter);
        return e;
    };
    loops_ = edit("archiveLoops", QStringLiteral("1-8,12"), 130);
    loops_->setToolTip(QString::fromUtf8(kLoopListHint));
    slot_ = edit("archiveSlot", QString(), 60);
    // The validators only decide hasAcceptableInput; text a validator calls intermediate can still
    // be typed, and currentFilter then leaves that field out.
    slot_->setValidator(new QIntValidator(0, 255, slot_));
    slot_->setToolTip(QStringLiteral("Неудачный тест модуля в этом слоте"));
    key_ = edit("archiveKey", QString(), 80);
    key_->setValidator(new QIntValidator(1, 65536, key_));
    key_->setToolTip(QStringLiteral("Взятие и снятие этим ключом"));
    words_ = edit("archiveWords", QStringLiteral("слова события"), 0);
    const auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, filters);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Шлейфы:"), loops_), 1, 0);
    grid->addWidget(loops_, 1, 1);
    grid->addWidget(label(QStringLiteral("С&лот:"), slot_), 1, 2);
    grid->addWidget(slot_, 1, 3);
    grid->addWidget(label(QStringLiteral("&Ключ:"), key_), 1, 4);
    grid->addWidget(key_, 1, 5);
    grid->addWidget(label(QStringLiteral("Сло&ва:"), words_), 1, 6);
    grid->addWidget(words_, 1, 7, 1, 2);

    // Each period bound is a check box plus a date edit; the date counts only while its box is
    // checked, and the edit is enabled only then.
    const auto dateEdit = [&](const char* checkName, const QString& caption, const char* name,
                              QCheckBox*& on, QDateEdit*& date) {
        on = new QCheckBox(caption, filters);
        on->setObjectName(checkName);
        date = new QDateEdit(QDate::currentDate(), filters);
        date->setObjectName(name);
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setCalendarPopup(true);
        date->setEnabled(false);
        connect(on, &QCheckBox::toggled, date, &QWidget::setEnabled);
        connect(on, &QCheckBox::toggled, this, &ArchiveWindow::refilter);
        connect(date, &QDateEdit::dateChanged, this, &ArchiveWindow::refilter);
    };
    dateEdit("archiveFromOn", QStringLiteral("с"), "archiveFrom", fromOn_, from_);
    dateEdit("archiveToOn", QStringLiteral("по"), "archiveTo", toOn_, to_);
    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Период:"), filters));
    periodRow->addWidget(fromOn_);
    periodRow->addWidget(from_);
    periodRow->addWidget(toOn_);
    periodRow->addWidget(to_);
    // The near-record box stays hidden until showNearby gives it a moment; unchecking it drops
    // that filter, and resetFilters hides it again.
    nearOn_ = new QCheckBox(filters);
    nearOn_->setObjectName("archiveNear");
    nearOn_->hide();
    connect(nearOn_, &QCheckBox::toggled, this, &ArchiveWindow::refilter);
    periodRow->addSpacing(12);
    periodRow->addWidget(nearOn_);
    periodRow->addStretch();
    auto* reset = new QPushButton(QStringLiteral("Сбросить"), filters);
    reset->setObjectName("archiveReset");
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &ArchiveWindow::resetFilters);
    periodRow->addWidget(reset);
    grid->addLayout(periodRow, 2, 0, 1, 9);

    model_ = new ArchiveTableModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("archiveTable");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    // Fixed row heights and column widths: nothing is measured over all rows on a change.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus a small margin.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    const QFontMetrics fm = table_->fontMetrics();
    // Column widths come from sample texts plus padding, so the widest expected value fits without
    // measuring any rows.
    const auto widthOf = [&](const char* sample) {
        return fm.horizontalAdvance(QString::fromUtf8(sample)) + 16;
    };
    table_->setColumnWidth(ArchiveTableModel::Record, widthOf("Запись"));
    table_->setColumnWidth(ArchiveTableModel::Date, widthOf("00.00"));
    table_->setColumnWidth(ArchiveTableModel::Time, widthOf("00:00:00"));
    table_->setColumnWidth(ArchiveTableModel::Event, widthOf("неисправность-тест не прошел"));
    table_->setColumnWidth(ArchiveTableModel::Key, widthOf("000000"));
    // Place is the last column and takes the remaining width.
    table_->horizontalHeader()->setStretchLastSection(true);
    // Double-clicks on cells reach eventFilter, which opens the loop under the pointer.
    table_->viewport()->installEventFilter(this);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ArchiveWindow::selectionChanged);

    chart_ = new ArchiveChart(this);
    chart_->setObjectName("archiveChart");
    connect(chart_, &ArchiveChart::dayClicked, this, &ArchiveWindow::filterDay);
    connect(chart_, &ArchiveChart::loopClicked, this, &ArchiveWindow::filterLoop);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("archiveSplit");
    split->addWidget(table_);
    split->addWidget(chart_);
    // The table gets three parts of any extra height and the chart two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    count_ = new QLabel(this);
    count_->setObjectName("archiveCount");
    status_ = new QLabel(this);
    status_->setObjectName("archiveStatus");
    auto* info = new QHBoxLayout;
    info->addWidget(count_);
    info->addSpacing(16);
    info->addWidget(status_, 1);

    const auto button = [&](const char* name, const QString& caption,
                            void (ArchiveWindow::*run)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };
    nearby_ = button("archiveNearby", QStringLiteral("События рядом"), &ArchiveWindow::showNearby);
    nearby_->setToolTip(QStringLiteral("События за 10 минут до и после выбранной записи"));
    // Stays disabled until selectionChanged finds a selected record that has a moment.
    nearby_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nearby_);
    buttons->addWidget(
        button("archiveSave", QStringLiteral("Сохранить…"), &ArchiveWindow::saveShown));
    buttons->addWidget(
        button("archivePrint", QStringLiteral("Печать…"), &ArchiveWindow::printShown));
    buttons->addWidget(
        button("archiveViewer", QStringLiteral("Открыть arj.txt"), &ArchiveWindow::openViewer));
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName("archiveClose");
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(split, 1);
    layout->addLayout(info);
    layout->addLayout(buttons);
}

// The model is emptied before listing_ is replaced because it points into listing_; the period
// controls then take the archive's first and last day, and resetFilters fills the table from the
// new listing.
void ArchiveWindow::showArchive(const Image& image, const QString& source,
                                const std::string& textFile) {
    source_ = source;
    textFile_ = textFile;
    setWindowTitle(QStringLiteral("Архив событий - %1").arg(source));
    findChild<QPushButton*>("archiveViewer")
        ->setToolTip(QStringLiteral("Открыть %1 в программе просмотра").arg(shownPath(textFile)));
    model_->setRecords(nullptr, {});  // nothing shown of the listing replaced
    listing_ = listArchive(image);
    // The period controls start on the archive's first and last day; across a new year the
    // first lies in the year before.
    const ArchiveCounts all = countArchive(listing_, allEntries(listing_));
    if (!all.days.empty()) {
        const MonthDay first = all.days.front().date;
        const MonthDay last = all.days.back().date;
        const QDate to = dayNearNow(last);
        // E.g. a first day of 28.12 and a last day of 03.01 sorts first after last, so the start
        // goes in the year before the end's year.
        int year = to.year() - (first > last ? 1 : 0);
        while (!QDate::isValid(year, first.month, first.day)) --year;
        // Setting the dates emits dateChanged; resetting_ stops refilter from running for each
        // one.
        resetting_ = true;
        from_->setDate(QDate(year, first.month, first.day));
        to_->setDate(to);
        resetting_ = false;
    }
    status_->clear();
    resetFilters();
}

const std::vector<int>& ArchiveWindow::shownEntries() const { return model_->shown(); }

// Fields whose text is not acceptable are left out, so a half-typed value filters nothing instead
// of hiding every record.
ArchiveFilter ArchiveWindow::currentFilter() const {
    ArchiveFilter f;
    for (const EventGroupName& g : kEventGroups)
        if (groups_[static_cast<std::size_t>(g.group)]->isChecked()) f.addGroup(g.group);
    if (const QString loops = loops_->text().trimmed(); !loops.isEmpty())
        if (const auto mask = parseLoopList(loops.toStdString())) f.loops = *mask;
    if (slot_->hasAcceptableInput()) f.slot = slot_->text().toInt();
    if (key_->hasAcceptableInput()) f.key = key_->text().toInt();
    f.words = words_->text().toStdString();
    if (fromOn_->isChecked()) f.period.from = calendarDate(from_->date());
    if (toOn_->isChecked()) f.period.to = calendarDate(to_->date());
    // near_ is set by showNearby; the check box only switches that filter on and off.
    if (nearOn_->isChecked()) f.near = near_;
    return f;
}

void ArchiveWindow::refilter() {
    if (resetting_) return;
    // The selection is taken before the model reset clears it, so selectPosition can restore it
    // below.
    const int selected = selectedPosition();
    const ArchiveFilter filter = currentFilter();
    // A value being typed ("1-", a key 0) is not applied yet; the field turns pink and the
    // status line says what the field takes.
    const QString loops = loops_->text().trimmed();
    // Each field is marked bad only when it is non-empty and unusable; an empty field is simply
    // not applied.
    const struct {
        QLineEdit* field;
        bool bad;
        const char* hint;
    } fields[] = {
        {loops_, !loops.isEmpty() && !parseLoopList(loops.toStdString()), kLoopListHint},
        {slot_, !slot_->text().isEmpty() && !slot_->hasAcceptableInput(), kSlotHint},
        {key_, !key_->text().isEmpty() && !key_->hasAcceptableInput(), kKeyHint},
    };
    QString hint;
    for (const auto& f : fields) {
        f.field->setStyleSheet(f.bad ? QStringLiteral("QLineEdit { background: #FFD8D8; }")
                                     : QString());
        if (f.bad && hint.isEmpty()) hint = QString::fromUtf8(f.hint);
    }
    // The status line is cleared only while it still shows one of the hints, so other messages,
    // such as a saved file's name, survive further filtering.
    const QString shown = status_->text();
    if (!hint.isEmpty())
        setStatus(hint);
    else if (std::any_of(std::begin(fields), std::end(fields),
                         [&](const auto& f) { return shown == QString::fromUtf8(f.hint); }))
        setStatus({});

    // The chart counts the same positions the table shows, so both views agree.
    model_->setRecords(&listing_, filterArchive(listing_, filter));
    chart_->setCounts(countArchive(listing_, model_->shown()));
    count_->setText(QStringLiteral("показано %1 из %2")
                        .arg(model_->shown().size())
                        .arg(listing_.entries.size()));
    // Does nothing when the old record is filtered out; selectionChanged then runs directly so the
    // nearby button follows in either case.
    selectPosition(selected);
    selectionChanged();
}

// Every control is cleared under resetting_, then the archive is filtered once.
void ArchiveWindow::resetFilters() {
    resetting_ = true;
    for (QCheckBox* box : groups_) box->setChecked(false);
    for (QLineEdit* e : {loops_, slot_, key_, words_}) e->clear();
    fromOn_->setChecked(false);
    toOn_->setChecked(false);
    nearOn_->setChecked(false);
    nearOn_->hide();
    near_.reset();
    resetting_ = false;
    refilter();
}

// Maps the selected row back to its position in the listing, or -1 when nothing is selected.
int ArchiveWindow::selectedPosition() const {
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    return model_->shown()[static_cast<std::size_t>(rows.first().row())];
}

void ArchiveWindow::selectPosition(int position) {
    const int row = position < 0 ? -1 : model_->rowOf(position);
    if (row < 0) return;
    table_->selectRow(row);
    table_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
}

// The nearby search needs the record's moment; a record without one leaves the button off.
void ArchiveWindow::selectionChanged() {
    const int position = selectedPosition();
    nearby_->setEnabled(position >= 0 &&
                        entryMoment(listing_.entries[static_cast<std::size_t>(position)]));
}

// Replaces every other filter and the period with the window of about ten minutes around the
// selected record, then reselects that record.
void ArchiveWindow::showNearby() {
    const int position = selectedPosition();
    if (position < 0) return;
    const ArchiveEntry& entry = listing_.entries[static_cast<std::size_t>(position)];
    const std::optional<ArchiveMoment> moment = entryMoment(entry);
    if (!moment) return;
    resetting_ = true;
    for (QCheckBox* box : groups_) box->setChecked(false);
    for (QLineEdit* e : {loops_, slot_, key_, words_}) e->clear();
    fromOn_->setChecked(false);
    toOn_->setChecked(false);
    near_ = moment;
    // E.g. record 37 labels the box with "0037", padded as in the table.
    nearOn_->setText(
        QStringLiteral("рядом с записью %1 (±10 мин)").arg(entry.index, 4, 10, QChar('0')));
    nearOn_->setChecked(true);
    nearOn_->show();
    resetting_ = false;
    refilter();
    selectPosition(position);
}

// A clicked chart day becomes a one-day period on both bounds; the other filters stay as they are.
void ArchiveWindow::filterDay(MonthDay date) {
    resetting_ = true;
    from_->setDate(dayNearNow(date));
    to_->setDate(dayNearNow(date));
    fromOn_->setChecked(true);
    toOn_->setChecked(true);
    resetting_ = false;
    refilter();
}

// Replaces any typed loop list; textChanged then runs refilter.
void ArchiveWindow::filterLoop(int loop) { loops_->setText(QString::number(loop)); }

// Only double-clicks on the table's viewport are acted on, and every event still goes on to the
// base handler, so the table also sees it.
bool ArchiveWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_->viewport() && event->type() == QEvent::MouseButtonDblClick)
        openLoopAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QWidget::eventFilter(watched, event);
}

// Acts only on loop lists in the Place column: the click's x is made relative to where the text
// starts and mapped to a loop by loopUnder.
void ArchiveWindow::openLoopAt(const QPoint& pos) {
    const QModelIndex index = table_->indexAt(pos);
    if (!index.isValid() || index.column() != ArchiveTableModel::Place) return;
    const ArchiveEntry& entry = model_->entryAt(index.row());
    if (entry.event.slot || entry.event.loops.empty()) return;
    // The text starts where the style draws an item's text: past the focus frame's margin.
    const int margin =
        table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const int x = pos.x() - table_->visualRect(index).left() - margin;
    const int loop =
        loopUnder(model_->data(index, Qt::DisplayRole).toString(), x, QFontMetrics(table_->font()));
    // Nothing happens when no loop lies under the point or no opener was given.
    if (loop == 0 || !openLoop_) return;
    // An empty string from the opener means the loop was opened; anything else is its reason for
    // refusing and goes to the status line.
    const QString refused = openLoop_(loop);
    setStatus(refused.isEmpty() ? QStringLiteral("Открыт шлейф %1").arg(loop) : refused);
}

void ArchiveWindow::setStatus(const QString& text) { status_->setText(text); }

// textFile_ holds the system's bytes; fromSystemPath turns them back into a QString for the
// viewer.
void ArchiveWindow::openViewer() {
    if (!dialogs_.openTextViewer(fromSystemPath(textFile_)))
        dialogs_.message(
            QStringLiteral("Не удалось запустить программу просмотра.\nФайл записан: %1")
                .arg(shownPath(textFile_)));
}

// type is the chosen entry of kSaveTypes: 0 is Windows-1251 text, 1 is UTF-8 text and 2 is CSV.
// Only the rows shown now are written.
void ArchiveWindow::saveShown() {
    int type = 0;
    const QString path = dialogs_.saveFileAs(QStringLiteral("arj-выборка.txt"), kSaveTypes, type);
    // An empty path ends the save with nothing written.
    if (path.isEmpty()) return;
    const bool csv = type == 2;
    const std::vector<std::string> lines = csv ? archiveCsvLines(listing_, model_->shown())
                                               : archiveTextLines(listing_, model_->shown());
    const TextEncoding encoding = csv         ? TextEncoding::Utf8CrLf
                                  : type == 1 ? TextEncoding::Utf8Lf
                                              : TextEncoding::Cp1251CrLf;
    // The path is converted to the system's bytes for writeTextFile and its error message.
    const std::string file = systemPath(path);
    const std::string error = writeTextFile(file, lines, encoding);
    if (!error.empty()) {
        dialogs_.error(QString::fromStdString(textFileErrorMessage(file, error)));
        return;
    }
    setStatus(QStringLiteral("Записан файл %1").arg(shownPath(file)));
}

// When printing cannot be loaded, reports the module's reason and stops; otherwise the printer
// dialog decides, and declining it prints nothing.
void ArchiveWindow::printShown() {
    QString error;
    const Printing* module = printing(&error);
    if (module == nullptr) {
        dialogs_.error(QStringLiteral("Печать недоступна\n%1").arg(error));
        return;
    }
    // The document's name also makes the print dialog's file name: the source's name alone,
    // since a folder in it would name a folder that does not exist.
    const PrinterPtr printer =
        module->newPrinter(QStringLiteral("Архив событий - %1").arg(QFileInfo(source_).fileName()));
    if (!dialogs_.choosePrinter(*printer)) return;
    printTo(*module, *printer);
}

bool ArchiveWindow::printTo(const Printing& module, QPrinter& printer) {
    const ArchiveFilter filter = currentFilter();
    // The header describes the controls as they are now; they match the shown rows because every
    // control change refilters.
    const QStringList header = {
        QStringLiteral("Архив событий"),
        source_,
        QStringLiteral("Период: %1").arg(QString::fromStdString(describePeriod(filter.period))),
        QStringLiteral("Отбор: %1").arg(QString::fromStdString(describeFilter(filter))),
        QStringLiteral("Показано %1 из %2")
            .arg(model_->shown().size())
            .arg(listing_.entries.size()),
    };
    const std::unique_ptr<QTextDocument> document = archivePrintDocument(header, *model_);
    // On failure, names the output file when the printer writes to one.
    if (!module.print(*document, printer)) {
        const QString where = module.outputFileName(printer);
        dialogs_.error(where.isEmpty() ? QStringLiteral("Ошибка печати")
                                       : QStringLiteral("Ошибка печати\n%1").arg(where));
        return false;
    }
    // The status line reports the number of printed records, which is the count of shown rows.
    setStatus(QStringLiteral("Напечатано записей: %1").arg(model_->shown().size()));
    return true;
}

}  // namespace r4
