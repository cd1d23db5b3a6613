#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace r4 {

class TR4irevMainForm;

// One row of the menu tree, in the order of the menu bar: a menu on the bar, or an entry
// that goes into the menu above it (or onto the bar itself), or a submenu of that menu whose
// entries its handler fills as it opens.
struct MenuRow {
    enum Kind { Menu, Entry, BarEntry, SubMenu };
    Kind kind;
    QString caption;
    QString name;  // the objectName
    // An entry's action; a menu's handler when it is opened. Run guarded.
    std::function<void(TR4irevMainForm&)> run;
    // Whether a menu's entry may be chosen, asked each time its menu opens; empty: always.
    std::function<bool(const TR4irevMainForm&)> enabled;
    QString statusTip;
    bool checkable = false;
    QList<QKeySequence> shortcuts = {};
};

// The open and save dialogs' filter for settings files.
inline const QString kSettingsFilter = QStringLiteral("Файл настройки Ордан-4(*.k4)");

// The whole menu tree of the main window.
std::vector<MenuRow> menuTable();

}  // namespace r4
