#pragma once
// The transform commands of the control panel and their dialogs: the buttons "IDCP_Move",
// "IDCP_Rotate" and "IDCP_Scale" (a click or Enter picks the editor's transform mode, shown as
// the one pressed button; a right click opens that mode's dialog), F11 opening the dialog of
// the current mode, and the move, rotate and scale dialogs themselves. Dialogs open only while
// the cursor is shown. The editor's modes are 1 move, 2 rotate, 3 scale; the cursor's are one
// less.
//
// How the editor drives it: SetMode for Ctrl+Q, Ctrl+W, Ctrl+E and after a copy;
// ProcessCommands once a frame in the command pass; ReadBack once a frame in the panel pass;
// OnSelectionChanged after every selection.

#include "editor/CMoveDialog.h"
#include "editor/CRotateDialog.h"
#include "editor/CScaleDialog.h"

class CTransformCursor;

class CTransformDialogs {
public:
    static constexpr int kMove = 1;
    static constexpr int kRotate = 2;
    static constexpr int kScale = 3;
    static constexpr const char* kButtons[3] = {"IDCP_Move", "IDCP_Rotate", "IDCP_Scale"};

    explicit CTransformDialogs(CTransformCursor& cursor) : cursor_(cursor) {}

    int Mode() const { return mode_; }
    // The mode, its button pressed and the others released, and the cursor's mode.
    void SetMode(int mode);
    // The frame's event: mode buttons, right clicks and the dialogs' own widgets; with
    // `keysFree` also F11. True when the cursor's values changed.
    bool ProcessCommands(bool keysFree);
    // While a dialog is open, its fields and the cursor follow each other. True when the
    // cursor's values changed.
    bool ReadBack();
    // The cursor now shows another object (or nothing): open dialogs take its values.
    void OnSelectionChanged();
    void CloseAll();

    CTransformDialog& Dialog(int mode);

private:
    void Open(int mode);

    CTransformCursor& cursor_;
    int mode_ = kMove;
    CMoveDialog move_;
    CRotateDialog rotate_;
    CScaleDialog scale_;
};
