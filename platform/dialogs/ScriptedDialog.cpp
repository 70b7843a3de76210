/*
 * Keeps a dialog's controls as plain records and drives its handler from test code, so dialog
 * logic runs without a window. The constructor copies each form control into controls_ by id and
 * records the template order in order_. Click, Choose, Scroll and Close act like the user: they
 * update state first and then call the handler. The IDialog setters only change state and never
 * notify. ScriptedToolkit::RunModal makes the dialog, runs OnInit, applies the next queued script,
 * and returns the End value or kStillOpen.
 */
#include "platform/dialogs/ScriptedDialog.h"

#include <algorithm>

namespace platform::dialogs {

ScriptedDialog::ScriptedDialog(const DialogForm& form, IDialogHandler& handler, ScriptedToolkit& toolkit)
    : form_(form),
      handler_(handler),
      toolkit_(toolkit),
      caption_(form.caption),
      width_(form.width),
      height_(form.height)
{
    for (const ControlForm& control : form.controls) {
        State state;
        state.form = control;
        // A repeated id overwrites the earlier record, so the last control with that id wins,
        // while order_ lists the id once for each occurrence.
        controls_[control.id] = state;
        order_.push_back(control.id);
    }
}

ScriptedDialog::State* ScriptedDialog::Find(int id)
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const ScriptedDialog::State* ScriptedDialog::Find(int id) const
{
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

bool ScriptedDialog::Click(int id)
{
    State* state = Find(id);
    // Returns false without calling the handler when the dialog has ended or the control is
    // unknown or disabled.
    if (ended_ || !state || !state->enabled) {
        return false;
    }
    switch (state->form.kind) {
    case ControlKind::CheckBox: state->checked = !state->checked; break;
    case ControlKind::RadioButton:
        // Radio buttons next to each other in the template form one group.
        {
            auto at = std::find(order_.begin(), order_.end(), id);
            // For example, with the order [radio 10, radio 11, radio 12, button 1], clicking 11
            // clears 10 and 12 and checks 11. Each walk stops at the first control that is not a
            // radio button.
            for (auto it = at; it != order_.begin() && Find(*(it - 1))->form.kind == ControlKind::RadioButton; --it) {
                Find(*(it - 1))->checked = false;
            }
            for (auto it = at + 1; it != order_.end() && Find(*it)->form.kind == ControlKind::RadioButton; ++it) {
                Find(*it)->checked = false;
            }
            state->checked = true;
        }
        break;
    case ControlKind::Button:
    case ControlKind::DefaultButton: break;
    // Texts, frames, combo boxes, trackbars and edits are not clickable.
    default: return false;
    }
    handler_.OnCommand(*this, id, Notify::Clicked);
    return true;
}

bool ScriptedDialog::Choose(int id, int index)
{
    State* state = Find(id);
    if (ended_ || !state || !state->enabled || state->form.kind != ControlKind::ComboBox || index < 0 ||
        index >= static_cast<int>(state->entries.size())) {
        return false;
    }
    // The selection is stored before the handler runs, so the handler reads the new choice.
    state->selection = index;
    handler_.OnCommand(*this, id, Notify::SelEndOk);
    return true;
}

bool ScriptedDialog::Scroll(int id, int position, Notify code)
{
    State* state = Find(id);
    if (ended_ || !state || !state->enabled || state->form.kind != ControlKind::Trackbar) {
        return false;
    }
    // Clamped like TrackSetPosition, so a range of 0..100 turns 150 into 100. The code is passed
    // to the handler as given.
    state->position = std::clamp(position, state->minimum, std::max(state->minimum, state->maximum));
    handler_.OnScroll(*this, id, code);
    return true;
}

void ScriptedDialog::Close()
{
    if (!ended_) {
        // Only asks the handler, the way the window frame would. The dialog stays open unless the
        // handler calls End.
        handler_.OnCommand(*this, kCloseCommand, Notify::Clicked);
    }
}

ControlForm ScriptedDialog::Control(int id) const
{
    const State* state = Find(id);
    // An unknown id gives a default form, with id 0 and kind Text.
    return state ? state->form : ControlForm{};
}

void ScriptedDialog::SetText(int id, const std::string& text)
{
    if (State* state = Find(id)) {
        // The same field serves as label and edit text, and Text returns it for every kind.
        state->form.text = text;
    }
}

std::string ScriptedDialog::Text(int id) const
{
    const State* state = Find(id);
    return state ? state->form.text : std::string();
}

void ScriptedDialog::SetChecked(int id, bool checked)
{
    if (State* state = Find(id)) {
        state->checked = checked;
    }
}

bool ScriptedDialog::Checked(int id) const
{
    const State* state = Find(id);
    return state && state->checked;
}

void ScriptedDialog::Enable(int id, bool enabled)
{
    if (State* state = Find(id)) {
        state->enabled = enabled;
    }
}

bool ScriptedDialog::Enabled(int id) const
{
    const State* state = Find(id);
    return state && state->enabled;
}

void ScriptedDialog::ComboClear(int id)
{
    if (State* state = Find(id)) {
        state->entries.clear();
        state->selection = -1;
    }
}

void ScriptedDialog::ComboAdd(int id, const std::string& text, intptr_t itemData)
{
    if (State* state = Find(id)) {
        state->entries.emplace_back(text, itemData);
    }
}

void ScriptedDialog::ComboSelect(int id, int index)
{
    if (State* state = Find(id)) {
        state->selection = index >= 0 && index < static_cast<int>(state->entries.size()) ? index : -1;
    }
}

int ScriptedDialog::ComboSelection(int id) const
{
    const State* state = Find(id);
    return state ? state->selection : -1;
}

int ScriptedDialog::ComboCount(int id) const
{
    const State* state = Find(id);
    return state ? static_cast<int>(state->entries.size()) : 0;
}

std::string ScriptedDialog::ComboText(int id, int index) const
{
    const State* state = Find(id);
    if (!state || index < 0 || index >= static_cast<int>(state->entries.size())) {
        return std::string();
    }
    return state->entries[static_cast<size_t>(index)].first;
}

intptr_t ScriptedDialog::ComboItemData(int id, int index) const
{
    const State* state = Find(id);
    if (!state || index < 0 || index >= static_cast<int>(state->entries.size())) {
        return -1;
    }
    return state->entries[static_cast<size_t>(index)].second;
}

void ScriptedDialog::TrackSetRange(int id, int minimum, int maximum)
{
    if (State* state = Find(id)) {
        state->minimum = minimum;
        state->maximum = maximum;
        // The maximum is stored as given, but clamping uses max(minimum, maximum). So (10, 5) puts
        // the position at 10 while TrackMaximum reports 5.
        state->position = std::clamp(state->position, minimum, std::max(minimum, maximum));
    }
}

void ScriptedDialog::TrackSetPosition(int id, int position)
{
    if (State* state = Find(id)) {
        state->position = std::clamp(position, state->minimum, std::max(state->minimum, state->maximum));
    }
}

void ScriptedDialog::TrackSetPageSize(int id, int pageSize)
{
    if (State* state = Find(id)) {
        state->pageSize = pageSize;
    }
}

int ScriptedDialog::TrackPosition(int id) const
{
    const State* state = Find(id);
    return state ? state->position : 0;
}

int ScriptedDialog::TrackPageSize(int id) const
{
    const State* state = Find(id);
    return state ? state->pageSize : 0;
}

int ScriptedDialog::TrackMinimum(int id) const
{
    const State* state = Find(id);
    return state ? state->minimum : 0;
}

int ScriptedDialog::TrackMaximum(int id) const
{
    const State* state = Find(id);
    return state ? state->maximum : 0;
}

void ScriptedDialog::MoveControl(int id, int x, int y, int width, int height)
{
    if (State* state = Find(id)) {
        state->form.x = x;
        state->form.y = y;
        state->form.width = width;
        state->form.height = height;
    }
}

void ScriptedDialog::Resize(int width, int height)
{
    width_ = width;
    height_ = height;
}

// Only recorded; nothing is drawn.
void ScriptedDialog::PaintPicture(int x, int y, const Picture& picture) { pictures_.push_back({x, y, picture}); }

void ScriptedDialog::End(int result)
{
    // The first End wins. With no window to close, RunModal reads Ended once the script has run.
    if (!ended_) {
        ended_ = true;
        result_ = result;
    }
}

int ScriptedToolkit::RunModal(const DialogForm& form, IDialogHandler& handler, IDialog* owner)
{
    // Each dialog stays in shown_ after RunModal returns, so tests can inspect it. owned_ records
    // whether an owner was passed.
    shown_.push_back(std::make_unique<ScriptedDialog>(form, handler, *this));
    owned_.push_back(owner != nullptr);
    ScriptedDialog* dialog = shown_.back().get();
    handler.OnInit(*dialog);
    // Scripts are used one per dialog, oldest first. Without a script the dialog usually stays
    // open and kStillOpen is returned.
    if (!scripts_.empty()) {
        Script script = std::move(scripts_.front());
        scripts_.pop_front();
        script(*dialog);
    }
    return dialog->Ended() ? dialog->Result() : kStillOpen;
}

bool IsOpenableWebAddress(const std::string& address)
{
    if (address.empty() || address.size() > 2048) {
        return false;
    }
    for (char c : address) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) {
            return false;
        }
    }
    std::string lower;
    for (size_t i = 0; i < address.size() && i < 8; ++i) {
        char c = address[i];
        lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return (lower.rfind("http://", 0) == 0 && address.size() > 7) ||
           (lower.rfind("https://", 0) == 0 && address.size() > 8);
}

// Nothing is launched. Accepted addresses go to opened and refused ones to refused, so tests can
// check both.
bool RecordingWebOpener::Open(const std::string& address)
{
    if (!IsOpenableWebAddress(address)) {
        refused.push_back(address);
        return false;
    }
    opened.push_back(address);
    return true;
}

}  // namespace platform::dialogs
