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

    // The window's "Отмена" button and Esc follow the offer through `onOffered`.
    void setCancelOfferedHandler(std::function<void(bool)> onOffered) {
        onCancelOffered_ = std::move(onOffered);
    }
    void cancelOffered(bool offered) override;
    // Lets pending input run first: the chip read waits without processing events, and the
    // user's click must reach the button.
    bool cancelRequested() override;
    // The user asked to stop the exchange under way; acted on at its next wait.
    void requestCancel() { cancelRequested_ = true; }

  private:
    QProgressBar* progress_;
    Dialogs& dialogs_;
    std::function<void()> onImageReplaced_;
    std::function<void(bool)> onCancelOffered_;
    bool cancelRequested_ = false;
};

}  // namespace r4
