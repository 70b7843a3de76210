// The dialog toolkit drawn with FLTK. Templates speak in pixels of a 96 dpi "MS Sans Serif"
// 8 pt layout, so every text here is drawn at 11 pixels to fit the same boxes.

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Fl_Slider.H>
#include <FL/fl_draw.H>
#include <FL/platform.H>

#include <algorithm>
#include <map>

#include "platform/dialogs/DialogToolkit.h"

namespace platform::dialogs {
namespace {

// Labels, combo entries and input text all start at this size, and FitLabel shrinks from it down
// to 8 when a label does not fit its box.
constexpr int kTextSize = 11;

// FLTK gives '@' (symbols) and '&' (shortcut marks) a meaning in labels, and '/' in menu
// entries; texts come from a file and are shown as written.
std::string LabelText(const std::string& text, bool menu)
{
    // '@' and '&' are doubled, so "a&b" becomes "a&&b". In menu mode, '/', '\\' and '_' get a
    // backslash in front, so "A/B" becomes "A\/B" and is not split into a submenu.
    std::string out;
    for (char c : text) {
        if (c == '@' || c == '&') {
            out += c;
        } else if (menu && (c == '/' || c == '\\' || c == '_')) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Declared ahead because Trackbar holds a reference to the dialog and calls its Send, which is
// defined further down.
class FltkDialog;

// A horizontal slider that turns pointer and key events into the Windows-style trackbar
// notifications and hands them to the dialog's Send. Its handle is defined after FltkDialog
// because it needs Send.
class Trackbar : public Fl_Slider {
public:
    Trackbar(int x, int y, int w, int h, FltkDialog& dialog, int id)
        : Fl_Slider(FL_HOR_NICE_SLIDER, x, y, w, h, nullptr), dialog_(dialog), id_(id)
    {
        // Whole steps keep the slider's double value on integers, matching the int positions the
        // interface deals in.
        step(1);
    }
    int handle(int event) override;
    // The distance Page Up and Page Down move. It is set through TrackSetPageSize and defaults to
    // 1.
    int pageSize = 1;

private:
    FltkDialog& dialog_;
    int id_;
};

class DialogWindow : public Fl_Double_Window {
public:
    DialogWindow(int w, int h, const char* caption) : Fl_Double_Window(w, h, caption) {}
    struct Painted {
        int x, y;
        Picture picture;
    };
    // Each PaintPicture call appends here, and draw paints them in order, so a later picture
    // covers an earlier one where they overlap.
    std::vector<Painted> pictures;

protected:
    void draw() override
    {
        // A top-level window's x() and y() are its place on the screen; its own drawing starts
        // at 0, 0 (the plain draw_box() would leave a band as wide as that place unpainted).
        draw_box(box(), 0, 0, w(), h(), color());
        for (const Painted& p : pictures) {
            // Empty pictures are skipped, so fl_draw_image is never handed a zero-sized image.
            if (p.picture.width > 0 && p.picture.height > 0) {
                // Depth 3 with the default line stride reads the packed RGB rows that Picture
                // describes.
                fl_draw_image(p.picture.rgb.data(), p.x, p.y, p.picture.width, p.picture.height, 3);
            }
        }
        // Children are drawn last, so controls appear on top of any picture.
        draw_children();
    }
};

class FltkDialog : public IDialog {
public:
    // Every widget made before window_->end() becomes a child of the window, which FLTK makes the
    // current group when it is constructed.
    FltkDialog(const DialogForm& form, IDialogHandler& handler) : handler_(handler)
    {
        fl_open_display();  // texts are measured while the controls are made
        window_ = new DialogWindow(form.width, form.height, nullptr);
        window_->copy_label(form.caption.c_str());
        window_->labelsize(kTextSize);
        // Frames first, so they lie under the controls they surround.
        for (int pass = 0; pass < 2; ++pass) {
            for (const ControlForm& control : form.controls) {
                const bool frame = control.kind == ControlKind::GroupBox || control.kind == ControlKind::Frame;
                // Pass 0 makes only GroupBox and Frame controls, and pass 1 makes the rest. FLTK
                // draws children in the order they were added, which puts the frames underneath.
                if (frame == (pass == 0)) {
                    Create(control);
                }
            }
        }
        // Closes the window's group, so widgets made later are not added to this dialog.
        window_->end();
        window_->set_modal();
        // Replacing the window callback means closing from the frame does not simply hide the
        // window. The handler gets kCloseCommand instead and decides whether to call End.
        window_->callback(
            [](Fl_Widget*, void* self) {
                auto* dialog = static_cast<FltkDialog*>(self);
                dialog->handler_.OnCommand(*dialog, kCloseCommand, Notify::Clicked);
            },
            this);
    }
    // FLTK groups delete their children, so this also frees every widget in widgets_.
    ~FltkDialog() override { delete window_; }

    // OnInit may call End at once, in which case the window is never shown. Otherwise events are
    // processed until End is called or the window is hidden some other way. In that second case 2
    // is returned, the same value as kCloseCommand.
    int Run()
    {
        handler_.OnInit(*this);
        if (ended_) {
            return result_;
        }
        window_->show();
        // Fl::wait runs widget callbacks, and those may call End. End hides the window, so either
        // test stops the loop.
        while (!ended_ && window_->shown()) {
            Fl::wait();
        }
        window_->hide();
        // Pushes the hide to the display before control returns to the caller.
        Fl::flush();
        return ended_ ? result_ : 2;
    }

    // Events arriving after End are dropped. Trackbar ids go to OnScroll and every other id goes
    // to OnCommand.
    void Send(int id, Notify code)
    {
        if (ended_) {
            return;
        }
        auto it = kinds_.find(id);
        if (it != kinds_.end() && it->second == ControlKind::Trackbar) {
            handler_.OnScroll(*this, id, code);
        } else {
            handler_.OnCommand(*this, id, code);
        }
    }

    // ---- IDialog ---------------------------------------------------------------------------
    void SetCaption(const std::string& text) override { window_->copy_label(text.c_str()); }
    void SetText(int id, const std::string& text) override
    {
        if (Fl_Widget* w = Find(id)) {
            // An input keeps its text as its value. Any other widget gets the escaped text as its
            // label, is refitted, and has the raw text stored in texts_ so that Text returns it
            // unescaped.
            if (auto* input = dynamic_cast<Fl_Input*>(w)) {
                input->value(text.c_str());
            } else {
                w->copy_label(LabelText(text, false).c_str());
                FitLabel(*w, kinds_[id]);
                texts_[id] = text;
                window_->redraw();
            }
        }
    }
    std::string Text(int id) const override
    {
        auto it = widgets_.find(id);
        if (it == widgets_.end()) {
            return std::string();
        }
        // Labels hold the escaped form, so for them the raw copy in texts_ is returned instead of
        // label().
        if (auto* input = dynamic_cast<Fl_Input*>(it->second)) {
            return input->value();
        }
        auto text = texts_.find(id);
        return text == texts_.end() ? std::string() : text->second;
    }
    void SetChecked(int id, bool checked) override
    {
        // Check buttons, round buttons and plain buttons all derive from Fl_Button and accept the
        // value. Any other kind of widget is left alone.
        if (auto* b = dynamic_cast<Fl_Button*>(Find(id))) {
            b->value(checked ? 1 : 0);
        }
    }
    bool Checked(int id) const override
    {
        auto it = widgets_.find(id);
        auto* b = it == widgets_.end() ? nullptr : dynamic_cast<Fl_Button*>(it->second);
        return b && b->value() != 0;
    }
    void Enable(int id, bool enabled) override
    {
        if (Fl_Widget* w = Find(id)) {
            if (enabled) {
                w->activate();
            } else {
                w->deactivate();
            }
        }
    }
    bool Enabled(int id) const override
    {
        auto it = widgets_.find(id);
        return it != widgets_.end() && it->second->active();
    }
    void ComboClear(int id) override
    {
        if (auto* c = dynamic_cast<Fl_Choice*>(Find(id))) {
            c->clear();
            // Leaves nothing selected, and items_ is cleared with the menu so the two stay the
            // same length.
            c->value(-1);
            items_[id].clear();
        }
    }
    void ComboAdd(int id, const std::string& text, intptr_t itemData) override
    {
        if (auto* c = dynamic_cast<Fl_Choice*>(Find(id))) {
            // The current selection is saved and restored around add, so adding an entry does not
            // change which one is chosen. Menu escaping is used because add treats '/', '\\' and
            // '_' specially. items_ keeps the unescaped text and the item data for ComboText and
            // ComboItemData.
            const int selected = c->value();
            c->add(LabelText(text, true).c_str());
            c->value(selected);
            items_[id].emplace_back(text, itemData);
        }
    }
    void ComboSelect(int id, int index) override
    {
        if (auto* c = dynamic_cast<Fl_Choice*>(Find(id))) {
            // The index is checked against items_, and anything out of range becomes -1. For
            // example, index 3 with three entries selects nothing.
            c->value(index >= 0 && index < static_cast<int>(items_[id].size()) ? index : -1);
        }
    }
    int ComboSelection(int id) const override
    {
        auto it = widgets_.find(id);
        auto* c = it == widgets_.end() ? nullptr : dynamic_cast<Fl_Choice*>(it->second);
        return c ? c->value() : -1;
    }
    int ComboCount(int id) const override
    {
        auto it = items_.find(id);
        return it == items_.end() ? 0 : static_cast<int>(it->second.size());
    }
    std::string ComboText(int id, int index) const override
    {
        auto it = items_.find(id);
        if (it == items_.end() || index < 0 || index >= static_cast<int>(it->second.size())) {
            return std::string();
        }
        return it->second[static_cast<size_t>(index)].first;
    }
    intptr_t ComboItemData(int id, int index) const override
    {
        auto it = items_.find(id);
        if (it == items_.end() || index < 0 || index >= static_cast<int>(it->second.size())) {
            return -1;
        }
        return it->second[static_cast<size_t>(index)].second;
    }
    void TrackSetRange(int id, int minimum, int maximum) override
    {
        if (auto* t = dynamic_cast<Trackbar*>(Find(id))) {
            // A maximum below the minimum is raised to it, so (10, 5) gives the range 10..10. The
            // current value is then clamped into the new range.
            t->bounds(minimum, std::max(minimum, maximum));
            t->value(t->clamp(t->value()));
        }
    }
    void TrackSetPosition(int id, int position) override
    {
        if (auto* t = dynamic_cast<Trackbar*>(Find(id))) {
            t->value(t->clamp(position));
        }
    }
    void TrackSetPageSize(int id, int pageSize) override
    {
        if (auto* t = dynamic_cast<Trackbar*>(Find(id))) {
            t->pageSize = pageSize;
        }
    }
    int TrackPosition(int id) const override
    {
        auto it = widgets_.find(id);
        auto* t = it == widgets_.end() ? nullptr : dynamic_cast<Trackbar*>(it->second);
        // The slider value is a double and is rounded half away from zero: 2.5 gives 3 and -2.5
        // gives -3.
        return t ? static_cast<int>(t->value() + (t->value() < 0 ? -0.5 : 0.5)) : 0;
    }
    void MoveControl(int id, int x, int y, int width, int height) override
    {
        if (Fl_Widget* w = Find(id)) {
            w->resize(x, y, width, height);
            window_->redraw();
        }
    }
    void Resize(int width, int height) override { window_->size(width, height); }
    void PaintPicture(int x, int y, const Picture& picture) override
    {
        // The picture is copied into the window's list and repainted on every draw from then on.
        window_->pictures.push_back({x, y, picture});
        window_->redraw();
    }
    void End(int result) override
    {
        // Only the first End counts. Hiding the window ends Run's loop, and the ended_ flag stops
        // Send from passing on any further events.
        if (!ended_) {
            ended_ = true;
            result_ = result;
            window_->hide();
        }
    }

private:
    Fl_Widget* Find(int id)
    {
        auto it = widgets_.find(id);
        return it == widgets_.end() ? nullptr : it->second;
    }

    // The id is found by scanning widgets_ for the widget pointer, so a widget with id 0 or a
    // repeated id sends nothing. Combo boxes report SelEndOk and every other kind reports Clicked.
    static void Clicked(Fl_Widget* widget, void* self)
    {
        auto* dialog = static_cast<FltkDialog*>(self);
        for (const auto& [id, w] : dialog->widgets_) {
            if (w == widget) {
                const auto kind = dialog->kinds_[id];
                dialog->Send(id, kind == ControlKind::ComboBox ? Notify::SelEndOk : Notify::Clicked);
                return;
            }
        }
    }

    // The layout is measured for the Windows dialog font; a text of ours that comes out larger
    // than its control is set a little smaller, so that it shows whole in its place.
    static void FitLabel(Fl_Widget& w, ControlKind kind)
    {
        // Only texts, check boxes and radio buttons are fitted. Buttons and frame captions keep
        // size 11.
        const bool text = kind == ControlKind::Text || kind == ControlKind::CenteredText;
        if (!text && kind != ControlKind::CheckBox && kind != ControlKind::RadioButton) {
            return;
        }
        // Beside a check box or a round button, its box takes about the control's height.
        const int room = text ? w.w() : w.w() - w.h() + 2;
        constexpr int kSmallest = 8;
        // Sizes 11, 10, 9 and 8 are tried in turn, stopping at the first that fits.
        for (int size = kTextSize; size >= kSmallest; --size) {
            fl_font(w.labelfont(), size);
            // A width of 0 makes fl_measure measure the label on one line. For texts, the width is
            // preset to the room so the label is measured wrapped.
            int width = text ? room : 0;  // texts wrap at their width
            int height = 0;
            fl_measure(w.label(), width, height, 0);
            // The size is set on every round, so when nothing fits the label is left at 8.
            w.labelsize(size);
            // The label may be as tall as the control or as one line of text, whichever is larger.
            if (width <= room && height <= std::max(w.h(), fl_height())) {
                return;
            }
        }
    }

    // Builds one widget by kind. Texts wrap from the top; an Edit starts with the form's text as
    // its value; every widget is then labelled, fitted, wired to callbacks and registered under
    // its id.
    void Create(const ControlForm& c)
    {
        Fl_Widget* w = nullptr;
        const std::string label = LabelText(c.text, false);
        switch (c.kind) {
        case ControlKind::Text:
        case ControlKind::CenteredText: {
            auto* box = new Fl_Box(c.x, c.y, c.width, c.height);
            box->align((c.kind == ControlKind::Text ? FL_ALIGN_LEFT : FL_ALIGN_CENTER) | FL_ALIGN_INSIDE |
                       FL_ALIGN_WRAP | FL_ALIGN_TOP);
            w = box;
            break;
        }
        case ControlKind::GroupBox: {
            // The frame starts 5 pixels below the form's top and is 5 pixels shorter, so its
            // bottom edge stays where the template puts it.
            auto* box = new Fl_Box(FL_ENGRAVED_FRAME, c.x, c.y + 5, c.width, c.height - 5, nullptr);
            box->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
            w = box;
            break;
        }
        case ControlKind::Frame: {
            auto* box = new Fl_Box(FL_THIN_DOWN_FRAME, c.x, c.y, c.width, c.height, nullptr);
            box->color(FL_BLACK);
            w = box;
            break;
        }
        case ControlKind::CheckBox: w = new Fl_Check_Button(c.x, c.y, c.width, c.height); break;
        case ControlKind::RadioButton: {
            auto* radio = new Fl_Round_Button(c.x, c.y, c.width, c.height);
            radio->type(FL_RADIO_BUTTON);
            w = radio;
            break;
        }
        case ControlKind::ComboBox: {
            // The height is capped at 24, so a form height of 100 gives 24.
            auto* choice = new Fl_Choice(c.x, c.y, c.width, std::min(c.height, 24));
            choice->textsize(kTextSize);
            // Fires the callback on every pick, even when the same entry is picked again.
            choice->when(FL_WHEN_RELEASE_ALWAYS);
            w = choice;
            break;
        }
        case ControlKind::Trackbar: w = new Trackbar(c.x, c.y, c.width, c.height, *this, c.id); break;
        case ControlKind::Edit: {
            auto* input = new Fl_Input(c.x, c.y, c.width, c.height);
            input->textsize(kTextSize);
            input->value(c.text.c_str());
            w = input;
            break;
        }
        case ControlKind::Button: w = new Fl_Button(c.x, c.y, c.width, c.height); break;
        case ControlKind::DefaultButton: w = new Fl_Return_Button(c.x, c.y, c.width, c.height); break;
        }
        w->labelsize(kTextSize);
        // An Edit's text already went into its value, and empty texts leave the widget unlabelled.
        if (c.kind != ControlKind::Edit && !label.empty()) {
            w->copy_label(label.c_str());
            FitLabel(*w, c.kind);
        }
        // Only these kinds get the click callback. Trackbars report through Trackbar::handle, and
        // texts, frames and edits send nothing.
        if (c.kind == ControlKind::CheckBox || c.kind == ControlKind::RadioButton || c.kind == ControlKind::Button ||
            c.kind == ControlKind::DefaultButton || c.kind == ControlKind::ComboBox) {
            w->callback(&FltkDialog::Clicked, this);
        }
        // The first control with a given id wins. Controls with id 0 or a repeated id are drawn
        // but cannot be addressed.
        if (c.id != 0 && !widgets_.count(c.id)) {
            widgets_[c.id] = w;
            kinds_[c.id] = c.kind;
            texts_[c.id] = c.text;
        }
    }

    IDialogHandler& handler_;
    DialogWindow* window_ = nullptr;
    // Non-owning pointers; the window owns the widgets.
    std::map<int, Fl_Widget*> widgets_;
    std::map<int, ControlKind> kinds_;
    std::map<int, std::string> texts_;
    // Per combo box: the unescaped entry texts with their item data, in menu order.
    std::map<int, std::vector<std::pair<std::string, intptr_t>>> items_;
    bool ended_ = false;
    // Returned when the window closes without End, the same value as kCloseCommand.
    int result_ = 2;
};

int Trackbar::handle(int event)
{
    // The value before the event, compared afterwards to tell which way a key moved the slider.
    const double before = value();
    switch (event) {
    case FL_PUSH:
    case FL_DRAG: {
        // The base slider handles the event first, so the handler sees the new position.
        const int handled = Fl_Slider::handle(event);
        dialog_.Send(id_, Notify::TrackThumbTrack);
        return handled;
    }
    case FL_RELEASE: {
        const int handled = Fl_Slider::handle(event);
        dialog_.Send(id_, Notify::TrackThumbPosition);
        dialog_.Send(id_, Notify::TrackEndTrack);
        return handled;
    }
    case FL_KEYBOARD: {
        const int key = Fl::event_key();
        if (key == FL_Page_Up || key == FL_Page_Down) {
            // Page Up subtracts, so a value of 50 with a page size of 10 becomes 40. clamp keeps
            // the result inside the bounds.
            value(clamp(before + (key == FL_Page_Up ? -pageSize : pageSize)));
            redraw();
            dialog_.Send(id_, key == FL_Page_Up ? Notify::TrackPageUp : Notify::TrackPageDown);
            dialog_.Send(id_, Notify::TrackEndTrack);
            return 1;
        }
        // Other keys, such as the arrows, go to the slider. A change is reported as LineUp when
        // the value fell and LineDown when it rose, each followed by EndTrack.
        const int handled = Fl_Slider::handle(event);
        if (handled && value() != before) {
            dialog_.Send(id_, value() < before ? Notify::TrackLineUp : Notify::TrackLineDown);
            dialog_.Send(id_, Notify::TrackEndTrack);
        }
        return handled;
    }
    default: return Fl_Slider::handle(event);
    }
}

class FltkToolkit : public IDialogToolkit {
public:
    // The owner is not used. The dialog lives on the stack and is destroyed when Run returns.
    int RunModal(const DialogForm& form, IDialogHandler& handler, IDialog*) override
    {
        FltkDialog dialog(form, handler);
        return dialog.Run();
    }
};

}  // namespace

std::unique_ptr<IDialogToolkit> MakeFltkToolkit() { return std::make_unique<FltkToolkit>(); }

}  // namespace platform::dialogs
