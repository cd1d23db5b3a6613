#include "mainwindow/access_code_editor.h"

#include "image/access_code.h"

namespace r4 {

Ttemp_meKD::Ttemp_meKD(QWidget* parent) : QLineEdit(parent) {
    setObjectName("Ttemp_meKD");
    setInputMask("9999;_");
    setMaxLength(4);
    QFont big = font();
    big.setPixelSize(32);
    setFont(big);
    // Window-text digits on the button-face colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
    setPalette(colours);
    setGeometry(8, 16, 81, 45);
}

Ttemp_gbKD::Ttemp_gbKD(QWidget* parent) : QGroupBox(parent), Ftemp_meKD(new Ttemp_meKD(this)) {
    setObjectName("Ttemp_gbKD");
    setTitle("Код доступа");
    setGeometry(0, 12, 97, 69);
    Ftemp_meKD->setText("5938");
    show();
}

void Ttemp_gbKD::FSetData(std::uint16_t word) {
    Ftemp_meKD->setText(QString::fromStdString(accessCodeText(word)));
}

std::uint16_t Ttemp_gbKD::FGetData() const {
    // displayText keeps blank positions as '_', which packAccessCode refuses.
    return packAccessCode(Ftemp_meKD->displayText().toStdString());
}

}  // namespace r4
