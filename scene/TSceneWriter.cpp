/*
 * Builds the scene text in one string. BeginElement and EndElement move level_ one step each,
 * Indent turns level_ into spaces, and every scalar writer ends in Value. EndElement writes the
 * name it is given and only lowers level_, so pairing each Begin with an End is up to the callers.
 */
#include "scene/TSceneWriter.h"

#include "scene/SceneText.h"

// A negative level indents nothing.
void TSceneWriter::Indent() { text_.append(size_t(level_ > 0 ? level_ : 0) * 2, ' '); }

void TSceneWriter::WriteDeclaration() { text_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

void TSceneWriter::BeginElement(const char* name)
{
    Indent();
    text_ += '<';
    text_ += name;
    text_ += ">\n";
    ++level_;
}

void TSceneWriter::EndElement(const char* name)
{
    --level_;
    Indent();
    text_ += "</";
    text_ += name;
    text_ += ">\n";
}

// WriteInt("state", 3) at level 2 gives four spaces and <state val="3">, a line break, then
// </state> at the start of the next line. The value goes in as given; only WriteText escapes.
void TSceneWriter::Value(const char* name, const std::string& value)
{
    Indent();
    text_ += '<';
    text_ += name;
    text_ += " val=\"";
    text_ += value;
    text_ += "\">\n</";
    text_ += name;
    text_ += ">\n";
}

void TSceneWriter::WriteBool(const char* name, bool value) { Value(name, value ? "1" : "0"); }

void TSceneWriter::WriteInt(const char* name, int32_t value) { Value(name, std::to_string(value)); }

void TSceneWriter::WriteFloat(const char* name, float value) { Value(name, scene::FormatFloat(value)); }

void TSceneWriter::WriteText(const char* name, const char* value)
{
    std::string escaped;
    for (const char* c = value ? value : ""; *c; ++c) {
        switch (*c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        // A raw line break inside an attribute would come back as a blank.
        case '\n': escaped += "&#10;"; break;
        case '\r': escaped += "&#13;"; break;
        default: escaped += *c; break;
        }
    }
    Value(name, escaped);
}

// Writes nine floats in row order, without the container that WriteMatrix adds.
void TSceneWriter::WriteRotationPart(const Matrix& value)
{
    static const char* const kNames[3][3] = {{"m11", "m12", "m13"}, {"m21", "m22", "m23"}, {"m31", "m32", "m33"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            WriteFloat(kNames[row][column], value.m[row][column]);
        }
    }
}

// Writes the first three columns of each of the four rows, so the fourth column is never written.
void TSceneWriter::WriteMatrix(const char* name, const Matrix& value)
{
    static const char* const kNames[4][3] = {
        {"m11", "m12", "m13"}, {"m21", "m22", "m23"}, {"m31", "m32", "m33"}, {"m41", "m42", "m43"}};
    BeginElement(name);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            WriteFloat(kNames[row][column], value.m[row][column]);
        }
    }
    EndElement(name);
}
