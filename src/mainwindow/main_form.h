#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/dialogs.h"
#include "editors/workspace.h"
#include "image/image.h"
#include "image/image_history.h"
#include "image/keys.h"
#include "link/com_port_choice.h"
#include "link/link_outcome.h"
#include "link/panel_link.h"
#include "mainwindow/exchange_controller.h"
#include "mainwindow/exchange_journal.h"
#include "serial/adapters.h"
#include "serial/com_port.h"

class QAction;
class QCheckBox;
class QLabel;
class QGroupBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QShortcut;
class QTimer;

namespace r4 {

class AccessCodeEditor;
class JournalWindow;
struct JournalEntry;
class AccessModuleEditor;
class ExternalModulesEditor;
class KeyEditor;
class KeyList;
class TKeyForm;
class LinkedZoneEditor;
class PartitionEditor;
class ZoneEditor;
class LineEditor;
class LoopEditor;
class RelayEditor;
class SounderEditor;
struct MenuRow;

// The editor area's caption while no module is open.
inline constexpr const char* kAreaCaption = "Параметры";

// The one main window: menus, slot strip, editor area, and the configuration image.
// main_form.cpp holds the workspace (clearing, opening editors, slots); main_form_layout.cpp
// builds the widgets; main_menu.cpp holds the menu table and the handlers of its entries,
// main_port_menu.cpp the "COM-порт" menu, main_exchanges.cpp the exchanges with the panel
// (run off this thread by ExchangeController), main_compare.cpp the comparisons.
class TR4irevMainForm : public QMainWindow, public Workspace {
    Q_OBJECT
  public:
    // `dialogs` may be null: Qt's own dialogs are used then.
    explicit TR4irevMainForm(std::unique_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TR4irevMainForm() override;

    // Workspace
    Image& image() override { return image_; }
    InstalledModules installedModules() const override;
    QString areaCaption() const override;
    Dialogs& dialogs() override { return *dialogs_; }
    void showNote(const QString& text) override;

    // Commit the visible editor, hide every panel, purge absent modules.
    void ClearDesktop();
    // The absent-module purge over the modules the slot buttons show.
    void ClearSheet();
    // Clears the workspace, then opens `editor`; `module` is the module it edits, if any.
    void openEditor(EditorPanel* editor, const QString& module = {});
    // Open the editor for a module name ("МШС3", "МР12", "МДВ2", ...).
    void Parameter(const QString& name);
    void mClick(const QString& caption);
    void ViewMShl(const QString& name);
    void ViewMRele(const QString& name);
    // Slot captions from the slot table; empty slots keep their caption.
    void bntSlotsUpdate();
    // Every slot button shows its number, then the modules of the slot table.
    void relabelSlots();
    // Each slot button's tooltip and accessible description say what it shows, in words.
    void describeSlots();
    void btnSlotContextPopup(int slot, const QPoint& globalPos);
    void miClick(QAction* entry);
    // Clears the workspace, then shows the key `id` in the key editor, adding it if new.
    void ViewKeyParameter(const KeyId& id);

    // Loads a settings file as the "Прочитать с  диска" entry does after its dialog. The path
    // is as the dialogs give it (dialogs/system_path.h).
    void loadSettings(const QString& path);
    // The caption as the window shows it, without the modified mark: the file the workspace
    // came from, or "Файл не выбран".
    QString caption() const;
    // Where the "COM-порт" menu looks for serial adapters; tests point it at their own folder.
    void setAdapterFolders(const AdapterFolders& folders) { adapterFolders_ = folders; }
    // "Проверять запись" is ticked: a write is read back and compared.
    bool verifyWrites() const { return verifyWrites_; }
    // "Сохранять копию прибора перед записью" is ticked: a write first keeps the device's copy.
    bool backupBeforeWrite() const { return backupBeforeWrite_; }

    QPushButton* slotButton(int slot) const { return slotButtons_[slot - 1]; }
    // The slot popup, built the first time it is asked for.
    QMenu* slotPopup();
    AccessCodeEditor* accessCodeEditor() const { return accessCodeEditor_; }
    // The "Ввести код" dialog, built the first time it is asked for.
    TKeyForm* keyForm();
    // Builds every editor not built yet; they are otherwise built the first time one opens.
    void buildAllEditors();
    bool portOpen() const { return exchanges_->portOpen(); }
    // The exchanges with the panel, run off this thread.
    ExchangeController& exchanges() const { return *exchanges_; }

  protected:
    // During an exchange the user is asked first; the window closes once the exchange ended.
    void closeEvent(QCloseEvent* event) override;
    // Any input may have changed the image: the modified mark is checked once it is handled.
    // Shift+F10 and the Menu key on a slot button open its popup.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend std::vector<MenuRow> menuTable();

    // Menu entries (main_menu.cpp).
    void mnLoadClick();
    void mnSaveClick();
    // "Сохранить": back to the file the workspace came from, or as "Записать на диск".
    void saveCurrentClick();
    // "Недавние файлы": filled from the list each time it opens.
    void fillRecentMenu();
    void mnEEPROMClick();
    void ReadFromK4Click();
    void WriteToK4Click();
    void mnReadClick();
    void mnWriteClick();
    // "Сравнить с файлом…" and "Сравнить с прибором" (main_compare.cpp): the workspace against
    // a settings file or the panel, shown in a text window; the workspace stays as it is.
    void compareFile();
    void comparePanel();
    void COM_Click(int n);  // COM_1Click .. COM_9Click
    // An adapter entry of the "COM-порт" menu: its device path becomes the port.
    void chooseAdapter(const std::string& devicePath);
    void mnVerifyClick();  // "Проверять запись"
    void backupChoiceClick();  // "Сохранять копию прибора перед записью"
    // "Журнал обмена…" and its window's actions on the selected entries (main_journal.cpp).
    void journalClick();
    void openJournalEntry(const JournalEntry& entry, const Image& image);
    void compareJournalEntry(const JournalEntry& entry, const Image& image);
    void compareJournalEntries(const JournalEntry& first, const Image& firstImage,
                               const JournalEntry& second, const Image& secondImage);
    void saveJournalEntry(const JournalEntry& entry, const Image& image);
    void writeJournalEntry(const JournalEntry& entry, const Image& image);
    void ComSelectClick();
    void mmKodDostupaClick();
    void keyAddClick();
    // "Переписать из пульта ввода".
    void copyKeysFromKeypad();
    // "Ввести код": the code dialog.
    void enterKeyCode();
    void mArjClick();
    void mRClick();
    void mnExitClick();
    void aboutClick();  // "О программе"

    // What an exchange is, for the status bar and the closing of the window.
    struct ExchangeKind {
        QString activity;  // "Чтение прибора", "Запись в микросхему", ...
        bool writes = false;  // sends blocks, which are not stopped once begun
        QString done;  // the ending on success: "Прочитано из прибора", ...
        bool verified = false;  // a write read back and compared
    };
    // Starts an exchange on its own thread with everything but "Отмена" disabled; `ending`
    // runs here once it is over, then its message (if any) is shown. Nothing is started
    // while another exchange runs: false then.
    bool exchange(const ExchangeKind& kind, ExchangeController::Job job,
                  std::function<void(const LinkOutcome&)> ending = {});
    // The window follows the exchange's state: disabled while one runs, cancel offered or not.
    void showExchangeState(ExchangeController::State state);
    void showExchangeProgress(bool visible, int maximum, int position);
    void exchangeEnded(const LinkOutcome& outcome);
    // The transfers of the "Файл настроек" menu, from and to the panel or the chip.
    void readImage(const ExchangeKind& kind, bool chip);
    void writeImage(const ExchangeKind& kind, bool chip);
    // Sends `image` after the user said yes; with `copy` the device is read and its copy kept
    // in the journal first, in the same hold of the port. `file` is the journal's file.
    void sendImage(const ExchangeKind& kind, bool chip, const Image& image, const QString& file,
                   bool copy);
    // The workspace takes an image read or taken from the journal: from no file.
    void takeOverImage(const Image& image, const QString& step);
    // Where an exchange starting now runs, for the journal; `file` names what it is about.
    ExchangeSite exchangeSite(const QString& file) const;

    // The workspace's saved state (main_work.cpp). The caption names `path`, or no file.
    void setCaption(const QString& path);
    // The workspace now equals what was loaded, saved, read or written.
    void markUnmodified();
    // The image differs from the last loaded, saved, read or written one (the purge, which
    // the next clearing runs anyway, does not count as a change).
    bool imageModified() const;
    // The image differs from `purgedBase`, the purge not counted.
    bool differsFrom(const Image& purgedBase) const;
    void refreshModified();
    // Before work is replaced: commits the open editor and, if the workspace is modified,
    // asks whether to save it. False: the user cancelled, or the save did not happen.
    bool mayDiscardWork();
    // Save dialog, then write; false when cancelled or failed (the failure is shown).
    bool saveAs();
    bool saveTo(const QString& path);
    void rememberRecentFile(const QString& path);
    void openRecentFile(const QString& path);
    // Undo and redo (main_undo.cpp). A change of the image since the last step becomes the
    // step `name`; the menu entries name the steps.
    void noteStep(const QString& name);
    // The same for a step that replaced the workspace: it also took the workspace from the
    // file `before` to the caption's, and undoing it goes back.
    void noteReplacement(const QString& name, const QString& before);
    void undoClick();
    void redoClick();
    void restoreStep(const Image& image);
    void showHistory();
    // After the user's input: its change is a step named for the control, and the mark.
    void afterInput();
    // A change whose input has not been checked yet becomes its step now.
    void flushInputStep();
    // The step's name for input on `widget`: the editor shown and the control's words.
    QString inputStepName(const QWidget* widget) const;
    // Asks before a write into the panel or the chip; false: nothing is sent.
    bool confirmDeviceWrite(bool chip);
    // The same for `image`, named as `source` ("запись журнала 12").
    bool confirmDeviceWrite(bool chip, const Image& image, const QString& source);
    // The port the exchanges use, as the user knows it ("COM1", an adapter's path).
    QString portName() const;
    // "Порт COM3 (/dev/ttyS2)": told after a failure of the port itself.
    QString portLine() const;

    // Shift+F10 or the Menu key on a slot button: its popup opens (true: the key is used).
    bool openSlotPopupByKey(QObject* watched, QEvent* event);
    // Tab on a slot button with an editor open: into the editor (true: the key is used).
    bool tabIntoEditor(QObject* watched, QEvent* event);
    void buildLayout();
    void buildMenus();
    void buildSlotPopup();
    void buildKeyboard();
    // The editor kept in `built`, built and placed in the editor area the first time it is
    // asked for: the window starts without them.
    template <class T>
    T* editor(T*& built);
    // The editors built so far, in the order the clearing commits them.
    std::vector<EditorPanel*> editors() const;
    // Runs a user action; an exception ends the action and its text is shown.
    void guarded(const std::function<void()>& action);
    void showComChoice();
    // Runs a change of the port choice, then shows it in the menu whatever happened.
    void choosePort(const std::function<void()>& choose);
    // The adapters present, after "COM1".."COM9".
    void refreshAdapterEntries();
    // Writes a text file in the current folder and opens it in the viewer; a failure is shown.
    // The written file's full path goes to the status bar.
    void writeText(const char* fileName, const std::vector<std::string>& lines);
    std::vector<std::string> slotCaptions() const;

    Image image_;
    std::unique_ptr<Dialogs> dialogs_;
    TComPort ComPort_;
    ComPortChoice comChoice_;

    QGroupBox* gbParameter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<QPushButton*, 20> slotButtons_{};
    QCheckBox* cbAvtovziatie_ = nullptr;
    QCheckBox* cbDisableRero_ = nullptr;
    QCheckBox* cbDisableAC_ = nullptr;
    QMenu* pmSlots_ = nullptr;
    QMenu* comMenu_ = nullptr;
    // The adapter entries of the "COM-порт" menu with their device paths, and their separator.
    std::vector<std::pair<QAction*, std::string>> adapterEntries_;
    QAction* adapterSeparator_ = nullptr;
    AdapterFolders adapterFolders_;
    bool verifyWrites_ = false;
    bool backupBeforeWrite_ = true;
    JournalWindow* journalWindow_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    // The status bar's lasting text; the menus' hints cover it only while shown.
    QLabel* statusText_ = nullptr;
    QShortcut* escCancel_ = nullptr;
    ExchangeController* exchanges_ = nullptr;
    ExchangeKind exchangeKind_;
    QElapsedTimer exchangeClock_;
    QString exchangePort_;
    // Added to the status bar's ending: the journal's word on the exchange.
    QString exchangeNote_;
    // Runs once the exchange's ending was shown, in place of its message box.
    std::function<void()> afterExchange_;
    // The file the workspace came from; empty after a read from a device or at start.
    QString filePath_;
    // The image as last loaded, saved, read or written, purged.
    Image baseline_;
    // The image as last loaded from or saved to the caption's file, purged.
    Image fileBaseline_;
    QTimer* modifiedCheck_ = nullptr;
    ImageHistory history_;
    // The name of the step the last input makes, if it changes the image.
    QString inputStep_;
    // The user closed the window during an exchange: it closes when the exchange ends.
    bool closeAfterExchange_ = false;
    // A write's job is reading the device's copy: its blocks have not started.
    bool copyingBeforeWrite_ = false;
    // Set on the window's thread, looked at by a write's job once the copy is in: the write
    // does not start.
    std::shared_ptr<std::atomic_bool> stopBeforeWrite_;
    QWidget* slotStrip_ = nullptr;

    // The editor panels' top edge: below the area's caption.
    int editorTop_ = 0;
    ExternalModulesEditor* gbExt_ = nullptr;
    ZoneEditor* gbZona_ = nullptr;
    PartitionEditor* gbRazdel_ = nullptr;
    LinkedZoneEditor* gbSS_ = nullptr;
    LineEditor* gbLine_ = nullptr;
    SounderEditor* gbZO_ = nullptr;
    AccessModuleEditor* gbUD_ = nullptr;
    LoopEditor* gbMShl_ = nullptr;
    RelayEditor* gbMR_ = nullptr;
    KeyList* gbKey_ = nullptr;
    KeyEditor* gbSKey_ = nullptr;
    TKeyForm* keyForm_ = nullptr;
    AccessCodeEditor* accessCodeEditor_ = nullptr;
    // The slot whose popup was opened last: the slot a popup entry acts on.
    int rememberedSlot_ = 0;
};

}  // namespace r4
