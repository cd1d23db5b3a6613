#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "journal/journal_entry.h"

namespace r4 {

// The journal's entries as table rows, newest first: time (local), operation and result in
// the user's words, port, file and note.
class JournalTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Time, Operation, Port, Result, File, Note, ColumnCount };

    explicit JournalTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setEntries(std::vector<JournalEntry> entries);
    const JournalEntry& entryAt(int row) const { return entries_[std::size_t(row)]; }
    // The entry's note changed: its row shows it.
    void setNote(int row, const std::string& note);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<JournalEntry> entries_;
};

}  // namespace r4
