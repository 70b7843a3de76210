/*
 * Runs one numeric dialog through the GUI root by widget name: field and button names are built
 * from the prefix, and each frame's events are looked up by those names. Open and Rekeep let the
 * derived dialog keep the cursor's value, then set edit modes and fill the fields. Each value
 * field has an Echo, which holds the text last written or accepted and its value.
 */
#include "editor/CTransformDialog.h"

#include "editor/CTransformCursor.h"
#include "editor/CursorGeometry.h"
#include "editor/FieldText.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Root.h"

namespace {

constexpr int kClicked = 2;
constexpr const char* kAxisLetters = "XYZ";

}  // namespace

CTransformDialog::CTransformDialog(const char* window, const char* prefix) : window_(window), prefix_(prefix) {}

// For prefix "IDNDM", kind 'p' and axis 1 this gives "IDNDM_pY"; axis indexes kAxisLetters, so it
// must be 0 to 2.
std::string CTransformDialog::FieldName(char kind, int axis) const { return prefix_ + "_" + kind + kAxisLetters[axis]; }

std::string CTransformDialog::ButtonName(const char* button) const { return prefix_ + "_" + button; }

bool CTransformDialog::IsOpen() const { return g_GuiRoot.IsVisibleOf(window_); }

void CTransformDialog::Open(CTransformCursor& cursor)
{
    // The value is kept before the fields are filled, so Cancel goes back to the value the dialog
    // was opened with.
    Keep(cursor);
    if (Base_Widget* window = g_GuiRoot.FindByName(window_)) {
        window->BringToFront();
        window->Show();
    }
    SetEditModes(cursor);
    FillFields(cursor);
    // Only Open empties the offset fields; Rekeep leaves whatever was typed in them.
    ResetOffsets();
}

void CTransformDialog::Rekeep(CTransformCursor& cursor)
{
    if (!IsOpen()) {
        return;
    }
    Keep(cursor);
    SetEditModes(cursor);
    FillFields(cursor);
}

void CTransformDialog::SetEditModes(const CTransformCursor&)
{
    for (int axis = 0; axis < 3; ++axis) {
        g_GuiRoot.SetModeOf(FieldName('p', axis), GUI_EditBox::kSignedDecimal);
        g_GuiRoot.SetModeOf(FieldName('o', axis), GUI_EditBox::kSignedDecimal);
    }
}

bool CTransformDialog::Activated(const char* button) const
{
    const std::string name = ButtonName(button);
    return g_GuiRoot.IsEvent(name, kClicked) || g_GuiRoot.IsEvent(name, kEnter);
}

bool CTransformDialog::EnterIn(char kind) const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (g_GuiRoot.IsEvent(FieldName(kind, axis), kEnter)) {
            return true;
        }
    }
    return false;
}

bool CTransformDialog::ProcessCommands(CTransformCursor& cursor)
{
    // At most one action runs per call, checked in this order: Ok, Cancel, Enter in an offset
    // field, then Enter in a value field.
    if (!IsOpen()) {
        return false;
    }
    if (Activated("Ok")) {
        g_GuiRoot.ShowWidget(window_, false);
        return false;
    }
    if (Activated("Cancel")) {
        // Restore changes the cursor, so Cancel reports true while Ok reports false.
        Restore(cursor);
        g_GuiRoot.ShowWidget(window_, false);
        return true;
    }
    if (EnterIn('o')) {
        ApplyOffsets(cursor, Offsets());
        // The offsets are emptied after they are applied, so a second Enter does not add the same
        // offsets again.
        ResetOffsets();
        return true;
    }
    if (EnterIn('p')) {
        return ApplyValues(cursor);
    }
    return false;
}

bool CTransformDialog::ReadBack(CTransformCursor& cursor)
{
    if (!IsOpen()) {
        return false;
    }
    SetEditModes(cursor);
    return Follow(cursor);
}

void CTransformDialog::WriteField(int axis, float value)
{
    Echo& echo = echo_[axis];
    echo.text = FieldText(value);
    echo.value = value;
    g_GuiRoot.SetTextOf(FieldName('p', axis), echo.text);
}

bool CTransformDialog::TypedValue(int axis, float minimum, float& value)
{
    Echo& echo = echo_[axis];
    const std::string text = g_GuiRoot.GetTextOf(FieldName('p', axis));
    float typed = 0.0f;
    // Text equal to the echo is the dialog's own last write or an entry already accepted, so it is
    // not taken as a new entry.
    if (text == echo.text || !ParseField(text, typed)) {
        return false;
    }
    // For minimum 0.01 and typed 0 the value becomes 0.01, while the echo keeps the typed text
    // "0".
    value = typed < minimum ? minimum : typed;
    echo.text = text;
    echo.value = value;
    return true;
}

float CTransformDialog::FieldValue(int axis) const
{
    float value = echo_[axis].value;
    ParseField(g_GuiRoot.GetTextOf(FieldName('p', axis)), value);
    return value;
}

Vec3 CTransformDialog::Offsets() const
{
    Vec3 offsets;
    for (int axis = 0; axis < 3; ++axis) {
        float value = 0.0f;
        ParseField(g_GuiRoot.GetTextOf(FieldName('o', axis)), value);
        Component(offsets, axis) = value;
    }
    return offsets;
}

void CTransformDialog::ResetOffsets()
{
    for (int axis = 0; axis < 3; ++axis) {
        g_GuiRoot.SetTextOf(FieldName('o', axis), "0");
    }
}
