#pragma once
// One descriptor per node type: the name the scene file uses, which list and editor tab the
// type belongs to, which standard properties the file stores, the editor panel, and creation.
// The metadata of every type is known from the start; creation becomes possible once the node
// type is built and has plugged its factory in (SetFactory).

class TNode;
class TValueContainer;

struct TNodeTypeInfo {
    const char* typeName = "";
    const char* listKind = "";  // "SceneController" or "GeomObj"
    const char* category = "Geometry";
    const char* label = "";
    const char* panelFile = "";
    const char* dialogId = "";
    bool canCopy = true;
    bool drawnWhilePlaying = true;
    bool hasPosition = true;
    bool hasScale = true;
    bool hasRotation = false;
    // The type exposes generic properties through a value container.
    bool hasValueContainer = false;
};

// What a built node type provides.
struct TNodeFactory {
    // Allocates the node with the base defaults and the type's own defaults (Init comes later).
    TNode* (*create)() = nullptr;
    // Copies the type's own fields for a clone; the base fields are copied by the descriptor.
    void (*copyFields)(const TNode& source, TNode& target) = nullptr;
    // The type's shared property container, or null.
    TValueContainer* container = nullptr;
};

class TNode_Desc {
public:
    TNode_Desc() = default;
    explicit TNode_Desc(const TNodeTypeInfo& info) : info_(info) {}
    virtual ~TNode_Desc() = default;
    TNode_Desc(const TNode_Desc&) = delete;
    TNode_Desc& operator=(const TNode_Desc&) = delete;

    virtual bool CanCopy() const { return info_.canCopy; }
    virtual const char* GetTypeName() const { return info_.typeName; }
    virtual const char* GetListKind() const { return info_.listKind; }
    virtual bool ReservedFlag() const { return true; }
    virtual bool DrawnWhilePlaying() const { return info_.drawnWhilePlaying; }
    virtual bool HasPosition() const { return info_.hasPosition; }
    virtual bool HasScale() const { return info_.hasScale; }
    virtual bool HasRotation() const { return info_.hasRotation; }
    virtual const char* GetPanelFile() const { return info_.panelFile; }
    virtual const char* GetDialogId() const { return info_.dialogId; }
    virtual const char* GetCategory() const { return info_.category; }
    virtual const char* GetLabel() const { return info_.label; }
    // Allocates the node, gives it the defaults and calls Init; null while the type has no factory.
    virtual TNode* Create();
    // Create, then the base fields and the type's own fields of `source`.
    virtual TNode* Clone(const TNode* source);
    virtual TValueContainer* GetValueContainer() const { return factory_.container; }

    void SetFactory(const TNodeFactory& factory) { factory_ = factory; }
    bool HasFactory() const { return factory_.create != nullptr; }
    bool DeclaresValueContainer() const { return info_.hasValueContainer; }
    const TNodeTypeInfo& Info() const { return info_; }

private:
    TNodeTypeInfo info_;
    TNodeFactory factory_;
};
