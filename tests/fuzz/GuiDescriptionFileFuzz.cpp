// Any bytes as a GUI window file and as a rollout file. What is accepted must be safe for the GUI
// root to build from: names that fit the widgets' name field and appear once, captions that fit
// their text field, and no deeper nesting than the reader allows.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "gui/GuiDescriptionFile.h"
#include "gui/GuiDescriptionTokens.h"

namespace {

void CheckWidget(const TGuiWidgetDescription& widget, int depth, std::set<std::string>& names)
{
    if (widget.name.empty() || widget.name.size() > kGuiMaxNameLength || !names.insert(widget.name).second ||
        widget.caption.size() + 2 > kGuiMaxCaptionLength || widget.image.size() + 2 > kGuiMaxCaptionLength ||
        depth > kGuiMaxBlockDepth || (!widget.HasBlock() && !widget.children.empty())) {
        __builtin_trap();
    }
    for (const TGuiWidgetDescription& child : widget.children) {
        CheckWidget(child, depth + 1, names);
    }
}

void Check(const Parsed<TGuiDescription>& read)
{
    if (!read) {
        if (read.Reason().rfind("line ", 0) != 0) {
            __builtin_trap();
        }
        return;
    }
    std::set<std::string> names;
    for (const TGuiWidgetDescription& widget : read->widgets) {
        CheckWidget(widget, 1, names);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Check(ReadGuiWindowFile({data, size}));
    Check(ReadGuiRolloutFile({data, size}));
    return 0;
}
