#pragma once
// The editor's ground grid and the wire box drawn around a selected node, both drawn by the
// scene while it is edited (not while it plays).

class CVideoDevice;
class TNode;

class TEditorGrid {
public:
    static constexpr int kHalfExtent = 7;  // lines from -7 to 7 in x and z, one unit apart

    // Both do nothing without a device.
    static void DrawGrid(CVideoDevice& video);
    // A unit cube scaled by the node's bounds extents and centred on its position.
    static void DrawBox(CVideoDevice& video, const TNode& node);
};
