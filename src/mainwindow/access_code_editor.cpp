#include "mainwindow/access_code_editor.h"

#include "image/access_code.h"

namespace r4 {

AccessCodeEditor::AccessCodeEditor(QWidget* parent)
    : QGroupBox(parent), field_(new QLineEdit(this)) {
    setObjectName("Ttemp_gbKD");
    setTitle("Код доступа");
    setGeometry(0, 12, 97, 69);

    field_->setObjectName("Ttemp_meKD");
    field_->setInputMask("9999;_");
    field_->setMaxLength(4);
    QFont big = field_->font();
    big.setPixelSize(32);
    field_->setFont(big);
    // Window-text digits on the button-face colour.
    QPalette colours = field_->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    field_->setPalette(colours);
    field_->setGeometry(8, 16, 81, 45);
    field_->setText("5938");
    show();
}

void AccessCodeEditor::setCode(std::uint16_t word) {
    field_->setText(QString::fromStdString(accessCodeText(word)));
}

std::uint16_t AccessCodeEditor::code() const {
    // displayText keeps blank positions as '_', which packAccessCode refuses.
    return packAccessCode(field_->displayText().toStdString());
}

}  // namespace r4
