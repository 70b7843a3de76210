#pragma once
// Image tests of scene nodes: a scene played by scenic-render --scene in a fresh data folder
// holding the source tree's effect files and whatever textures the test paints, and the picture
// it writes read back.

#include <string>
#include <vector>

#include "PngPicture.h"
#include "TempWorkingDirectory.h"

struct TEmdFile;

// `<name val="value"/>`, the scene file's way of writing a value.
std::string SceneValue(const char* name, const std::string& value);

class SceneImageFolder {
public:
    SceneImageFolder();

    // Whether this build has scenic-render; tests skip without it.
    static bool ToolBuilt();
    const std::string& Root() const { return folder_.Path(); }

    // A picture of `channels` (3 or 4) bytes a pixel in "Data/Textures/" (a sub-folder may be
    // named): TGA when the name ends in ".tga", PNG otherwise.
    bool WriteTexture(const std::string& name, int width, int height, int channels,
                      const std::vector<unsigned char>& pixels) const;
    // A picture of one colour.
    bool WriteSolidTexture(const std::string& name, unsigned char r, unsigned char g, unsigned char b) const;

    // A mesh file in "Data/Meshes/".
    bool WriteMesh(const std::string& name, const TEmdFile& mesh) const;
    // The editor's marker meshes of this build's data tree (the occlusion proxies among them);
    // false when the data tree has not been built.
    bool CopyEditorMeshes() const;
    // The camera's place, yaw and pitch in degrees (the scene file's view).
    void SetView(float x, float y, float z, float yaw, float pitch);
    // "NAME=value" for the tool's environment.
    void SetEnvironment(const std::string& assignment) { environment_ = assignment; }

    // Plays `sceneObjects` (the nodes inside SceneObjects) for `seconds` at `width` x `height`
    // and reads the last picture; false with the tool's output in `output` when that fails.
    bool Play(const std::string& sceneObjects, double seconds, int width, int height, PngPicture& picture,
              std::string& output) const;

private:
    TempWorkingDirectory folder_;
    std::string view_;
    std::string environment_;
};
