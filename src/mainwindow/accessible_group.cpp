/*
 * Gives plain group boxes an accessibility interface whose name is the box's own accessible name
 * or title, installed once through a Qt factory.
 */
#include "mainwindow/accessible_group.h"

#include <QAccessibleWidget>
#include <QGroupBox>

namespace r4 {

namespace {

class AccessibleGroup : public QAccessibleWidget {
  public:
    explicit AccessibleGroup(QGroupBox* box) : QAccessibleWidget(box, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override {
        // Only the name is replaced; every other text comes from the widget interface.
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const auto* box = static_cast<const QGroupBox*>(widget());
        if (!box->accessibleName().isEmpty()) return box->accessibleName();
        // Ampersands marking the mnemonic are removed, so the screen reader hears the title's
        // words.
        return QString(box->title()).remove('&');
    }
};

// Returning null leaves the object to the other factories or to Qt's default interface.
QAccessibleInterface* groupInterface(const QString& /*className*/, QObject* object) {
    // A checkable box keeps Qt's own interface, which offers its check action.
    auto* box = qobject_cast<QGroupBox*>(object);
    if (!box || box->isCheckable()) return nullptr;
    return new AccessibleGroup(box);
}

}  // namespace

void announceGroupsByTitle() {
    // The static is initialised once per process, so repeated calls install the factory a single
    // time.
    static const bool installed = (QAccessible::installFactory(groupInterface), true);
    (void)installed;
}

}  // namespace r4
