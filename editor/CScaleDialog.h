#pragma once
// The scale dialog "IDD_NODESCALE": the cursor's scale in "IDNDS_pX" … "IDNDS_pZ", offsets to
// add in "IDNDS_oX" … "IDNDS_oZ". Only the axes the selected object scales on their own
// (its scale mode) can be typed in; the others follow the x scale. No scale goes below 0.01,
// and a value field is taken only when its text was changed and reads as a number.

#include "editor/CTransformDialog.h"

class CScaleDialog : public CTransformDialog {
public:
    static constexpr const char* kWindow = "IDD_NODESCALE";
    static constexpr const char* kPrefix = "IDNDS";

    CScaleDialog() : CTransformDialog(kWindow, kPrefix) {}

protected:
    void Keep(const CTransformCursor& cursor) override;
    void Restore(CTransformCursor& cursor) const override;
    void SetEditModes(const CTransformCursor& cursor) override;
    void FillFields(const CTransformCursor& cursor) override;
    void ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets) override;
    bool Follow(CTransformCursor& cursor) override;

private:
    // Whether the axis has a scale of its own under the cursor's scale mode (x always has).
    static bool OwnScale(const CTransformCursor& cursor, int axis);

    Vec3 kept_;
};
