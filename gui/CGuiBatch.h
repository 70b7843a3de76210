#pragma once
// The GUI's quads collected into one vertex buffer and drawn together: a draw call costs far
// more than a quad, and a panel is made of hundreds. Quads keep their order (later ones lie on
// top); the batch is drawn whenever the texture changes, when it is full, and at the end.

#include <vector>

#include "gui/GuiQuads.h"
#include "media/mesh/CBufferManager.h"

class CGuiBatch {
public:
    static constexpr int kQuads = 256;

    // The vertex buffer; drawing does nothing without it.
    void Create();
    // A quad from the texture manager's texture `texture` (-1: none), in colour `colour`, or in
    // four corner colours (top left, top right, bottom left, bottom right).
    void Add(const TGuiQuad& quad, D3DCOLOR colour, float depth, int texture);
    void Add(const TGuiQuad& quad, const D3DCOLOR corners[4], float depth, int texture);
    // Draws what has been collected.
    void Flush();
    int Pending() const { return int(pending_.size()) / 6; }

private:
    int buffer_ = -1;
    int texture_ = -1;
    std::vector<ScreenVertex> pending_;
};
