/*
 * Holds the rotate dialog's side of the transform dialog. The angle fields are written from the
 * cursor's rotation matrix, and that matrix is remembered in shown_. Follow compares the cursor's
 * rotation with shown_ to notice when something else has changed it. Typed angles and turns
 * replace or change the rotation and then rewrite the fields.
 */
#include "editor/CRotateDialog.h"

#include "editor/CTransformCursor.h"
#include "editor/CursorGeometry.h"
#include "editor/RotationAngles.h"

void CRotateDialog::Keep(const CTransformCursor& cursor) { kept_ = cursor.rotation; }

void CRotateDialog::Restore(CTransformCursor& cursor) const { cursor.rotation = kept_; }

void CRotateDialog::FillFields(const CTransformCursor& cursor)
{
    const Vec3 angles = ShownAngles(cursor.rotation);
    for (int axis = 0; axis < 3; ++axis) {
        WriteField(axis, Component(angles, axis));
    }
    // Remembered so that Follow can tell a rotation changed elsewhere from the one the fields
    // already show.
    shown_ = cursor.rotation;
}

void CRotateDialog::ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets)
{
    // The turns are negated before they are applied, so a turn of 10 on x rotates by -10 about x.
    cursor.rotation = RotatedBy(cursor.rotation, -offsets.x, -offsets.y, -offsets.z);
    FillFields(cursor);
}

bool CRotateDialog::ApplyValues(CTransformCursor& cursor)
{
    // The three fields are read as angles and turned back into a matrix, which replaces the
    // rotation rather than adding to it.
    cursor.rotation = RotationOfShownAngles({FieldValue(0), FieldValue(1), FieldValue(2)});
    FillFields(cursor);
    return true;
}

bool CRotateDialog::Follow(CTransformCursor& cursor)
{
    // Typed angles wait for Enter; a rotation changed elsewhere (a drag) shows at once.
    if (!(cursor.rotation == shown_)) {
        FillFields(cursor);
    }
    // Always false: only a rewrite of the fields happens here, and the cursor itself is never
    // changed.
    return false;
}
