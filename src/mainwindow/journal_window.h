#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "image/image.h"
#include "journal/journal.h"
#include "journal/journal_location.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace r4 {

class JournalTableModel;

// The journal of exchanges beside the main window, not modal: its entries newest first, a
// text filter, the selected entry's note, and actions on the selection that the main window
// carries out with the entries' images. It reads the journal through a connection of its
// own, on the window's thread.
class JournalWindow : public QWidget {
    Q_OBJECT
  public:
    using EntryAction = std::function<void(const JournalEntry& entry, const Image& image)>;
    struct Actions {
        EntryAction open;             // "Открыть"
        EntryAction compareWithWork;  // "Сравнить с рабочими"
        // "Сравнить между собой": the older entry first.
        std::function<void(const JournalEntry&, const Image&, const JournalEntry&, const Image&)>
            compareEntries;
        EntryAction saveAs;  // "Сохранить как…"
        EntryAction write;   // "Записать в прибор"
        std::function<void(const QString& message)> error;
    };

    JournalWindow(Actions actions, QWidget* parent);
    ~JournalWindow() override;

    // Opens the journal at `location` afresh and lists it with the filter as it is.
    void showJournal(const JournalLocation& location);
    // Lists again (an exchange added an entry); the selection is let go.
    void reload();
    JournalTableModel& model() const { return *model_; }

  private:
    void buildLayout();
    QPushButton* button(const char* name, const QString& caption, void (JournalWindow::*run)());
    // The selected rows, in the table's order (newest first).
    std::vector<int> selectedRows() const;
    // The entry's image; reports a fault and answers false.
    bool loadImage(const JournalEntry& entry, Image& image);
    void selectionChanged();
    void runOnSelected(const EntryAction& action);
    void openSelected();
    void compareSelected();
    void compareSelectedEntries();
    void saveSelected();
    void writeSelected();
    void noteEdited();

    Actions actions_;
    std::optional<Journal> journal_;
    JournalTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QLineEdit* note_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* compare_ = nullptr;
    QPushButton* compareEntries_ = nullptr;
    QPushButton* saveAs_ = nullptr;
    QPushButton* write_ = nullptr;
};

}  // namespace r4
