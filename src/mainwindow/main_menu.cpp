// The menu tree as one table, and the handlers of its entries.
#include "mainwindow/main_menu.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <filesystem>
#include <memory>

#include "dialogs/system_path.h"
#include "editors/external_modules_editor.h"
#include "editors/key_editor.h"
#include "editors/key_form.h"
#include "editors/key_list.h"
#include "editors/linked_zone_editor.h"
#include "editors/loop_editor.h"
#include "editors/partition_editor.h"
#include "editors/sounder_editor.h"
#include "editors/zone_editor.h"
#include "image/regions.h"
#include "image/settings_file.h"
#include "mainwindow/about.h"
#include "mainwindow/access_code_editor.h"
#include "mainwindow/archive_command.h"
#include "mainwindow/main_form.h"
#include "mainwindow/verify_choice.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace r4 {

namespace {

// Narrow items (4 px each side, 2 px above and below, none between), so the whole menu tree
// fits the fixed window width. A style of its own is cheaper to start than a style sheet.
class NarrowMenuBarStyle : public QProxyStyle {
  public:
    // The proxy wraps a new instance of the style the bar already uses, looked up by that style's
    // name. Parenting it to the bar makes the bar delete it, because setStyle does not take
    // ownership.
    explicit NarrowMenuBarStyle(QWidget* bar) : QProxyStyle(bar->style()->name()) {
        setParent(bar);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // 8 px is 4 on each side and 4 px is 2 above and below, so a 40×16 caption becomes a 48×20
        // item.
        if (type == CT_MenuBarItem) return size + QSize(8, 4);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Zero spacing puts the items edge to edge; all other metrics come from the wrapped style.
        if (metric == PM_MenuBarItemSpacing) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Reads the bytes as UTF-8, as fromStdString does.
QString q(const std::string& s) { return QString::fromStdString(s); }

using Form = TR4irevMainForm;
using Run = std::function<void(Form&)>;

// A menu on the bar. `opened` runs on each aboutToShow before the enabling rules of its entries
// are asked, and it may be empty.
MenuRow menu(const QString& caption, const QString& name, Run opened = {},
             const QString& tip = {}) {
    return {MenuRow::Menu, caption, name, std::move(opened), {}, tip};
}
// An entry of the nearest Menu row above it. An empty `enabled` leaves the action enabled, because
// buildMenus records no rule for it.
MenuRow entry(const QString& caption, const QString& name, Run run,
              std::function<bool(const Form&)> enabled = {}) {
    return {MenuRow::Entry, caption, name, std::move(run), std::move(enabled), {}};
}
// Takes the row by value and returns the changed copy, so it can wrap an entry(...) call in the
// table.
MenuRow checkable(MenuRow row) {
    row.checkable = true;
    return row;
}
MenuRow withKeys(MenuRow row, QList<QKeySequence> keys) {
    row.shortcuts = std::move(keys);
    return row;
}
// `opened` is called without an emptiness check in buildMenus, so a submenu row must always carry
// a handler.
MenuRow subMenu(const QString& caption, const QString& name, Run opened) {
    return {MenuRow::SubMenu, caption, name, std::move(opened), {}, {}};
}
// Goes straight onto the bar with no enabling rule; `tip` becomes both status tip and tooltip.
MenuRow barEntry(const QString& caption, const QString& name, Run run, const QString& tip = {}) {
    return {MenuRow::BarEntry, caption, name, std::move(run), {}, tip};
}

// A module menu: one entry a module of `type`, enabled while a slot shows that module.
void addModuleEntries(std::vector<MenuRow>& rows, ModuleType type, const QString& namePrefix) {
    // Object names are the prefix plus the module number, e.g. "mmiShl" and 3 give "mmiShl3". The
    // caption is captured by value so each lambda keeps its own module.
    for (const Module& m : allModules())
        if (m.type == type) {
            const QString caption = q(m.name());
            rows.push_back(entry(
                caption, namePrefix + QString::number(m.number),
                [caption](Form& f) { f.mClick(caption); },
                [caption](const Form& f) {
                    // Asked each time the menu opens, so the entry follows what the slots
                    // currently hold.
                    return f.installedModules().has(caption.toStdString());
                }));
        }
}

}  // namespace

// Row order is the layout. Each Entry or SubMenu row lands in the latest Menu row before it, so
// such rows must never come before the first Menu row.
std::vector<MenuRow> menuTable() {
    // Clears the workspace, then opens the editor the form holds in `editor`.
    auto opens = [](auto Form::*editor) {
        // The member pointer's type is deduced, so one helper serves every editor member of the
        // form.
        return [editor](Form& f) { f.openEditor(f.editor(f.*editor)); };
    };

    std::vector<MenuRow> rows = {
        barEntry("Код доступа", "mmKodDostupa", &Form::mmKodDostupaClick,
                 "Код доступа к программированию прибора"),
        menu("COM-порт", "ComSelect", &Form::ComSelectClick,
             "Выбор COM-порта, к которому подключен МВ-4."),
    };
    // These nine rows must directly follow "ComSelect": showComChoice takes the menu's first nine
    // actions as COM1..COM9.
    for (int n = 1; n <= 9; ++n) {
        rows.push_back(
            checkable(entry(QStringLiteral("COM%1").arg(n), QStringLiteral("COM_%1").arg(n),
                            [n](Form& f) { f.COM_Click(n); })));
    }
    rows.insert(rows.end(),
                {
                    menu("Файл настроек", "mnEEPROM", &Form::mnEEPROMClick),
                    withKeys(entry("Прочитать с  диска", "mnLoad", &Form::mnLoadClick),
                             {QKeySequence::Open}),
                    subMenu("Недавние файлы", "mnRecent", &Form::fillRecentMenu),
                    withKeys(entry("Сохранить", "mnSaveCurrent", &Form::saveCurrentClick),
                             {QKeySequence::Save}),
                    withKeys(entry("Записать на диск", "mnSave", &Form::mnSaveClick),
                             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}),
                    entry("Прочитать из прибора", "ReadFromK4", &Form::ReadFromK4Click),
                    entry("Записать в прибор", "WriteToK4", &Form::WriteToK4Click),
                    entry("Прочитать с микросхемы", "mnRead", &Form::mnReadClick),
                    entry("Записать в микросхему", "mnWrite", &Form::mnWriteClick),
                    checkable(entry("Проверять запись", "mnVerify", &Form::mnVerifyClick)),
                    checkable(entry("Сохранять копию прибора перед записью", "mnBackup",
                                    &Form::backupChoiceClick)),
                    entry("Сравнить с файлом…", "mnCompareFile", &Form::compareFile),
                    entry("Сравнить с прибором", "mnComparePanel", &Form::comparePanel),
                    entry("Журнал обмена…", "mnJournal", &Form::journalClick),
                    // Here rather than in a menu of their own: the bar has no room left.
                    withKeys(entry("Отменить", "mnUndo", &Form::undoClick), {QKeySequence::Undo}),
                    withKeys(entry("Повторить", "mnRedo", &Form::redoClick),
                             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                              QKeySequence(Qt::CTRL | Qt::Key_Y)}),
                    menu("МШС", "mShls"),
                });
    // Each module list is appended right after its own Menu row so its entries land in that menu.
    addModuleEntries(rows, ModuleType::Loop, "mmiShl");
    rows.push_back(menu("МР", "mRele"));
    addModuleEntries(rows, ModuleType::Relay, "mmiRele");
    rows.push_back(menu("МД(В)", "mUD"));
    addModuleEntries(rows, ModuleType::Access, "mmiUD");
    // Appended after the access modules, so these four land in the "МД(В)" menu as well.
    for (int n = 1; n <= 4; ++n) {
        const QString caption = QStringLiteral("МДВ%1").arg(n);
        // An external access module is chosen on the external modules panel, not in a slot.
        rows.push_back(entry(
            caption, QStringLiteral("mmiUDV%1").arg(n), [caption](Form& f) { f.mClick(caption); },
            // Unticked until the external modules panel is first opened, as at start.
            [n](const Form& f) { return f.gbExt_ && f.gbExt_->mdvTicked(n); }));
    }
    rows.push_back(menu("МС", "MLine"));
    addModuleEntries(rows, ModuleType::Line, "mmiLine");
    rows.insert(rows.end(),
                {
                    barEntry("ЗО", "mZO", opens(&Form::gbZO_)),
                    barEntry("Внешнние модули", "mExt", opens(&Form::gbExt_)),
                    menu("Группы ШС", "mGR"),
                    entry("Зоны", "mGRZona", opens(&Form::gbZona_)),
                    entry("Разделы", "mGRRazdel", opens(&Form::gbRazdel_)),
                    entry("Связанные зоны", "mGRSZona", opens(&Form::gbSS_)),
                    menu("Ключи", "mKeys"),
                    // The key editor is built before the exchange, which shows it waiting.
                    entry("Добавить", "keyAdd",
                          [](Form& f) {
                              // Called only for its effect of building the key editor; the
                              // returned pointer is dropped.
                              f.editor(f.gbSKey_);
                              f.keyAddClick();
                          }),
                    entry("Редактировать", "N22", opens(&Form::gbKey_)),
                    entry("Переписать из пульта ввода", "N16", &Form::copyKeysFromKeypad),
                    entry("Ввести код", "N1", &Form::enterKeyCode),
                    barEntry("Архив", "mArj", &Form::mArjClick),
                    barEntry("Отчет", "mR", &Form::mRClick),
                    // "?" for "О программе": the fixed-width bar has no room for the words.
                    barEntry("?", "mAbout", &Form::aboutClick, "О программе"),
                    barEntry("Выход", "mnExit", &Form::mnExitClick),
                });
    return rows;
}

void TR4irevMainForm::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setStyle(new NarrowMenuBarStyle(bar));

    // Alt+letter for each item of the bar; the captions stay as they are.
    const std::pair<const char*, QChar> mnemonics[] = {
        {"mmKodDostupa", u'К'}, {"ComSelect", u'п'}, {"mnEEPROM", u'Ф'}, {"mShls", u'Ш'},
        {"mRele", u'Р'},        {"mUD", u'Д'},       {"MLine", u'С'},    {"mZO", u'З'},
        {"mExt", u'В'},         {"mGR", u'Г'},       {"mKeys", u'л'},    {"mArj", u'А'},
        {"mR", u'О'},           {"mnExit", u'х'},
    };
    // Puts '&' before the first case-sensitive match of the row's letter, e.g. "Ключи" with 'л'
    // becomes "К&лючи". Rows not listed, or whose caption lacks the letter, keep their caption.
    auto withMnemonic = [&mnemonics](const MenuRow& row) {
        for (const auto& [name, letter] : mnemonics)
            if (row.name == QLatin1String(name)) {
                QString caption = row.caption;
                const qsizetype at = caption.indexOf(letter);
                if (at >= 0) caption.insert(at, u'&');
                return caption;
            }
        return row.caption;
    };

    // The menu the following entries go into; it is replaced by each Menu row.
    QMenu* current = nullptr;
    // The enabling rules of the entries of `current`, asked as it opens.
    using Rules = std::vector<std::pair<QAction*, std::function<bool()>>>;
    // Shared between the menu's aboutToShow lambda and this loop, which appends rules after the
    // connect. The lambda holds its own copy of the pointer, so the list outlives buildMenus.
    std::shared_ptr<Rules> rules;
    for (MenuRow& row : menuTable()) {
        // The table is a temporary consumed in this single pass, so the handler is moved into
        // whichever lambda needs it.
        Run run = std::move(row.run);
        if (row.kind == MenuRow::Menu) {
            current = bar->addMenu(withMnemonic(row));
            current->setObjectName(row.name);
            current->menuAction()->setStatusTip(row.statusTip);
            rules = std::make_shared<Rules>();
            // The handler runs before the rules, so state it changes, such as rebuilt adapter
            // entries, is already in place when the rules are asked.
            connect(current, &QMenu::aboutToShow, this, [this, run, rules] {
                guarded([&] {
                    if (run) run(*this);
                    for (const auto& [action, rule] : *rules) action->setEnabled(rule());
                });
            });
            continue;
        }
        if (row.kind == MenuRow::SubMenu) {
            // Added without a mnemonic; its entries are filled by `run` on every opening.
            QMenu* sub = current->addMenu(row.caption);
            sub->setObjectName(row.name);
            connect(sub, &QMenu::aboutToShow, this, [this, run] { guarded([&] { run(*this); }); });
            continue;
        }
        // Only bar items get a mnemonic; entries inside menus keep their plain caption.
        QAction* action = row.kind == MenuRow::BarEntry ? bar->addAction(withMnemonic(row))
                                                        : current->addAction(row.caption);
        action->setObjectName(row.name);
        action->setStatusTip(row.statusTip);
        // A tooltip is set only when there is tip text, so empty tips do not replace the default
        // tooltip.
        if (!row.statusTip.isEmpty()) action->setToolTip(row.statusTip);
        action->setCheckable(row.checkable);
        action->setShortcuts(row.shortcuts);
        connect(action, &QAction::triggered, this, [this, run] { guarded([&] { run(*this); }); });
        // Only Entry rows are ruled; they belong to `current`, whose rule list `rules` is at this
        // point.
        if (row.enabled && row.kind == MenuRow::Entry)
            rules->emplace_back(action,
                                [this, rule = std::move(row.enabled)] { return rule(*this); });
    }
    // Found by the object name set when the "COM-порт" menu row was added; the port code uses it
    // later.
    comMenu_ = bar->findChild<QMenu*>("ComSelect");
}

// If the user declines to drop the current work, nothing changes.
void TR4irevMainForm::mnLoadClick() {
    if (!mayDiscardWork()) return;
    const QString path = dialogs_->openFileName(kSettingsFilter);
    // An empty path means the file dialog was cancelled. The slots are relabelled and the
    // workspace cleared instead of loading.
    if (!path.isEmpty()) {
        loadSettings(path);
        return;
    }
    relabelSlots();
    ClearDesktop();
}

void TR4irevMainForm::loadSettings(const QString& path) {
    std::string reason;
    const LoadStatus status = loadSettingsFile(systemPath(path), image_, reason);
    // On failure only the message is shown; the caption, the baselines and the history stay as
    // they were.
    if (status != LoadStatus::Loaded) {
        dialogs_->error(q(loadStatusMessage(status, reason)));
        return;
    }
    // Taken before setCaption replaces filePath_, so noteReplacement can record the move from the
    // old file to the new one.
    const QString before = filePath_;
    setCaption(path);
    relabelSlots();
    ClearDesktop();
    // Sets the new baseline first, so fileBaseline_ copies the purged image just loaded.
    markUnmodified();
    fileBaseline_ = baseline_;
    noteReplacement(QStringLiteral("чтение файла %1").arg(QFileInfo(path).fileName()), before);
    rememberRecentFile(path);
}

// Runs as the "Файл настроек" menu opens, so an open editor is closed before any file command.
void TR4irevMainForm::mnEEPROMClick() { ClearDesktop(); }

void TR4irevMainForm::mmKodDostupaClick() {
    ClearDesktop();
    accessCodeEditor_ = new AccessCodeEditor(gbParameter_);
    // The stored code is the little-endian word at the access-code region of the image.
    accessCodeEditor_->setCode(image_.wordLE(region::kAccessCode));
}

void TR4irevMainForm::enterKeyCode() {
    ClearDesktop();
    keyForm()->reset();
    dialogs_->showModal(*keyForm());
}

// The text file goes in the current folder. If that folder cannot be read, the bare name is used
// as a relative path.
void TR4irevMainForm::writeText(const char* fileName, const std::vector<std::string>& lines) {
    // The current folder as the system's bytes: its name need not be UTF-8.
    std::error_code noFolder;
    const std::filesystem::path folder = std::filesystem::current_path(noFolder);
    const std::string path = noFolder ? std::string(fileName) : (folder / fileName).string();
    const std::string error = writeTextFile(path, lines);
    // A write error ends here; the status line and viewer are touched only after a successful
    // write.
    if (!error.empty()) {
        dialogs_->error(q(textFileErrorMessage(path, error)));
        return;
    }
    const QString shown = shownPath(path);
    statusText_->setText(QStringLiteral("Записан файл %1").arg(shown));
    // A viewer that fails to start is reported, but the file stays written and named on the status
    // line.
    if (!dialogs_->openTextViewer(fromSystemPath(path)))
        dialogs_->error(
            QStringLiteral("Не удалось запустить программу просмотра.\nФайл записан: %1")
                .arg(shown));
}

void TR4irevMainForm::mArjClick() {
    const std::optional<std::string> path = writeArchiveFile(image_, *dialogs_);
    // An empty result ends the command with nothing shown.
    if (!path) return;
    statusText_->setText(QStringLiteral("Записан файл %1").arg(shownPath(*path)));
    // A loop named in the archive opens in the loop editor while its module is in a slot.
    auto openLoop = [this](int loop) {
        // Eight loops per module, so loop 17 gives (16 / 8) + 1 = МШС3 and loop 8 gives МШС1.
        const QString module = QStringLiteral("МШС%1").arg((loop - 1) / 8 + 1);
        // Opening an editor is refused while a device exchange runs.
        if (exchanges_->running()) return QStringLiteral("Идет обмен с прибором");
        if (!installedModules().has(module.toStdString()))
            return QStringLiteral("%1 не установлен ни в один слот").arg(module);
        guarded([&] {
            Parameter(module);
            editor(gbMShl_)->showLoop(loop);
        });
        // Brings the main window in front of the archive window once the loop is shown.
        raise();
        activateWindow();
        return QString();
    };
    showArchiveWindow(this, *dialogs_, openLoop, image_, caption(), *path);
}

// Open editors and the sheet are cleared before the report is built from the image.
void TR4irevMainForm::mRClick() {
    ClearDesktop();
    ClearSheet();
    writeText("report.txt", reportLines(image_));
}

// The window asks, in its closing, before modified work is let go.
void TR4irevMainForm::mnExitClick() { close(); }

// Shows the about text in a message box through the dialogs object.
void TR4irevMainForm::aboutClick() { dialogs_->message(aboutText()); }

}  // namespace r4
