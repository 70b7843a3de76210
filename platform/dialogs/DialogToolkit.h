#pragma once
// A small toolkit for fixed-layout dialogs: a window of absolutely positioned controls (the way
// dialog templates describe them), events sent back to one handler, run modally. The desktop
// implementation draws with FLTK; the scripted one keeps every control's state in memory so
// that dialog logic is tested without a display.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::dialogs {

enum class ControlKind {
    Text,          // static text, left aligned
    CenteredText,  // static text, centred
    GroupBox,      // engraved frame with a caption
    Frame,         // sunken black frame
    CheckBox,      // toggles itself when clicked
    RadioButton,   // checks itself when clicked
    ComboBox,      // drop-down list
    Trackbar,      // horizontal slider with a range and a position
    Edit,          // one-line text field
    Button,
    DefaultButton,  // the button that Enter presses
};

// Positions in pixels of the dialog's client area.
struct ControlForm {
    int id = 0;
    ControlKind kind = ControlKind::Text;
    std::string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DialogForm {
    std::string caption;
    int width = 0;
    int height = 0;
    std::vector<ControlForm> controls;
};

// What happened to a control.
enum class Notify {
    Clicked,   // button, check box, radio button
    SelEndOk,  // a combo-box entry was chosen
    // Trackbar notifications, as the Windows trackbar sends them.
    TrackLineUp,
    TrackLineDown,
    TrackPageUp,
    TrackPageDown,
    TrackThumbTrack,
    TrackThumbPosition,
    TrackEndTrack,
};

// The id a dialog gets as a command when the user closes it from the window frame or with
// Escape; handlers treat it as their cancel button.
inline constexpr int kCloseCommand = 2;

// An RGB picture (3 bytes per pixel, rows top first, no padding).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The open dialog as its handler sees it. Unknown ids are ignored.
class IDialog {
public:
    virtual ~IDialog() = default;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string Text(int id) const = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual bool Checked(int id) const = 0;
    virtual void Enable(int id, bool enabled) = 0;
    virtual bool Enabled(int id) const = 0;
    // Combo box: entries with item data; -1 selects nothing.
    virtual void ComboClear(int id) = 0;
    virtual void ComboAdd(int id, const std::string& text, intptr_t itemData) = 0;
    virtual void ComboSelect(int id, int index) = 0;
    virtual int ComboSelection(int id) const = 0;
    virtual int ComboCount(int id) const = 0;
    virtual std::string ComboText(int id, int index) const = 0;
    virtual intptr_t ComboItemData(int id, int index) const = 0;
    // Trackbar: the position is kept inside the range.
    virtual void TrackSetRange(int id, int minimum, int maximum) = 0;
    virtual void TrackSetPosition(int id, int position) = 0;
    virtual void TrackSetPageSize(int id, int pageSize) = 0;
    virtual int TrackPosition(int id) const = 0;
    // Layout changes after opening.
    virtual void MoveControl(int id, int x, int y, int width, int height) = 0;
    virtual void Resize(int width, int height) = 0;
    // A picture painted unscaled with its top left corner at (x, y) on every paint.
    virtual void PaintPicture(int x, int y, const Picture& picture) = 0;
    // Closes the dialog; RunModal returns `result`.
    virtual void End(int result) = 0;
};

class IDialogHandler {
public:
    virtual ~IDialogHandler() = default;
    virtual void OnInit(IDialog& dialog) = 0;
    virtual void OnCommand(IDialog& dialog, int id, Notify code) = 0;
    // Trackbar notifications; `id` is the trackbar that sent it.
    virtual void OnScroll(IDialog& dialog, int id, Notify code) = 0;
};

class IDialogToolkit {
public:
    virtual ~IDialogToolkit() = default;
    // Shows the dialog and returns the value given to End. `owner` is the dialog that opened
    // this one, or null.
    virtual int RunModal(const DialogForm& form, IDialogHandler& handler, IDialog* owner) = 0;
};

// The FLTK toolkit (needs a display).
std::unique_ptr<IDialogToolkit> MakeFltkToolkit();

// Opens an http(s) address in the user's browser through xdg-open, the address as one argument
// and no shell; anything else is refused. False when refused or when xdg-open cannot start.
class IWebOpener {
public:
    virtual ~IWebOpener() = default;
    virtual bool Open(const std::string& address) = 0;
};
std::unique_ptr<IWebOpener> MakeXdgWebOpener();

}  // namespace platform::dialogs
