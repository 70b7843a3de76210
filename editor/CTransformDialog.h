#pragma once
// One of the transform cursor's numeric dialogs: a window of the editor's description file with
// three value fields and three offset fields, Ok and Cancel, named with the dialog's prefix
// ("IDNDM_pX" … "IDNDM_pZ", "IDNDM_oX" … "IDNDM_oZ", "IDNDM_Ok", "IDNDM_Cancel"). Enter in an
// offset field adds the offsets and empties them to "0" again; Ok closes; Cancel puts back the
// value the dialog was opened with (or the selection's, when it changed meanwhile) and closes.
// The move, rotate and scale dialogs derive from this and say what their values are.
//
// How the editor drives it (through CTransformDialogs): Open; ProcessCommands once a frame in
// the command pass; ReadBack once a frame in the panel pass; Rekeep when the selection changes.

#include <string>

#include "math/Vector.h"

class CTransformCursor;

class CTransformDialog {
public:
    static constexpr int kEnter = 5;

    CTransformDialog(const char* window, const char* prefix);
    virtual ~CTransformDialog() = default;
    CTransformDialog(const CTransformDialog&) = delete;
    CTransformDialog& operator=(const CTransformDialog&) = delete;

    const std::string& Window() const { return window_; }
    // "p" or "o" with the axis 0 … 2, or a button's name ("Ok", "Cancel").
    std::string FieldName(char kind, int axis) const;
    std::string ButtonName(const char* button) const;
    bool IsOpen() const;

    // Keeps the cursor's value for Cancel, shows the dialog in front and fills its fields.
    void Open(CTransformCursor& cursor);
    // Ok, Cancel and Enter in a field, for this frame's event. True when the cursor changed.
    bool ProcessCommands(CTransformCursor& cursor);
    // While open: what was typed goes into the cursor and what the cursor holds now (after a
    // drag, say) into the fields. True when the cursor changed.
    bool ReadBack(CTransformCursor& cursor);
    // The cursor now shows another object: Cancel goes back to its value, the fields show it.
    void Rekeep(CTransformCursor& cursor);

protected:
    virtual void Keep(const CTransformCursor& cursor) = 0;
    virtual void Restore(CTransformCursor& cursor) const = 0;
    virtual void SetEditModes(const CTransformCursor& cursor);
    virtual void FillFields(const CTransformCursor& cursor) = 0;
    virtual void ApplyOffsets(CTransformCursor& cursor, const Vec3& offsets) = 0;
    // Enter in a value field; the move and scale dialogs have read it already.
    virtual bool ApplyValues(CTransformCursor&) { return false; }
    virtual bool Follow(CTransformCursor& cursor) = 0;

    // Writes a value field and remembers what it shows.
    void WriteField(int axis, float value);
    // The value typed into a field since it was last written, when it parses: at least
    // `minimum`, and remembered as what the field shows.
    bool TypedValue(int axis, float minimum, float& value);
    // The value a field shows as last written or typed.
    float ShownValue(int axis) const { return echo_[axis].value; }
    // A field's value as typed; the shown one when it does not parse.
    float FieldValue(int axis) const;

private:
    struct Echo {
        std::string text;
        float value = 0.0f;
    };
    Vec3 Offsets() const;
    void ResetOffsets();
    bool Activated(const char* button) const;
    bool EnterIn(char kind) const;

    std::string window_;
    std::string prefix_;
    Echo echo_[3];
};
