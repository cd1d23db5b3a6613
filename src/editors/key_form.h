#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "image/keys.h"

namespace r4 {

// "Код доступа": a key code typed by hand, twelve decimal digits. Created once and reused;
// the main window runs it modally.
class TKeyForm : public QDialog {
    Q_OBJECT
  public:
    explicit TKeyForm(QWidget* parent);

    // Back to "000000000000" before each opening.
    void reset();
    // Reads the typed digits pairwise as hexadecimal, hands the key on, closes.
    void bOkClick();
    // The input focus goes to the code.
    void FormShow();

  signals:
    // Identifier bytes 6..1 from the typed pairs; bytes 0 and 7 are 0.
    void codeEntered(const r4::KeyId& id);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QLineEdit* EditBox_;
    QPushButton* bOk_;
};

}  // namespace r4
