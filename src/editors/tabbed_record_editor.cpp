#include "editors/tabbed_record_editor.h"

#include <QSignalBlocker>

namespace r4 {

void TabbedRecordEditor::setNotebook(QTabWidget* tabs, QWidget* page) {
    tabs_ = tabs;
    page_ = page;
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // The notebook has already switched; the page still sits on the tab left.
        storeShownTab();
        loadTab(tab);
    });
}

void TabbedRecordEditor::storeShownTab() {
    if (isShown()) storeTab(shownTab());
}

std::optional<int> TabbedRecordEditor::tabNumber(int tab) const {
    bool ok = false;
    const int n = tabs_->tabText(tab).toInt(&ok);
    if (!ok || n < 1 || n > 64) return std::nullopt;
    return n;
}

void TabbedRecordEditor::movePageTo(int tab) {
    QWidget* target = tabs_->widget(tab);
    if (page_->parentWidget() == target) return;
    const QPoint at = page_->pos();
    page_->setParent(target);
    page_->move(at);
    page_->show();
}

void TabbedRecordEditor::showFirstTab() {
    const QSignalBlocker suppress(tabs_);
    tabs_->setCurrentIndex(0);
    loadTab(0);
}

}  // namespace r4
