/*
 * A window listing journal entries. showJournal opens the Journal at the given location, or says
 * why it cannot. reload lists the entries that match the filter text, and selectionChanged turns
 * the buttons on according to how many rows are selected and whether they hold an image. The
 * buttons load the selected entries' images and pass them to the Actions callbacks. A changed note
 * is written to the journal first, and reaches the model only once that has worked.
 */
#include "mainwindow/journal_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "mainwindow/journal_model.h"

namespace r4 {

JournalWindow::JournalWindow(Actions actions, QWidget* parent)
    : QWidget(parent, Qt::Window), actions_(std::move(actions)) {
    setObjectName("journalWindow");
    setWindowTitle(QStringLiteral("Журнал обмена"));
    resize(900, 520);
    buildLayout();
}

JournalWindow::~JournalWindow() = default;

QPushButton* JournalWindow::button(const char* name, const QString& caption,
                                   void (JournalWindow::*run)()) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Every button starts disabled; selectionChanged turns it on once the selection allows it.
    b->setEnabled(false);
    connect(b, &QPushButton::clicked, this, run);
    return b;
}

void JournalWindow::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(new QLabel(QStringLiteral("Найти:"), this));
    filter_ = new QLineEdit(this);
    filter_->setObjectName("journalFilter");
    filter_->setClearButtonEnabled(true);
    filter_->setPlaceholderText(QStringLiteral("порт, файл, примечание, операция, результат"));
    // Each change to the filter text lists the journal again.
    connect(filter_, &QLineEdit::textChanged, this, &JournalWindow::reload);
    filterRow->addWidget(filter_);
    layout->addLayout(filterRow);

    model_ = new JournalTableModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("journalTable");
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Fixed row heights and column widths: no measuring of 10,000 rows.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    int widths[] = {140, 170, 120, 100, 220};
    // The operation's longest words fit whole.
    widths[JournalTableModel::Operation] = std::max(
        widths[JournalTableModel::Operation],
        table_->fontMetrics().horizontalAdvance(QStringLiteral("Копия микросхемы перед записью")) +
            16);
    // The loop stops before Note, so exactly the five widths Time to File are used; Note takes the
    // rest as the stretched last section.
    for (int c = 0; c < JournalTableModel::Note; ++c) table_->setColumnWidth(c, widths[c]);
    table_->horizontalHeader()->setStretchLastSection(true);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JournalWindow::selectionChanged);
    layout->addWidget(table_);

    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(new QLabel(QStringLiteral("Примечание:"), this));
    note_ = new QLineEdit(this);
    note_->setObjectName("journalNote");
    note_->setEnabled(false);
    connect(note_, &QLineEdit::editingFinished, this, &JournalWindow::noteEdited);
    noteRow->addWidget(note_);
    layout->addLayout(noteRow);

    auto* buttons = new QHBoxLayout;
    open_ = button("journalOpen", QStringLiteral("Открыть"), &JournalWindow::openSelected);
    compare_ = button("journalCompareWork", QStringLiteral("Сравнить с рабочими"),
                      &JournalWindow::compareSelected);
    compareEntries_ = button("journalCompareEntries", QStringLiteral("Сравнить между собой"),
                             &JournalWindow::compareSelectedEntries);
    saveAs_ =
        button("journalSaveAs", QStringLiteral("Сохранить как…"), &JournalWindow::saveSelected);
    write_ =
        button("journalWrite", QStringLiteral("Записать в прибор"), &JournalWindow::writeSelected);
    for (QPushButton* b : {open_, compare_, compareEntries_, saveAs_, write_})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);

    status_ = new QLabel(this);
    status_->setObjectName("journalStatus");
    layout->addWidget(status_);
}

void JournalWindow::showJournal(const JournalLocation& location) {
    // The old journal is closed first, so when the journal is off or cannot be opened journal_
    // stays empty and reload shows no rows.
    journal_.reset();
    if (location.off)
        status_->setText(QStringLiteral("Журнал обмена выключен (R4IREV_JOURNAL=off)"));
    else if (!location.error.empty())
        status_->setText(QString::fromStdString(location.error));
    else {
        journal_.emplace(location.path);
        // A newer program's journal is read, not written: said here, not in a box.
        status_->setText(QString::fromStdString(journal_->openStatus().message));
    }
    reload();
}

void JournalWindow::reload() {
    std::vector<JournalEntry> entries;
    if (journal_ && journal_->readable()) {
        JournalFilter filter;
        filter.text = filter_->text().toStdString();
        if (const JournalStatus s = journal_->list(filter, entries); !s) {
            // When listing fails, any partly listed entries are dropped, and its message replaces
            // the status text.
            entries.clear();
            status_->setText(QString::fromStdString(s.message));
        }
    }
    model_->setEntries(std::move(entries));
    // Resetting the model clears the selection, so the buttons and the note field are reset to
    // match.
    selectionChanged();
}

std::vector<int> JournalWindow::selectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& i : table_->selectionModel()->selectedRows()) rows.push_back(i.row());
    // The selection model gives rows in the order they were selected; sorting puts the topmost
    // row, the newest, first.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void JournalWindow::selectionChanged() {
    const std::vector<int> rows = selectedRows();
    const auto withImage = [this](int row) { return model_->entryAt(row).hasImage(); };
    // The single-entry buttons need exactly one selected row, and that entry must hold an image.
    const bool one = rows.size() == 1 && withImage(rows[0]);
    for (QPushButton* b : {open_, compare_, saveAs_, write_}) b->setEnabled(one);
    compareEntries_->setEnabled(rows.size() == 2 && withImage(rows[0]) && withImage(rows[1]));
    // A note can be edited on an entry without an image, but only when the journal can be written.
    const bool editable = rows.size() == 1 && journal_ && journal_->writable();
    note_->setEnabled(editable);
    // The note field's signals are blocked while the program replaces its text, so that change
    // does not count as an edit.
    const QSignalBlocker quiet(note_);
    note_->setText(rows.size() == 1 ? QString::fromStdString(model_->entryAt(rows[0]).note)
                                    : QString());
}

bool JournalWindow::loadImage(const JournalEntry& entry, Image& image) {
    // With no journal open, an Off status with its message is reported through the error action.
    const JournalStatus s = journal_ ? journal_->loadImage(entry.id, image)
                                     : JournalStatus{JournalFault::Off, "Журнал обмена закрыт"};
    if (!s && actions_.error) actions_.error(QString::fromStdString(s.message));
    return s.ok();
}

void JournalWindow::runOnSelected(const EntryAction& action) {
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1 || !action) return;
    // The entry is a copy, so it stays valid even if the action changes the model's entries.
    const JournalEntry entry = model_->entryAt(rows[0]);
    Image image;
    if (loadImage(entry, image)) action(entry, image);
}

void JournalWindow::openSelected() { runOnSelected(actions_.open); }
void JournalWindow::compareSelected() { runOnSelected(actions_.compareWithWork); }
void JournalWindow::saveSelected() { runOnSelected(actions_.saveAs); }
void JournalWindow::writeSelected() { runOnSelected(actions_.write); }

void JournalWindow::compareSelectedEntries() {
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 2 || !actions_.compareEntries) return;
    // Rows run newest first: the lower row is the older entry.
    const JournalEntry older = model_->entryAt(rows[1]);
    const JournalEntry newer = model_->entryAt(rows[0]);
    Image olderImage;
    Image newerImage;
    // The newer image is loaded only if the older one loaded; each failure is reported through the
    // error action.
    if (loadImage(older, olderImage) && loadImage(newer, newerImage))
        actions_.compareEntries(older, olderImage, newer, newerImage);
}

void JournalWindow::noteEdited() {
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1 || !journal_) return;
    const std::string note = note_->text().toStdString();
    const JournalEntry& entry = model_->entryAt(rows[0]);
    // An unchanged note writes nothing, so focus leaving the field without an edit costs no
    // journal write.
    if (note == entry.note) return;
    // The journal is written first, and the model is changed only on success, so the table never
    // shows a note that is not stored.
    if (const JournalStatus s = journal_->setNote(entry.id, note); !s) {
        if (actions_.error) actions_.error(QString::fromStdString(s.message));
        return;
    }
    model_->setNote(rows[0], note);
}

}  // namespace r4
