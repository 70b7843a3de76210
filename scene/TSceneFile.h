#pragma once
// The scene file: an XML document listing the editor view and folders, then the object and the
// controller nodes with their properties and modifiers. Read through TinyXML-2; written line by
// line by TSceneWriter in a fixed form, so that a file written by the editor comes back byte for
// byte.

#include <cstddef>
#include <string>

#include "platform/gpu/D3D9Types.h"

class TScene;
class TSceneLoadReport;
class TTypeRegistry;

class TSceneFile {
public:
    // Appends the file's nodes to the scene's lists (callers clear first), then runs one scene
    // update of 0 seconds. E_FAIL, with the lists unchanged, when the file cannot be read, is
    // not XML or has no "Scene" element. Nodes and modifiers whose type is unknown or not
    // available are skipped and noted in the report and the log.
    static HRESULT Load(TScene& scene, const char* path, const TTypeRegistry& registry,
                        TSceneLoadReport* report = nullptr);
    static HRESULT LoadFromMemory(TScene& scene, const char* data, size_t size, const TTypeRegistry& registry,
                                  TSceneLoadReport* report = nullptr);
    // Whether Load would take `data` (an XML document with a "Scene" element), without touching
    // any scene: an editor checks a file before it lets the open scene go. The reason when not.
    static bool Accepts(const char* data, size_t size, std::string* reason = nullptr);

    // The whole document for the scene as it is.
    static std::string Write(TScene& scene);
    // Writes through a temporary file and a rename, so that a failure leaves an existing file
    // whole; the file written is the one named, never one whose name differs only in letter case.
    // E_FAIL (and a log line) when the file cannot be written.
    static HRESULT Save(TScene& scene, const char* path);

    // Records in the scene the file's folder relative to the working directory (with its final
    // separator) and its bare name.
    static void RecordPath(TScene& scene, const char* path);
};
