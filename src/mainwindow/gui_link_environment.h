#pragma once

#include <functional>

#include "dialogs/dialogs.h"
#include "link/link_environment.h"

class QProgressBar;

namespace r4 {

// The exchanges' surroundings in the window: the real clock, the progress bar, the event
// loop and the message boxes.
class GuiLinkEnvironment : public LinkEnvironment {
  public:
    GuiLinkEnvironment(QProgressBar* progress, Dialogs& dialogs,
                       std::function<void()> onImageReplaced)
        : progress_(progress), dialogs_(dialogs), onImageReplaced_(std::move(onImageReplaced)) {}

    // Waits the whole time, keeping the window painted meanwhile.
    void sleepMs(int milliseconds) override;
    LocalTime localTime() override;
    void setProgressMax(int maximum) override;
    void setProgressPosition(int position) override;
    void showProgress() override;
    void hideProgress() override;
    bool progressVisible() const override;
    void advanceProgress() override;
    void processEvents() override;
    void message(const std::string& utf8Text) override;
    void imageReplaced() override { onImageReplaced_(); }

  private:
    QProgressBar* progress_;
    Dialogs& dialogs_;
    std::function<void()> onImageReplaced_;
};

}  // namespace r4
