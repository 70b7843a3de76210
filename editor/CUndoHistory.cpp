/*
 * current_ holds the scene's state and is not counted in bytes_, which sums the undo and redo
 * stacks. Every move of a state between current_ and a stack adjusts bytes_ by that state's size.
 */
#include "editor/CUndoHistory.h"

CUndoHistory::CUndoHistory(size_t maxSteps, size_t maxBytes) : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

void CUndoHistory::Reset(std::string state)
{
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    current_ = std::move(state);
}

void CUndoHistory::Record(std::string state)
{
    if (state == current_) {
        return;
    }
    // The dropped redo states leave the byte count before the old current state is pushed onto
    // undo_.
    for (const std::string& dropped : redo_) {
        bytes_ -= dropped.size();
    }
    redo_.clear();
    bytes_ += current_.size();
    undo_.push_back(std::move(current_));
    current_ = std::move(state);
    Trim();
}

std::optional<std::string> CUndoHistory::Undo()
{
    if (undo_.empty()) {
        return std::nullopt;
    }
    std::string previous = std::move(undo_.back());
    undo_.pop_back();
    // The byte count moves with the state from one stack to the other.
    redo_.push_front(std::move(current_));
    bytes_ += redo_.front().size();
    bytes_ -= previous.size();
    current_ = std::move(previous);
    return current_;
}

std::optional<std::string> CUndoHistory::Redo()
{
    if (redo_.empty()) {
        return std::nullopt;
    }
    std::string next = std::move(redo_.front());
    redo_.pop_front();
    undo_.push_back(std::move(current_));
    bytes_ += undo_.back().size();
    bytes_ -= next.size();
    current_ = std::move(next);
    return current_;
}

// Only undo_ is trimmed and only Record calls Trim. With maxSteps 100, a 101st undo step drops the
// oldest one.
void CUndoHistory::Trim()
{
    // The oldest steps go first; the current state always stays.
    while (!undo_.empty() && (undo_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        bytes_ -= undo_.front().size();
        undo_.pop_front();
    }
}
