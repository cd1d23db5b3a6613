#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace r4 {

// A captioned group of radio buttons with one chosen item, filled column by column.
// Setting the item from code never emits `itemChosen`, so filling a panel writes nothing.
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
               QWidget* parent);

    int itemIndex() const { return current_; }  // -1: no item chosen
    void setItemIndex(int index);
    int count() const { return static_cast<int>(items_.size()); }
    QRadioButton* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

  signals:
    // The user chose another item than the one shown.
    void itemChosen(int index);

  private:
    QButtonGroup* buttons_;
    std::vector<QRadioButton*> items_;
    int current_ = -1;
};

}  // namespace r4
