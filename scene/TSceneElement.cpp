/*
 * Implements the reading handle over a tinyxml2 element. Navigation wraps tinyxml2 lookups in new
 * handles that carry the same load report. Every Read method goes through ChildValue, which finds
 * the named child and its "val" attribute and notes what is absent; parse failures are noted with
 * the child's line. An empty handle answers navigation and reads with an empty handle, "", null, 0
 * or false.
 */
#include "scene/TSceneElement.h"

#include <tinyxml2.h>

#include "scene/SceneText.h"
#include "scene/TSceneLoadReport.h"

const char* TSceneElement::Name() const { return element_ ? element_->Name() : ""; }

int TSceneElement::Line() const { return element_ ? element_->GetLineNum() : 0; }

const char* TSceneElement::Value() const { return element_ ? element_->Attribute("val") : nullptr; }

TSceneElement TSceneElement::Child(const char* name) const
{
    return TSceneElement(element_ ? element_->FirstChildElement(name) : nullptr, report_);
}

TSceneElement TSceneElement::Next(const char* name) const
{
    return TSceneElement(element_ ? element_->NextSiblingElement(name) : nullptr, report_);
}

void TSceneElement::RemoveChild(const TSceneElement& child) const
{
    // Only a direct child of this element is deleted; any other element, or an empty handle, is
    // ignored.
    if (element_ && child.element_ && child.element_->Parent() == element_) {
        element_->DeleteChild(child.element_);
    }
}

void TSceneElement::Note(int line, const char* what, const char* name) const
{
    if (report_) {
        // The problem reads as the description followed by the quoted element name, at the XML
        // line given.
        report_->AddProblem(line, "%s \"%s\"", what, name);
    }
}

const char* TSceneElement::ChildValue(const char* name, Presence presence) const
{
    if (!element_) {
        return nullptr;
    }
    tinyxml2::XMLElement* child = element_->FirstChildElement(name);
    if (!child) {
        // A missing optional child is silent, but a present child without "val" is noted whatever
        // the presence.
        if (presence == kRequired) {
            Note(element_->GetLineNum(), "missing element", name);
        }
        return nullptr;
    }
    const char* value = child->Attribute("val");
    if (!value) {
        Note(child->GetLineNum(), "no val attribute on", name);
    }
    return value;
}

bool TSceneElement::ReadBool(const char* name, bool& value, Presence presence) const
{
    const char* text = ChildValue(name, presence);
    if (!text) {
        return false;
    }
    int32_t number = 0;
    if (!scene::ParseInt(text, number)) {
        // The child must exist here, since ChildValue returned its text, so looking it up again
        // for its line is not null.
        Note(element_->FirstChildElement(name)->GetLineNum(), "not a whole number in", name);
        return false;
    }
    // Any nonzero whole number reads as true: "2" and "-1" give true, "0" gives false.
    value = number != 0;
    return true;
}

bool TSceneElement::ReadInt(const char* name, int32_t& value, Presence presence) const
{
    const char* text = ChildValue(name, presence);
    if (!text) {
        return false;
    }
    if (!scene::ParseInt(text, value)) {
        Note(element_->FirstChildElement(name)->GetLineNum(), "not a whole number in", name);
        return false;
    }
    return true;
}

bool TSceneElement::ReadFloat(const char* name, float& value, Presence presence) const
{
    const char* text = ChildValue(name, presence);
    if (!text) {
        return false;
    }
    if (!scene::ParseFloat(text, value)) {
        Note(element_->FirstChildElement(name)->GetLineNum(), "not a number in", name);
        return false;
    }
    return true;
}

bool TSceneElement::ReadText(const char* name, char* field, size_t size, Presence presence) const
{
    const char* text = ChildValue(name, presence);
    if (!text) {
        return false;
    }
    scene::CopyText(field, size, text);
    return true;
}

bool TSceneElement::ReadText(const char* name, std::string& value, Presence presence) const
{
    const char* text = ChildValue(name, presence);
    if (!text) {
        return false;
    }
    value = text;
    return true;
}

void TSceneElement::ReadRotationPart(Matrix& value) const
{
    // Always optional: absent entries are silent and leave their cell as it was, including the
    // translation row.
    static const char* const kNames[3][3] = {{"m11", "m12", "m13"}, {"m21", "m22", "m23"}, {"m31", "m32", "m33"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            ReadFloat(kNames[row][column], value.m[row][column], kOptional);
        }
    }
}

bool TSceneElement::ReadMatrix(const char* name, Matrix& value, Presence presence) const
{
    if (!element_) {
        return false;
    }
    TSceneElement matrix = Child(name);
    if (!matrix) {
        if (presence == kRequired) {
            Note(element_->GetLineNum(), "missing element", name);
        }
        return false;
    }
    static const char* const kNames[4][3] = {
        {"m11", "m12", "m13"}, {"m21", "m22", "m23"}, {"m31", "m32", "m33"}, {"m41", "m42", "m43"}};
    // The identity is set only after the element is found, so a missing element leaves value
    // untouched; only three columns of the four rows are read, and the rest keeps the identity's
    // values.
    value = Matrix::Identity();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Presence is passed on, so with kRequired each absent component is noted separately.
            matrix.ReadFloat(kNames[row][column], value.m[row][column], presence);
        }
    }
    return true;
}
