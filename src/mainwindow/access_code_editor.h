#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <cstdint>

namespace r4 {

// The four-digit access-code field.
class Ttemp_meKD : public QLineEdit {
    Q_OBJECT
  public:
    explicit Ttemp_meKD(QWidget* parent);
};

// "Код доступа": built on demand in the editor area; the workspace clearing writes the
// typed code back and destroys it.
class Ttemp_gbKD : public QGroupBox {
    Q_OBJECT
  public:
    explicit Ttemp_gbKD(QWidget* parent);

    // Shows a code word as four hexadecimal digits; the mask keeps only what it accepts.
    void FSetData(std::uint16_t word);
    // The typed code packed one digit a nibble; 0 when a position is blank.
    std::uint16_t FGetData() const;

    Ttemp_meKD* Ftemp_meKD;
};

}  // namespace r4
