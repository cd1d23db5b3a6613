#include "print/printing.h"

#include <QCoreApplication>
#include <QLibrary>

namespace r4 {

void PrinterDeleter::operator()(QPrinter* printer) const { printing->deletePrinter(printer); }

namespace {

struct Loaded {
    const Printing* printing = nullptr;
    QString error;
};

// The module lies at the same place relative to the program in the build tree and once
// installed (bin/r4irev, lib/r4irev/...). It stays loaded for the rest of the run.
Loaded load() {
    QLibrary library(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/" R4IREV_PRINT_MODULE));
    using Entry = const Printing* (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("r4irevPrinting"));
    if (entry == nullptr) return {nullptr, library.errorString()};
    return {entry(), {}};
}

}  // namespace

const Printing* printing(QString* error) {
    static const Loaded loaded = load();
    if (loaded.printing == nullptr && error != nullptr) *error = loaded.error;
    return loaded.printing;
}

}  // namespace r4
