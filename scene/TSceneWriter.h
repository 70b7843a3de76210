#pragma once
// Prints the scene file's text: every value as an element with a "val" attribute and its
// closing tag at the start of the next line, containers indented two spaces per level, LF line
// ends. Node and modifier types write their own properties through it, at whatever level the
// writer is when their SaveProperties runs.

#include <cstdint>
#include <string>

#include "math/Matrix.h"

class TSceneWriter {
public:
    explicit TSceneWriter(int level = 0) : level_(level) {}

    void WriteDeclaration();
    // A container: the opening tag at the current level; what follows goes one level deeper
    // until EndElement.
    void BeginElement(const char* name);
    void EndElement(const char* name);

    void WriteBool(const char* name, bool value);
    void WriteInt(const char* name, int32_t value);
    void WriteFloat(const char* name, float value);
    // The bytes as they are, except the characters XML reserves (& < > ") and line breaks,
    // which are written as character references.
    void WriteText(const char* name, const char* value);
    // A container of the twelve floats m11 … m43: the upper 3x3 and the translation row.
    void WriteMatrix(const char* name, const Matrix& value);
    // The rotation and scale part as "m11" … "m33" in place, with no element around them.
    void WriteRotationPart(const Matrix& value);

    int Level() const { return level_; }
    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }

private:
    void Indent();
    void Value(const char* name, const std::string& value);

    std::string text_;
    int level_;
};
