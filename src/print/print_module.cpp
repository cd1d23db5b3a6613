// The printing module: everything that needs QtPrintSupport, loaded on the first print.
#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

#include "print/printing.h"

namespace r4 {

namespace {

// At 1200 dpi this becomes 24 × 1200 / 72 = 400 device pixels, taken from the bottom of each page.
constexpr qreal kFootHeight = 24;  // points, for the page number

class QtPrinting final : public Printing {
  public:
    PrinterPtr newPrinter(const QString& title) const override {
        // The deleter carries this object, so the printer is freed by this module's deletePrinter
        // and not by the code that holds the pointer.
        PrinterPtr printer(new QPrinter(QPrinter::HighResolution), PrinterDeleter{this});
        printer->setDocName(title);
        return printer;
    }

    void deletePrinter(QPrinter* printer) const override { delete printer; }

    bool choosePrinter(QPrinter& printer, QWidget* parent) const override {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    bool print(QTextDocument& document, QPrinter& printer) const override {
        QPainter painter;
        if (!painter.begin(&printer)) return false;
        // Laid out on the printer itself, in its pixels.
        document.documentLayout()->setPaintDevice(&printer);
        // The page rectangle is in device pixels, the same units as the layout's paint device set
        // just above.
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        const qreal foot = kFootHeight * printer.resolution() / 72.0;
        const QSizeF body(page.width(), page.height() - foot);
        document.setPageSize(body);
        // The page count comes from the layout and is only valid after setPageSize.
        const int pages = document.pageCount();
        const QFont footFont = document.defaultFont();
        for (int n = 0; n < pages; ++n) {
            if (n > 0 && !printer.newPage()) return false;
            painter.save();
            // Page n of the continuous layout is moved to the top of the sheet. For example, with
            // a body 10000 pixels high, n = 1 draws layout y 10000 to 20000, and the clip below
            // keeps the next page out.
            painter.translate(0, -n * body.height());
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = QRectF(0, n * body.height(), body.width(), body.height());
            painter.setClipRect(context.clip);
            document.documentLayout()->draw(&painter, context);
            // Restoring drops the translation and the clip, so the foot is drawn in page
            // coordinates below the body.
            painter.restore();
            // The font is rebuilt for the printer as a paint device, so the footer text is sized
            // in its pixels like the body.
            painter.setFont(QFont(footFont, &printer));
            painter.drawText(QRectF(0, body.height(), body.width(), foot),
                             Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("стр. %1 из %2").arg(n + 1).arg(pages));
        }
        // The result of end() tells whether the whole job reached the printer.
        return painter.end();
    }

    QString outputFileName(const QPrinter& printer) const override {
        return printer.outputFileName();
    }
};

}  // namespace

}  // namespace r4

// The loader looks this name up. extern "C" keeps it unmangled, and the local static gives one
// instance for the whole run.
extern "C" const r4::Printing* r4irevPrinting() {
    static const r4::QtPrinting printing;
    return &printing;
}
