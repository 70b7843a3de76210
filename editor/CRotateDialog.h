#pragma once
// The rotate dialog "IDD_NODEROTATE": the angles of the cursor's rotation in "IDNDR_pX" …
// "IDNDR_pZ" (see RotationAngles.h), turns to add in "IDNDR_oX" … "IDNDR_oZ". Enter in an angle
// field makes the rotation those angles show; Enter in a turn field turns the rotation further
// about the x, y and z axes by the negated turns.

#include "editor/CTransformDialog.h"
#include "math/Matrix.h"

class CRotateDialog : public CTransformDialog {
public:
    static constexpr const char* kWindow = "IDD_NODEROTATE";
    static constexpr const char* kPrefix = "IDNDR";

    CRotateDialog() : CTransformDialog(kWindow, kPrefix) {}

protected:
    void Keep(const CTransformCursor& cursor) override;
    void Restore(CTransformCursor& cursor) const override;
    void FillFields(const CTransformCursor& cursor) override;
    void ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets) override;
    bool ApplyValues(CTransformCursor& cursor) override;
    bool Follow(CTransformCursor& cursor) override;

private:
    Matrix kept_ = Matrix::Identity();
    // The rotation the angle fields were last written from.
    Matrix shown_ = Matrix::Identity();
};
