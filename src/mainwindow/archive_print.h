#pragma once

#include <QStringList>
#include <memory>

class QPrinter;
class QTextDocument;

namespace r4 {

class ArchiveTableModel;

// The rows of `model` as a document to print: the `header` lines, then the table, whose
// column titles repeat at the top of every page.
std::unique_ptr<QTextDocument> archivePrintDocument(const QStringList& header,
                                                    const ArchiveTableModel& model);

// Prints `document` on `printer` as it is set up, page numbers at the foot of each page;
// false when the printer could not be written.
bool printDocument(QTextDocument& document, QPrinter& printer);

}  // namespace r4
