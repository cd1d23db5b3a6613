/*
 * The environment for exchanges that run on the window's own thread. Waits and cancel checks
 * therefore pump the event loop themselves, and the progress bar is set directly, with repaints
 * forced so that it shows while the exchange keeps the thread busy.
 */
#include "mainwindow/gui_link_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProgressBar>
#include <QThread>
#include <algorithm>

#include "link/system_time.h"

namespace r4 {

void GuiLinkEnvironment::sleepMs(int milliseconds) {
    // Paint requests keep being served while the exchange waits; input is left for the
    // exchange's own processEvents calls.
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Sleeps at most 5 ms between passes, so paint requests are served about every 5 ms;
        // taking the minimum with the time left keeps the last sleep from going past the deadline.
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(5, deadline.remainingTime())));
    }
}

LocalTime GuiLinkEnvironment::localTime() { return currentLocalTime(); }

void GuiLinkEnvironment::setProgressMax(int maximum) { progress_->setMaximum(maximum); }

void GuiLinkEnvironment::setProgressPosition(int position) {
    progress_->setValue(position);
    // The bar is repainted at once, because the exchange may not return to the event loop before
    // the next step.
    progress_->repaint();
}

void GuiLinkEnvironment::showProgress() { progress_->show(); }
void GuiLinkEnvironment::hideProgress() { progress_->hide(); }
bool GuiLinkEnvironment::progressVisible() const { return !progress_->isHidden(); }
void GuiLinkEnvironment::advanceProgress() { setProgressPosition(progress_->value() + 1); }

void GuiLinkEnvironment::processEvents() { QCoreApplication::processEvents(); }

void GuiLinkEnvironment::cancelOffered(bool offered) {
    // A new offer clears a request left over from earlier, so a click made before cancel was
    // offered does not stop this wait.
    if (offered) cancelRequested_ = false;
    if (onCancelOffered_) onCancelOffered_(offered);
}

bool GuiLinkEnvironment::cancelRequested() {
    // Pending clicks are delivered here, so the button's handler can call requestCancel before the
    // flag is read.
    QCoreApplication::processEvents();
    return cancelRequested_;
}

void GuiLinkEnvironment::message(const std::string& utf8Text) {
    dialogs_.message(QString::fromStdString(utf8Text));
}

}  // namespace r4
