#pragma once
// The folders and items of a tree list. A folder's path is its folders' names from the top
// joined by "/" ("\" is read as "/" too; the root's path is empty). Each folder keeps its child
// folders and its items sorted by name in byte order, so a name sorts before the names it
// begins. An item carries the id its owner gave it; the editors look their nodes up by it.
//
// Folders and items keep their addresses while they exist (items are told apart by a key that
// never repeats), so a selection or a drag can hold on to them through renames, moves and
// insertions around them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TGuiTreeItem {
    std::string name;
    int32_t id = 0;
    uint64_t key = 0;  // unique within the tree, never 0
};

struct TGuiFolder {
    std::string name;
    std::string path;
    bool expanded = false;
    int depth = -1;  // the root's folders are at depth 0
    TGuiFolder* parent = nullptr;
    std::vector<std::unique_ptr<TGuiFolder>> folders;
    std::vector<TGuiTreeItem> items;

    // Whether `other` is this folder or lies anywhere inside it.
    bool Holds(const TGuiFolder* other) const;
    int ItemIndex(uint64_t key) const;
};

// A row shown by the tree: a folder (item -1) or one of its items.
struct TGuiTreeRow {
    TGuiFolder* folder = nullptr;
    int item = -1;
    int depth = 0;
};

// An entry of a walk: an item with its folder's path, or a folder with an empty name.
struct TGuiTreeEntry {
    std::string name;
    std::string folderPath;
    int32_t id = 0;
};

class GuiFolderTree {
public:
    // Item names are cut to what a row holds.
    static constexpr size_t kMaxName = 127;

    GuiFolderTree();

    // A name a folder may have: not empty and without a path separator.
    static bool IsFolderName(const std::string& folderName);
    static std::vector<std::string> SplitPath(const std::string& path);

    TGuiFolder& Root() { return *root_; }
    // Null when the path names no folder; the root for an empty path.
    TGuiFolder* Find(const std::string& path) const;
    // The folder, made with any missing folders on its way.
    TGuiFolder& Make(const std::string& path);
    // The new item's key.
    uint64_t AddItem(TGuiFolder& folder, const std::string& itemName, int32_t id);
    // Refused (false) for the root and for a name that is not a folder name or that a brother
    // already has.
    bool Rename(TGuiFolder& folder, const std::string& newName);
    // Deletes the folder and everything in it; not the root.
    void Remove(TGuiFolder& folder);
    void RemoveItem(TGuiFolder& folder, int index);
    // The item goes into `to`, keeping its key.
    void MoveItem(TGuiFolder& from, int index, TGuiFolder& to);
    // Refused (false) into itself or anything inside it, for the root, and into a folder that
    // already has a folder of that name.
    bool MoveFolder(TGuiFolder& folder, TGuiFolder& to);
    void Clear();

    // The rows shown: depth first, a folder then (when expanded) its folders, then its items.
    std::vector<TGuiTreeRow> Rows() const;
    // Everything inside `from` in the same order, expanded or not.
    std::vector<TGuiTreeEntry> Entries(const TGuiFolder& from) const;

private:
    static void Renumber(TGuiFolder& folder);
    static void SortFolders(TGuiFolder& folder);
    void AddRows(TGuiFolder& folder, std::vector<TGuiTreeRow>& rows) const;
    void AddEntries(const TGuiFolder& folder, std::vector<TGuiTreeEntry>& entries) const;
    TGuiFolder& AddFolder(TGuiFolder& parent, const std::string& folderName);
    void InsertItem(TGuiFolder& folder, TGuiTreeItem item);

    std::unique_ptr<TGuiFolder> root_;
    uint64_t nextKey_ = 1;
};
