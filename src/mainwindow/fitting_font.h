#pragma once

#include <QFont>
#include <QString>

class QGroupBox;
class QLineEdit;

namespace r4 {

// `font`, made smaller when needed so that `text` fits the label area a push button of
// width x height gives it in the application's style.
QFont fittingFont(QFont font, const QString& text, int width, int height);

// The largest pixel size, up to `largest`, at which `text` fits `edit`'s text area whole.
int fittingPixelSize(const QLineEdit& edit, const QString& text, int largest);

// The width `edit` leaves its text: its contents less frame, margins and cursor.
int textAreaWidth(const QLineEdit& edit);

// The first row below `group`'s caption in the application's style: where its controls
// may start without covering the caption.
int belowCaption(const QGroupBox& group);

}  // namespace r4
