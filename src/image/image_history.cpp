#include "image/image_history.h"

#include <utility>

namespace r4 {

void ImageHistory::reset(const Image& current) { last_ = current; }

bool ImageHistory::record(const std::string& name, const Image& current,
                          std::optional<FileMove> move) {
    if (current == last_) return false;
    undo_.push_back({name, last_, std::move(move)});
    if (undo_.size() > depth_) undo_.pop_front();
    redo_.clear();
    last_ = current;
    return true;
}

std::optional<Image> ImageHistory::undo() {
    if (undo_.empty()) return std::nullopt;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    movedTo_ = step.move ? std::optional(step.move->before) : std::nullopt;
    redo_.push_back({step.name, last_, std::move(step.move)});
    last_ = step.image;
    return last_;
}

std::optional<Image> ImageHistory::redo() {
    if (redo_.empty()) return std::nullopt;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    movedTo_ = step.move ? std::optional(step.move->after) : std::nullopt;
    undo_.push_back({step.name, last_, std::move(step.move)});
    last_ = step.image;
    return last_;
}

}  // namespace r4
