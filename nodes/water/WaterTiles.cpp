/*
 * SetFile copies a name and folder into a file reference; TileInView tests a tile's padded box
 * against the device frustum.
 */
#include "nodes/water/WaterTiles.h"

#include "app/CVideoDevice.h"
#include "scene/SceneText.h"

namespace water {

void SetFile(TFileReference& file, const char* name, const char* folder)
{
    scene::CopyText(file.fileName, name);
    scene::CopyText(file.folder, folder);
}

bool TileInView(const Matrix& tile, float side, float reach)
{
    Vec3 corners[8];
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of the corner index pick the x, y and z extreme.
        const Vec3 local{corner & 1 ? side + reach : -reach, corner & 2 ? reach : -reach,
                         corner & 4 ? side + reach : -reach};
        corners[corner] = Vec3TransformCoord(local, tile);
    }
    return g_VideoDevice.BoxInFrustum(corners);
}

}  // namespace water
