#pragma once

#include <QGroupBox>
#include <QLineEdit>
#include <cstdint>

namespace r4 {

// "Код доступа": built on demand in the editor area; the workspace clearing writes the
// typed code back and destroys it.
class AccessCodeEditor : public QGroupBox {
    Q_OBJECT
  public:
    explicit AccessCodeEditor(QWidget* parent);

    // Shows a code word as four hexadecimal digits; the mask keeps only what it accepts.
    void setCode(std::uint16_t word);
    // The typed code packed one digit a nibble; 0 when a position is blank.
    std::uint16_t code() const;
    // All four positions hold a digit.
    bool complete() const;

  private:
    QLineEdit* field_;  // the four-digit code
};

}  // namespace r4
