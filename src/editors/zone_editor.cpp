#include "editors/zone_editor.h"

#include <QSignalBlocker>

#include "image/groups.h"
#include "image/zones.h"

namespace r4 {

namespace {

const QString kLoopsCaption = QStringLiteral("Шлейфы, входящие в зону ");

// The one selected item of a single-selection list, or null. The current item may differ:
// a mouse press moves it before the selection follows.
QListWidgetItem* selectedItem(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

}  // namespace

ZoneEditor::ZoneEditor(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {
    setObjectName("gbZona");
    setTitle("Зоны");

    GroupBox43_ = new QGroupBox(kLoopsCaption, this);
    GroupBox43_->setObjectName("GroupBox43");
    grid_ = new LoopBoxGrid("z", GroupBox43_);
    grid_->move(6, 20);
    GroupBox43_->setGeometry(4, 20, grid_->width() + 12, grid_->height() + 28);
    connect(grid_, &LoopBoxGrid::boxClicked, this, [this] { ZoneClick(); });

    const int below = GroupBox43_->geometry().bottom() + 12;
    lbZona_ = new QListWidget(this);
    lbZona_->setObjectName("lbZona");
    lbZona_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbZona_->setGeometry(8, below, 120, 440 - below);
    connect(lbZona_, &QListWidget::itemSelectionChanged, this, [this] { lbZonaClick(); });

    auto* create = new QPushButton("Создать зону", this);
    create->setObjectName("Button2");
    create->setGeometry(140, below, 130, 26);
    connect(create, &QPushButton::clicked, this, [this] { Button2Click(); });
    auto* remove = new QPushButton("Удалить зону", this);
    remove->setObjectName("Button7");
    remove->setGeometry(140, below + 32, 130, 26);
    connect(remove, &QPushButton::clicked, this, [this] { Button7Click(); });

    hide();
}

int ZoneEditor::selectedZone() const {
    const QListWidgetItem* item = selectedItem(lbZona_);
    if (!item) return 0;
    return item->text().toInt();
}

void ZoneEditor::select(int row) {
    const QSignalBlocker blocker(lbZona_);
    lbZona_->setCurrentRow(row);
}

void ZoneEditor::open() {
    show();
    {
        const QSignalBlocker blocker(lbZona_);
        lbZona_->clear();
        for (int z : nonEmptyZoneNumbers(ws_.image())) lbZona_->addItem(QString::number(z));
    }
    if (lbZona_->count() > 0) {
        select(0);
        lbZonaClick();
    } else {
        // No zone to name in the caption.
        GroupBox43_->setTitle(kLoopsCaption);
        grid_->untickAll();
    }
}

void ZoneEditor::lbZonaClick() {
    const int zone = selectedZone();
    if (zone == 0) return;
    GroupBox43_->setTitle(kLoopsCaption + selectedItem(lbZona_)->text());
    const Image& image = ws_.image();
    grid_->SBoxUpdate(ws_.installedModules());
    grid_->showMask(image, groupRecordOffset(zone - 1));
    forEachLoop(loopsOfOtherZones(image, zone - 1),
                [this](int loop) { grid_->box(loop)->setEnabled(false); });
}

void ZoneEditor::ZoneClick() {
    const int zone = selectedZone();
    if (zone == 0) return;
    grid_->storeMask(ws_.image(), groupRecordOffset(zone - 1));
}

void ZoneEditor::Button2Click() {
    std::vector<int> listed;
    for (int row = 0; row < lbZona_->count(); ++row)
        listed.push_back(lbZona_->item(row)->text().toInt());
    const std::optional<int> number = firstUnlistedNumber(listed, kZoneCount);
    if (!number) return;
    lbZona_->addItem(QString::number(*number));
    select(lbZona_->count() - 1);
    lbZonaClick();
}

void ZoneEditor::Button7Click() {
    const int zone = selectedZone();
    if (zone == 0) return;
    const int row = lbZona_->row(selectedItem(lbZona_));
    setGroupMask(ws_.image(), zone - 1, LoopMask{});
    {
        const QSignalBlocker blocker(lbZona_);
        delete lbZona_->takeItem(row);
    }
    if (row > 0) {
        select(row - 1);
        lbZonaClick();
    } else if (lbZona_->count() == 0) {
        emit reopenRequested();
    } else {
        select(0);
        lbZonaClick();
    }
}

void ZoneEditor::slotsChanged() {
    grid_->SBoxUpdate(ws_.installedModules());
    if (isShown()) lbZonaClick();
}

}  // namespace r4
