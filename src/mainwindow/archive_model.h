#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "textout/archive_listing.h"

class QFontMetrics;

namespace r4 {

// The shown archive records as table rows: record number, date, time, event, key, loops or
// slot. Power-on records, which start a new run of the panel, are marked.
class ArchiveTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Record, Date, Time, Event, Key, Place, ColumnCount };

    explicit ArchiveTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // The listing outlives the model's use of it; `shown` are positions in it.
    void setRecords(const ArchiveListing* listing, std::vector<int> shown);
    const std::vector<int>& shown() const { return shown_; }
    const ArchiveEntry& entryAt(int row) const;
    // The row of a listing position, or -1 when it is not shown.
    int rowOf(int position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ArchiveListing* listing_ = nullptr;
    std::vector<int> shown_;
};

// The loop whose number lies under `x` (pixels from the text's left edge) in a loop list as
// the table shows it ("1-3,5,64"): the number drawn there, or the nearest one; 0 for none.
int loopUnder(const QString& text, int x, const QFontMetrics& metrics);

}  // namespace r4
