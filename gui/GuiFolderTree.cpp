/*
 * Keeps a tree of named folders, each owning its child folders through unique_ptr and its items in
 * a vector sorted by name, with every folder's path and depth kept in step with its place. Changes
 * that move or rename a folder call Renumber on it to redo its subtree's paths and depths, then
 * SortFolders on its parent so brothers stay in name order. Item keys come from a counter that
 * starts at 1 and that Clear does not reset. Rows flattens the expanded part for display; Entries
 * walks everything below a folder.
 */
#include "gui/GuiFolderTree.h"

#include <algorithm>

namespace {

bool NameBefore(const std::string& a, const std::string& b) { return a < b; }

}  // namespace

bool TGuiFolder::Holds(const TGuiFolder* other) const
{
    // Walks up from other through the parents, so a null other gives false.
    for (; other; other = other->parent) {
        if (other == this) {
            return true;
        }
    }
    return false;
}

int TGuiFolder::ItemIndex(uint64_t key) const
{
    // A linear search by key; -1 when the folder holds no such item.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].key == key) {
            return int(i);
        }
    }
    return -1;
}

GuiFolderTree::GuiFolderTree() { Clear(); }

void GuiFolderTree::Clear()
{
    // Replaces the whole tree, freeing every folder and item; the root keeps depth -1 and an empty
    // path, which Renumber never rewrites because it has no parent.
    root_ = std::make_unique<TGuiFolder>();
    root_->expanded = true;
}

bool GuiFolderTree::IsFolderName(const std::string& folderName)
{
    return !folderName.empty() && folderName.find_first_of("/\\") == std::string::npos;
}

std::vector<std::string> GuiFolderTree::SplitPath(const std::string& path)
{
    // Separators in a row or at either end yield no empty names: "a//b\\c/" gives a, b, c.
    std::vector<std::string> names;
    std::string current;
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!current.empty()) {
                names.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        names.push_back(current);
    }
    return names;
}

TGuiFolder* GuiFolderTree::Find(const std::string& path) const
{
    TGuiFolder* folder = root_.get();
    // An empty path splits into no names, so the root itself comes back.
    for (const std::string& folderName : SplitPath(path)) {
        auto it = std::find_if(folder->folders.begin(), folder->folders.end(),
                               [&](const std::unique_ptr<TGuiFolder>& f) { return f->name == folderName; });
        if (it == folder->folders.end()) {
            return nullptr;
        }
        folder = it->get();
    }
    return folder;
}

TGuiFolder& GuiFolderTree::AddFolder(TGuiFolder& parent, const std::string& folderName)
{
    auto made = std::make_unique<TGuiFolder>();
    made->name = folderName;
    made->parent = &parent;
    TGuiFolder& result = *made;
    parent.folders.push_back(std::move(made));
    // Sets depth to the parent's + 1 and path to the parent's path + "/" + name; directly under
    // the root the path is just the name.
    Renumber(result);
    SortFolders(parent);
    return result;
}

TGuiFolder& GuiFolderTree::Make(const std::string& path)
{
    TGuiFolder* folder = root_.get();
    for (const std::string& folderName : SplitPath(path)) {
        TGuiFolder* next = nullptr;
        for (const std::unique_ptr<TGuiFolder>& child : folder->folders) {
            if (child->name == folderName) {
                next = child.get();
            }
        }
        // Missing names are made one at a time: Make("a/b") in an empty tree adds a under the
        // root, then b under a.
        folder = next ? next : &AddFolder(*folder, folderName);
    }
    return *folder;
}

void GuiFolderTree::InsertItem(TGuiFolder& folder, TGuiTreeItem item)
{
    // After the items of the same name, so equal names keep the order they came in.
    auto at = std::upper_bound(folder.items.begin(), folder.items.end(), item.name,
                               [](const std::string& n, const TGuiTreeItem& i) { return NameBefore(n, i.name); });
    folder.items.insert(at, std::move(item));
}

uint64_t GuiFolderTree::AddItem(TGuiFolder& folder, const std::string& itemName, int32_t id)
{
    // Post-increment from 1, so the first key is 1 and none is 0.
    const uint64_t key = nextKey_++;
    InsertItem(folder, {itemName.substr(0, kMaxName), id, key});
    return key;
}

void GuiFolderTree::Renumber(TGuiFolder& folder)
{
    if (folder.parent) {
        folder.depth = folder.parent->depth + 1;
        folder.path = folder.parent->path.empty() ? folder.name : folder.parent->path + "/" + folder.name;
    }
    for (const std::unique_ptr<TGuiFolder>& child : folder.folders) {
        Renumber(*child);
    }
}

void GuiFolderTree::SortFolders(TGuiFolder& folder)
{
    std::stable_sort(folder.folders.begin(), folder.folders.end(),
                     [](const std::unique_ptr<TGuiFolder>& a, const std::unique_ptr<TGuiFolder>& b) {
                         return NameBefore(a->name, b->name);
                     });
}

bool GuiFolderTree::Rename(TGuiFolder& folder, const std::string& newName)
{
    if (!folder.parent || !IsFolderName(newName)) {
        return false;
    }
    for (const std::unique_ptr<TGuiFolder>& brother : folder.parent->folders) {
        if (brother.get() != &folder && brother->name == newName) {
            return false;
        }
    }
    folder.name = newName;
    // The folder's path changed, so every path below it is rebuilt before the brothers are
    // re-sorted for the new name.
    Renumber(folder);
    SortFolders(*folder.parent);
    return true;
}

void GuiFolderTree::Remove(TGuiFolder& folder)
{
    if (!folder.parent) {
        return;
    }
    std::vector<std::unique_ptr<TGuiFolder>>& brothers = folder.parent->folders;
    // Destroys the folder and all below it; any reference, row or selection into them must be
    // dropped before this call.
    brothers.erase(std::remove_if(brothers.begin(), brothers.end(),
                                  [&](const std::unique_ptr<TGuiFolder>& f) { return f.get() == &folder; }),
                   brothers.end());
}

void GuiFolderTree::RemoveItem(TGuiFolder& folder, int index)
{
    // Later items shift down one index.
    if (index >= 0 && index < int(folder.items.size())) {
        folder.items.erase(folder.items.begin() + index);
    }
}

void GuiFolderTree::MoveItem(TGuiFolder& from, int index, TGuiFolder& to)
{
    // Moving within its own folder does nothing, as the items are already in name order.
    if (index < 0 || index >= int(from.items.size()) || &from == &to) {
        return;
    }
    TGuiTreeItem item = std::move(from.items[size_t(index)]);
    from.items.erase(from.items.begin() + index);
    InsertItem(to, std::move(item));
}

bool GuiFolderTree::MoveFolder(TGuiFolder& folder, TGuiFolder& to)
{
    // Holds(&to) rejects moving into the folder itself or below it, which would form a loop cut
    // off from the root.
    if (!folder.parent || folder.Holds(&to)) {
        return false;
    }
    // Already there: reported as done with nothing changed.
    if (folder.parent == &to) {
        return true;
    }
    for (const std::unique_ptr<TGuiFolder>& child : to.folders) {
        if (child->name == folder.name) {
            return false;
        }
    }
    std::vector<std::unique_ptr<TGuiFolder>>& brothers = folder.parent->folders;
    auto it = std::find_if(brothers.begin(), brothers.end(),
                           [&](const std::unique_ptr<TGuiFolder>& f) { return f.get() == &folder; });
    std::unique_ptr<TGuiFolder> moving = std::move(*it);
    brothers.erase(it);
    moving->parent = &to;
    to.folders.push_back(std::move(moving));
    // The new parent may be at another depth, so the whole moved subtree gets new depths and
    // paths.
    Renumber(folder);
    SortFolders(to);
    return true;
}

void GuiFolderTree::AddRows(TGuiFolder& folder, std::vector<TGuiTreeRow>& rows) const
{
    for (const std::unique_ptr<TGuiFolder>& child : folder.folders) {
        // A folder's row comes before its contents, and its children are listed only when it is
        // expanded.
        rows.push_back({child.get(), -1, child->depth});
        if (child->expanded) {
            AddRows(*child, rows);
        }
    }
    for (size_t i = 0; i < folder.items.size(); ++i) {
        // Item rows name the holding folder and the index, one deeper than the folder, so the
        // root's items (root depth -1) sit at depth 0 beside its folders.
        rows.push_back({&folder, int(i), folder.depth + 1});
    }
}

std::vector<TGuiTreeRow> GuiFolderTree::Rows() const
{
    std::vector<TGuiTreeRow> rows;
    AddRows(*root_, rows);
    return rows;
}

void GuiFolderTree::AddEntries(const TGuiFolder& folder, std::vector<TGuiTreeEntry>& entries) const
{
    for (const std::unique_ptr<TGuiFolder>& child : folder.folders) {
        // Every folder is entered whether expanded or not, as an entry with an empty name and id
        // 0.
        entries.push_back({std::string(), child->path, 0});
        AddEntries(*child, entries);
    }
    for (const TGuiTreeItem& item : folder.items) {
        entries.push_back({item.name, folder.path, item.id});
    }
}

std::vector<TGuiTreeEntry> GuiFolderTree::Entries(const TGuiFolder& from) const
{
    std::vector<TGuiTreeEntry> entries;
    AddEntries(from, entries);
    return entries;
}
