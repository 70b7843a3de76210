#pragma once
// The base of every widget of the editors' GUI: a rectangle in normalised screen units relative
// to its parent's client area, the tree it belongs to (it owns its children; later children lie
// on top), the keyboard focus (one owner in the whole GUI), pointer capture (a pressed widget
// keeps the pointer until it lets go) and the routing of pointer calls down the tree to the
// topmost visible, enabled widget under the pointer.
//
// The operations that only some widgets give meaning to (items, ranges, images, colours) are
// declared here with harmless defaults, so that the GUI root and the editors can address any
// widget by name alike.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUI_Command.h"
#include "gui/GuiRect.h"
#include "media/image/CTextureManager.h"

class GUI_Skin;

class Base_Widget {
public:
    // Longer texts and names are cut: widgets show at most this much.
    static constexpr size_t kMaxText = 255;
    static constexpr size_t kMaxName = 127;
    // Every widget but the scroll bar draws at this depth.
    static constexpr float kDepth = 0.75f;

    Base_Widget() = default;
    virtual ~Base_Widget();
    Base_Widget(const Base_Widget&) = delete;
    Base_Widget& operator=(const Base_Widget&) = delete;

    virtual const char* GetTypeName() const { return "Base_Widget"; }
    virtual void SetCommandTarget(GUI_Command* target) { commandTarget = target; }
    virtual bool IsModal() const { return modal; }
    virtual bool IsVisible() const { return visible; }
    virtual bool IsFocused() const { return focused; }
    virtual bool IsEnabled() const { return enabled; }
    virtual float GetWidth() const { return width; }
    virtual float GetHeight() const { return height; }
    virtual float GetX() const { return x; }
    virtual float GetY() const { return y; }
    // The parent's x and y; the outputs stay as they are without a parent.
    virtual void GetParentPosition(float& outX, float& outY) const;
    virtual void GetAbsolutePosition(float& outX, float& outY) const;
    // The area the widget may draw in (its client area when `client`), cut by its parent's.
    virtual TGuiRect GetClipRect(bool client) const;
    virtual TGuiRect GetParentClientRect() const;
    virtual const std::string& GetName() const { return name; }
    virtual const std::string& GetText() const { return text; }
    virtual float GetAlpha() const { return alpha; }
    virtual bool GetUserFlag() const { return userFlag; }
    virtual Base_Widget* GetParent() const { return parent; }
    virtual int ChildCount() const { return int(children.size()); }
    virtual bool CanFocus() const { return false; }
    // Strictly inside: a point on the edge is outside.
    virtual bool HitTest(float px, float py) const;
    // Takes sizes from the skin; the base covers the whole screen.
    virtual bool ApplySkin(GUI_Skin& skin);
    virtual void SetModal(bool on);
    virtual void SetFocus(bool on);
    virtual void SetEnabled(bool on) { enabled = on; }
    virtual void Show() { visible = true; }
    // Hides the widget; the focus goes if its owner is this widget or anywhere inside it.
    virtual void Hide();
    virtual void FitToParent(bool outer);
    virtual void SetName(const std::string& newName);
    virtual void SetText(const std::string& newText);
    virtual void SetWidth(float w) { width = w; }
    virtual void SetHeight(float h) { height = h; }
    virtual void SetSize(float w, float h);
    virtual void SetX(float px) { x = px; }
    virtual void SetY(float py) { y = py; }
    virtual void SetPosition(float px, float py);
    virtual void SetParent(Base_Widget* widget) { parent = widget; }
    // Takes ownership; the child goes to the top.
    virtual bool AddChild(std::unique_ptr<Base_Widget> child);
    // Deletes the child and its subtree.
    virtual void RemoveChild(Base_Widget* child);
    virtual void DeleteChildren();
    virtual int IndexOfChild(const Base_Widget* child) const;
    virtual Base_Widget* ChildAt(int index) const;
    // This widget or the first of its subtree, depth first, whose name is exactly `wanted`;
    // hidden widgets are found too.
    virtual Base_Widget* FindByName(const std::string& wanted);
    virtual void FocusFirst();
    virtual void FocusNext();
    virtual void FocusPrevious();
    virtual void SetAlpha(float a) { alpha = a; }
    virtual void SetUserFlag(bool on) { userFlag = on; }
    // To the top of its parent's children, taking the focus from its brothers.
    virtual void BringToFront();
    virtual void SetCapture(Base_Widget* widget);
    virtual void ReleaseCapture(Base_Widget* widget);
    virtual void DrawTree(GUI_Skin& skin);
    virtual void Draw(GUI_Skin&) {}

    // ---- operations some widgets give meaning to ----------------------------------------
    virtual void SetCentred(bool) {}
    virtual bool IsCentred() const { return false; }
    virtual void SetFramed(bool) {}
    virtual bool IsFramed() const { return false; }
    virtual void SetHighlighted(bool) {}
    virtual bool IsHighlighted() const { return false; }
    virtual void SetHasImage(bool) {}
    virtual bool HasImage() const { return false; }
    virtual void SetImage(const TTextureHandle&) {}
    virtual TTextureHandle GetImage() const { return {}; }
    virtual void SetMode(int32_t m) { mode = m; }
    virtual int32_t GetMode() const { return mode; }
    virtual void SetValue(int32_t v) { value = v; }
    virtual int32_t GetValue() const { return value; }
    virtual void SetRange(int) {}
    virtual int GetRange() const { return 0; }
    virtual void SetScrollPos(int) {}
    virtual int GetScrollPos() const { return 0; }
    virtual void AddItem(const std::string&) {}
    virtual std::string GetItem(int) const { return {}; }
    // The screen rectangle of the row that shows the entry `text`; false for widgets without
    // rows, entries not shown, and a closed combo box.
    virtual bool ItemScreenRect(const std::string&, TGuiRect&) const { return false; }
    virtual void RemoveItem(int) {}
    virtual int ItemCount() const { return -1; }
    virtual int GetSelected() const { return -1; }
    virtual void SetSelected(int) {}
    virtual void ClearItems() {}
    // The folder tree of the tree list: paths are folder names joined by "/" (or "\\"), the empty
    // path is the tree's root; an item's value is the id its owner gave it.
    virtual void AddFolder(const std::string&) {}
    virtual bool RenameFolder(const std::string&, const std::string&) { return false; }
    virtual bool IsExpanded(const std::string&) const { return false; }
    virtual void SetExpanded(const std::string&, int) {}
    virtual void AddTreeItem(const std::string&, const std::string&, int32_t) {}
    virtual void RemoveFolder(const std::string&) {}
    // False, with the outputs untouched, when nothing is selected.
    virtual bool GetTreeSelection(std::string&, std::string&, int32_t&) const { return false; }
    virtual void RemoveTreeItem(const std::string&, const std::string&) {}
    virtual void BeginWalk(const std::string&) {}
    virtual bool NextEntry(std::string&, std::string&, int32_t&) { return false; }
    virtual void SetColour(uint32_t argb) { colour = argb; }
    virtual uint32_t GetColour() const { return colour; }

    // ---- pointer and keys ---------------------------------------------------------------
    virtual void OnPointerMove(float px, float py);
    virtual void OnLeftDown(float px, float py);
    virtual void OnLeftUp(float px, float py);
    virtual void OnRightDown(float px, float py);
    virtual void OnRightUp(float px, float py);
    virtual void OnDoubleClick(float px, float py);
    virtual void OnTripleClick(float px, float py) { OnLeftDown(px, py); }
    virtual void OnWheel(float) {}
    // Each frame, for the focus owner.
    virtual void OnKeys() {}
    virtual void KillFocus();
    virtual void TakeFocus();

    // Whether `widget` is this one or lies anywhere below it.
    bool Contains(const Base_Widget* widget) const;
    // Reports to the command target, when there is one.
    void Report(int kind);

    // ---- fields -------------------------------------------------------------------------
    std::string text;
    std::string name;
    bool visible = false;
    bool focused = false;
    bool enabled = true;
    bool modal = false;
    bool hot = false;
    float x = 0.0f, y = 0.0f;
    float width = 0.0f, height = 0.0f;
    float depth = kDepth;
    float insetLeft = 0.0f, insetTop = 0.0f, insetRight = 0.0f, insetBottom = 0.0f;
    float alpha = 255.0f;
    bool userFlag = true;
    int32_t mode = 0;
    int32_t selected = -1;
    int32_t value = 0;
    uint32_t colour = 0xFFFFFFFFu;
    Base_Widget* parent = nullptr;
    std::vector<std::unique_ptr<Base_Widget>> children;
    Base_Widget* capture = nullptr;
    GUI_Command* commandTarget = nullptr;

private:
    enum class Press { LeftDown, LeftUp, RightDown, RightUp, DoubleClick };
    // The shared routing of presses and releases: to the capture, else to the topmost visible
    // child under the pointer (a disabled one is passed over).
    void RoutePress(Press press, float px, float py);
    // Asks the children, topmost first, which visible, enabled one the point is on; null when
    // none. A hit disabled child is passed over.
    Base_Widget* TopmostChildAt(float px, float py) const;
    void Forward(Base_Widget* widget, Press press, float px, float py);
};

// The widget holding the keyboard focus, or null.
extern Base_Widget* g_FocusOwner;
