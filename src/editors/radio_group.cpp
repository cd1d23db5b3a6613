#include "editors/radio_group.h"

#include <QGridLayout>

namespace r4 {

RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       int columns, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    setObjectName(name);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 4, 2);
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(0);
    const int n = static_cast<int>(items.size());
    const int rows = (n + columns - 1) / columns;
    for (int i = 0; i < n; ++i) {
        auto* button = new QRadioButton(items[i], this);
        button->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        buttons_->addButton(button, i);
        layout->addWidget(button, i % rows, i / rows);
        items_.push_back(button);
    }
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == current_) return;
        current_ = id;
        emit itemChosen(id);
    });
}

void RadioGroup::setItemIndex(int index) {
    if (index < 0 || index >= count()) {
        // An exclusive group cannot be emptied otherwise.
        buttons_->setExclusive(false);
        for (QRadioButton* b : items_) b->setChecked(false);
        buttons_->setExclusive(true);
        current_ = -1;
        return;
    }
    items_[static_cast<std::size_t>(index)]->setChecked(true);
    current_ = index;
}

}  // namespace r4
