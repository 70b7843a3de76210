#pragma once
// What a scene load found: one entry per "Node" element (loaded or skipped) and every problem,
// each with its line in the file. Problems also go to the log; the scenic-scene tool prints them.

#include <string>
#include <vector>

class TSceneLoadReport {
public:
    struct NodeEntry {
        std::string list;  // "SceneObjects" or "SceneControllers"
        std::string type;
        std::string name;
        std::string treePath;
        std::vector<std::string> modifiers;  // the modifiers that were attached
        int line = 0;
        bool loaded = false;
    };

    // printf-style; prefixed with the line (when known) and the current context.
    void AddProblem(int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Names the node being read, so that its problems say which node they are about.
    void SetContext(std::string context) { context_ = std::move(context); }
    void ClearContext() { context_.clear(); }

    std::vector<NodeEntry> nodes;
    std::vector<std::string> problems;
    int declaredCount = 0;   // NumofNodes as the file gives it
    int processedCount = 0;  // nodes and modifiers counted while reading
    int skippedCount = 0;    // nodes and modifiers that were not created

private:
    std::string context_;
};
