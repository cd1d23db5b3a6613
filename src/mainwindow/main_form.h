#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/dialogs.h"
#include "editors/workspace.h"
#include "image/image.h"
#include "image/keys.h"
#include "link/com_port_choice.h"
#include "link/com_port_link.h"
#include "link/panel_link.h"
#include "mainwindow/gui_link_environment.h"
#include "serial/com_port.h"

class QAction;
class QCheckBox;
class QMenu;
class QProgressBar;
class QPushButton;

namespace r4 {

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
class Ttemp_gbKD;

// The one main window: menus, slot strip, editor area, and the configuration image.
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

    // Commit the visible editor, hide every panel, purge absent modules.
    void ClearDesktop();
    // The absent-module purge over the modules the slot buttons show.
    void ClearSheet();
    // Open the editor for a module name ("МШС3", "МР12", "МДВ2", ...).
    void Parameter(const QString& name);
    void mClick(const QString& caption);
    void ViewMShl(const QString& name);
    void ViewMRele(const QString& name);
    // Slot captions from the slot table; empty slots keep their caption.
    void bntSlotsUpdate();
    // Every slot button shows its number, then the modules of the slot table.
    void relabelSlots();

    // Loads a settings file as the "Прочитать с  диска" entry does after its dialog.
    void loadSettings(const QString& path);

    void mnLoadClick();
    void mnSaveClick();
    void mnEEPROMClick();
    void ReadFromK4Click();
    void WriteToK4Click();
    void mnReadClick();
    void mnWriteClick();
    void COM_Click(int n);  // COM_1Click .. COM_9Click
    void ComSelectClick();
    void mmKodDostupaClick();
    void mExtClick();
    void mGRZonaClick();
    void mGRRazdelClick();
    void mGRSZonaClick();
    void mZOClick();
    void mShlsClick();
    void mReleClick();
    void mUDClick();
    void MLineClick();
    void btnSlotContextPopup(int slot, const QPoint& globalPos);
    void miClick(QAction* entry);
    void keyAddClick();
    void N22Click();
    void N16Click();
    void N1Click();
    // Clears the workspace, then shows the key `id` in the key editor, adding it if new.
    void ViewKeyParameter(const KeyId& id);
    void mArjClick();
    void mRClick();
    void mnExitClick();

    QPushButton* slotButton(int slot) const { return slotButtons_[slot - 1]; }
    QMenu* slotPopup() const { return pmSlots_; }
    Ttemp_gbKD* accessCodeEditor() const { return accessCodeEditor_; }
    TKeyForm* keyForm() const { return keyForm_; }
    int rememberedSlot() const { return rememberedSlot_; }

  private:
    void buildLayout();
    void buildMenus();
    void buildSlotPopup();
    QAction* addEntry(QMenu* menu, const QString& caption, const char* name,
                      std::function<void()> handler);
    void addEditor(EditorPanel* editor);
    // Runs a user action; an exception ends the action and its text is shown.
    void guarded(const std::function<void()>& action);
    void enableModuleEntries(QMenu* menu);
    // Runs an exchange with the panel with the menus and slot buttons disabled, so a second
    // exchange cannot interleave its bytes with this one.
    void exchange(const std::function<void()>& run);
    void showComChoice();
    // Writes a text file in the current folder and opens it in the viewer; a failure is shown.
    void writeText(const QString& fileName, const std::vector<std::string>& lines);
    std::vector<std::string> slotCaptions() const;

    Image image_;
    std::unique_ptr<Dialogs> dialogs_;
    TComPort ComPort_;
    ComPortChoice comChoice_;

    QWidget* gbParameter_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::array<QPushButton*, 20> slotButtons_{};
    QCheckBox* cbAvtovziatie_ = nullptr;
    QCheckBox* cbDisableRero_ = nullptr;
    QCheckBox* cbDisableAC_ = nullptr;
    QMenu* pmSlots_ = nullptr;
    QMenu* mShls_ = nullptr;
    QMenu* mRele_ = nullptr;
    QMenu* mUD_ = nullptr;
    QMenu* MLine_ = nullptr;

    std::vector<EditorPanel*> editors_;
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
    Ttemp_gbKD* accessCodeEditor_ = nullptr;
    int rememberedSlot_ = 0;

    // Built with the progress bar, after the layout.
    std::unique_ptr<ComPortLink> portLink_;
    std::unique_ptr<GuiLinkEnvironment> linkEnv_;
    std::unique_ptr<PanelLink> link_;
    QMenu* comMenu_ = nullptr;
    QWidget* slotStrip_ = nullptr;
};

}  // namespace r4
