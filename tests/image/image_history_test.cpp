#include "image/image_history.h"

#include <gtest/gtest.h>

namespace {

r4::Image withByte(std::size_t at, std::uint8_t value) {
    r4::Image image;
    image.setByte(at, value);
    return image;
}

}  // namespace

// Steps undo and redo byte for byte, in order; a new step drops what could be redone; an
// unchanged image makes no step.
TEST(ImageHistory, UndoAndRedoRestoreEachStep) {
    r4::ImageHistory history;
    const r4::Image start, a = withByte(1, 1), b = withByte(2, 2), c = withByte(3, 3);
    history.reset(start);
    EXPECT_FALSE(history.record("nothing", start));
    EXPECT_TRUE(history.record("a", a));
    EXPECT_TRUE(history.record("b", b));
    EXPECT_EQ(history.undoName(), "b");

    EXPECT_EQ(history.undo(), a);
    EXPECT_EQ(history.redoName(), "b");
    EXPECT_EQ(history.undo(), start);
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(history.redo(), a);
    EXPECT_EQ(history.redo(), b);
    EXPECT_EQ(history.redo(), std::nullopt);

    EXPECT_EQ(history.undo(), a);
    EXPECT_TRUE(history.record("c", c));
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undo(), a);
    EXPECT_EQ(history.undo(), start);
}

// The oldest steps go once the depth is reached; the newest stay undoable.
TEST(ImageHistory, KeepsItsDepth) {
    r4::ImageHistory history(100);
    for (int n = 1; n <= 150; ++n) history.record("step", withByte(0, std::uint8_t(n)));
    EXPECT_EQ(history.undoSteps(), 100u);
    for (int n = 149; n >= 50; --n) EXPECT_EQ(history.undo(), withByte(0, std::uint8_t(n)));
    EXPECT_FALSE(history.canUndo());
}

// Undoing a step that replaced the workspace names the file before it, redoing it the file
// after; other steps name none.
TEST(ImageHistory, ALoadUndoneGoesBackToTheFileBefore) {
    r4::ImageHistory history;
    history.reset(r4::Image());
    history.record("load", withByte(1, 1), r4::ImageHistory::FileMove{"a.k4", "b.k4"});
    history.record("edit", withByte(2, 2));
    history.undo();
    EXPECT_EQ(history.movedTo(), std::nullopt);
    history.undo();
    EXPECT_EQ(history.movedTo(), "a.k4");
    history.redo();
    EXPECT_EQ(history.movedTo(), "b.k4");
    history.redo();
    EXPECT_EQ(history.movedTo(), std::nullopt);
}
