#pragma once
// The editors' mouse pointer, drawn over everything as one small quad at the pointer's place:
// first its mask "Cur_alpha.BMP", which darkens what lies under the pointer's shape, then its
// picture "Cur.BMP" added on top. Both come from Data/GUI.

#include "gui/CGuiBatch.h"
#include "media/image/CTextureManager.h"

class CGuiMousePointer {
public:
    static constexpr const char* kFolder = "Data/GUI/";
    static constexpr const char* kPicture = "Cur.BMP";
    static constexpr const char* kMask = "Cur_alpha.BMP";
    // The quad's size and its offset to the left of the pointer, in screen fractions.
    static constexpr float kWidth = 0.03f;
    static constexpr float kHeight = 0.04f;
    static constexpr float kLeftOffset = 0.005f;
    static constexpr float kDepth = 0.75f;

    // After the device exists: the quad's buffer and the two pictures.
    void Load();
    // The pointer with its tip at (x, y), normalised screen coordinates. Leaves blending on.
    void Draw(float x, float y);

private:
    void DrawPass(const TTextureHandle& picture, DWORD sourceBlend, DWORD destinationBlend, float x, float y);

    CGuiBatch batch_;
    TTextureHandle picture_;
    TTextureHandle mask_;
};
