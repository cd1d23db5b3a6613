/*
 * Measures text against the room the application's style gives it. The button helper lowers the
 * point size until the text fits; the line-edit helper searches down for a pixel size that fits in
 * both width and height, using the text width derived from the edit's frame and margins; the
 * group-box helper finds the first row under the caption.
 */
#include "mainwindow/fitting_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>

namespace r4 {

namespace {

// QLineEdit's own inner margin on each side, besides the style's frame.
constexpr int kEditMargin = 2;

}  // namespace

QFont fittingFont(QFont font, const QString& text, int width, int height) {
    QStyleOptionButton option;
    option.rect = QRect(0, 0, width, height);
    const QRect label =
        QApplication::style()->subElementRect(QStyle::SE_PushButtonContents, &option);
    // Shrinks in steps of 0.5 pt and stops at 5 pt even if the text is still too wide: for
    // example, 9 pt becomes 7.5 pt after three steps.
    while (font.pointSizeF() > 5 && QFontMetrics(font).horizontalAdvance(text) > label.width())
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

int textAreaWidth(const QLineEdit& edit) {
    // Example: with a contents width of 100 and a frame of 2, the text gets 100 - 4 - 4 - 1 = 91
    // pixels.
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    // One pixel for the cursor after the last digit.
    return edit.contentsRect().width() - 2 * frame - 2 * kEditMargin - 1;
}

int fittingPixelSize(const QLineEdit& edit, const QString& text, int largest) {
    QFont font = edit.font();
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    const int height = edit.contentsRect().height() - 2 * frame;
    int size = largest;
    // Tries sizes from `largest` down; when the loop reaches 8 it stops without testing, so 8 is
    // returned even if the text does not fit there.
    for (; size > 8; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(text) <= textAreaWidth(edit) && metrics.height() <= height)
            break;
    }
    return size;
}

int belowCaption(const QGroupBox& group) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect caption = group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, &group);
    // bottom() is the caption's last row itself, so one is added to get the first free row.
    return caption.bottom() + 1;
}

}  // namespace r4
