#pragma once
// A handle on one element of a scene file being read. Node and modifier types read their
// properties through it; values sit in the "val" attribute of child elements. A value that is
// missing, has no "val" or does not parse leaves the target as it was and is noted in the load
// report (when there is one).

#include <cstddef>
#include <cstdint>
#include <string>

#include "math/Matrix.h"

namespace tinyxml2 {
class XMLElement;
}
class TSceneLoadReport;

class TSceneElement {
public:
    // Whether the absence of a value is worth a note in the report.
    enum Presence { kRequired, kOptional };

    TSceneElement() = default;
    TSceneElement(tinyxml2::XMLElement* element, TSceneLoadReport* report) : element_(element), report_(report) {}

    explicit operator bool() const { return element_ != nullptr; }
    const char* Name() const;
    int Line() const;
    // This element's own "val" attribute, or null.
    const char* Value() const;

    // The first child element with that name (any name when null), or an empty handle.
    TSceneElement Child(const char* name) const;
    // The next sibling element with that name (any name when null), or an empty handle.
    TSceneElement Next(const char* name) const;
    // Removes a child element from the document; the handle becomes invalid.
    void RemoveChild(const TSceneElement& child) const;

    // Read the "val" of the child element `name`. True when the target was set.
    bool ReadBool(const char* name, bool& value, Presence presence = kRequired) const;
    bool ReadInt(const char* name, int32_t& value, Presence presence = kRequired) const;
    bool ReadFloat(const char* name, float& value, Presence presence = kRequired) const;
    // Cut to the field's size.
    bool ReadText(const char* name, char* field, size_t size, Presence presence = kRequired) const;
    template <size_t N>
    bool ReadText(const char* name, char (&field)[N], Presence presence = kRequired) const
    {
        return ReadText(name, field, N, presence);
    }
    bool ReadText(const char* name, std::string& value, Presence presence = kRequired) const;
    // The matrix becomes the identity, then takes each of m11 … m43 that is present. False (and
    // the matrix unchanged) when the element is missing.
    bool ReadMatrix(const char* name, Matrix& value, Presence presence = kRequired) const;
    // "m11" … "m33" of this element into the rotation and scale part; those absent stay.
    void ReadRotationPart(Matrix& value) const;

    TSceneLoadReport* Report() const { return report_; }

private:
    // The "val" text of child `name`, or null after noting why.
    const char* ChildValue(const char* name, Presence presence) const;
    void Note(int line, const char* what, const char* name) const;

    tinyxml2::XMLElement* element_ = nullptr;
    TSceneLoadReport* report_ = nullptr;
};
