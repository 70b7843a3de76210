/*
 * Holds the scale dialog's side of the transform dialog. The cursor's scale mode decides which
 * axes have their own scale: mode 0 only x, mode 1 x and y, mode 2 all three. Every other axis
 * copies x. SetEditModes makes the fields of such axes read-only. Offsets and typed values are
 * both held at or above kSmallestScale.
 */
#include "editor/CScaleDialog.h"

#include <algorithm>

#include "editor/CTransformCursor.h"
#include "editor/CursorGeometry.h"
#include "gui/GUI_EditBox.h"
#include "gui/GUI_Root.h"

void CScaleDialog::Keep(const CTransformCursor& cursor) { kept_ = cursor.scale; }

void CScaleDialog::Restore(CTransformCursor& cursor) const { cursor.scale = kept_; }

bool CScaleDialog::OwnScale(const CTransformCursor& cursor, int axis)
{
    return axis == 0 || (axis == 1 && cursor.scaleMode >= 1) || (axis == 2 && cursor.scaleMode == 2);
}

void CScaleDialog::SetEditModes(const CTransformCursor& cursor)
{
    for (int axis = 0; axis < 3; ++axis) {
        const bool own = OwnScale(cursor, axis);
        // Axes that copy x become read-only in both their value field and their offset field.
        g_GuiRoot.SetModeOf(FieldName('p', axis), own ? GUI_EditBox::kUnsignedDecimal : GUI_EditBox::kReadOnly);
        g_GuiRoot.SetModeOf(FieldName('o', axis), own ? GUI_EditBox::kSignedDecimal : GUI_EditBox::kReadOnly);
    }
}

void CScaleDialog::FillFields(const CTransformCursor& cursor)
{
    for (int axis = 0; axis < 3; ++axis) {
        WriteField(axis, Component(cursor.scale, axis));
    }
}

void CScaleDialog::ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets)
{
    Vec3& scale = cursor.scale;
    // x always takes its offset. The other axes either take their own offset or copy the new x: in
    // mode 0, scale (1,1,1) with offsets (0.5,2,2) becomes (1.5,1.5,1.5).
    scale.x = std::max(scale.x + offsets.x, CTransformCursor::kSmallestScale);
    for (int axis = 1; axis < 3; ++axis) {
        float& value = Component(scale, axis);
        value = OwnScale(cursor, axis) ? std::max(value + Component(offsets, axis), CTransformCursor::kSmallestScale)
                                       : scale.x;
    }
    FillFields(cursor);
}

bool CScaleDialog::Follow(CTransformCursor& cursor)
{
    const Vec3 before = cursor.scale;
    for (int axis = 0; axis < 3; ++axis) {
        float& value = Component(cursor.scale, axis);
        float typed = 0.0f;
        if (!OwnScale(cursor, axis)) {
            // The same copy of x keeps an axis in step when the scale mode changes between calls.
            value = cursor.scale.x;
        } else if (TypedValue(axis, CTransformCursor::kSmallestScale, typed)) {
            value = typed;
        }
        // A field is rewritten only when it differs, so text being typed is not overwritten.
        if (value != ShownValue(axis)) {
            WriteField(axis, value);
        }
    }
    // True when a typed value or a copy of x changed the cursor's scale.
    return !(cursor.scale == before);
}
