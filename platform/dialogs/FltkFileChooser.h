#pragma once
// The desktop's file and question dialogs, run modally with FLTK.

#include <optional>
#include <string>

#include "platform/UiServices.h"

namespace platform::dialogs {

// The chosen path, or nothing when cancelled. A save adds the request's default extension to a
// name typed without one and has the user confirm replacing a file that exists.
std::optional<std::string> RunFileChooser(const FileDialogRequest& request, bool save);
Answer RunQuestion(const std::string& text, const std::string& title);

}  // namespace platform::dialogs
