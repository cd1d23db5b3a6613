#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

namespace r4 {

class Printing;

// A printer made by the printing module, and deleted by it.
struct PrinterDeleter {
    const Printing* printing;
    void operator()(QPrinter* printer) const;
};
using PrinterPtr = std::unique_ptr<QPrinter, PrinterDeleter>;

// What printing needs of QtPrintSupport. Loading that library would lengthen every start of
// the program, so it lives in a module of its own, loaded on the first print; the program
// reaches it only through this interface.
class Printing {
  public:
    // A high-resolution printer for a document named `title`.
    virtual PrinterPtr newPrinter(const QString& title) const = 0;
    virtual void deletePrinter(QPrinter* printer) const = 0;
    // The system's print dialog, setting up `printer`; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) const = 0;
    // Prints `document` on `printer` as it is set up, page numbers at the foot of each page;
    // false when the printer could not be written.
    virtual bool print(QTextDocument& document, QPrinter& printer) const = 0;
    // The file the printer writes to; empty for a real printer.
    virtual QString outputFileName(const QPrinter& printer) const = 0;

  protected:
    ~Printing() = default;
};

// The printing module, loaded on first use; nullptr, with the reason in `error`, when it
// cannot be loaded.
const Printing* printing(QString* error = nullptr);

}  // namespace r4
