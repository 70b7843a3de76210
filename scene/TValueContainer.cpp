/*
 * Describes a node type's generic properties once, as a list, and uses that list for scene-file
 * reading and writing and for the editor's property rollouts. Declare turns the declarations into
 * TProperty records, and Bind or BindAll point each record's value at a field of the node in
 * target. WriteAll, ReadAll, FillWidgets and HandleEvent then walk the records and switch on the
 * value type. Records with a null value are skipped by all four. BuildRollouts must run before
 * FillWidgets and HandleEvent act on a record, because it fills in the record's widgetName.
 */
#include "scene/TValueContainer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "scene/IEditorWidgets.h"
#include "scene/SceneText.h"
#include "scene/TNode.h"
#include "scene/TSceneElement.h"
#include "scene/TSceneWriter.h"

namespace {

// Accepts types 0 to 4 and 8. Any other value, including 5 to 7, gets no widgets and no event
// handling.
bool IsKnownType(int32_t type) { return (type >= kPropertyBool && type <= kPropertyColour) || type == kPropertyFile; }

const char* const kColourSuffixes[4] = {"_R", "_G", "_B", "_A"};

std::string Suffixed(const char* name, const char* suffix) { return std::string(name) + suffix; }

// Clamps to 0..1, scales to 0..255 and truncates, so 0.5 becomes 127 and 1.2 becomes 255.
uint32_t ColourChannel(float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f); }

}  // namespace

TValueContainer::TValueContainer(std::vector<TPropertyDecl> declarations) : declarations_(std::move(declarations)) {}

TValueContainer::~TValueContainer() = default;

void TValueContainer::Declare()
{
    // The guard matters because properties is appended to, so a second pass would add a duplicate
    // record for every declaration.
    if (declared_) {
        return;
    }
    declared_ = true;
    for (const TPropertyDecl& declaration : declarations_) {
        TProperty record;
        record.type = declaration.type;
        record.textSize = declaration.textSize;
        scene::CopyText(record.name, declaration.name);
        scene::CopyText(record.group, declaration.group);
        properties.push_back(record);
    }
}

void TValueContainer::BindAll()
{
    int index = 0;
    Bind(index);
}

// index is passed by reference so that it ends one past the last record bound. It stops early once
// index leaves the record range. With no target, every record it reaches gets a null value, and
// the readers and writers then skip those records.
void TValueContainer::Bind(int& index)
{
    for (const TPropertyDecl& declaration : declarations_) {
        if (index < 0 || size_t(index) >= properties.size()) {
            return;
        }
        properties[size_t(index)].value = target ? declaration.field(*target) : nullptr;
        ++index;
    }
}

void TValueContainer::BindTo(TNode* node)
{
    // Declaring before binding makes sure the records exist, so that Bind has something to point
    // at.
    Declare();
    target = node;
    BindAll();
}

void TValueContainer::WriteAll(TSceneWriter& writer) const
{
    for (const TProperty& record : properties) {
        if (!record.value) {
            continue;
        }
        switch (record.type) {
        case kPropertyBool: writer.WriteBool(record.name, *static_cast<const bool*>(record.value)); break;
        case kPropertyInt: writer.WriteInt(record.name, *static_cast<const int32_t*>(record.value)); break;
        case kPropertyFloat: writer.WriteFloat(record.name, *static_cast<const float*>(record.value)); break;
        case kPropertyText: writer.WriteText(record.name, static_cast<const char*>(record.value)); break;
        // A colour is stored as four float elements named after the property plus _R, _G, _B and
        // _A. For example, "Tint" becomes "Tint_R" to "Tint_A".
        case kPropertyColour: {
            const auto* rgba = static_cast<const float*>(record.value);
            for (int i = 0; i < 4; ++i) {
                writer.WriteFloat(Suffixed(record.name, kColourSuffixes[i]).c_str(), rgba[i]);
            }
            break;
        }
        // A file reference is stored as two text elements: the property name with "_filname" holds
        // the name, and with "_path" it holds the folder.
        case kPropertyFile: {
            const auto* file = static_cast<const TFileReference*>(record.value);
            writer.WriteText(Suffixed(record.name, "_filname").c_str(), file->fileName);
            writer.WriteText(Suffixed(record.name, "_path").c_str(), file->folder);
            break;
        }
        default: break;
        }
    }
}

// The method is const, yet it writes through each record's value pointer into the bound node's
// fields.
void TValueContainer::ReadAll(const TSceneElement& element) const
{
    for (const TProperty& record : properties) {
        if (!record.value) {
            continue;
        }
        switch (record.type) {
        case kPropertyBool: element.ReadBool(record.name, *static_cast<bool*>(record.value)); break;
        case kPropertyInt: element.ReadInt(record.name, *static_cast<int32_t*>(record.value)); break;
        case kPropertyFloat: element.ReadFloat(record.name, *static_cast<float*>(record.value)); break;
        // Reading is bounded by the record's textSize, which was copied from the declaration, so
        // text longer than the field cannot overrun it.
        case kPropertyText: element.ReadText(record.name, static_cast<char*>(record.value), record.textSize); break;
        case kPropertyColour: {
            auto* rgba = static_cast<float*>(record.value);
            for (int i = 0; i < 4; ++i) {
                element.ReadFloat(Suffixed(record.name, kColourSuffixes[i]).c_str(), rgba[i]);
            }
            break;
        }
        case kPropertyFile: {
            auto* file = static_cast<TFileReference*>(record.value);
            element.ReadText(Suffixed(record.name, "_filname").c_str(), file->fileName);
            element.ReadText(Suffixed(record.name, "_path").c_str(), file->folder);
            break;
        }
        default: break;
        }
    }
}

void TValueContainer::BuildRollouts(IEditorWidgets& widgets, const char* dialogId)
{
    // An empty or null panel id builds nothing and leaves every widgetName unset, so FillWidgets
    // and HandleEvent will then skip every record.
    if (!dialogId || !*dialogId) {
        return;
    }
    const std::string dialog = dialogId;
    const size_t count = properties.size();
    const float rowHeight = 30.0f / 768.0f;
    std::string currentGroup;
    int widgetNumber = 0;
    for (size_t i = 0; i < count; ++i) {
        const TProperty& opener = properties[i];
        // currentGroup starts empty, so records whose group is empty never open a rollout and
        // never get widgets.
        if (!IsKnownType(opener.type) || currentGroup == opener.group) {
            continue;
        }
        currentGroup = opener.group;
        // The rollout is named after the panel and the index of the group's first record. For
        // dialog "props" and i = 3, the name is "rollout_props3".
        const std::string rollout = "rollout_" + dialog + std::to_string(i);
        // The starting height counts every property, not just this group's. SetRolloutHeight below
        // shrinks it to the group's real row count.
        widgets.CreateRollout(rollout.c_str(), dialogId, 0.0f, 0.0f, 240.0f / 1024.0f,
                              (float(count) * 30.0f + 40.0f) / 768.0f, opener.group);
        // A group's later records join this rollout even when other groups come between them.
        int row = 0;
        for (size_t j = i; j < count; ++j) {
            TProperty& record = properties[j];
            if (!IsKnownType(record.type) || currentGroup != record.group) {
                continue;
            }
            // Each row uses two consecutive widget numbers, an even one for the label and the next
            // odd one for the editor. For dialog "props", the first row gets
            // "rollout_widget_props0" and "rollout_widget_props1".
            const std::string label = "rollout_widget_" + dialog + std::to_string(widgetNumber);
            const std::string editor = "rollout_widget_" + dialog + std::to_string(widgetNumber + 1);
            // Rows are 30/768 apart, and labels sit 4/768 lower than their editors. Row 2 puts its
            // label at 64/768 and its editor at 60/768.
            widgets.CreateLabel(label.c_str(), rollout.c_str(), 5.0f / 1024.0f, float(row) * rowHeight + 4.0f / 768.0f,
                                140.0f / 1024.0f, 26.0f / 768.0f, record.name);
            widgets.CreatePropertyWidget(record.type, editor.c_str(), rollout.c_str(), 145.0f / 1024.0f,
                                         float(row) * rowHeight, 130.0f / 1024.0f, 26.0f / 768.0f);
            // Only the editor's name is kept. FillWidgets and HandleEvent use it to find the
            // record's widget again.
            scene::CopyText(record.widgetName, editor.c_str());
            widgetNumber += 2;
            ++row;
        }
        // The height is 30/768 per row plus 25/768. A group of three rows gets 115/768.
        widgets.SetRolloutHeight(rollout.c_str(), (float(row) * 30.0f + 25.0f) / 768.0f);
    }
}

namespace {

void ShowColour(IEditorWidgets& widgets, const TProperty& record)
{
    const auto* rgba = static_cast<const float*>(record.value);
    // Packs the colour as 0xAARRGGBB. R=1, G=0.5, B=0, A=1 gives 0xFFFF7F00.
    uint32_t argb = ColourChannel(rgba[3]) << 24 | ColourChannel(rgba[0]) << 16 | ColourChannel(rgba[1]) << 8 |
                    ColourChannel(rgba[2]);
    widgets.SetColour(record.widgetName, argb);
}

}  // namespace

void TValueContainer::FillWidgets(IEditorWidgets& widgets) const
{
    for (const TProperty& record : properties) {
        // An empty widgetName means no widget was built for the record, so there is nothing to
        // fill.
        if (!record.value || !record.widgetName[0]) {
            continue;
        }
        char text[64];
        switch (record.type) {
        case kPropertyBool: widgets.SetChecked(record.widgetName, *static_cast<const bool*>(record.value)); break;
        case kPropertyInt:
            std::snprintf(text, sizeof(text), "%i", *static_cast<const int32_t*>(record.value));
            widgets.SetText(record.widgetName, text);
            break;
        case kPropertyFloat:
            // The float is shown through FormatFloat with the argument 4.
            widgets.SetText(record.widgetName, scene::FormatFloat(*static_cast<const float*>(record.value), 4).c_str());
            break;
        case kPropertyText: widgets.SetText(record.widgetName, static_cast<const char*>(record.value)); break;
        case kPropertyColour: ShowColour(widgets, record); break;
        case kPropertyFile:
            widgets.SetText(record.widgetName, static_cast<const TFileReference*>(record.value)->fileName);
            break;
        default: break;
        }
    }
}

void TValueContainer::HandleEvent(IEditorWidgets& widgets) const
{
    for (const TProperty& record : properties) {
        if (!record.value || !record.widgetName[0] || !IsKnownType(record.type)) {
            continue;
        }
        // The three event kinds are tested in order, and only the first one that reports for this
        // widget is handled.
        if (widgets.TextChanged(record.widgetName)) {
            std::string text = widgets.GetText(record.widgetName);
            if (record.type == kPropertyInt) {
                int parsed = 0;
                // %i also reads hex and octal, so "0x10" sets 16 and "010" sets 8. Text that does
                // not parse leaves the value unchanged.
                if (std::sscanf(text.c_str(), "%i", &parsed) == 1) {
                    *static_cast<int32_t*>(record.value) = parsed;
                }
            } else if (record.type == kPropertyFloat) {
                scene::ParseFloat(text.c_str(), *static_cast<float*>(record.value));
            } else if (record.type == kPropertyText) {
                // Copying is bounded by textSize, so long edits are cut to fit the field.
                scene::CopyText(static_cast<char*>(record.value), record.textSize, text.c_str());
            }
        } else if (widgets.ColourChosen(record.widgetName)) {
            if (record.type == kPropertyColour) {
                widgets.GetColour(record.widgetName, static_cast<float*>(record.value));
            }
        } else if (widgets.ButtonPressed(record.widgetName)) {
            // A bool editor is a button, and each press flips the stored flag.
            if (record.type == kPropertyBool) {
                auto* flag = static_cast<bool*>(record.value);
                *flag = !*flag;
            } else if (record.type == kPropertyFile) {
                std::string fileName, folder;
                // The picker starts in "Data\\". Cancelling leaves the reference and the widget
                // unchanged.
                if (widgets.ChooseFile("Data\\", fileName, folder)) {
                    auto* file = static_cast<TFileReference*>(record.value);
                    scene::CopyText(file->fileName, fileName.c_str());
                    scene::CopyText(file->folder, folder.c_str());
                    widgets.SetText(record.widgetName, file->fileName);
                    if (target) {
                        // Once a new file is stored, the node's AfterLoad runs so it can pick up
                        // the change.
                        target->AfterLoad();
                    }
                }
            }
        }
        // The swatch is refreshed on every call, whatever the event was, so it always shows the
        // stored colour.
        if (record.type == kPropertyColour) {
            ShowColour(widgets, record);
        }
    }
}
