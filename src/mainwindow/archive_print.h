#pragma once

#include <QStringList>
#include <memory>

class QTextDocument;

namespace r4 {

class ArchiveTableModel;

// The rows of `model` as a document to print: the `header` lines, then the table, whose
// column titles repeat at the top of every page.
std::unique_ptr<QTextDocument> archivePrintDocument(const QStringList& header,
                                                    const ArchiveTableModel& model);

}  // namespace r4
