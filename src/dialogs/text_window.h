#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace r4 {

// The program's own read-only text window: lines to read, "Сохранить…" and "Закрыть".
// It knows nothing of what the lines say; saving is the caller's, through `save`.
// Child objectNames follow `name`: name + "Text", name + "Save", name + "Close".
class TextWindow : public QDialog {
    Q_OBJECT
  public:
    TextWindow(const QString& name, const QString& title, const QStringList& lines,
               std::function<void()> save, QWidget* parent);

    QString text() const;

  private:
    QPlainTextEdit* text_;
};

}  // namespace r4
