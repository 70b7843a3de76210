#pragma once
// The dialog toolkit without a display: every control's state lives in memory, and a script
// plays the user (clicks, choices, slider moves) against it. Controls behave as their desktop
// counterparts do: a disabled control takes no input, a check box toggles itself before its
// handler hears of it, a radio button unchecks the radio buttons next to it, a trackbar keeps
// its position in range.

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/dialogs/DialogToolkit.h"

namespace platform::dialogs {

class ScriptedDialog : public IDialog {
public:
    ScriptedDialog(const DialogForm& form, IDialogHandler& handler, class ScriptedToolkit& toolkit);

    // ---- the user -------------------------------------------------------------------------
    // False when the control is missing, disabled or the dialog has ended.
    bool Click(int id);
    bool Choose(int id, int index);
    // Moves a trackbar to `position` (kept in range) and sends `code`.
    bool Scroll(int id, int position, Notify code);
    // The window frame's close box.
    void Close();

    bool Ended() const { return ended_; }
    int Result() const { return result_; }
    const DialogForm& Form() const { return form_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::string& Caption() const { return caption_; }
    // The control's rectangle as it is now.
    ControlForm Control(int id) const;
    struct PaintedPicture {
        int x, y;
        Picture picture;
    };
    const std::vector<PaintedPicture>& Pictures() const { return pictures_; }
    ScriptedToolkit& Toolkit() { return toolkit_; }

    // ---- IDialog ---------------------------------------------------------------------------
    void SetCaption(const std::string& text) override { caption_ = text; }
    void SetText(int id, const std::string& text) override;
    std::string Text(int id) const override;
    void SetChecked(int id, bool checked) override;
    bool Checked(int id) const override;
    void Enable(int id, bool enabled) override;
    bool Enabled(int id) const override;
    void ComboClear(int id) override;
    void ComboAdd(int id, const std::string& text, intptr_t itemData) override;
    void ComboSelect(int id, int index) override;
    int ComboSelection(int id) const override;
    int ComboCount(int id) const override;
    std::string ComboText(int id, int index) const override;
    intptr_t ComboItemData(int id, int index) const override;
    void TrackSetRange(int id, int minimum, int maximum) override;
    void TrackSetPosition(int id, int position) override;
    void TrackSetPageSize(int id, int pageSize) override;
    int TrackPosition(int id) const override;
    void MoveControl(int id, int x, int y, int width, int height) override;
    void Resize(int width, int height) override;
    void PaintPicture(int x, int y, const Picture& picture) override;
    void End(int result) override;

    int TrackPageSize(int id) const;
    int TrackMinimum(int id) const;
    int TrackMaximum(int id) const;

private:
    struct State {
        ControlForm form;
        bool checked = false;
        bool enabled = true;
        std::vector<std::pair<std::string, intptr_t>> entries;
        int selection = -1;
        int minimum = 0;
        int maximum = 100;
        int position = 0;
        int pageSize = 1;
    };
    State* Find(int id);
    const State* Find(int id) const;

    DialogForm form_;
    IDialogHandler& handler_;
    ScriptedToolkit& toolkit_;
    std::map<int, State> controls_;
    std::vector<int> order_;
    std::string caption_;
    int width_ = 0;
    int height_ = 0;
    std::vector<PaintedPicture> pictures_;
    bool ended_ = false;
    int result_ = -1;
};

class ScriptedToolkit : public IDialogToolkit {
public:
    using Script = std::function<void(ScriptedDialog&)>;
    // RunModal returns this when the script left the dialog open (a real one would still show).
    static constexpr int kStillOpen = -1;

    // Scripts are used one per RunModal, in order; a dialog without a script stays open.
    void AddScript(Script script) { scripts_.push_back(std::move(script)); }
    int RunModal(const DialogForm& form, IDialogHandler& handler, IDialog* owner) override;

    // Every dialog shown, in the order they were opened, in their final state.
    const std::vector<std::unique_ptr<ScriptedDialog>>& Shown() const { return shown_; }
    // Whether each shown dialog had an owner.
    const std::vector<bool>& Owned() const { return owned_; }

private:
    std::deque<Script> scripts_;
    std::vector<std::unique_ptr<ScriptedDialog>> shown_;
    std::vector<bool> owned_;
};

// Records addresses instead of opening them; refuses what the real opener refuses.
class RecordingWebOpener : public IWebOpener {
public:
    bool Open(const std::string& address) override;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

// The rule both openers share: http:// or https://, printable, no blanks.
bool IsOpenableWebAddress(const std::string& address);

}  // namespace platform::dialogs
