#include "editors/line_editor.h"

#include <QLabel>
#include <QRegularExpressionValidator>

#include "image/line_record.h"

namespace r4 {

LineEditor::LineEditor(Workspace& workspace, QWidget* parent) : EditorPanel(workspace, parent) {
    setObjectName("gbLine");
    setTitle("Параметры");
    for (int m = 1; m <= 8; ++m) {
        auto* box = new QCheckBox(QStringLiteral("МШС%1").arg(m), this);
        box->setObjectName(QStringLiteral("tz%1").arg(m));
        box->setGeometry(16, 24 + 24 * (m - 1), 96, 20);
        tz_[m - 1] = box;
    }

    auto* addressLabel = new QLabel("Адрес", this);
    addressLabel->setGeometry(136, 24, 80, 18);
    address_ = new QLineEdit(this);
    address_->setObjectName("MaskEdit1");
    // One to three digits; checked when the field is left or the editor committed.
    address_->setMaxLength(3);
    address_->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), address_));
    address_->setText("000");
    address_->setGeometry(136, 44, 56, 24);
    addressLabel->setBuddy(address_);
    address_->setAccessibleName(addressLabel->text());
    connect(address_, &QLineEdit::editingFinished, this, [this] { correctAddress(); });

    const char* hints[] = {"Допустимое ", "значение:", "(000-201)"};
    for (int i = 0; i < 3; ++i) {
        auto* hint = new QLabel(QString::fromUtf8(hints[i]), this);
        hint->setGeometry(136, 80 + 18 * i, 120, 18);
    }
    hide();
}

bool LineEditor::correctAddress() {
    const QString typed = address_->text();
    if (typed.isEmpty()) return false;
    const QString digits = typed.rightJustified(3, '0');
    const QString valid = QString::fromStdString(validateLineAddress(digits.toStdString()));
    if (valid != typed) address_->setText(valid);
    if (valid != digits)
        ws_.showNote(QStringLiteral("Адрес %1 недопустим: исправлен на %2").arg(typed, valid));
    return true;
}

void LineEditor::open(const QString& name) {
    show();
    const int index = lineIndexIn(name.toStdString()).value_or(0);
    const LineRecord record = readLineRecord(ws_.image(), index);
    address_->setText(QString::fromStdString(formatLineAddress(record.address)));
    for (int m = 1; m <= 8; ++m) tz_[m - 1]->setChecked((record.mask >> (m - 1)) & 1);

    ClearSheet(ws_.image(), ws_.installedModules());

    for (QCheckBox* box : tz_) box->setEnabled(true);
    const std::uint8_t claimed = loopModulesClaimedByOthers(ws_.image(), index);
    for (int m = 1; m <= 8; ++m)
        if ((claimed >> (m - 1)) & 1) tz_[m - 1]->setEnabled(false);
}

void LineEditor::TBoxUpdate(const InstalledModules& installed) {
    for (int m = 1; m <= 8; ++m) tz_[m - 1]->setEnabled(installed.hasLoopModule(m));
}

void LineEditor::commit() {
    const auto index = lineIndexIn(ws_.areaCaption().toStdString());
    if (!index) return;
    LineRecord record = readLineRecord(ws_.image(), *index);
    // An empty field keeps the stored address.
    if (!correctAddress())
        ws_.showNote(QStringLiteral("Адрес не введен: оставлен %1")
                         .arg(QString::fromStdString(formatLineAddress(record.address))));
    else if (auto address = parseLineAddress(address_->text().toStdString()))
        record.address = *address;
    record.mask = 0;
    for (int m = 1; m <= 8; ++m)
        if (tz_[m - 1]->isChecked()) record.mask |= static_cast<std::uint8_t>(1u << (m - 1));
    writeLineRecord(ws_.image(), *index, record);
}

}  // namespace r4
