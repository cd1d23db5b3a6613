#include "editors/linked_zone_editor.h"

#include <QSignalBlocker>

#include "editors/list_selection.h"
#include "image/groups.h"
#include "image/zones.h"

namespace r4 {

namespace {

const QString kTooManyPassThrough = QStringLiteral("проходных зон не более восьми");

std::optional<int> zoneOfItem(const QListWidgetItem* item) {
    return StrToZona(item->text().toStdString());
}

}  // namespace

LinkedZoneEditor::LinkedZoneEditor(Workspace& workspace, QWidget* parent)
    : EditorPanel(workspace, parent) {
    setObjectName("gbSS");
    setTitle("Зоны");

    lbPZona_ = new QListWidget(this);
    lbPZona_->setObjectName("lbPZona");
    lbPZona_->setAccessibleName(title());
    lbPZona_->setSelectionMode(QAbstractItemView::SingleSelection);
    lbPZona_->setGeometry(8, 24, 140, 406);
    connect(lbPZona_, &QListWidget::itemSelectionChanged, this, [this] { lbPZonaClick(); });

    auto* linked = new QGroupBox("Связанные зоны", this);
    linked->setObjectName("GroupBox52");
    grid_ = new ZoneBoxGrid("w", linked);
    grid_->move(12, 24);
    linked->setGeometry(160, 18, grid_->width() + 20, grid_->height() + 32);

    hide();
}

void LinkedZoneEditor::open(const QString& /*module*/) {
    show();
    Image& image = ws_.image();
    {
        const QSignalBlocker blocker(lbPZona_);
        lbPZona_->clear();
        for (int z = 1; z <= kZoneCount; ++z) {
            QCheckBox* box = grid_->box(z);
            box->setChecked(false);
            const bool listed = !ZonaEmpty(image, z - 1);
            box->setEnabled(listed);
            box->setVisible(listed);
            if (listed) lbPZona_->addItem(QString::number(z));
        }
    }
    trimPassThroughSlots(image);
    shownZone_ = -1;
    if (lbPZona_->count() > 0) {
        selectRowSilently(lbPZona_, 0);
        lbPZonaClick();
    }
}

void LinkedZoneEditor::lbPZonaClick() {
    const QListWidgetItem* current = selectedItem(lbPZona_);
    if (!current) return;
    const std::optional<int> shown = zoneOfItem(current);
    if (!shown) return;
    const int zone = *shown;
    if (shownZone_ >= 0) UpdateEEPROMPZona(shownZone_);

    Image& image = ws_.image();
    std::vector<int> listed;
    for (int row = 0; row < lbPZona_->count(); ++row)
        if (const std::optional<int> d = zoneOfItem(lbPZona_->item(row))) listed.push_back(*d);

    for (int d : listed) {
        QCheckBox* box = grid_->box(d + 1);
        box->setChecked(false);
        box->setEnabled(!IzSZona(image, d));
    }
    grid_->box(zone + 1)->setEnabled(false);
    if (const int slot = passThroughSlotOf(image, zone))
        for (int d : listed) grid_->box(d + 1)->setChecked(isLinkedToSlot(image, d, slot));
    // A linked zone gets no linked zones of its own.
    if (isLinkedZone(image, zone))
        for (int d : listed) grid_->box(d + 1)->setEnabled(false);

    ClearSZona(image);
    for (int row = 0; row < lbPZona_->count(); ++row) {
        QListWidgetItem* item = lbPZona_->item(row);
        if (const std::optional<int> d = zoneOfItem(item))
            item->setText(QString::fromStdString(linkedZoneItemText(image, *d)));
    }
    shownZone_ = zone;
}

void LinkedZoneEditor::UpdateEEPROMPZona(int zoneIndex) {
    if (!isShown() || lbPZona_->count() == 0 || !selectedItem(lbPZona_)) return;
    if (r4::UpdateEEPROMPZona(ws_.image(), zoneIndex, grid_->ticked(/*enabledOnly=*/false)))
        ws_.dialogs().error(kTooManyPassThrough);
}

void LinkedZoneEditor::commit() {
    const QListWidgetItem* current = selectedItem(lbPZona_);
    if (!current) return;
    if (const std::optional<int> zone = zoneOfItem(current)) UpdateEEPROMPZona(*zone);
}

}  // namespace r4
