/*
 * Implements the widget tree behind every GUI widget. Positions are relative to the parent's
 * client area, so absolute positions and clip rectangles come from walking parent pointers upward.
 * Children are owned through unique_ptr in a vector whose order is the stacking order: drawn first
 * to last, hit-tested last to first. The global g_FocusOwner and each ancestor's capture field are
 * raw pointers that TakeFocus, KillFocus, SetCapture and ReleaseCapture update and the destructor
 * clears, so pointer calls reach either the captured widget directly or the topmost hit child, one
 * level at a time.
 */
#include "gui/Base_Widget.h"

#include <algorithm>

// Raw pointer: cleared by KillFocus on its owner and by the owner's destructor.
Base_Widget* g_FocusOwner = nullptr;

Base_Widget::~Base_Widget()
{
    // Nothing may point at a widget that is gone: a stale focus owner would get the next keys,
    // a stale capture every pointer call after it.
    if (g_FocusOwner == this) {
        g_FocusOwner = nullptr;
    }
    // SetCapture stores the capturing widget in its ancestors, so each one up to the root is
    // checked.
    for (Base_Widget* above = parent; above; above = above->parent) {
        if (above->capture == this) {
            above->capture = nullptr;
        }
    }
}

// ---- geometry -----------------------------------------------------------------------------

void Base_Widget::GetParentPosition(float& outX, float& outY) const
{
    if (parent) {
        outX = parent->x;
        outY = parent->y;
    }
}

void Base_Widget::GetAbsolutePosition(float& outX, float& outY) const
{
    outX = x;
    outY = y;
    if (parent) {
        float px = 0.0f, py = 0.0f;
        // The recursion sums positions up to the root, and each parent adds its left and top
        // insets because children sit in its client area: a root parent at x 0.1 with insetLeft
        // 0.01 and a child at x 0.05 gives 0.16.
        parent->GetAbsolutePosition(px, py);
        outX += px + parent->insetLeft;
        outY += py + parent->insetTop;
    }
}

TGuiRect Base_Widget::GetClipRect(bool client) const
{
    TGuiRect r;
    GetAbsolutePosition(r.x, r.y);
    r.width = width;
    r.height = height;
    // The client area drops the insets on all four sides.
    if (client) {
        r.x += insetLeft;
        r.y += insetTop;
        r.width -= insetLeft + insetRight;
        r.height -= insetTop + insetBottom;
    }
    if (parent) {
        // The parent's rectangle is itself cut by its own parent, so every ancestor's client area
        // limits the result.
        const TGuiRect p = parent->GetClipRect(true);
        r.x = std::max(r.x, p.x);
        r.y = std::max(r.y, p.y);
        if (r.x + r.width > p.x + p.width) {
            r.width = p.x + p.width - r.x;
        }
        if (r.y + r.height > p.y + p.height) {
            r.height = p.y + p.height - r.y;
        }
    }
    return r;
}

TGuiRect Base_Widget::GetParentClientRect() const
{
    // Without a parent the client area is the whole screen, 0 to 1 in both directions.
    return parent ? parent->GetClipRect(true) : TGuiRect{0.0f, 0.0f, 1.0f, 1.0f};
}

bool Base_Widget::HitTest(float px, float py) const
{
    float ax = 0.0f, ay = 0.0f;
    GetAbsolutePosition(ax, ay);
    return ax < px && px < ax + width && ay < py && py < ay + height;
}

bool Base_Widget::ApplySkin(GUI_Skin&)
{
    // Fills the unit square, the whole screen for a widget without a parent.
    width = height = 1.0f;
    return true;
}

void Base_Widget::FitToParent(bool outer)
{
    // A widget without a parent fills the screen; otherwise it takes the parent's size, and with
    // `outer` it also grows by its own insets and moves back by them.
    if (!parent) {
        SetPosition(0.0f, 0.0f);
        SetSize(1.0f, 1.0f);
    } else if (outer) {
        SetPosition(-insetLeft, -insetTop);
        SetSize(parent->width + insetLeft + insetRight, parent->height + insetTop + insetBottom);
    } else {
        SetPosition(0.0f, 0.0f);
        SetSize(parent->width, parent->height);
    }
}

void Base_Widget::SetSize(float w, float h)
{
    SetWidth(w);
    SetHeight(h);
}

void Base_Widget::SetPosition(float px, float py)
{
    SetX(px);
    SetY(py);
}

// substr cuts at the limit; a shorter string is kept whole.
void Base_Widget::SetName(const std::string& newName) { name = newName.substr(0, kMaxName); }

void Base_Widget::SetText(const std::string& newText) { text = newText.substr(0, kMaxText); }

// ---- tree ---------------------------------------------------------------------------------

bool Base_Widget::AddChild(std::unique_ptr<Base_Widget> child)
{
    // A null child is refused and nothing changes.
    if (!child) {
        return false;
    }
    // Pushed to the back of the vector, so it is drawn last and hit-tested first.
    child->SetParent(this);
    children.push_back(std::move(child));
    return true;
}

void Base_Widget::RemoveChild(Base_Widget* child)
{
    // A widget that is not a direct child is ignored.
    const int index = IndexOfChild(child);
    if (index < 0) {
        return;
    }
    // The subtree goes first, then erase destroys the child itself.
    child->DeleteChildren();
    children.erase(children.begin() + index);
}

void Base_Widget::DeleteChildren()
{
    for (std::unique_ptr<Base_Widget>& child : children) {
        // Depth first: grandchildren are freed before their parent.
        child->DeleteChildren();
        child.reset();
    }
    children.clear();
}

int Base_Widget::IndexOfChild(const Base_Widget* child) const
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == child) {
            return int(i);
        }
    }
    return -1;
}

Base_Widget* Base_Widget::ChildAt(int index) const
{
    // An index out of range, negative included, gives null.
    return index >= 0 && index < int(children.size()) ? children[size_t(index)].get() : nullptr;
}

Base_Widget* Base_Widget::FindByName(const std::string& wanted)
{
    // The widget itself is checked before any of its children.
    if (name == wanted) {
        return this;
    }
    for (const std::unique_ptr<Base_Widget>& child : children) {
        if (Base_Widget* found = child->FindByName(wanted)) {
            return found;
        }
    }
    return nullptr;
}

bool Base_Widget::Contains(const Base_Widget* widget) const
{
    // Walks up from `widget`; reaching this one means it lies in the subtree.
    for (; widget; widget = widget->parent) {
        if (widget == this) {
            return true;
        }
    }
    return false;
}

void Base_Widget::DrawTree(GUI_Skin& skin)
{
    // The widget draws before its children so they appear over it; a hidden child skips its whole
    // subtree, while this widget's own visibility is left to its caller.
    Draw(skin);
    for (const std::unique_ptr<Base_Widget>& child : children) {
        if (child->IsVisible()) {
            child->DrawTree(skin);
        }
    }
}

void Base_Widget::Report(int kind)
{
    // Without a target the report is dropped.
    if (commandTarget) {
        commandTarget->OnCommand(this, kind);
    }
}

// ---- focus --------------------------------------------------------------------------------

void Base_Widget::SetModal(bool on)
{
    modal = on;
    if (on) {
        // BringToFront also gives the widget the focus.
        BringToFront();
    }
}

void Base_Widget::SetFocus(bool on)
{
    focused = on;
    if (on) {
        TakeFocus();
    } else {
        KillFocus();
    }
}

void Base_Widget::Hide()
{
    visible = false;
    // SetFocus(false) on the owner clears g_FocusOwner through KillFocus.
    if (g_FocusOwner && Contains(g_FocusOwner)) {
        g_FocusOwner->SetFocus(false);
    }
}

void Base_Widget::TakeFocus()
{
    // The old owner's flag and pointer are cleared before this widget becomes the owner.
    if (g_FocusOwner && g_FocusOwner != this) {
        g_FocusOwner->KillFocus();
    }
    g_FocusOwner = this;
    focused = true;
}

void Base_Widget::KillFocus()
{
    // Called on a widget that is not the owner, it clears the actual owner instead, then this
    // widget's flag.
    if (g_FocusOwner == this) {
        g_FocusOwner = nullptr;
    } else if (g_FocusOwner) {
        g_FocusOwner->KillFocus();
    }
    focused = false;
}

void Base_Widget::FocusFirst()
{
    // Only direct children are tried, in stacking order; nothing changes when none can take the
    // focus.
    for (const std::unique_ptr<Base_Widget>& child : children) {
        if (child->CanFocus()) {
            child->SetFocus(true);
            return;
        }
    }
}

void Base_Widget::FocusNext()
{
    // Only works when the owner is a direct child of this widget; otherwise nothing moves.
    const int owner = g_FocusOwner && g_FocusOwner->parent ? IndexOfChild(g_FocusOwner) : -1;
    const int count = int(children.size());
    if (owner < 0) {
        return;
    }
    // Steps wrap round the children: with 4 children and the owner at 3, step 1 tries index 0; the
    // owner itself is never tried again.
    for (int step = 1; step < count; ++step) {
        Base_Widget* child = children[size_t((owner + step) % count)].get();
        if (child->CanFocus()) {
            child->SetFocus(true);
            return;
        }
    }
}

void Base_Widget::FocusPrevious()
{
    const int owner = g_FocusOwner && g_FocusOwner->parent ? IndexOfChild(g_FocusOwner) : -1;
    const int count = int(children.size());
    if (owner < 0) {
        return;
    }
    for (int step = 1; step < count; ++step) {
        // Adding count keeps the index non-negative: from owner 0 of 4, step 1 goes to 3.
        Base_Widget* child = children[size_t((owner - step + count) % count)].get();
        if (child->CanFocus()) {
            child->SetFocus(true);
            return;
        }
    }
}

void Base_Widget::BringToFront()
{
    // A widget without a parent, or one not among its parent's children, stays where it is.
    const int index = parent ? parent->IndexOfChild(this) : -1;
    if (index < 0) {
        return;
    }
    std::vector<std::unique_ptr<Base_Widget>>& brothers = parent->children;
    // Moving the pointer out before erasing keeps the widget alive while the vector shifts.
    std::unique_ptr<Base_Widget> self = std::move(brothers[size_t(index)]);
    brothers.erase(brothers.begin() + index);
    brothers.push_back(std::move(self));
    // Every brother, this widget included, is unfocused before this widget takes the focus.
    for (const std::unique_ptr<Base_Widget>& brother : brothers) {
        brother->SetFocus(false);
    }
    SetFocus(true);
}

// ---- capture ------------------------------------------------------------------------------

void Base_Widget::SetCapture(Base_Widget* widget)
{
    // At the root the capture is stored on the root itself.
    if (!parent) {
        capture = widget;
        return;
    }
    // An ancestor that already holds a capture stops the walk, so an earlier capture is kept over
    // a later one.
    if (parent->capture) {
        return;
    }
    // Each ancestor up to the root records the widget, so routing from the root jumps straight to
    // it.
    parent->capture = widget;
    parent->SetCapture(widget);
}

void Base_Widget::ReleaseCapture(Base_Widget* widget)
{
    if (!parent) {
        capture = nullptr;
        return;
    }
    // Only a capture held for this widget is cleared; another widget's capture stops the walk.
    if (parent->capture != widget) {
        return;
    }
    parent->capture = nullptr;
    parent->ReleaseCapture(widget);
}

// ---- pointer routing ----------------------------------------------------------------------

Base_Widget* Base_Widget::TopmostChildAt(float px, float py) const
{
    // Last child first, since later children lie on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Base_Widget* child = it->get();
        if (child->IsVisible() && child->HitTest(px, py) && child->IsEnabled()) {
            return child;
        }
    }
    return nullptr;
}

void Base_Widget::OnPointerMove(float px, float py)
{
    // A captured widget gets the move directly, skipping every level in between.
    if (capture && capture != this) {
        capture->OnPointerMove(px, py);
        return;
    }
    for (const std::unique_ptr<Base_Widget>& child : children) {
        // Every child's hot flag is cleared on each move, so only the child under the pointer
        // becomes hot again.
        child->hot = false;
    }
    Base_Widget* over = TopmostChildAt(px, py);
    if (!over) {
        return;
    }
    over->hot = true;
    // With a child hot, this widget is no longer hot.
    hot = false;
    over->OnPointerMove(px, py);
}

void Base_Widget::Forward(Base_Widget* widget, Press press, float px, float py)
{
    switch (press) {
    case Press::LeftDown: widget->OnLeftDown(px, py); break;
    case Press::LeftUp: widget->OnLeftUp(px, py); break;
    case Press::RightDown: widget->OnRightDown(px, py); break;
    case Press::RightUp: widget->OnRightUp(px, py); break;
    case Press::DoubleClick: widget->OnDoubleClick(px, py); break;
    }
}

void Base_Widget::RoutePress(Press press, float px, float py)
{
    // The `capture != this` test keeps a widget that holds its own capture from forwarding to
    // itself without end.
    if (capture && capture != this) {
        Forward(capture, press, px, py);
        return;
    }
    const bool down = press == Press::LeftDown || press == Press::RightDown;
    // Only a press, not a release, moves the focus, and only to a widget that can take it.
    if (down && CanFocus()) {
        if (g_FocusOwner) {
            g_FocusOwner->KillFocus();
        }
        SetFocus(true);
    }
    // The child's default handler routes again, so a press goes down one level per call until a
    // widget overrides its handler.
    if (Base_Widget* child = TopmostChildAt(px, py)) {
        Forward(child, press, px, py);
    }
}

void Base_Widget::OnLeftDown(float px, float py) { RoutePress(Press::LeftDown, px, py); }
void Base_Widget::OnLeftUp(float px, float py) { RoutePress(Press::LeftUp, px, py); }
void Base_Widget::OnRightDown(float px, float py) { RoutePress(Press::RightDown, px, py); }
void Base_Widget::OnRightUp(float px, float py) { RoutePress(Press::RightUp, px, py); }
void Base_Widget::OnDoubleClick(float px, float py) { RoutePress(Press::DoubleClick, px, py); }
