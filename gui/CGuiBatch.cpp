/*
 * Collects quads as six screen-space vertices each and draws every run of quads that share one
 * texture with a single triangle-list call. Create must run on each new device before Add. Add
 * flushes by itself when the texture changes or 256 quads are waiting. The caller flushes at the
 * end so that the last run reaches the screen.
 */
#include "gui/CGuiBatch.h"

#include <algorithm>

#include "app/CVideoDevice.h"
#include "media/image/CTextureManager.h"

void CGuiBatch::Create()
{
    // Also when the buffer exists: a device that went away released it, and the GUI initialised
    // again on the next device would otherwise draw into nothing.
    g_BufferManager.CreateVertices(buffer_, kScreenVertexFormat, kQuads * 6);
    // Add flushes before taking a 257th quad, so pending_ never grows past kQuads * 6 = 1536
    // vertices and never reallocates.
    pending_.reserve(size_t(kQuads) * 6);
}

void CGuiBatch::Add(const TGuiQuad& quad, D3DCOLOR colour, float depth, int texture)
{
    const D3DCOLOR corners[4] = {colour, colour, colour, colour};
    Add(quad, corners, depth, texture);
}

void CGuiBatch::Add(const TGuiQuad& quad, const D3DCOLOR corners[4], float depth, int texture)
{
    // The waiting quads were added for the old texture_, so they must be drawn before it changes;
    // on an empty batch Flush returns at once.
    if (texture != texture_ || Pending() >= kQuads) {
        Flush();
        texture_ = texture;
    }
    int vx = 0, vy = 0, vw = 0, vh = 0;
    g_VideoDevice.GetViewport(vx, vy, vw, vh);
    // Quad rects are fractions of the viewport: with the viewport at x 100 and 800 wide, rect.x
    // 0.25 and width 0.5 give left 300 and right 700.
    const float left = float(vx) + quad.rect.x * float(vw), right = left + quad.rect.width * float(vw);
    const float top = float(vy) + quad.rect.y * float(vh), bottom = top + quad.rect.height * float(vh);
    const ScreenVertex topLeft{left, top, depth, 1.0f, corners[0], quad.uLeft, quad.vTop};
    const ScreenVertex topRight{right, top, depth, 1.0f, corners[1], quad.uRight, quad.vTop};
    const ScreenVertex bottomLeft{left, bottom, depth, 1.0f, corners[2], quad.uLeft, quad.vBottom};
    const ScreenVertex bottomRight{right, bottom, depth, 1.0f, corners[3], quad.uRight, quad.vBottom};
    // Two triangles sharing the top-left to bottom-right diagonal: bottomLeft, topLeft,
    // bottomRight and bottomRight, topLeft, topRight.
    pending_.insert(pending_.end(), {bottomLeft, topLeft, bottomRight, bottomRight, topLeft, topRight});
}

void CGuiBatch::Flush()
{
    const int quads = Pending();
    if (quads == 0) {
        return;
    }
    auto* vertices = static_cast<ScreenVertex*>(g_BufferManager.LockVertices(buffer_));
    // If the lock gives no memory nothing is drawn, but pending_ is still cleared below so the
    // next Add starts from zero.
    if (vertices) {
        std::copy(pending_.begin(), pending_.end(), vertices);
        g_BufferManager.UnlockVertices(buffer_);
        g_BufferManager.BindVertices(0, buffer_);
        g_TextureManager.Bind(0, texture_);
        // Two triangles per quad, so a full batch of 256 quads draws 512 primitives.
        g_VideoDevice.DrawPrimitive(D3DPT_TRIANGLELIST, 0, uint32_t(quads * 2));
    }
    pending_.clear();
}
