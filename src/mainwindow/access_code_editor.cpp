#include "mainwindow/access_code_editor.h"

#include <algorithm>

#include "image/access_code.h"
#include "mainwindow/fitting_font.h"

namespace r4 {

AccessCodeEditor::AccessCodeEditor(QWidget* parent)
    : QGroupBox(parent), field_(new QLineEdit(this)) {
    setObjectName("Ttemp_gbKD");
    setTitle("Код доступа");
    // Below the editor area's caption, which the panel's own would otherwise cover.
    const int top = parent ? std::max(12, parent->contentsRect().top()) : 12;
    setGeometry(0, top, 97, 69);

    field_->setObjectName("Ttemp_meKD");
    field_->setInputMask("9999;_");
    field_->setMaxLength(4);
    field_->setAccessibleName(title());
    // Below the panel's caption; 16 where the caption leaves room.
    field_->setGeometry(8, std::max(16, belowCaption(*this)), 81, 45);
    // Large digits, as large as the field shows all four of them whole.
    QFont big = field_->font();
    big.setPixelSize(fittingPixelSize(*field_, QStringLiteral("0000"), 32));
    field_->setFont(big);
    // Window-text digits on the button-face colour.
    QPalette colours = field_->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    field_->setPalette(colours);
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

bool AccessCodeEditor::complete() const { return field_->hasAcceptableInput(); }

}  // namespace r4
