#pragma once
// The editor's undo and redo: whole snapshots of the scene (its file text) taken after every
// edit. A snapshot per edit is simple and cannot drift from what a save would write; the history
// keeps at most a number of steps and of bytes, dropping the oldest first.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class CUndoHistory {
public:
    static constexpr size_t kDefaultSteps = 100;
    static constexpr size_t kDefaultBytes = size_t(256) << 20;

    explicit CUndoHistory(size_t maxSteps = kDefaultSteps, size_t maxBytes = kDefaultBytes);

    // A scene was made, loaded or cleared: `state` is where editing starts, with nothing to undo.
    void Reset(std::string state);
    // An edit left the scene in `state`. Nothing changes when it equals the current state (an
    // edit that changed nothing); otherwise the current state can be gone back to and the redo
    // steps are dropped.
    void Record(std::string state);
    // The state to put the scene back into, or nothing at the start of the history.
    std::optional<std::string> Undo();
    // The state an Undo left, or nothing when there is none.
    std::optional<std::string> Redo();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    const std::string& Current() const { return current_; }
    size_t Bytes() const { return bytes_; }

private:
    void Trim();

    size_t maxSteps_;
    size_t maxBytes_;
    std::string current_;
    std::deque<std::string> undo_;  // oldest first
    std::deque<std::string> redo_;  // nearest first
    size_t bytes_ = 0;              // of both stacks
};
