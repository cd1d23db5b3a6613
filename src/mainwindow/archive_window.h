#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/dialogs.h"
#include "image/image.h"
#include "textout/archive_filter.h"
#include "textout/archive_listing.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTableView;

namespace r4 {

class ArchiveChart;
class ArchiveTableModel;
class Printing;

// The event archive as a table with filters over it and a chart of what is shown; what is
// shown can be saved and printed. A window beside the main window, not modal: it shows the
// records the image held when "Архив" was chosen.
class ArchiveWindow : public QWidget {
    Q_OBJECT
  public:
    // Opens loop n (1..64) in the loop editor; returns why it could not, or "".
    using OpenLoop = std::function<QString(int loop)>;

    ArchiveWindow(Dialogs& dialogs, OpenLoop openLoop, QWidget* parent);
    ~ArchiveWindow() override;

    // Shows the records of `image`. `source` names the configuration (for the printed
    // header); `textFile` is the arj.txt written (the system's bytes), for the system's viewer.
    void showArchive(const Image& image, const QString& source, const std::string& textFile);

    const ArchiveListing& listing() const { return listing_; }
    // Positions in listing().entries of the records shown, in listing order.
    const std::vector<int>& shownEntries() const;
    // The filter the controls make now.
    ArchiveFilter currentFilter() const;

    // "События рядом": the records within ±10 minutes of the selected one, on its day.
    void showNearby();
    // "Сохранить…" and "Печать…".
    void saveShown();
    void printShown();
    // Prints to `printer` as it is set up; false (after telling the user) when it failed.
    bool printTo(const Printing& module, QPrinter& printer);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    void refilter();
    void resetFilters();
    void selectionChanged();
    void openLoopAt(const QPoint& viewportPos);
    void filterDay(MonthDay date);
    void filterLoop(int loop);
    void setStatus(const QString& text);
    void openViewer();
    // The position in the listing of the selected record, or -1.
    int selectedPosition() const;
    void selectPosition(int position);

    Dialogs& dialogs_;
    OpenLoop openLoop_;
    ArchiveListing listing_;
    QString source_;
    std::string textFile_;
    std::optional<ArchiveMoment> near_;
    int nearRecord_ = -1;  // the ring index of the record "События рядом" was asked for
    bool resetting_ = false;

    ArchiveTableModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    ArchiveChart* chart_ = nullptr;
    std::array<QCheckBox*, kEventGroupCount> groups_{};
    QLineEdit* loops_ = nullptr;
    QLineEdit* slot_ = nullptr;
    QLineEdit* key_ = nullptr;
    QLineEdit* words_ = nullptr;
    QCheckBox* fromOn_ = nullptr;
    QCheckBox* toOn_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QCheckBox* nearOn_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* nearby_ = nullptr;
};

}  // namespace r4
