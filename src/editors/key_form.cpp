#include "editors/key_form.h"

namespace r4 {

namespace {

const QString kZeroCode = QStringLiteral("000000000000");

}  // namespace

TKeyForm::TKeyForm(QWidget* parent) : QDialog(parent) {
    setObjectName("KeyForm");
    setWindowTitle("Код доступа");
    setModal(true);
    setFixedSize(240, 104);

    EditBox_ = new QLineEdit(this);
    EditBox_->setObjectName("EditBox");
    EditBox_->setInputMask("999999999999;_");
    EditBox_->setAccessibleName(QStringLiteral("Код ключа"));
    QFont big = EditBox_->font();
    big.setPointSize(16);
    EditBox_->setFont(big);
    EditBox_->setAlignment(Qt::AlignCenter);
    EditBox_->setGeometry(16, 12, 208, 38);

    bOk_ = new QPushButton("Ok", this);
    bOk_->setObjectName("bOk");
    bOk_->setDefault(true);
    bOk_->setGeometry(82, 62, 76, 28);
    connect(bOk_, &QPushButton::clicked, this, [this] { bOkClick(); });

    reset();
}

void TKeyForm::reset() { EditBox_->setText(kZeroCode); }

void TKeyForm::bOkClick() {
    // A blank place shows as "_" and reads as 0, as do the zeros appended for missing places.
    const QString digits = EditBox_->displayText() + "00000000000000";
    emit codeEntered(idFromHexDigits(digits.left(12).toLatin1().toStdString()));
    accept();
}

void TKeyForm::FormShow() {
    EditBox_->setFocus();
    EditBox_->home(false);
}

void TKeyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

}  // namespace r4
