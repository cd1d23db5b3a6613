/*
 * Builds a printable rich-text copy of the rows the table model shows: the header lines, with the
 * first as a bold title, then a table with one title row and one row per model row. Every cell is
 * read back through the model's roles, so the paper follows the screen: power-on rows are bold and
 * borrowed dates are grey.
 */
#include "mainwindow/archive_print.h"

#include <QBrush>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "mainwindow/archive_model.h"

namespace r4 {

std::unique_ptr<QTextDocument> archivePrintDocument(const QStringList& header,
                                                    const ArchiveTableModel& model) {
    auto document = std::make_unique<QTextDocument>();
    // A fixed family and an 8-point size for print, independent of the screen font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    document->setDefaultFont(font);
    QTextCursor cursor(document.get());

    QTextCharFormat title;
    title.setFontWeight(QFont::Bold);
    title.setFontPointSize(11);
    for (int i = 0; i < header.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        cursor.insertText(header[i], i == 0 ? title : QTextCharFormat());
    }
    cursor.insertBlock();

    const int rows = model.rowCount();
    const int columns = model.columnCount();
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(1.5);
    format.setCellSpacing(0);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // The column split, which sums to 100 percent, is applied only when the model has its six
    // expected columns; any other count keeps the default widths.
    if (columns == ArchiveTableModel::ColumnCount) {
        const auto percent = [](qreal p) { return QTextLength(QTextLength::PercentageLength, p); };
        format.setColumnWidthConstraints(
            {percent(8), percent(7), percent(10), percent(40), percent(8), percent(27)});
    }
    // The extra row holds the column titles at row 0, so model row r goes to table row r + 1.
    QTextTable* table = cursor.insertTable(rows + 1, columns, format);

    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (int c = 0; c < columns; ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(
            model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), bold);
    for (int r = 0; r < rows; ++r) {
        // A power-on record starts a new run of the panel: bold, as on screen.
        const bool marked = model.data(model.index(r, 0), Qt::FontRole).isValid();
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model.index(r, c);
            const QString text = model.data(index, Qt::DisplayRole).toString();
            // Empty values leave their cell blank, e.g. the key of a record that has none.
            if (text.isEmpty()) continue;
            QTextCharFormat cell = marked ? bold : QTextCharFormat();
            // A date taken from the record before stays grey, as on screen.
            if (const QVariant colour = model.data(index, Qt::ForegroundRole); colour.isValid())
                cell.setForeground(colour.value<QBrush>());
            table->cellAt(r + 1, c).firstCursorPosition().insertText(text, cell);
        }
    }
    return document;
}

}  // namespace r4
