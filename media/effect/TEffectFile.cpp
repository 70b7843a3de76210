/*
 * Parses an effect description text into a TEffectFile and turns its state assignments into
 * Direct3D state codes and values. The Lexer splits the text into names, numbers and one-character
 * symbols and counts lines as it goes. The Parser reads one top-level declaration at a time
 * (parameters, samplers, shared and varying blocks, shaders, and techniques with passes) and stops
 * at the first error, which it reports as "line N: reason". Shader bodies and shared or varying
 * blocks are kept as raw text. ResolveEffectState checks state names and values against kStates
 * and the named-value tables for every pass and sampler state. A pass can only name shaders
 * declared above it in the file.
 */
#include "media/effect/TEffectFile.h"

#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Limits that keep a damaged file from asking for absurd amounts of anything.
constexpr int kMaxArraySize = 4096;
// Count() is checked before each declaration is read, so a file can hold 1025 declarations; the
// check fails only when a 1026th one starts.
constexpr size_t kMaxItems = 1024;

// Tests whole-string equality ignoring letter case. The length check comes first, so "ZEnable" and
// "ZEnableX" differ.
bool SameText(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// line is where the token begins, after any blanks and comments that were skipped. An End token
// has empty text.
struct Token {
    enum class Kind { End, Name, Number, Symbol } kind = Kind::End;
    std::string text;
    int line = 1;
};

// The lexer keeps only a reference to the text, so the string must outlive the lexer.
class Lexer {
public:
    explicit Lexer(const std::string& text) : text_(text) {}

    // Skips blanks and comments; false on an unterminated block comment.
    bool SkipSpace()
    {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
            } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                // Newlines inside the comment are counted, so later tokens keep their true line
                // numbers.
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string::npos) {
                    // An unclosed block comment jumps to the end, so Next returns End. Run then
                    // reads the flag and reports the comment instead of treating the file as
                    // complete.
                    unterminated_ = true;
                    pos_ = text_.size();
                    return false;
                }
                for (size_t i = pos_; i < end; ++i) {
                    line_ += text_[i] == '\n';
                }
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    Token Next()
    {
        Token token;
        // The result of SkipSpace is not needed here: an unclosed comment leaves pos_ at the end,
        // and Run checks Unterminated.
        SkipSpace();
        token.line = line_;
        if (pos_ >= text_.size()) {
            return token;
        }
        char c = text_[pos_];
        // A name starts with a letter or underscore and may contain digits, so "float4x4",
        // "sampler2D" and "s3" are each one Name token.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t start = pos_;
            while (pos_ < text_.size() &&
                   (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
                ++pos_;
            }
            token.kind = Token::Kind::Name;
            token.text = text_.substr(start, pos_ - start);
        } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                   (c == '.' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
            size_t start = pos_;
            bool hex = c == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X');
            // A number runs on over letters, digits and dots, and over a sign right after e or E
            // unless the number is hex. "1.5e-3f" is one token, while "0x1E+2" stops before the
            // "+". Whether the text is a valid number is left to strtof or strtol in the parser.
            while (pos_ < text_.size()) {
                char d = text_[pos_];
                bool exponentSign = !hex && (d == '+' || d == '-') && pos_ > start &&
                                    (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E');
                if (!std::isalnum(static_cast<unsigned char>(d)) && d != '.' && !exponentSign) {
                    break;
                }
                ++pos_;
            }
            token.kind = Token::Kind::Number;
            token.text = text_.substr(start, pos_ - start);
        } else {
            // Anything else is a one-character Symbol, so "<=" arrives as two tokens.
            token.kind = Token::Kind::Symbol;
            token.text = std::string(1, c);
            ++pos_;
        }
        return token;
    }

    // Looks one token ahead by saving the position and line and then restoring them.
    Token Peek()
    {
        size_t pos = pos_;
        int line = line_;
        Token token = Next();
        pos_ = pos;
        line_ = line;
        return token;
    }

    // The text up to the brace that closes the one just read, which is consumed; braces inside
    // comments do not count.
    bool RawBlock(TEffectSource& source)
    {
        // Called after the opening brace has been consumed, so depth starts at 1. source.line is
        // the line where the block's text begins.
        source.line = line_;
        size_t start = pos_;
        int depth = 1;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            // A line comment is skipped up to its newline, which the main loop then counts. The
            // comment text itself stays in the block, and a brace inside it is not counted.
            if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
                while (pos_ < text_.size() && text_[pos_] != '\n') {
                    ++pos_;
                }
                continue;
            }
            if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
                size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string::npos) {
                    return false;
                }
                for (size_t i = pos_; i < end; ++i) {
                    line_ += text_[i] == '\n';
                }
                pos_ = end + 2;
                continue;
            }
            if (c == '\n') {
                ++line_;
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                // The closing brace is left out of the text; inner braces only raise and lower
                // depth.
                if (--depth == 0) {
                    source.text = text_.substr(start, pos_ - start);
                    ++pos_;
                    return true;
                }
            }
            ++pos_;
        }
        // Running out of text before the matching brace fails.
        return false;
    }

    int Line() const { return line_; }
    bool Unterminated() const { return unterminated_; }

private:
    const std::string& text_;
    size_t pos_ = 0;
    int line_ = 1;
    bool unterminated_ = false;
};

class Parser {
public:
    // Results go straight into file_ and error_, which belong to the caller.
    Parser(const std::string& text, TEffectFile& file, std::string& error) : lexer_(text), file_(file), error_(error) {}

    bool Run()
    {
        for (;;) {
            Token token = lexer_.Next();
            if (token.kind == Token::Kind::End) {
                if (lexer_.Unterminated()) {
                    return Fail(token.line, "comment not closed");
                }
                return true;
            }
            // The limit is checked before the token's kind, so an oversized file fails even if the
            // next token is bad too.
            if (Count() > kMaxItems) {
                return Fail(token.line, "too many declarations");
            }
            if (token.kind != Token::Kind::Name) {
                return Fail(token.line, "declaration expected, found \"" + token.text + "\"");
            }
            bool ok;
            if (token.text == "technique") {
                ok = Technique(token.line);
            } else if (token.text == "vertexshader" || token.text == "pixelshader") {
                ok = Shader(token.text == "pixelshader", token.line);
            } else if (token.text == "shared" || token.text == "varying") {
                // Shared and varying blocks are kept in separate lists, in file order.
                ok = Source(token.text == "shared" ? file_.shared : file_.varyings, token.text, token.line);
            } else if (token.text == "sampler" || token.text == "sampler2D" || token.text == "samplerCUBE" ||
                       token.text == "sampler3D") {
                ok = Sampler(token.text, token.line);
            } else if (token.text == "float" || token.text == "float2" || token.text == "float3" ||
                       token.text == "float4" || token.text == "float4x4" || token.text == "matrix") {
                ok = Parameter(token.text, token.line);
            } else {
                return Fail(token.line, "unknown declaration \"" + token.text + "\"");
            }
            if (!ok) {
                return false;
            }
        }
    }

private:
    // Counts top-level declarations only; passes and states are limited elsewhere.
    size_t Count() const
    {
        return file_.parameters.size() + file_.samplers.size() + file_.shared.size() + file_.varyings.size() +
               file_.shaders.size() + file_.techniques.size();
    }

    // Always returns false, so callers can write return Fail(...).
    bool Fail(int line, const std::string& reason)
    {
        error_ = "line " + std::to_string(line) + ": " + reason;
        return false;
    }

    // The token is consumed whether or not it matches.
    bool Expect(const char* symbol, const char* where)
    {
        Token token = lexer_.Next();
        if (token.kind != Token::Kind::Symbol || token.text != symbol) {
            return Fail(token.line, std::string("\"") + symbol + "\" expected " + where +
                                        (token.kind == Token::Kind::End ? ", found the end of the file"
                                                                        : ", found \"" + token.text + "\""));
        }
        return true;
    }

    // Only the token's kind is checked, so a keyword such as "pass" is accepted as a name.
    bool Identifier(std::string& name, const char* what)
    {
        Token token = lexer_.Next();
        if (token.kind != Token::Kind::Name) {
            return Fail(token.line, std::string(what) + " name expected");
        }
        name = token.text;
        return true;
    }

    // The lexer does not fold a sign into a number, so "-2" arrives as "-" and then "2". A
    // trailing f or F is dropped, and strtof must use all the rest: "1.5f" gives 1.5, while "1e"
    // fails.
    bool NumberValue(float& value)
    {
        Token token = lexer_.Next();
        bool negative = false;
        if (token.kind == Token::Kind::Symbol && token.text == "-") {
            negative = true;
            token = lexer_.Next();
        }
        if (token.kind != Token::Kind::Number) {
            return Fail(token.line, "number expected");
        }
        std::string text = token.text;
        if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) {
            text.pop_back();
        }
        char* end = nullptr;
        value = std::strtof(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0') {
            return Fail(token.line, "\"" + token.text + "\" is not a number");
        }
        if (negative) {
            value = -value;
        }
        return true;
    }

    bool Parameter(const std::string& typeName, int line)
    {
        TEffectParameter parameter;
        parameter.line = line;
        // "matrix" and "float4x4" both reach the last branch as Float4x4.
        if (typeName == "float") {
            parameter.type = TEffectParameterType::Float;
        } else if (typeName == "float2") {
            parameter.type = TEffectParameterType::Float2;
        } else if (typeName == "float3") {
            parameter.type = TEffectParameterType::Float3;
        } else if (typeName == "float4") {
            parameter.type = TEffectParameterType::Float4;
        } else {
            parameter.type = TEffectParameterType::Float4x4;
        }
        if (!Identifier(parameter.name, "parameter")) {
            return false;
        }
        // Names are compared exactly, so "Color" and "color" are two different parameters.
        for (const TEffectParameter& other : file_.parameters) {
            if (other.name == parameter.name) {
                return Fail(line, "parameter \"" + parameter.name + "\" declared twice");
            }
        }
        Token token = lexer_.Next();
        if (token.kind == Token::Kind::Symbol && token.text == "[") {
            Token size = lexer_.Next();
            char* end = nullptr;
            long count = size.kind == Token::Kind::Number ? std::strtol(size.text.c_str(), &end, 10) : 0;
            // The size must be a decimal read in full, from 1 to kMaxArraySize. "4" is accepted,
            // while "0x4" stops at the x and fails, as do 0 and anything larger than the limit.
            if (size.kind != Token::Kind::Number || *end != '\0' || count < 1 || count > kMaxArraySize) {
                return Fail(size.line, "array size from 1 to " + std::to_string(kMaxArraySize) + " expected");
            }
            parameter.arraySize = int(count);
            if (!Expect("]", "after the array size")) {
                return false;
            }
            token = lexer_.Next();
        }
        // The initial values start as Components() times Elements() zeros. A shorter initializer
        // fills only the front, so "float3 c = {1};" holds 1, 0, 0.
        size_t floats = size_t(parameter.Components()) * size_t(parameter.Elements());
        parameter.initial.assign(floats, 0.0f);
        if (token.kind == Token::Kind::Symbol && token.text == "=") {
            std::vector<float> values;
            // A brace starts a list. "{}" fails at once, because NumberValue finds "}" where a
            // number must be.
            if (lexer_.Peek().text == "{") {
                lexer_.Next();
                for (;;) {
                    float value;
                    if (!NumberValue(value)) {
                        return false;
                    }
                    values.push_back(value);
                    Token separator = lexer_.Next();
                    if (separator.text == "}") {
                        break;
                    }
                    if (separator.text != ",") {
                        return Fail(separator.line, "\",\" or \"}\" expected in the initial values");
                    }
                }
            } else {
                float value;
                if (!NumberValue(value)) {
                    return false;
                }
                values.push_back(value);
            }
            if (values.size() > floats) {
                return Fail(line, "too many initial values for \"" + parameter.name + "\"");
            }
            // Checking the size first keeps the copy within the zero-filled vector.
            std::copy(values.begin(), values.end(), parameter.initial.begin());
            token = lexer_.Next();
        }
        if (token.kind != Token::Kind::Symbol || token.text != ";") {
            return Fail(token.line, "\";\" expected after parameter \"" + parameter.name + "\"");
        }
        file_.parameters.push_back(std::move(parameter));
        return true;
    }

    // "Name[index] = value tokens ;" up to the semicolon.
    bool Assignment(const Token& first, std::string& name, int& index, std::string& value)
    {
        // The value's tokens are joined with single spaces: "Texture|Complement" becomes "Texture
        // | Complement" and "-1.5" becomes "- 1.5". These are the forms that Words and the Float
        // case of ResolveEffectState read.
        name = first.text;
        index = -1;
        Token token = lexer_.Next();
        if (token.kind == Token::Kind::Symbol && token.text == "[") {
            Token number = lexer_.Next();
            char* end = nullptr;
            // The optional index must be a plain decimal below kMaxTextureStages. An index of -1
            // means there was none.
            long at = number.kind == Token::Kind::Number ? std::strtol(number.text.c_str(), &end, 10) : -1;
            if (number.kind != Token::Kind::Number || *end != '\0' || at < 0 || at >= long(kMaxTextureStages)) {
                return Fail(number.line, "stage index from 0 to 7 expected");
            }
            index = int(at);
            if (!Expect("]", "after the stage index")) {
                return false;
            }
            token = lexer_.Next();
        }
        if (token.kind != Token::Kind::Symbol || token.text != "=") {
            return Fail(token.line, "\"=\" expected after \"" + name + "\"");
        }
        value.clear();
        for (;;) {
            token = lexer_.Next();
            if (token.kind == Token::Kind::End) {
                return Fail(token.line, "\";\" expected after the value of \"" + name + "\"");
            }
            if (token.kind == Token::Kind::Symbol && token.text == ";") {
                break;
            }
            // A brace inside a value fails here, so a missing semicolon before a closing brace
            // cannot swallow the next block.
            if (token.kind == Token::Kind::Symbol && (token.text == "{" || token.text == "}")) {
                return Fail(token.line, "\";\" expected after the value of \"" + name + "\"");
            }
            if (!value.empty()) {
                value += ' ';
            }
            value += token.text;
        }
        // "Name = ;" leaves the value empty and fails.
        if (value.empty()) {
            return Fail(first.line, "value expected for \"" + name + "\"");
        }
        return true;
    }

    // ": register(sN)" after a sampler's name: the stage it reads, N in 0 … 7.
    bool Register(TEffectSampler& sampler)
    {
        Token keyword = lexer_.Next();
        if (keyword.kind != Token::Kind::Name || keyword.text != "register") {
            return Fail(keyword.line, "\"register\" expected after \":\"");
        }
        if (!Expect("(", "after \"register\"")) {
            return false;
        }
        Token stage = lexer_.Next();
        const std::string& text = stage.text;
        // Only a lowercase s followed by one digit below kMaxTextureStages passes, so "S3" and
        // "s10" fail.
        const bool valid = stage.kind == Token::Kind::Name && text.size() == 2 && text[0] == 's' && text[1] >= '0' &&
                           text[1] < char('0' + kMaxTextureStages);
        if (!valid) {
            return Fail(stage.line, "\"" + text + "\" is no sampler register (s0 ... s7)");
        }
        sampler.stage = text[1] - '0';
        return Expect(")", "after the register");
    }

    bool Sampler(const std::string& typeName, int line)
    {
        TEffectSampler sampler;
        sampler.line = line;
        // "sampler" and "sampler2D" both give Texture2D.
        sampler.type = typeName == "samplerCUBE" ? TEffectSamplerType::Cube
                       : typeName == "sampler3D" ? TEffectSamplerType::Volume
                                                 : TEffectSamplerType::Texture2D;
        if (!Identifier(sampler.name, "sampler")) {
            return false;
        }
        if (file_.samplers.size() >= kMaxTextureStages) {
            return Fail(line, "more than 8 samplers");
        }
        // Without a register clause, a sampler takes the next stage in declaration order: the
        // first sampler gets 0 and the third gets 2. ": register(sN)" replaces that.
        sampler.stage = int(file_.samplers.size());
        Token token = lexer_.Next();
        if (token.kind == Token::Kind::Symbol && token.text == ":") {
            if (!Register(sampler)) {
                return false;
            }
            token = lexer_.Next();
        }
        // The register clause must come before "=", because the states below are resolved with
        // sampler.stage as their index.
        if (token.kind == Token::Kind::Symbol && token.text == "=") {
            Token keyword = lexer_.Next();
            // Only the text is checked, so any token spelled sampler_state passes.
            if (keyword.text != "sampler_state") {
                return Fail(keyword.line, "\"sampler_state\" expected");
            }
            if (!Expect("{", "to open the sampler states")) {
                return false;
            }
            for (;;) {
                Token first = lexer_.Next();
                if (first.kind == Token::Kind::Symbol && first.text == "}") {
                    break;
                }
                if (first.kind != Token::Kind::Name) {
                    return Fail(first.line, "sampler state expected");
                }
                std::string name, value;
                int index;
                if (!Assignment(first, name, index, value)) {
                    return false;
                }
                // Inside a sampler the stage comes from the sampler, so an explicit index is
                // refused.
                if (index >= 0) {
                    return Fail(first.line, "a sampler's states take no stage index");
                }
                TEffectState state;
                std::string reason;
                if (!ResolveEffectState(name, sampler.stage, value, true, state, reason)) {
                    return Fail(first.line, reason);
                }
                state.line = first.line;
                sampler.states.push_back(state);
            }
            token = lexer_.Next();
        }
        if (token.kind != Token::Kind::Symbol || token.text != ";") {
            return Fail(token.line, "\";\" expected after sampler \"" + sampler.name + "\"");
        }
        file_.samplers.push_back(std::move(sampler));
        return true;
    }

    bool Source(std::vector<TEffectSource>& target, const std::string& what, int line)
    {
        if (!Expect("{", ("after \"" + what + "\"").c_str())) {
            return false;
        }
        TEffectSource source;
        // The block is kept as raw text. An unclosed block is reported at the line of its keyword.
        if (!lexer_.RawBlock(source)) {
            return Fail(line, "\"" + what + "\" block not closed");
        }
        target.push_back(std::move(source));
        return true;
    }

    bool Shader(bool pixel, int line)
    {
        TEffectShader shader;
        shader.pixel = pixel;
        if (!Identifier(shader.name, "shader")) {
            return false;
        }
        // Shader names must be unique across vertex and pixel shaders together, and they are
        // compared exactly.
        if (file_.FindShader(shader.name)) {
            return Fail(line, "shader \"" + shader.name + "\" declared twice");
        }
        if (!Expect("{", "to open the shader")) {
            return false;
        }
        if (!lexer_.RawBlock(shader.source)) {
            return Fail(line, "shader \"" + shader.name + "\" not closed");
        }
        file_.shaders.push_back(std::move(shader));
        return true;
    }

    bool Technique(int line)
    {
        TEffectTechnique technique;
        technique.line = line;
        if (!Identifier(technique.name, "technique")) {
            return false;
        }
        // Technique names are also compared exactly, so two techniques whose names differ only in
        // case are both kept.
        for (const TEffectTechnique& other : file_.techniques) {
            if (other.name == technique.name) {
                return Fail(line, "technique \"" + technique.name + "\" declared twice");
            }
        }
        if (!Expect("{", "to open the technique")) {
            return false;
        }
        for (;;) {
            Token token = lexer_.Next();
            if (token.kind == Token::Kind::Symbol && token.text == "}") {
                break;
            }
            if (token.kind != Token::Kind::Name || token.text != "pass") {
                return Fail(token.line, "\"pass\" expected in technique \"" + technique.name + "\"");
            }
            // A technique holds 1 to 16 passes. The pass name is optional, so "pass {" and "pass
            // P0 {" are both accepted.
            if (technique.passes.size() >= 16) {
                return Fail(token.line, "more than 16 passes");
            }
            TEffectPass pass;
            pass.line = token.line;
            Token next = lexer_.Next();
            if (next.kind == Token::Kind::Name) {
                pass.name = next.text;
                next = lexer_.Next();
            }
            if (next.kind != Token::Kind::Symbol || next.text != "{") {
                return Fail(next.line, "\"{\" expected to open the pass");
            }
            if (!Pass(pass)) {
                return false;
            }
            technique.passes.push_back(std::move(pass));
        }
        if (technique.passes.empty()) {
            return Fail(line, "technique \"" + technique.name + "\" has no pass");
        }
        file_.techniques.push_back(std::move(technique));
        return true;
    }

    // Reads state assignments up to the brace that closes the pass; Technique has already consumed
    // the opening one.
    bool Pass(TEffectPass& pass)
    {
        for (;;) {
            Token first = lexer_.Next();
            if (first.kind == Token::Kind::Symbol && first.text == "}") {
                return true;
            }
            if (first.kind != Token::Kind::Name) {
                return Fail(first.line,
                            first.kind == Token::Kind::End ? "pass not closed" : "state assignment expected");
            }
            // The 256 limit counts only stored states; shader assignments are not stored there.
            if (pass.states.size() >= 256) {
                return Fail(first.line, "too many state assignments");
            }
            std::string name, value;
            int index;
            if (!Assignment(first, name, index, value)) {
                return false;
            }
            TEffectState state;
            std::string reason;
            if (!ResolveEffectState(name, index, value, false, state, reason)) {
                return Fail(first.line, reason);
            }
            state.line = first.line;
            // Shader assignments are not kept as states: they set the pass's vertexShader or
            // pixelShader name. A later assignment replaces an earlier one, and "null" stores an
            // empty name.
            if (state.kind == TEffectState::Kind::VertexShader || state.kind == TEffectState::Kind::PixelShader) {
                bool pixel = state.kind == TEffectState::Kind::PixelShader;
                if (!state.shader.empty()) {
                    // FindShader sees only the shaders parsed so far, so a shader declared below
                    // the technique is not found.
                    const TEffectShader* shader = file_.FindShader(state.shader);
                    if (!shader) {
                        return Fail(first.line, "no shader \"" + state.shader + "\" above this pass");
                    }
                    if (shader->pixel != pixel) {
                        return Fail(first.line, "\"" + state.shader + "\" is a " +
                                                    (shader->pixel ? "pixel" : "vertex") + " shader");
                    }
                }
                (pixel ? pass.pixelShader : pass.vertexShader) = state.shader;
                continue;
            }
            pass.states.push_back(state);
        }
    }

    Lexer lexer_;
    TEffectFile& file_;
    std::string& error_;
};

// ---- the state table ---------------------------------------------------------------------------

enum class ValueKind {
    Bool,
    Number,
    Float,
    Colour,
    Blend,
    BlendOp,
    Compare,
    Cull,
    Fill,
    Shade,
    TextureOp,
    TextureArg,
    Filter,
    Address,
    WriteMask
};

// Describes one state: kind tells whether type is a render, texture stage or sampler state code,
// or marks a shader assignment. value chooses how the value text is read.
struct StateEntry {
    const char* name;
    TEffectState::Kind kind;
    DWORD type;
    ValueKind value;
};

// Names are matched ignoring case, and the first matching row wins. The shader rows carry type 0,
// and their value kind is never used, because ResolveEffectState returns before the switch.
const StateEntry kStates[] = {
    {"ZEnable", TEffectState::Kind::Render, D3DRS_ZENABLE, ValueKind::Bool},
    {"ZWriteEnable", TEffectState::Kind::Render, D3DRS_ZWRITEENABLE, ValueKind::Bool},
    {"ZFunc", TEffectState::Kind::Render, D3DRS_ZFUNC, ValueKind::Compare},
    {"FillMode", TEffectState::Kind::Render, D3DRS_FILLMODE, ValueKind::Fill},
    {"ShadeMode", TEffectState::Kind::Render, D3DRS_SHADEMODE, ValueKind::Shade},
    {"AlphaTestEnable", TEffectState::Kind::Render, D3DRS_ALPHATESTENABLE, ValueKind::Bool},
    {"AlphaRef", TEffectState::Kind::Render, D3DRS_ALPHAREF, ValueKind::Number},
    {"AlphaFunc", TEffectState::Kind::Render, D3DRS_ALPHAFUNC, ValueKind::Compare},
    {"AlphaBlendEnable", TEffectState::Kind::Render, D3DRS_ALPHABLENDENABLE, ValueKind::Bool},
    {"SrcBlend", TEffectState::Kind::Render, D3DRS_SRCBLEND, ValueKind::Blend},
    {"DestBlend", TEffectState::Kind::Render, D3DRS_DESTBLEND, ValueKind::Blend},
    {"BlendOp", TEffectState::Kind::Render, D3DRS_BLENDOP, ValueKind::BlendOp},
    {"SeparateAlphaBlendEnable", TEffectState::Kind::Render, D3DRS_SEPARATEALPHABLENDENABLE, ValueKind::Bool},
    {"SrcBlendAlpha", TEffectState::Kind::Render, D3DRS_SRCBLENDALPHA, ValueKind::Blend},
    {"DestBlendAlpha", TEffectState::Kind::Render, D3DRS_DESTBLENDALPHA, ValueKind::Blend},
    {"BlendOpAlpha", TEffectState::Kind::Render, D3DRS_BLENDOPALPHA, ValueKind::BlendOp},
    {"CullMode", TEffectState::Kind::Render, D3DRS_CULLMODE, ValueKind::Cull},
    {"DitherEnable", TEffectState::Kind::Render, D3DRS_DITHERENABLE, ValueKind::Bool},
    {"FogEnable", TEffectState::Kind::Render, D3DRS_FOGENABLE, ValueKind::Bool},
    {"SpecularEnable", TEffectState::Kind::Render, D3DRS_SPECULARENABLE, ValueKind::Bool},
    {"Lighting", TEffectState::Kind::Render, D3DRS_LIGHTING, ValueKind::Bool},
    {"StencilEnable", TEffectState::Kind::Render, D3DRS_STENCILENABLE, ValueKind::Bool},
    {"TextureFactor", TEffectState::Kind::Render, D3DRS_TEXTUREFACTOR, ValueKind::Colour},
    {"ColorWriteEnable", TEffectState::Kind::Render, D3DRS_COLORWRITEENABLE, ValueKind::WriteMask},
    {"ClipPlaneEnable", TEffectState::Kind::Render, D3DRS_CLIPPLANEENABLE, ValueKind::Number},
    {"ScissorTestEnable", TEffectState::Kind::Render, D3DRS_SCISSORTESTENABLE, ValueKind::Bool},
    {"MultiSampleAntialias", TEffectState::Kind::Render, D3DRS_MULTISAMPLEANTIALIAS, ValueKind::Bool},
    {"DepthBias", TEffectState::Kind::Render, D3DRS_DEPTHBIAS, ValueKind::Float},
    {"SlopeScaleDepthBias", TEffectState::Kind::Render, D3DRS_SLOPESCALEDEPTHBIAS, ValueKind::Float},
    {"ColorOp", TEffectState::Kind::Stage, D3DTSS_COLOROP, ValueKind::TextureOp},
    {"ColorArg0", TEffectState::Kind::Stage, D3DTSS_COLORARG0, ValueKind::TextureArg},
    {"ColorArg1", TEffectState::Kind::Stage, D3DTSS_COLORARG1, ValueKind::TextureArg},
    {"ColorArg2", TEffectState::Kind::Stage, D3DTSS_COLORARG2, ValueKind::TextureArg},
    {"AlphaOp", TEffectState::Kind::Stage, D3DTSS_ALPHAOP, ValueKind::TextureOp},
    {"AlphaArg0", TEffectState::Kind::Stage, D3DTSS_ALPHAARG0, ValueKind::TextureArg},
    {"AlphaArg1", TEffectState::Kind::Stage, D3DTSS_ALPHAARG1, ValueKind::TextureArg},
    {"AlphaArg2", TEffectState::Kind::Stage, D3DTSS_ALPHAARG2, ValueKind::TextureArg},
    {"TexCoordIndex", TEffectState::Kind::Stage, D3DTSS_TEXCOORDINDEX, ValueKind::Number},
    {"ResultArg", TEffectState::Kind::Stage, D3DTSS_RESULTARG, ValueKind::TextureArg},
    {"AddressU", TEffectState::Kind::Sampler, D3DSAMP_ADDRESSU, ValueKind::Address},
    {"AddressV", TEffectState::Kind::Sampler, D3DSAMP_ADDRESSV, ValueKind::Address},
    {"AddressW", TEffectState::Kind::Sampler, D3DSAMP_ADDRESSW, ValueKind::Address},
    {"BorderColor", TEffectState::Kind::Sampler, D3DSAMP_BORDERCOLOR, ValueKind::Colour},
    {"MagFilter", TEffectState::Kind::Sampler, D3DSAMP_MAGFILTER, ValueKind::Filter},
    {"MinFilter", TEffectState::Kind::Sampler, D3DSAMP_MINFILTER, ValueKind::Filter},
    {"MipFilter", TEffectState::Kind::Sampler, D3DSAMP_MIPFILTER, ValueKind::Filter},
    {"MipMapLodBias", TEffectState::Kind::Sampler, D3DSAMP_MIPMAPLODBIAS, ValueKind::Float},
    {"MaxMipLevel", TEffectState::Kind::Sampler, D3DSAMP_MAXMIPLEVEL, ValueKind::Number},
    {"MaxAnisotropy", TEffectState::Kind::Sampler, D3DSAMP_MAXANISOTROPY, ValueKind::Number},
    {"VertexShader", TEffectState::Kind::VertexShader, 0, ValueKind::Number},
    {"PixelShader", TEffectState::Kind::PixelShader, 0, ValueKind::Number},
};

// Pairs a word, matched ignoring case, with the Direct3D constant it stands for.
struct NamedValue {
    const char* name;
    DWORD value;
};

const NamedValue kBlend[] = {{"Zero", D3DBLEND_ZERO},
                             {"One", D3DBLEND_ONE},
                             {"SrcColor", D3DBLEND_SRCCOLOR},
                             {"InvSrcColor", D3DBLEND_INVSRCCOLOR},
                             {"SrcAlpha", D3DBLEND_SRCALPHA},
                             {"InvSrcAlpha", D3DBLEND_INVSRCALPHA},
                             {"DestAlpha", D3DBLEND_DESTALPHA},
                             {"InvDestAlpha", D3DBLEND_INVDESTALPHA},
                             {"DestColor", D3DBLEND_DESTCOLOR},
                             {"InvDestColor", D3DBLEND_INVDESTCOLOR},
                             {"SrcAlphaSat", D3DBLEND_SRCALPHASAT}};
const NamedValue kBlendOp[] = {{"Add", D3DBLENDOP_ADD},
                               {"Subtract", D3DBLENDOP_SUBTRACT},
                               {"RevSubtract", D3DBLENDOP_REVSUBTRACT},
                               {"Min", D3DBLENDOP_MIN},
                               {"Max", D3DBLENDOP_MAX}};
const NamedValue kCompare[] = {{"Never", D3DCMP_NEVER},
                               {"Less", D3DCMP_LESS},
                               {"Equal", D3DCMP_EQUAL},
                               {"LessEqual", D3DCMP_LESSEQUAL},
                               {"Greater", D3DCMP_GREATER},
                               {"NotEqual", D3DCMP_NOTEQUAL},
                               {"GreaterEqual", D3DCMP_GREATEREQUAL},
                               {"Always", D3DCMP_ALWAYS}};
const NamedValue kCull[] = {{"None", D3DCULL_NONE}, {"CW", D3DCULL_CW}, {"CCW", D3DCULL_CCW}};
const NamedValue kFill[] = {{"Point", D3DFILL_POINT}, {"Wireframe", D3DFILL_WIREFRAME}, {"Solid", D3DFILL_SOLID}};
const NamedValue kShade[] = {{"Flat", D3DSHADE_FLAT}, {"Gouraud", D3DSHADE_GOURAUD}};
const NamedValue kTextureOp[] = {{"Disable", D3DTOP_DISABLE},
                                 {"SelectArg1", D3DTOP_SELECTARG1},
                                 {"SelectArg2", D3DTOP_SELECTARG2},
                                 {"Modulate", D3DTOP_MODULATE},
                                 {"Modulate2x", D3DTOP_MODULATE2X},
                                 {"Modulate4x", D3DTOP_MODULATE4X},
                                 {"Add", D3DTOP_ADD},
                                 {"AddSigned", D3DTOP_ADDSIGNED},
                                 {"AddSigned2x", D3DTOP_ADDSIGNED2X},
                                 {"Subtract", D3DTOP_SUBTRACT},
                                 {"AddSmooth", D3DTOP_ADDSMOOTH},
                                 {"BlendDiffuseAlpha", D3DTOP_BLENDDIFFUSEALPHA},
                                 {"BlendTextureAlpha", D3DTOP_BLENDTEXTUREALPHA},
                                 {"BlendFactorAlpha", D3DTOP_BLENDFACTORALPHA},
                                 {"BlendCurrentAlpha", D3DTOP_BLENDCURRENTALPHA}};
// Read with FlagsOrNumber, so an argument and a modifier such as Complement combine with "|".
const NamedValue kTextureArg[] = {
    {"Diffuse", D3DTA_DIFFUSE},   {"Current", D3DTA_CURRENT},       {"Texture", D3DTA_TEXTURE},
    {"TFactor", D3DTA_TFACTOR},   {"Specular", D3DTA_SPECULAR},     {"Temp", D3DTA_TEMP},
    {"Constant", D3DTA_CONSTANT}, {"Complement", D3DTA_COMPLEMENT}, {"AlphaReplicate", D3DTA_ALPHAREPLICATE}};
const NamedValue kFilter[] = {
    {"None", D3DTEXF_NONE}, {"Point", D3DTEXF_POINT}, {"Linear", D3DTEXF_LINEAR}, {"Anisotropic", D3DTEXF_ANISOTROPIC}};
const NamedValue kAddress[] = {{"Wrap", D3DTADDRESS_WRAP},
                               {"Mirror", D3DTADDRESS_MIRROR},
                               {"Clamp", D3DTADDRESS_CLAMP},
                               {"Border", D3DTADDRESS_BORDER},
                               {"MirrorOnce", D3DTADDRESS_MIRRORONCE}};
// Also read with FlagsOrNumber, so "Red | Green | Blue" sets three bits.
const NamedValue kWriteMask[] = {{"Red", D3DCOLORWRITEENABLE_RED},
                                 {"Green", D3DCOLORWRITEENABLE_GREEN},
                                 {"Blue", D3DCOLORWRITEENABLE_BLUE},
                                 {"Alpha", D3DCOLORWRITEENABLE_ALPHA}};

// Searches the table in order; the first match ignoring case wins.
template <size_t N>
bool Lookup(const NamedValue (&table)[N], const std::string& word, DWORD& value)
{
    for (const NamedValue& entry : table) {
        if (SameText(word, entry.name)) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

bool ParseUnsigned(const std::string& text, DWORD& value)
{
    // The first character must be a digit, so any sign is refused.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    char* end = nullptr;
    // Base 0 reads "0x1F" as 31 and "010" as octal 8, while "09" stops at the 9 and fails.
    // Anything above 32 bits fails too.
    unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0' || parsed > 0xFFFFFFFFull) {
        return false;
    }
    value = DWORD(parsed);
    return true;
}

// Words of a value ("Texture | Complement" gives "Texture", "|", "Complement").
std::vector<std::string> Words(const std::string& value)
{
    std::vector<std::string> words;
    size_t start = 0;
    // Splits on single spaces and skips empty pieces, which matches the values that Assignment
    // builds.
    while (start < value.size()) {
        size_t end = value.find(' ', start);
        if (end == std::string::npos) {
            end = value.size();
        }
        if (end > start) {
            words.push_back(value.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

template <size_t N>
bool FlagsOrNumber(const NamedValue (&table)[N], const std::string& value, DWORD& result)
{
    // Words must alternate value, "|", value, and each value may be a name or a number. "Red |
    // Green" sets both bits and "1 | Red" also works. "Red Green" fails at its second word, and
    // "Red |" fails the odd-count test.
    std::vector<std::string> words = Words(value);
    result = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i % 2 == 1) {
            if (words[i] != "|") {
                return false;
            }
            continue;
        }
        DWORD part;
        if (!Lookup(table, words[i], part) && !ParseUnsigned(words[i], part)) {
            return false;
        }
        result |= part;
    }
    // An empty value gives no words and fails here.
    return !words.empty() && words.size() % 2 == 1;
}

template <size_t N>
bool NameOrNumber(const NamedValue (&table)[N], const std::string& value, DWORD& result)
{
    // Accepts only a single word, so "Less Equal" is neither a name nor a number and fails.
    return Lookup(table, value, result) || ParseUnsigned(value, result);
}

}  // namespace

int TEffectParameter::Components() const
{
    switch (type) {
    case TEffectParameterType::Float: return 1;
    case TEffectParameterType::Float2: return 2;
    case TEffectParameterType::Float3: return 3;
    case TEffectParameterType::Float4: return 4;
    // Float4x4 falls to the default branch and takes 16 floats.
    default: return 16;
    }
}

// Matches exactly, with case, and returns the first match. The pointer points into shaders and
// stays valid only until that vector grows.
const TEffectShader* TEffectFile::FindShader(const std::string& name) const
{
    for (const TEffectShader& shader : shaders) {
        if (shader.name == name) {
            return &shader;
        }
    }
    return nullptr;
}

bool ParseEffectFile(const std::string& text, TEffectFile& file, std::string& error)
{
    // Parsing into a local file leaves the caller's file untouched when there is an error. error
    // is written only on failure.
    TEffectFile parsed;
    Parser parser(text, parsed, error);
    if (!parser.Run()) {
        return false;
    }
    file = std::move(parsed);
    return true;
}

// Finds the state's row, checks where the state may appear and whether it needs a stage index,
// then converts the value text according to the row's value kind.
bool ResolveEffectState(const std::string& name, int index, const std::string& value, bool inSampler,
                        TEffectState& state, std::string& error)
{
    const StateEntry* entry = nullptr;
    for (const StateEntry& candidate : kStates) {
        if (SameText(name, candidate.name)) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        error = "unknown state \"" + name + "\"";
        return false;
    }
    // Inside a sampler_state block only sampler states are allowed, and the index passed in is the
    // sampler's own stage.
    if (inSampler && entry->kind != TEffectState::Kind::Sampler) {
        error = "\"" + name + "\" is not a sampler state";
        return false;
    }
    bool indexed = entry->kind == TEffectState::Kind::Stage || entry->kind == TEffectState::Kind::Sampler;
    // In a pass, stage and sampler states need the form "Name[n]". Render states and shader
    // assignments must have no index.
    if (!inSampler && indexed && index < 0) {
        error = "\"" + name + "\" needs a stage index, as in " + name + "[0]";
        return false;
    }
    if (!indexed && index >= 0) {
        error = "\"" + name + "\" takes no stage index";
        return false;
    }
    state = TEffectState{};
    state.kind = entry->kind;
    state.type = entry->type;
    // A state without an index stores 0.
    state.index = index < 0 ? 0 : index;
    if (entry->kind == TEffectState::Kind::VertexShader || entry->kind == TEffectState::Kind::PixelShader) {
        // "null", in any case, leaves state.shader empty. Any other value must be one word
        // starting with a letter or underscore; Pass checks that name against the shaders declared
        // above it.
        if (SameText(value, "null")) {
            return true;
        }
        if (value.find(' ') != std::string::npos || value.empty() ||
            !(std::isalpha(static_cast<unsigned char>(value[0])) || value[0] == '_')) {
            error = "a shader name or null expected for \"" + name + "\"";
            return false;
        }
        state.shader = value;
        return true;
    }
    DWORD result = 0;
    bool ok = false;
    switch (entry->value) {
    case ValueKind::Bool:
        // Accepts true and false in any case, or an unsigned number, so "2" is stored as 2.
        if (SameText(value, "true")) {
            result = 1;
            ok = true;
        } else if (SameText(value, "false")) {
            result = 0;
            ok = true;
        } else {
            ok = ParseUnsigned(value, result);
        }
        break;
    case ValueKind::Number:
    // Colours are plain unsigned numbers, and ParseUnsigned lets them be written in hex.
    case ValueKind::Colour: ok = ParseUnsigned(value, result); break;
    case ValueKind::Float: {
        // Assignment turns "-0.5" into "- 0.5", so the sign is split off here and applied again
        // afterwards. The float's bits are stored as the DWORD. A trailing f is not stripped here,
        // so "0.5f" is refused.
        std::string text = value;
        bool negative = false;
        if (text.size() > 2 && text[0] == '-' && text[1] == ' ') {
            negative = true;
            text = text.substr(2);
        }
        char* end = nullptr;
        float number = std::strtof(text.c_str(), &end);
        ok = !text.empty() && *end == '\0';
        result = std::bit_cast<DWORD>(negative ? -number : number);
        break;
    }
    case ValueKind::Blend: ok = NameOrNumber(kBlend, value, result); break;
    case ValueKind::BlendOp: ok = NameOrNumber(kBlendOp, value, result); break;
    case ValueKind::Compare: ok = NameOrNumber(kCompare, value, result); break;
    case ValueKind::Cull: ok = NameOrNumber(kCull, value, result); break;
    case ValueKind::Fill: ok = NameOrNumber(kFill, value, result); break;
    case ValueKind::Shade: ok = NameOrNumber(kShade, value, result); break;
    case ValueKind::TextureOp: ok = NameOrNumber(kTextureOp, value, result); break;
    case ValueKind::TextureArg: ok = FlagsOrNumber(kTextureArg, value, result); break;
    case ValueKind::Filter: ok = NameOrNumber(kFilter, value, result); break;
    case ValueKind::Address: ok = NameOrNumber(kAddress, value, result); break;
    case ValueKind::WriteMask: ok = FlagsOrNumber(kWriteMask, value, result); break;
    }
    // Every conversion failure gives the same message, naming the value and the state.
    if (!ok) {
        error = "\"" + value + "\" is no value for \"" + name + "\"";
        return false;
    }
    state.value = result;
    return true;
}
