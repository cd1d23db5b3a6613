#include "editors/partition_editor.h"

#include <QSignalBlocker>

#include "editors/list_selection.h"
#include "image/groups.h"
#include "image/zones.h"

namespace r4 {

namespace {}  // namespace

PartitionEditor::PartitionEditor(Workspace& workspace, QWidget* parent)
    : EditorPanel(workspace, parent) {
    setObjectName("gbRazdel");
    setTitle("Раздел");

    lbRazdel_ = new QListWidget(this);
    lbRazdel_->setObjectName("lbRazdel");
    lbRazdel_->setAccessibleName(QStringLiteral("Разделы"));
    lbRazdel_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbRazdel_->setGeometry(8, 24, 120, 340);
    connect(lbRazdel_, &QListWidget::itemSelectionChanged, this, [this] { lbRazdelClick(); });

    auto* create = new QPushButton("Создать раздел", this);
    create->setObjectName("Button10");
    create->setGeometry(8, 372, 120, 26);
    connect(create, &QPushButton::clicked, this, [this] { createPartition(); });
    auto* remove = new QPushButton("Удалить раздел", this);
    remove->setObjectName("Button11");
    remove->setGeometry(8, 404, 120, 26);
    connect(remove, &QPushButton::clicked, this, [this] { deletePartition(); });

    auto* zones = new QGroupBox("Зоны, входящие в раздел", this);
    zones->setObjectName("GroupBox42");
    grid_ = new ZoneBoxGrid("q", zones);
    grid_->move(12, 24);
    zones->setGeometry(140, 18, grid_->width() + 20, grid_->height() + 32);
    connect(grid_, &ZoneBoxGrid::boxClicked, this, [this] { qClick(); });

    hide();
}

int PartitionEditor::selectedPartition() const { return selectedNumber(lbRazdel_); }

void PartitionEditor::open(const QString& /*module*/) {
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

void PartitionEditor::createPartition() {
    if (addFirstUnlisted(lbRazdel_, kPartitionCount)) lbRazdelClick();
}

void PartitionEditor::deletePartition() {
    const int partition = selectedPartition();
    if (partition == 0) return;
    setGroupMask(ws_.image(), 63 + partition, LoopMask{});
    const int next = removeSelectedRow(lbRazdel_);
    if (next < 0) {
        emit reopenRequested();
        return;
    }
    selectRowSilently(lbRazdel_, next);
    lbRazdelClick();
}

}  // namespace r4
