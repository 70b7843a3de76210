#pragma once
// The scene's nodes as the editor finds and names them. The editor keeps nodes by their ids
// (TNode::Id) wherever it holds on to them past a frame, and finds them again here: a node
// deleted meanwhile is simply not found. Names the editor gives are never empty and no other
// node of either list has them, whatever the case of their letters.

#include <cstdint>
#include <string>

class TNode;
class TScene;

// Objects first, then controllers; null when no node has the id.
TNode* FindNodeById(const TScene& scene, int32_t id);
// Whether a node of either list other than `except` is called `name`, ignoring case.
bool NameTaken(const TScene& scene, const char* name, const TNode* except = nullptr);
// "type_n": n from the number of objects upwards, the first name nobody has.
std::string FreeNodeName(const TScene& scene, const char* typeName);
// Renames the node unless `newName` is empty or taken by another node; true when it changed.
bool RenameNode(const TScene& scene, TNode& node, const std::string& newName);
// Whether the node lies in the scene's controller or object list.
bool InScene(const TScene& scene, const TNode* node);
