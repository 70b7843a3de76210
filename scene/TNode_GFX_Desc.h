#pragma once
// One descriptor per modifier type: its name in the scene file, its editor panel, the node types
// it may be attached to, and creation once the modifier type is built (SetFactory).

class TNode_GFX;

struct TGfxFactory {
    // Allocates the modifier with zeroed base fields; the caller then calls AttachTo.
    TNode_GFX* (*create)() = nullptr;
    // Copies the type's settings from one instance to another.
    void (*copySettings)(const TNode_GFX& source, TNode_GFX& target) = nullptr;
};

class TNode_GFX_Desc {
public:
    static constexpr int kMaxAttachNames = 20;
    static constexpr int kAttachNameSize = 64;

    TNode_GFX_Desc() = default;
    TNode_GFX_Desc(const char* typeName, const char* panelFile) : typeName_(typeName), panelFile_(panelFile) {}
    virtual ~TNode_GFX_Desc() = default;
    TNode_GFX_Desc(const TNode_GFX_Desc&) = delete;
    TNode_GFX_Desc& operator=(const TNode_GFX_Desc&) = delete;

    virtual const char* GetTypeName() const { return typeName_; }
    // Entry i of the attach list; "" outside it.
    virtual const char* GetAttachName(int i) const;
    virtual int GetAttachCount() const { return attachCount; }
    // Appends to the attach list; refused when the list is full.
    virtual void AddAttachName(const char* nodeTypeName);
    virtual bool AllowSeveral() const { return false; }
    virtual const char* GetPanelFile() const { return panelFile_; }
    virtual TNode_GFX* Create();
    // Create, AttachTo the source's owner, then the type's settings.
    virtual TNode_GFX* Clone(const TNode_GFX* source);
    virtual void CopySettings(const TNode_GFX* source, TNode_GFX* target);

    void SetFactory(const TGfxFactory& factory) { factory_ = factory; }
    bool HasFactory() const { return factory_.create != nullptr; }

    int attachCount = 0;
    char attachNames[kMaxAttachNames][kAttachNameSize] = {};

private:
    const char* typeName_ = "";
    const char* panelFile_ = "";
    TGfxFactory factory_;
};
