/*
 * Runs the GUI's frame through one global root. Init rebuilds the skin, font and the two modal
 * dialogs. Each UpdateWith turns held buttons into pointer calls, clears the latched event name
 * and kind before them, and then lets the open dialog's handler read what those calls latched.
 * Widgets report through g_GuiCommand, which only latches into g_GuiRoot, so a later report in a
 * frame replaces an earlier one. dialogState picks which handler runs, and the by-name accessors
 * look the widget up on each call and fall back to a neutral value.
 */
#include "gui/GUI_Root.h"

#include "app/CInput.h"
#include "app/CVideoDevice.h"
#include "gui/GUI_ColorPicker.h"
#include "gui/GUI_ComboBox.h"
#include "gui/GUI_EditBoxWin.h"
#include "gui/GUI_Static.h"
#include "platform/Clock.h"

GUI_Root g_GuiRoot;
CCommand g_GuiCommand;

void CCommand::OnCommand(Base_Widget* widget, int kind)
{
    // A null widget reports nothing; otherwise this widget's name and kind replace any event
    // latched earlier this frame.
    if (widget) {
        g_GuiRoot.Latch(widget->GetName(), kind);
    }
}

GUI_Root::GUI_Root()
{
    // The root covers the screen and is always there.
    width = height = 1.0f;
    visible = true;
}

bool GUI_Root::Init()
{
    dialogState = 0;
    ApplySkin(skin);
    // Every existing child is dropped, so a repeated Init removes all windows made since and
    // rebuilds only the two dialogs.
    DeleteChildren();
    skin.CreateQuadBuffer();
    // The load result is what Init returns, but the texture and font are loaded whether or not it
    // succeeded.
    const bool loaded = skin.Load();
    skin.LoadTexture();
    skin.font.LoadWidths();
    skin.font.LoadTexture();
    auto picker = std::make_unique<GUI_ColorPicker>();
    // The raw pointer is taken before the move, since after AddChild the unique_ptr is empty and
    // the tree owns the widget.
    Base_Widget* colours = picker.get();
    AddChild(std::move(picker));
    colours->SetName(GUI_ColorPicker::kName);
    colours->ApplySkin(skin);
    // 250 and 150 virtual pixels, normalised by the virtual screen size.
    colours->SetPosition(250.0f / kGuiVirtualWidth, 150.0f / kGuiVirtualHeight);
    colours->SetText("");
    // Both dialogs start hidden; the Open methods show them and set dialogState.
    colours->Hide();
    // Their buttons report through g_GuiCommand, so the dialog handlers can find those reports in
    // the latched event.
    colours->SetCommandTarget(&g_GuiCommand);
    colours->SetModal(true);
    auto textInput = std::make_unique<GUI_EditBoxWin>();
    Base_Widget* dialog = textInput.get();
    AddChild(std::move(textInput));
    dialog->SetName(GUI_EditBoxWin::kName);
    dialog->ApplySkin(skin);
    dialog->SetText("");
    dialog->Hide();
    dialog->SetCommandTarget(&g_GuiCommand);
    dialog->SetModal(true);
    return loaded;
}

// ---- dialogs ------------------------------------------------------------------------------

void GUI_Root::OpenTextInput(const std::string& caption, const std::string& initialText, int32_t editMode)
{
    // The edit box is looked up by its own name across the tree; if either widget is missing
    // nothing opens and dialogState is left as it was.
    Base_Widget* dialog = FindByName(GUI_EditBoxWin::kName);
    Base_Widget* editBox = FindByName(GUI_EditBoxWin::kEditBox);
    if (!dialog || !editBox) {
        return;
    }
    // State 2 makes each later UpdateWith call HandleTextInput.
    dialogState = 2;
    dialog->SetText(caption);
    dialog->Show();
    editBox->SetText(initialText);
    editBox->SetMode(editMode);
    SetCapture(dialog);
    dialog->SetModal(true);
}

void GUI_Root::OpenColourPicker(const TGuiColour& initial)
{
    // The cast gives null if the name is missing or belongs to another widget type, and then
    // nothing opens.
    auto* picker = dynamic_cast<GUI_ColorPicker*>(FindByName(GUI_ColorPicker::kName));
    if (!picker) {
        return;
    }
    dialogState = 1;
    // Kept so Cancel can put the picker back to it.
    colourAtOpen_ = initial;
    // Cleared so a plain open updates no swatch; OpenColourPickerFor sets it after this call
    // returns.
    colourSwatch_.clear();
    picker->Show();
    picker->SetFromColour(initial);
    // The baseline is read back from the picker rather than taken from initial, so the first
    // HandleColourPicker reports nothing until the user changes the colour.
    pickedColour_ = picker->Colour();
    SetCapture(picker);
    picker->SetModal(true);
}

void GUI_Root::OpenColourPickerFor(const std::string& swatchName)
{
    Base_Widget* swatch = FindByName(swatchName);
    if (!swatch) {
        return;
    }
    // The swatch's ARGB colour is turned into the start colour.
    OpenColourPicker(GuiColourOfArgb(swatch->GetColour()));
    // Set only after OpenColourPicker, which clears it.
    colourSwatch_ = swatchName;
}

void GUI_Root::OpenClickedSwatch()
{
    // Runs only when no dialog is open and this frame's latched event has the kClicked kind.
    if (dialogState != 0 || eventKind_ != GUI_Static::kClicked) {
        return;
    }
    // The clicked name is looked up again; only a GUI_Static that is a swatch opens the picker, so
    // clicks on other statics pass through.
    auto* swatch = dynamic_cast<GUI_Static*>(FindByName(eventName_));
    if (swatch && swatch->IsSwatch()) {
        OpenColourPickerFor(eventName_);
    }
}

void GUI_Root::ReportColour(const TGuiColour& now)
{
    // Only a change is reported: the swatch and the latched event are touched only when the colour
    // differs from the last one reported.
    if (now != pickedColour_) {
        pickedColour_ = now;
        if (!colourSwatch_.empty()) {
            // Written opaque, and the swatch is found by name here, so a swatch removed meanwhile
            // is just skipped.
            SetColourOf(colourSwatch_, GuiOpaqueArgb(now));
        }
        // This replaces whatever was latched this frame with kColourChanged under the picker's
        // name.
        Latch(GUI_ColorPicker::kName, kColourChanged);
    }
}

void GUI_Root::HandleColourPicker()
{
    auto* picker = dynamic_cast<GUI_ColorPicker*>(FindByName(GUI_ColorPicker::kName));
    if (!picker) {
        // With the picker gone the state resets, so this handler stops running.
        dialogState = 0;
        return;
    }
    // Event kind 2 or 5 from the named button counts as that button.
    const bool ok = IsEvent(GUI_ColorPicker::kOk, 2) || IsEvent(GUI_ColorPicker::kOk, 5);
    const bool cancel = IsEvent(GUI_ColorPicker::kCancel, 2) || IsEvent(GUI_ColorPicker::kCancel, 5);
    if (ok || cancel) {
        // The dialog closes first. On Cancel the picker goes back to the opening colour and that
        // change is reported, so the swatch and listeners return to it.
        CloseDialog(*picker);
        if (cancel) {
            picker->SetFromColour(colourAtOpen_);
            ReportColour(colourAtOpen_);
        }
        return;
    }
    // While the dialog is open, each update compares the picker's colour with the last one
    // reported.
    ReportColour(picker->Colour());
}

void GUI_Root::CloseDialog(Base_Widget& dialog)
{
    // Hides the dialog, clears dialogState so no handler runs on the next update, and releases the
    // capture that the Open call took.
    dialog.Hide();
    dialogState = 0;
    ReleaseCapture(&dialog);
}

void GUI_Root::HandleTextInput()
{
    Base_Widget* dialog = FindByName(GUI_EditBoxWin::kName);
    if (!dialog) {
        dialogState = 0;
        return;
    }
    const bool ok = IsEvent(GUI_EditBoxWin::kOk, 2) || IsEvent(GUI_EditBoxWin::kOk, 5);
    const bool cancel = IsEvent(GUI_EditBoxWin::kCancel, 2) || IsEvent(GUI_EditBoxWin::kCancel, 5);
    if (ok) {
        // The text is copied before closing; the latched event then becomes kTextInputConfirmed
        // under the dialog's name, and the text is read through TextInputResult.
        textInputResult_ = GetTextOf(GUI_EditBoxWin::kEditBox);
        CloseDialog(*dialog);
        Latch(GUI_EditBoxWin::kName, kTextInputConfirmed);
    } else if (cancel) {
        // Cancel latches nothing and leaves textInputResult_ holding the last confirmed text.
        CloseDialog(*dialog);
    }
}

void GUI_Root::Render()
{
    // States for the GUI pass: source-alpha blending over the frame, alpha test with reference 0,
    // depth enabled.
    g_VideoDevice.SetRenderState(D3DRS_ALPHAREF, 0);
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    DrawTree(skin);
    // Flushed before the states change below, so the whole tree is drawn under the GUI states.
    skin.Flush();
    // States left for what draws next: blending and alpha test off, depth on.
    g_VideoDevice.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_VideoDevice.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    g_VideoDevice.SetRenderState(D3DRS_ZENABLE, 1);
    g_VideoDevice.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    g_VideoDevice.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

// ---- frame --------------------------------------------------------------------------------

void GUI_Root::Update(const float* pointer, bool processButtons)
{
    TGuiPointerInput input;
    // A null pointer leaves the position at 0,0.
    if (pointer) {
        input.x = pointer[0];
        input.y = pointer[1];
    }
    input.leftHeld = g_Input.MouseButton(0, CInput::kHeld);
    input.rightHeld = g_Input.MouseButton(1, CInput::kHeld);
    input.wheel = g_Input.MouseWheel();
    input.now = platform::TimeGetTime();
    UpdateWith(input, processButtons);
}

void GUI_Root::UpdateWith(const TGuiPointerInput& input, bool processButtons)
{
    // The buttons advance every frame, even when processButtons is false, so their held state and
    // click counting keep up with the mouse.
    const GuiPointerButtons::Call call = buttons_.Advance(input.leftHeld, input.rightHeld, input.now, input.x, input.y);
    // The event is cleared each frame before any pointer call, so it holds only reports made in
    // this update, until the next one.
    eventName_.clear();
    eventKind_ = 0;
    // With processButtons false the move, button, wheel and dialog handling are all skipped, and
    // the event stays cleared.
    if (!processButtons) {
        return;
    }
    const float px = input.x, py = input.y;
    // The move goes out first on every processed frame, then at most one button call.
    OnPointerMove(px, py);
    switch (call) {
    case GuiPointerButtons::Call::LeftDown: OnLeftDown(px, py); break;
    case GuiPointerButtons::Call::DoubleClick: OnDoubleClick(px, py); break;
    case GuiPointerButtons::Call::TripleClick: OnTripleClick(px, py); break;
    case GuiPointerButtons::Call::LeftUp: OnLeftUp(px, py); break;
    case GuiPointerButtons::Call::RightDown: OnRightDown(px, py); break;
    case GuiPointerButtons::Call::RightUp: OnRightUp(px, py); break;
    case GuiPointerButtons::Call::None: break;
    }
    // The wheel goes to the focus owner, not to the widget under the pointer, scaled by 0.01: a
    // wheel value of 120 gives 1.2.
    if (g_FocusOwner && input.wheel != 0.0f) {
        g_FocusOwner->OnWheel(input.wheel * 0.01f);
    }
    // Runs after the button calls so a click latched this frame can open the picker. If it does,
    // HandleColourPicker still runs now but finds no change, because the baseline was just read
    // from the picker.
    OpenClickedSwatch();
    if (dialogState == 1) {
        HandleColourPicker();
    } else if (dialogState == 2) {
        HandleTextInput();
    }
}

void GUI_Root::ProcessFocusKeys()
{
    // Keys go only to the focus owner; with none, they go nowhere.
    if (g_FocusOwner) {
        g_FocusOwner->OnKeys();
    }
}

bool GUI_Root::IsEvent(const std::string& widgetName, int kind) const
{
    // A match needs both the latched kind and the latched name.
    return eventKind_ == kind && eventName_ == widgetName;
}

void GUI_Root::Latch(const std::string& widgetName, int kind)
{
    // One event per frame: each Latch replaces the previous one.
    eventName_ = widgetName;
    eventKind_ = kind;
}

namespace {

// Whether an open combo box's list, which may reach outside its window, lies under the point.
bool OverOpenDropList(const Base_Widget& widget, float px, float py)
{
    // This recursion is needed because a dropped list can lie outside its window, where the
    // window's own hit test misses it. Only visible children are searched.
    const auto* combo = dynamic_cast<const GUI_ComboBox*>(&widget);
    if (combo && combo->IsOpen() && combo->HitTest(px, py)) {
        return true;
    }
    for (const std::unique_ptr<Base_Widget>& child : widget.children) {
        if (child->IsVisible() && OverOpenDropList(*child, px, py)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool GUI_Root::IsPointerOverGUI(float px, float py) const
{
    // An open dialog or any capture claims the pointer wherever it is.
    if (dialogState != 0 || capture) {
        return true;
    }
    for (const std::unique_ptr<Base_Widget>& window : children) {
        // Only top-level windows are hit-tested here; their children are covered by the window's
        // rectangle apart from dropped lists.
        if (window->IsVisible() && (window->HitTest(px, py) || OverOpenDropList(*window, px, py))) {
            return true;
        }
    }
    return false;
}

void GUI_Root::SetModalByName(const std::string& widgetName, bool on)
{
    Base_Widget* widget = FindByName(widgetName);
    if (!widget) {
        return;
    }
    // Turning on takes the capture and sets modal; turning off only releases the capture and
    // leaves the modal flag as it is.
    if (on) {
        SetCapture(widget);
        widget->SetModal(true);
    } else {
        ReleaseCapture(widget);
    }
}

// ---- widgets by name ----------------------------------------------------------------------

namespace {

// Runs apply only when the name is found, so a missing widget turns the call into a no-op.
template <typename Apply>
void With(GUI_Root& root, const std::string& widgetName, Apply apply)
{
    if (Base_Widget* widget = root.FindByName(widgetName)) {
        apply(*widget);
    }
}

// Gives `missing` when the name is not found, otherwise the reader's result; the callers below
// pass empty text, 0, false or -1.
template <typename Result, typename Reader>
Result Read(GUI_Root& root, const std::string& widgetName, Result missing, Reader read)
{
    Base_Widget* widget = root.FindByName(widgetName);
    return widget ? read(*widget) : missing;
}

}  // namespace

void GUI_Root::SetTextOf(const std::string& n, const std::string& v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetText(v); });
}
std::string GUI_Root::GetTextOf(const std::string& n)
{
    // An empty string when the widget is missing.
    return Read(*this, n, std::string(), [](Base_Widget& w) { return w.GetText(); });
}
void GUI_Root::SetXOf(const std::string& n, float v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetX(v); });
}
void GUI_Root::SetYOf(const std::string& n, float v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetY(v); });
}
void GUI_Root::SetHeightOf(const std::string& n, float v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetHeight(v); });
}
float GUI_Root::GetWidthOf(const std::string& n)
{
    return Read(*this, n, 0.0f, [](Base_Widget& w) { return w.GetWidth(); });
}
float GUI_Root::GetHeightOf(const std::string& n)
{
    return Read(*this, n, 0.0f, [](Base_Widget& w) { return w.GetHeight(); });
}
void GUI_Root::SetImageOf(const std::string& n, const TTextureHandle& image)
{
    With(*this, n, [&](Base_Widget& w) { w.SetImage(image); });
}
void GUI_Root::SetHasImageOf(const std::string& n, bool on)
{
    With(*this, n, [&](Base_Widget& w) { w.SetHasImage(on); });
}
void GUI_Root::SetModalOf(const std::string& n, bool on)
{
    With(*this, n, [&](Base_Widget& w) { w.SetModal(on); });
}
void GUI_Root::ShowWidget(const std::string& n, bool on)
{
    // The flag chooses Show or Hide.
    With(*this, n, [&](Base_Widget& w) { on ? w.Show() : w.Hide(); });
}
bool GUI_Root::IsVisibleOf(const std::string& n)
{
    return Read(*this, n, false, [](Base_Widget& w) { return w.IsVisible(); });
}
void GUI_Root::SetModeOf(const std::string& n, int32_t v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetMode(v); });
}
void GUI_Root::SetValueOf(const std::string& n, int32_t v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetValue(v); });
}
int32_t GUI_Root::GetValueOf(const std::string& n)
{
    return Read(*this, n, int32_t(0), [](Base_Widget& w) { return w.GetValue(); });
}
void GUI_Root::SetCentredOf(const std::string& n, bool on)
{
    With(*this, n, [&](Base_Widget& w) { w.SetCentred(on); });
}
void GUI_Root::SetRangeOf(const std::string& n, int v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetRange(v); });
}
void GUI_Root::SetScrollPosOf(const std::string& n, int v)
{
    With(*this, n, [&](Base_Widget& w) { w.SetScrollPos(v); });
}
int GUI_Root::GetScrollPosOf(const std::string& n)
{
    return Read(*this, n, 0, [](Base_Widget& w) { return w.GetScrollPos(); });
}
void GUI_Root::AddItemOf(const std::string& n, const std::string& item)
{
    With(*this, n, [&](Base_Widget& w) { w.AddItem(item); });
}
std::string GUI_Root::GetItemOf(const std::string& n, int index)
{
    return Read(*this, n, std::string(), [&](Base_Widget& w) { return w.GetItem(index); });
}
int GUI_Root::ItemCountOf(const std::string& n)
{
    // -1 when the widget is missing.
    return Read(*this, n, -1, [](Base_Widget& w) { return w.ItemCount(); });
}
int GUI_Root::GetSelectedOf(const std::string& n)
{
    // -1 when the widget is missing.
    return Read(*this, n, -1, [](Base_Widget& w) { return w.GetSelected(); });
}
void GUI_Root::SetSelectedOf(const std::string& n, int index)
{
    With(*this, n, [&](Base_Widget& w) { w.SetSelected(index); });
}
void GUI_Root::ClearItemsOf(const std::string& n)
{
    With(*this, n, [](Base_Widget& w) { w.ClearItems(); });
}
void GUI_Root::AddFolderOf(const std::string& n, const std::string& path)
{
    With(*this, n, [&](Base_Widget& w) { w.AddFolder(path); });
}
bool GUI_Root::RenameFolderOf(const std::string& n, const std::string& path, const std::string& newName)
{
    return Read(*this, n, false, [&](Base_Widget& w) { return w.RenameFolder(path, newName); });
}
bool GUI_Root::IsExpandedOf(const std::string& n, const std::string& path)
{
    return Read(*this, n, false, [&](Base_Widget& w) { return w.IsExpanded(path); });
}
void GUI_Root::SetExpandedOf(const std::string& n, const std::string& path, int state)
{
    With(*this, n, [&](Base_Widget& w) { w.SetExpanded(path, state); });
}
void GUI_Root::AddTreeItemOf(const std::string& n, const std::string& folderPath, const std::string& itemName,
                             int32_t id)
{
    With(*this, n, [&](Base_Widget& w) { w.AddTreeItem(folderPath, itemName, id); });
}
void GUI_Root::RemoveFolderOf(const std::string& n, const std::string& path)
{
    With(*this, n, [&](Base_Widget& w) { w.RemoveFolder(path); });
}
// When the widget is missing the result is false and the out parameters are left untouched.
bool GUI_Root::GetTreeSelectionOf(const std::string& n, std::string& itemName, std::string& folderPath, int32_t& id)
{
    return Read(*this, n, false, [&](Base_Widget& w) { return w.GetTreeSelection(itemName, folderPath, id); });
}
void GUI_Root::RemoveTreeItemOf(const std::string& n, const std::string& itemName, const std::string& folderPath)
{
    With(*this, n, [&](Base_Widget& w) { w.RemoveTreeItem(itemName, folderPath); });
}
void GUI_Root::BeginWalkOf(const std::string& n, const std::string& path)
{
    With(*this, n, [&](Base_Widget& w) { w.BeginWalk(path); });
}
bool GUI_Root::NextEntryOf(const std::string& n, std::string& itemName, std::string& folderPath, int32_t& id)
{
    // False when the widget is missing, so a walk loop on a missing widget ends at once.
    return Read(*this, n, false, [&](Base_Widget& w) { return w.NextEntry(itemName, folderPath, id); });
}
void GUI_Root::SetColourOf(const std::string& n, uint32_t argb)
{
    With(*this, n, [&](Base_Widget& w) { w.SetColour(argb); });
}
void GUI_Root::SetFocusOf(const std::string& n, bool on)
{
    With(*this, n, [&](Base_Widget& w) { w.SetFocus(on); });
}
int GUI_Root::ChildCountOf(const std::string& n)
{
    // 0 when the widget is missing.
    return Read(*this, n, 0, [](Base_Widget& w) { return w.ChildCount(); });
}
void GUI_Root::FocusFirstOf(const std::string& n)
{
    With(*this, n, [](Base_Widget& w) { w.FocusFirst(); });
}
