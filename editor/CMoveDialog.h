#pragma once
// The move dialog "IDD_NODEMOVE": the cursor's position in "IDNDM_pX" … "IDNDM_pZ", offsets to
// add in "IDNDM_oX" … "IDNDM_oZ". A value field is taken only when its text was changed and
// reads as a number, so opening the dialog and leaving it moves nothing.

#include "editor/CTransformDialog.h"

class CMoveDialog : public CTransformDialog {
public:
    static constexpr const char* kWindow = "IDD_NODEMOVE";
    static constexpr const char* kPrefix = "IDNDM";

    CMoveDialog() : CTransformDialog(kWindow, kPrefix) {}

protected:
    void Keep(const CTransformCursor& cursor) override;
    void Restore(CTransformCursor& cursor) const override;
    void FillFields(const CTransformCursor& cursor) override;
    void ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets) override;
    bool Follow(CTransformCursor& cursor) override;

private:
    Vec3 kept_;
};
