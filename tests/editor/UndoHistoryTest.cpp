// The undo history as a sequence of edits, undos and redos: each gives back the state before or
// after it, a new edit drops what could be redone, an edit that changed nothing is no step, and
// the oldest steps go when the history holds too many or too large.

#include <gtest/gtest.h>

#include <string>

#include "editor/CUndoHistory.h"

namespace {

// "e:X" records state X, "u" undoes, "r" redoes; each step's expected current state after it
// and whether undo and redo are then possible.
struct Step {
    const char* action;
    const char* current;
    bool canUndo;
    bool canRedo;
};

void Play(CUndoHistory& history, const Step* steps, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " " << step.action);
        const std::string action = step.action;
        if (action.rfind("e:", 0) == 0) {
            history.Record(action.substr(2));
        } else if (action == "u") {
            history.Undo();
        } else if (action == "r") {
            history.Redo();
        }
        EXPECT_EQ(history.Current(), step.current);
        EXPECT_EQ(history.CanUndo(), step.canUndo);
        EXPECT_EQ(history.CanRedo(), step.canRedo);
    }
}

TEST(UndoHistoryTest, UndoAndRedoWalkTheEditsAndANewEditDropsTheRedoSteps)
{
    CUndoHistory history;
    history.Reset("empty");
    const Step steps[] = {
        {"u", "empty", false, false}, {"e:a", "a", true, false},   {"e:a", "a", true, false},
        {"e:ab", "ab", true, false},  {"u", "a", true, true},      {"u", "empty", false, true},
        {"u", "empty", false, true},  {"r", "a", true, true},      {"r", "ab", true, false},
        {"r", "ab", true, false},     {"u", "a", true, true},      {"e:ac", "ac", true, false},
        {"u", "a", true, true},       {"u", "empty", false, true},
    };
    Play(history, steps, std::size(steps));
    EXPECT_EQ(history.Bytes(), std::string("a").size() + std::string("ac").size());

    history.Reset("loaded");
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Bytes(), 0u);
}

TEST(UndoHistoryTest, TheOldestStepsGoWhenTooManyOrTooLarge)
{
    CUndoHistory bySteps(2, 1000);
    bySteps.Reset("0");
    for (const char* state : {"1", "2", "3", "4"}) {
        bySteps.Record(state);
    }
    EXPECT_EQ(*bySteps.Undo(), "3");
    EXPECT_EQ(*bySteps.Undo(), "2");
    EXPECT_FALSE(bySteps.Undo()) << "1 and 0 were dropped";

    CUndoHistory byBytes(100, 10);
    byBytes.Reset(std::string(4, 'a'));
    byBytes.Record(std::string(4, 'b'));
    byBytes.Record(std::string(4, 'c'));
    byBytes.Record(std::string(4, 'd'));
    EXPECT_LE(byBytes.Bytes(), 10u);
    EXPECT_EQ(*byBytes.Undo(), std::string(4, 'c'));
    EXPECT_EQ(*byBytes.Undo(), std::string(4, 'b'));
    EXPECT_FALSE(byBytes.Undo());
    EXPECT_EQ(*byBytes.Redo(), std::string(4, 'c')) << "what was undone can still be redone";
}

}  // namespace
