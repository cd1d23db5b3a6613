/*
 * Turns listing entries into table rows. The model holds a pointer to a listing owned elsewhere
 * plus a list of positions in it, so filtering only swaps the positions and each cell is read from
 * its entry on demand. Power-on records get bold text, a tinted background and a tooltip, and a
 * date borrowed from an earlier record is greyed. loopUnder maps a pixel offset in the Place
 * column's text back to a loop number.
 */
#include "mainwindow/archive_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <algorithm>

#include "textout/archive.h"
#include "textout/correct_string.h"

namespace r4 {

namespace {

// Both numbers are zero-padded to two digits around the separator, e.g. (5, 3, '.') gives "05.03".
QString twoDigits(int a, int b, QChar separator) {
    return QStringLiteral("%1%2%3")
        .arg(a, 2, 10, QChar('0'))
        .arg(separator)
        .arg(b, 2, 10, QChar('0'));
}

// A slot event shows its slot number; otherwise the loop set is written in compressed form by
// appendCompressedLoops and trimmed of surrounding whitespace.
QString place(const ArchiveEvent& e) {
    if (e.slot) return QStringLiteral("слот %1").arg(*e.slot);
    std::string loops;
    appendCompressedLoops(loops, e.loops);
    return QString::fromStdString(loops).trimmed();
}

bool powerOn(const ArchiveEntry& e) { return e.event.code == kPowerOnEvent; }

}  // namespace

// Wrapped in a model reset so attached views drop their indexes and selection before the pointer
// and positions change; the listing must stay alive while it is set here.
void ArchiveTableModel::setRecords(const ArchiveListing* listing, std::vector<int> shown) {
    beginResetModel();
    listing_ = listing;
    shown_ = std::move(shown);
    endResetModel();
}

// No range check: row must be below rowCount(), and each stored position must index into the
// listing.
const ArchiveEntry& ArchiveTableModel::entryAt(int row) const {
    return listing_->entries[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

// A binary search, so shown_ must be in ascending order. E.g. with shown {2, 7, 9}, position 7
// gives row 1 and position 8 gives -1.
int ArchiveTableModel::rowOf(int position) const {
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), position);
    return at != shown_.end() && *at == position ? static_cast<int>(at - shown_.begin()) : -1;
}

// The table is flat, so any valid parent has no rows.
int ArchiveTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ArchiveTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ArchiveTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ArchiveEntry& e = entryAt(index.row());
    const ArchiveEvent& event = e.event;
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            switch (column) {
                case Record:
                    // Record numbers are zero-padded to four digits, e.g. 37 shows as "0037".
                    return QStringLiteral("%1").arg(e.index, 4, 10, QChar('0'));
                case Date:
                    // A key record has no date of its own: the one before it stands in, greyed.
                    if (e.ownDate) return twoDigits(event.date[0], event.date[1], '.');
                    if (e.date) return twoDigits(e.date->day, e.date->month, '.');
                    return {};
                case Time:
                    // Hours and minutes come from twoDigits and the seconds are padded the same
                    // way, e.g. 9, 5, 7 shows as "09:05:07".
                    return twoDigits(event.time[0], event.time[1], ':') + ':' +
                           QStringLiteral("%1").arg(event.time[2], 2, 10, QChar('0'));
                case Event:
                    return QString::fromStdString(e.words);
                case Key:
                    return event.key ? QVariant(*event.key) : QVariant();
                case Place:
                    return place(event);
            }
            return {};
        case Qt::ForegroundRole:
            if (column == Date && !e.ownDate) return QBrush(QColor(0x80, 0x80, 0x80));
            return {};
        case Qt::FontRole:
            // A valid font is returned for every column of a power-on row and an empty value
            // otherwise; the print document relies on this to bold whole rows.
            if (powerOn(e)) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        case Qt::BackgroundRole:
            if (powerOn(e)) return QBrush(QColor(0xE4, 0xEC, 0xF7));
            return {};
        case Qt::ToolTipRole:
            // The power-on hint takes precedence over the column tooltips below.
            if (powerOn(e))
                return QStringLiteral("Включение прибора: отсюда начинается новая работа");
            if (column == Date && !e.ownDate) return QStringLiteral("Дата предыдущей записи");
            // Only loop lists get the double-click hint, matching openLoopAt in the window, which
            // ignores slot events and empty loop sets.
            if (column == Place && !event.slot && !event.loops.empty())
                return QStringLiteral("Двойной щелчок по номеру шлейфа открывает его настройки");
            return {};
        case Qt::TextAlignmentRole:
            // Text columns align left; numbers, dates and times align right.
            if (column == Event || column == Place)
                return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant ArchiveTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles follow the order of the Column enum; any other section gets no title.
    static const char* const kTitles[] = {"Запись", "Дата", "Время", "Событие", "Ключ", "Шлейфы"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

// Measures each run of digits in pixels from the text's start and keeps the run nearest x, with
// distance 0 when x lies inside it. E.g. in "1-3,5", x over the "3" gives 3, and x past the end
// gives 5. If the nearest number lies outside 1..64, the result is 0 rather than the next nearest
// number.
int loopUnder(const QString& text, int x, const QFontMetrics& metrics) {
    int best = 0;
    int bestDistance = 0;
    for (int i = 0; i < text.size();) {
        if (!text[i].isDigit()) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < text.size() && text[i].isDigit()) ++i;
        const int left = metrics.horizontalAdvance(text.left(start));
        const int right = metrics.horizontalAdvance(text.left(i));
        const int distance = x < left ? left - x : x > right ? x - right : 0;
        const int loop = text.mid(start, i - start).toInt();
        // The first run is always taken, and a later run only when it is strictly nearer, so ties
        // go to the leftmost number.
        if (best == 0 || distance < bestDistance) {
            best = loop;
            bestDistance = distance;
        }
    }
    return best >= 1 && best <= 64 ? best : 0;
}

}  // namespace r4
