/*
 * Builds the one-line description of a slot from the caption shown on its button. A caption that
 * parses as no module gives the free-slot hint; otherwise the text is the module's name with its
 * kind, and a loop module also gets the range of loops it serves.
 */
#include "mainwindow/slot_words.h"

#include "image/modules.h"

namespace r4 {

QString slotDescription(int slot, const QString& caption) {
    const auto module = parseModuleName(caption.trimmed().toStdString());
    if (!module)
        return QStringLiteral("Слот %1 свободен: правая кнопка — установить модуль").arg(slot);
    const QString name = QString::fromStdString(module->name());
    switch (module->type) {
        case ModuleType::Loop: {
            // Each loop module serves eight loops in a row, so module 2 gives first = 9 and the
            // text reads "шлейфы 9–16".
            const int first = 8 * (module->number - 1) + 1;
            return QStringLiteral("%1: модуль шлейфов, шлейфы %2–%3")
                .arg(name)
                .arg(first)
                .arg(first + 7);
        }
        case ModuleType::Relay:
            return QStringLiteral("%1: модуль реле").arg(name);
        case ModuleType::Access:
            return QStringLiteral("%1: модуль доступа").arg(name);
        case ModuleType::Line:
            return QStringLiteral("%1: модуль связи").arg(name);
        // A parsed module of type None falls through to the bare name below.
        case ModuleType::None:
            break;
    }
    return name;
}

}  // namespace r4
