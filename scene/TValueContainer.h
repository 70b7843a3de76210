#pragma once
// A node type's declaration of its generic properties: for each its value type, name and group,
// bound at run time to the fields of one node. The one list drives the scene file's reading and
// writing of those properties and the editor's property rollouts, with no per-type code.
// One shared container per node type; bind it to a node before each use.

#include <cstddef>
#include <cstdint>
#include <vector>

class IEditorWidgets;
class TNode;
class TSceneElement;
class TSceneWriter;

enum TPropertyType : int32_t {
    kPropertyBool = 0,    // one byte
    kPropertyInt = 1,     // int32
    kPropertyFloat = 2,   // float
    kPropertyText = 3,    // char array
    kPropertyColour = 4,  // 4 floats R, G, B, A in 0..1
    kPropertyFile = 8,    // TFileReference
};

// A file chosen in the editor: its name, then its folder.
struct TFileReference {
    char fileName[256] = {};
    char folder[256] = {};
};

struct TPropertyDecl {
    int32_t type;
    const char* name;
    const char* group;
    // The address of the property's field inside a node of the type.
    void* (*field)(TNode& node);
    // Capacity of a text field.
    size_t textSize = 256;
};

struct TProperty {
    int32_t type = 0;
    void* value = nullptr;
    char name[256] = {};
    char widgetName[128] = {};
    char group[128] = {};
    size_t textSize = 256;
};

class TValueContainer {
public:
    explicit TValueContainer(std::vector<TPropertyDecl> declarations);
    virtual ~TValueContainer();
    TValueContainer(const TValueContainer&) = delete;
    TValueContainer& operator=(const TValueContainer&) = delete;

    // Appends the property records in declaration order (once; later calls do nothing).
    virtual void Declare();
    virtual void BindAll();
    // Points records index, index + 1, … at the target's fields.
    virtual void Bind(int& index);

    // target := node, then BindAll. Declares first if that has not happened yet, so that a
    // scene file is never read or written without its generic properties.
    void BindTo(TNode* node);
    // The elements of every property at the writer's current level.
    void WriteAll(TSceneWriter& writer) const;
    // From the children of a node's "Properties" element; missing ones leave fields unchanged.
    void ReadAll(const TSceneElement& properties) const;

    // Editor: one rollout per group under the panel `dialogId` (nothing when it is empty),
    // values into the widgets, and the current event applied to the values.
    void BuildRollouts(IEditorWidgets& widgets, const char* dialogId);
    void FillWidgets(IEditorWidgets& widgets) const;
    void HandleEvent(IEditorWidgets& widgets) const;

    const std::vector<TPropertyDecl>& Declarations() const { return declarations_; }
    bool IsDeclared() const { return declared_; }

    TNode* target = nullptr;
    std::vector<TProperty> properties;

private:
    std::vector<TPropertyDecl> declarations_;
    bool declared_ = false;
};
