#include "editors/partition_editor.h"

#include <QSignalBlocker>

#include "image/groups.h"
#include "image/zones.h"

namespace r4 {

namespace {

// The one selected item of a single-selection list, or null. The current item may differ:
// a mouse press moves it before the selection follows.
QListWidgetItem* selectedItem(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

}  // namespace

PartitionEditor::PartitionEditor(Workspace& workspace, QWidget* parent)
    : EditorPanel(workspace, parent) {
    setObjectName("gbRazdel");
    setTitle("Раздел");

    lbRazdel_ = new QListWidget(this);
    lbRazdel_->setObjectName("lbRazdel");
    lbRazdel_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbRazdel_->setGeometry(8, 24, 120, 340);
    connect(lbRazdel_, &QListWidget::itemSelectionChanged, this, [this] { lbRazdelClick(); });

    auto* create = new QPushButton("Создать раздел", this);
    create->setObjectName("Button10");
    create->setGeometry(8, 372, 120, 26);
    connect(create, &QPushButton::clicked, this, [this] { Button10Click(); });
    auto* remove = new QPushButton("Удалить раздел", this);
    remove->setObjectName("Button11");
    remove->setGeometry(8, 404, 120, 26);
    connect(remove, &QPushButton::clicked, this, [this] { Button11Click(); });

    auto* zones = new QGroupBox("Зоны, входящие в раздел", this);
    zones->setObjectName("GroupBox42");
    grid_ = new ZoneBoxGrid("q", zones);
    grid_->move(12, 24);
    zones->setGeometry(140, 18, grid_->width() + 20, grid_->height() + 32);
    connect(grid_, &ZoneBoxGrid::boxClicked, this, [this] { qClick(); });

    hide();
}

int PartitionEditor::selectedPartition() const {
    const QListWidgetItem* item = selectedItem(lbRazdel_);
    if (!item) return 0;
    return item->text().toInt();
}

void PartitionEditor::select(int row) {
    const QSignalBlocker blocker(lbRazdel_);
    lbRazdel_->setCurrentRow(row);
}

void PartitionEditor::open() {
    show();
    const Image& image = ws_.image();
    {
        const QSignalBlocker blocker(lbRazdel_);
        lbRazdel_->clear();
        for (int p : nonEmptyPartitionNumbers(image)) lbRazdel_->addItem(QString::number(p));
    }
    for (int z = 1; z <= kZoneCount; ++z) {
        grid_->box(z)->setChecked(false);
        grid_->box(z)->setEnabled(!ZonaEmpty(image, z - 1));
    }
}

void PartitionEditor::lbRazdelClick() {
    const int partition = selectedPartition();
    if (partition == 0) return;
    const ZoneSet members = zonesSharingLoops(ws_.image(), partitionMask(ws_.image(), partition));
    for (int z = 1; z <= kZoneCount; ++z)
        grid_->box(z)->setChecked(members.test(static_cast<std::size_t>(z - 1)));
}

void PartitionEditor::qClick() {
    const int partition = selectedPartition();
    if (partition == 0) return;
    setPartitionFromZones(ws_.image(), partition, grid_->ticked(/*enabledOnly=*/true));
}

void PartitionEditor::Button10Click() {
    std::vector<int> listed;
    for (int row = 0; row < lbRazdel_->count(); ++row)
        listed.push_back(lbRazdel_->item(row)->text().toInt());
    const std::optional<int> number = firstUnlistedNumber(listed, kPartitionCount);
    if (!number) return;
    lbRazdel_->addItem(QString::number(*number));
    select(lbRazdel_->count() - 1);
    lbRazdelClick();
}

void PartitionEditor::Button11Click() {
    const int partition = selectedPartition();
    if (partition == 0) return;
    const int row = lbRazdel_->row(selectedItem(lbRazdel_));
    setGroupMask(ws_.image(), 63 + partition, LoopMask{});
    {
        const QSignalBlocker blocker(lbRazdel_);
        delete lbRazdel_->takeItem(row);
    }
    if (row > 0) {
        select(row - 1);
        lbRazdelClick();
    } else if (lbRazdel_->count() == 0) {
        emit reopenRequested();
    } else {
        select(0);
        lbRazdelClick();
    }
}

}  // namespace r4
