/*
 * Binds the move dialog's three position fields to the transform cursor's position. Keep and
 * Restore save the position and put it back. FillFields writes each axis into its field,
 * ApplyOffsets adds the offsets and refreshes the fields, and Follow reads typed values back into
 * the position.
 */
#include "editor/CMoveDialog.h"

#include <limits>

#include "editor/CTransformCursor.h"
#include "editor/CursorGeometry.h"

void CMoveDialog::Keep(const CTransformCursor& cursor) { kept_ = cursor.position; }

void CMoveDialog::Restore(CTransformCursor& cursor) const { cursor.position = kept_; }

void CMoveDialog::FillFields(const CTransformCursor& cursor)
{
    for (int axis = 0; axis < 3; ++axis) {
        WriteField(axis, Component(cursor.position, axis));
    }
}

void CMoveDialog::ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets)
{
    cursor.position += offsets;
    FillFields(cursor);
}

bool CMoveDialog::Follow(CTransformCursor& cursor)
{
    bool changed = false;
    for (int axis = 0; axis < 3; ++axis) {
        float& value = Component(cursor.position, axis);
        float typed = 0.0f;
        // An axis changes only when TypedValue yields a value that differs from the position.
        if (TypedValue(axis, std::numeric_limits<float>::lowest(), typed) && typed != value) {
            value = typed;
            changed = true;
        }
        // The field is rewritten only when it no longer shows the axis's value, as after a typed
        // value was taken.
        if (value != ShownValue(axis)) {
            WriteField(axis, value);
        }
    }
    return changed;
}
