#include "editors/zone_editor.h"

#include <QSignalBlocker>

#include "editors/list_selection.h"
#include "image/groups.h"
#include "image/zones.h"

namespace r4 {

namespace {

const QString kLoopsCaption = QStringLiteral("Шлейфы, входящие в зону ");

}  // namespace

ZoneEditor::ZoneEditor(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {
    setObjectName("gbZona");
    setTitle("Зоны");

    loopsGroup_ = new QGroupBox(kLoopsCaption, this);
    loopsGroup_->setObjectName("GroupBox43");
    grid_ = new LoopBoxGrid("z", loopsGroup_);
    grid_->move(6, 20);
    loopsGroup_->setGeometry(4, 20, grid_->width() + 12, grid_->height() + 28);
    connect(grid_, &LoopBoxGrid::boxClicked, this, [this] { ZoneClick(); });

    const int below = loopsGroup_->geometry().bottom() + 12;
    lbZona_ = new QListWidget(this);
    lbZona_->setObjectName("lbZona");
    lbZona_->setAccessibleName(title());
    lbZona_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbZona_->setGeometry(8, below, 120, 440 - below);
    connect(lbZona_, &QListWidget::itemSelectionChanged, this, [this] { lbZonaClick(); });

    auto* create = new QPushButton("Создать зону", this);
    create->setObjectName("Button2");
    create->setGeometry(140, below, 130, 26);
    connect(create, &QPushButton::clicked, this, [this] { createZone(); });
    auto* remove = new QPushButton("Удалить зону", this);
    remove->setObjectName("Button7");
    remove->setGeometry(140, below + 32, 130, 26);
    connect(remove, &QPushButton::clicked, this, [this] { deleteZone(); });

    hide();
}

int ZoneEditor::selectedZone() const { return selectedNumber(lbZona_); }

void ZoneEditor::open(const QString& /*module*/) {
    show();
    {
        const QSignalBlocker blocker(lbZona_);
        lbZona_->clear();
        for (int z : nonEmptyZoneNumbers(ws_.image())) lbZona_->addItem(QString::number(z));
    }
    if (lbZona_->count() > 0) {
        selectRowSilently(lbZona_, 0);
        lbZonaClick();
    } else {
        // No zone to name in the caption.
        loopsGroup_->setTitle(kLoopsCaption);
        grid_->untickAll();
    }
}

void ZoneEditor::lbZonaClick() {
    const int zone = selectedZone();
    if (zone == 0) return;
    loopsGroup_->setTitle(kLoopsCaption + selectedItem(lbZona_)->text());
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

void ZoneEditor::createZone() {
    if (addFirstUnlisted(lbZona_, kZoneCount)) lbZonaClick();
}

void ZoneEditor::deleteZone() {
    const int zone = selectedZone();
    if (zone == 0) return;
    setGroupMask(ws_.image(), zone - 1, LoopMask{});
    const int next = removeSelectedRow(lbZona_);
    if (next < 0) {
        emit reopenRequested();
        return;
    }
    selectRowSilently(lbZona_, next);
    lbZonaClick();
}

void ZoneEditor::slotsChanged() {
    grid_->SBoxUpdate(ws_.installedModules());
    if (isShown()) lbZonaClick();
}

}  // namespace r4
