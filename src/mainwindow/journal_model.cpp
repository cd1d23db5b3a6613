/*
 * A table model over a vector of JournalEntry. setEntries swaps in the whole vector inside a model
 * reset, while setNote changes one entry and signals only its Note cell. data gives each column's
 * display text, and tooltips for Port (the device), Result (the message) and File.
 */
#include "mainwindow/journal_model.h"

#include "journal/journal_time.h"
#include "journal/journal_words.h"

namespace r4 {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void JournalTableModel::setEntries(std::vector<JournalEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void JournalTableModel::setNote(int row, const std::string& note) {
    // The row is not checked: the caller must pass a row that exists.
    entries_[std::size_t(row)].note = note;
    emit dataChanged(index(row, Note), index(row, Note));
}

int JournalTableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(entries_.size());
}

int JournalTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const JournalEntry& e = entries_[std::size_t(index.row())];
    if (role == Qt::ToolTipRole) {
        switch (index.column()) {
            case Port:
                return q(e.device);
            case Result:
                // An empty message or file gives no tooltip at all rather than an empty one.
                return e.message.empty() ? QVariant() : q(e.message);
            case File:
                return e.file.empty() ? QVariant() : q(e.file);
            default:
                return {};
        }
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Time:
            return q(journalTimeText(e.timeUtc, true));
        case Operation:
            return q(operationWords(e.operation));
        case Port:
            return q(e.portName);
        case Result:
            return q(resultWords(e.result));
        case File:
            return q(e.file);
        case Note:
            return q(e.note);
        default:
            return {};
    }
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the order of the Column enum; a section outside it gets no title.
    static const char* const kTitles[ColumnCount] = {"Время",     "Операция", "Порт",
                                                     "Результат", "Файл",     "Примечание"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

}  // namespace r4
