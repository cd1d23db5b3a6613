#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "image/image.h"

namespace r4 {

// Undo and redo over whole snapshots of the image: every step keeps the image as it was
// before it (32 KB each), named for the menu.
class ImageHistory {
  public:
    explicit ImageHistory(std::size_t depth = 128) : depth_(depth) {}

    // The image as the next step starts from, without making a step of the difference.
    void reset(const Image& current);
    // A step that replaced the workspace (a file loaded, a device read) also moved it from one
    // file to another ("" for none); undoing the step goes back to the file before.
    struct FileMove {
        std::string before;
        std::string after;
    };

    // `current` differs from the last recorded image: that change becomes the step `name`,
    // and what could be redone is dropped. False when nothing changed.
    bool record(const std::string& name, const Image& current,
                std::optional<FileMove> move = std::nullopt);

    // The image before the last step, or nothing; the step can be redone.
    std::optional<Image> undo();
    // The image after the last undone step, or nothing.
    std::optional<Image> redo();
    // The file the last undo or redo took the workspace to, when its step moved it.
    const std::optional<std::string>& movedTo() const { return movedTo_; }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    const std::string& undoName() const { return undo_.back().name; }
    const std::string& redoName() const { return redo_.back().name; }
    std::size_t undoSteps() const { return undo_.size(); }

  private:
    struct Step {
        std::string name;
        Image image;  // the other side of the step
        std::optional<FileMove> move;
    };
    std::size_t depth_;
    Image last_;
    std::deque<Step> undo_;
    std::deque<Step> redo_;
    std::optional<std::string> movedTo_;
};

}  // namespace r4
