#pragma once
// The GUI root's text-input dialog: a small window centred on the screen with a caption, one edit
// box and Ok and Cancel. The root opens it and reads its answer (GUI_Root::OpenTextInput).

#include "gui/GUI_Window.h"

class GUI_EditBoxWin : public GUI_Window {
public:
    static constexpr const char* kName = "IDD_EditBoxWin";
    static constexpr const char* kEditBox = "IDD_EBW_EDITBOX";
    static constexpr const char* kOk = "IDD_EBW_OK";
    static constexpr const char* kCancel = "IDD_EBW_CANCEL";

    const char* GetTypeName() const override { return "EditBoxWin"; }
    // Its window frame, its size, and its children made anew.
    bool ApplySkin(GUI_Skin& skin) override;
    // Its buttons and edit box report to the same target.
    void SetCommandTarget(GUI_Command* target) override;
};
