#include "editors/external_modules_editor.h"

#include "image/regions.h"

namespace r4 {

namespace {

struct Unit {
    const char* name;
    const char* caption;
};

// Bit n of the external modules word belongs to unit n.
constexpr Unit kUnits[12] = {
    {"cbMDV1", "МДВ1"}, {"cbMDV2", "МДВ2"}, {"cbMDV3", "МДВ3"}, {"cbMDV4", "МДВ4"},
    {"cbBI1", "БИ1"},   {"cbBI2", "БИ2"},   {"cbBI3", "БИ3"},   {"cbBI4", "БИ4"},
    {"cbMK1", "МК1"},   {"cbMK2", "МК2"},   {"cbMK3", "МК3"},   {"cbMK4", "МК4"},
};

}  // namespace

ExternalModulesEditor::ExternalModulesEditor(Workspace& workspace, QWidget* parent)
    : EditorPanel(workspace, parent) {
    setObjectName("gbExt");
    setTitle("Внешние модули");
    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(kUnits[i].caption), this);
        box->setObjectName(kUnits[i].name);
        // Columns МДВ, БИ, МК; one row per unit number.
        box->setGeometry(16 + 96 * (i / 4), 24 + 24 * (i % 4), 80, 20);
        boxes_[i] = box;
        connect(box, &QCheckBox::clicked, this, [this, i](bool ticked) {
            const std::size_t at = region::kExternalModules + (i < 8 ? 0 : 1);
            ws_.image().setBit(at, i % 8, ticked);
        });
    }
    hide();
}

void ExternalModulesEditor::open(const QString& /*module*/) {
    const std::uint16_t word = ws_.image().wordLE(region::kExternalModules);
    for (int i = 0; i < 12; ++i) boxes_[i]->setChecked((word >> i) & 1);
    show();
}

}  // namespace r4
