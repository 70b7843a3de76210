/*
 * Turns a FixedFunctionKey into GLSL 3.30 vertex and fragment source, then compiles and links it
 * into a program whose uniform locations are recorded. MakeStageKey reduces Direct3D stage states
 * to a byte-only key. It replaces unsupported operations and zeroes ignored arguments, so equal
 * behaviour gives equal bytes, and equality and hashing run over those raw bytes. The vertex
 * source moves positions to clip space by one of two paths, each with a pixel-centre shift. The
 * fragment source folds each stage into `current`, then applies the alpha test.
 * CreateFixedFunctionProgram makes the program current through the state cache before tying
 * sampler uTextureN to texture unit N.
 */
#include "platform/gpu/FixedFunctionProgram.h"

#include <cstring>
#include <vector>

#include "platform/gpu/GlFormats.h"
#include "platform/gpu/GlStateCache.h"
#include "platform/gpu/TextureStageGlsl.h"

namespace gpu::gl {

namespace {

// Direct3D's pixel centres sit at integer coordinates, GL's half a pixel further right and down.
// Vertically the shift falls short of a half by one step of the rasteriser's 1/256-pixel grid:
// an edge through a row of centres then lies just above it, so the row on a top edge is filled
// and the row on a bottom edge is not (Direct3D's rule), whichever way the GL implementation
// breaks such ties under the upper-left origin (llvmpipe breaks them the other way). Columns need
// no such care: GL implementations fill left edges, as Direct3D does.
constexpr const char* kPixelShiftX = "0.5";
constexpr const char* kPixelShiftY = "0.49609375";  // 0.5 - 1/256
constexpr const char* kClipShiftX = "1.0";          // twice the pixel shift: clip units per pixel
constexpr const char* kClipShiftY = "0.9921875";

enum class ArgUse { First, Second, Both };

// SELECTARG1 reads only argument 1 and SELECTARG2 only argument 2. Every other operation counts as
// reading both, and MakeStageKey zeroes whatever is not read.
ArgUse ArgsUsed(DWORD op)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return ArgUse::First;
    case D3DTOP_SELECTARG2: return ArgUse::Second;
    default: return ArgUse::Both;
    }
}

// The operations the generated GLSL can express. MakeStageKey turns any other colour or alpha
// operation into SELECTARG1.
bool IsSupportedOp(DWORD op)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
    case D3DTOP_SELECTARG2:
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_ADDSIGNED2X:
    case D3DTOP_SUBTRACT:
    case D3DTOP_ADDSMOOTH:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case 15:  // BLENDTEXTUREALPHAPM
    case D3DTOP_BLENDCURRENTALPHA: return true;
    default: return false;
    }
}

bool ReadsTexture(uint8_t op, uint8_t arg1, uint8_t arg2)
{
    // Both blend-by-texture-alpha operations read the texture's alpha even when neither argument
    // selects the texture.
    if (op == D3DTOP_BLENDTEXTUREALPHA || op == 15) {
        return true;
    }
    return (arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE || (arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
}

bool StageReadsTexture(const FixedFunctionKey::Stage& stage)
{
    // A disabled alpha operation reads nothing, so only the colour half decides.
    return ReadsTexture(stage.colorOp, stage.colorArg1, stage.colorArg2) ||
           (stage.alphaOp != D3DTOP_DISABLE && ReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2));
}

const char* SamplerType(StageTexture texture)
{
    // Texture2D takes the default. None never arrives here, because the fragment source checks for
    // it first.
    switch (texture) {
    case StageTexture::Cube: return "samplerCube";
    case StageTexture::Volume: return "sampler3D";
    default: return "sampler2D";
    }
}

// Returns nullptr for NEVER, ALWAYS and unknown values. The fragment source handles NEVER itself
// and emits no test for the rest.
const char* CompareOperator(uint8_t func)
{
    switch (func) {
    case D3DCMP_LESS: return "<";
    case D3DCMP_EQUAL: return "==";
    case D3DCMP_LESSEQUAL: return "<=";
    case D3DCMP_GREATER: return ">";
    case D3DCMP_NOTEQUAL: return "!=";
    case D3DCMP_GREATEREQUAL: return ">=";
    default: return nullptr;
    }
}

// Returns 0 after deleting the shader on failure. The error names the stage and adds the whole
// source, so the log's line numbers can be matched.
GLuint CompileShader(GLenum type, const std::string& source, std::string* error)
{
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, so log.data() is a terminated empty string when the driver reports a
        // length of 0.
        std::vector<char> log(size_t(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        if (error) {
            *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data() + "\n" +
                     source;
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool FixedFunctionKey::operator==(const FixedFunctionKey& other) const
{
    // memcmp is sound only while the key has no padding. This assert fails to compile if a field
    // is added or the stage count differs from 8. Stages past stageCount are compared too, so they
    // must keep their default values for equal keys to match.
    static_assert(sizeof(FixedFunctionKey) == 6 + 8 * sizeof(Stage), "key must have no padding");
    return std::memcmp(this, &other, sizeof *this) == 0;
}

size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    // Hashes every byte, unused stages included: each byte is xored in and the result multiplied
    // by the constant.
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof key; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return size_t(hash);
}

FixedFunctionKey::Stage MakeStageKey(DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1,
                                     DWORD alphaArg2, int texCoordSet, StageTexture texture)
{
    // Only the argument selector, complement and alpha-replicate bits take part in the key.
    constexpr DWORD kArgBits = D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE;
    FixedFunctionKey::Stage stage;
    if (!IsSupportedOp(colorOp)) {
        colorOp = D3DTOP_SELECTARG1;
    }
    if (alphaOp != D3DTOP_DISABLE && !IsSupportedOp(alphaOp)) {
        alphaOp = D3DTOP_SELECTARG1;
    }
    stage.colorOp = uint8_t(colorOp);
    stage.alphaOp = uint8_t(alphaOp);
    ArgUse colorUse = ArgsUsed(colorOp);
    // An argument the operation ignores is stored as 0. For example, SELECTARG2 with argument 1
    // set to TEXTURE keeps colorArg1 at 0, so the texture counts as read only if argument 2
    // selects it.
    stage.colorArg1 = colorUse == ArgUse::Second ? 0 : uint8_t(colorArg1 & kArgBits);
    stage.colorArg2 = colorUse == ArgUse::First ? 0 : uint8_t(colorArg2 & kArgBits);
    // With alpha disabled, both alpha arguments keep their 0 defaults.
    if (alphaOp != D3DTOP_DISABLE) {
        ArgUse alphaUse = ArgsUsed(alphaOp);
        // Alpha arguments are alphas already; replicating them changes nothing.
        stage.alphaArg1 = alphaUse == ArgUse::Second ? 0 : uint8_t(alphaArg1 & (kArgBits & ~D3DTA_ALPHAREPLICATE));
        stage.alphaArg2 = alphaUse == ArgUse::First ? 0 : uint8_t(alphaArg2 & (kArgBits & ~D3DTA_ALPHAREPLICATE));
    }
    // A texture is recorded only if the stage reads it and one is bound; otherwise texture stays
    // None and texCoordSet 0xFF. A negative set also becomes 0xFF, which the vertex source turns
    // into (0,0,0,1).
    if (StageReadsTexture(stage) && texture != StageTexture::None) {
        stage.texture = uint8_t(texture);
        stage.texCoordSet = texCoordSet >= 0 ? uint8_t(texCoordSet) : 0xFF;
    }
    return stage;
}

std::string FixedFunctionVertexSource(const FixedFunctionKey& key)
{
    std::string s = "#version 330 core\n";
    s += "layout(location = 0) in vec4 aPosition;\n";
    if (key.diffuse) {
        s += "layout(location = 1) in vec4 aDiffuse;\n";
    }
    if (key.specular) {
        s += "layout(location = 2) in vec4 aSpecular;\n";
    }
    // Several stages may share one coordinate set, but it is declared once. Sets of 8 and above,
    // 0xFF included, get no attribute.
    bool setDeclared[8] = {};
    for (int i = 0; i < key.stageCount; ++i) {
        const auto& stage = key.stages[i];
        if (stage.texture != uint8_t(StageTexture::None) && stage.texCoordSet < 8 && !setDeclared[stage.texCoordSet]) {
            setDeclared[stage.texCoordSet] = true;
            // The location kAttribTexCoord0 + set matches the binding BuildProgram makes for
            // aTexCoordN.
            s += "layout(location = " + std::to_string(kAttribTexCoord0 + stage.texCoordSet) + ") in vec4 aTexCoord" +
                 std::to_string(stage.texCoordSet) + ";\n";
        }
    }
    s += "uniform mat4 uWorldViewProj;\nuniform vec4 uViewport;\n";
    if (key.clipPlane) {
        s += "uniform vec4 uClipPlane;\n";
    }
    s += "out vec4 vDiffuse;\n";
    if (key.specular) {
        s += "out vec4 vSpecular;\n";
    }
    // Varyings are numbered by stage, not by coordinate set, matching the fragment source's
    // vTexCoordN and uTextureN.
    for (int i = 0; i < key.stageCount; ++i) {
        if (key.stages[i].texture != uint8_t(StageTexture::None)) {
            s += "out vec4 vTexCoord" + std::to_string(i) + ";\n";
        }
    }
    s += "void main() {\n";
    // Without vertex colours, diffuse is opaque white, so modulating by it changes nothing.
    s += key.diffuse ? "    vDiffuse = aDiffuse;\n" : "    vDiffuse = vec4(1.0);\n";
    if (key.specular) {
        s += "    vSpecular = aSpecular;\n";
    }
    for (int i = 0; i < key.stageCount; ++i) {
        const auto& stage = key.stages[i];
        if (stage.texture == uint8_t(StageTexture::None)) {
            continue;
        }
        s += "    vTexCoord" + std::to_string(i) + " = ";
        s += stage.texCoordSet < 8 ? "aTexCoord" + std::to_string(stage.texCoordSet)
                                   : std::string("vec4(0.0, 0.0, 0.0, 1.0)");
        s += ";\n";
    }
    // For example, with uViewport.x = 0 and width 640, pixel x = 0 maps to (0 + 0.5) * 2 / 640 - 1
    // = -0.9984375, the centre of GL's first column.
    if (key.pretransformed) {
        // Pixels to clip space through the viewport, pixel centres moved from Direct3D's integer
        // coordinates to GL's half-integer ones; scaling by w = 1/rhw keeps the varyings
        // perspective-correct.
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "    vec2 ndc = vec2((aPosition.x + " +
             std::string(kPixelShiftX) +
             " - uViewport.x) * 2.0 / uViewport.z - 1.0,\n"
             "                    1.0 - (aPosition.y + " +
             kPixelShiftY +
             " - uViewport.y) * 2.0 / uViewport.w);\n"
             "    gl_Position = vec4(ndc, aPosition.z, 1.0) * w;\n";
    } else {
        // A 3-component position arrives with w = 1.
        s += "    vec4 clip = aPosition * uWorldViewProj;\n";
        // The distance uses the clip-space position before the pixel shift, so uClipPlane must be
        // given in clip space. It clips only while GL_CLIP_DISTANCE0 is enabled.
        if (key.clipPlane) {
            s += "    gl_ClipDistance[0] = dot(clip, uClipPlane);\n";
        }
        // Half a pixel right and down (clip y points up): Direct3D's pixel centres.
        s += "    gl_Position = clip + vec4(clip.w * " + std::string(kClipShiftX) + " / uViewport.z, -clip.w * " +
             kClipShiftY + " / uViewport.w, 0.0, 0.0);\n";
    }
    s += "}\n";
    return s;
}

// `current` starts as the diffuse colour and each stage replaces it. The final value goes through
// the alpha test and becomes the output colour.
std::string FixedFunctionFragmentSource(const FixedFunctionKey& key)
{
    std::string s = "#version 330 core\n";
    s += "in vec4 vDiffuse;\n";
    if (key.specular) {
        s += "in vec4 vSpecular;\n";
    }
    for (int i = 0; i < key.stageCount; ++i) {
        auto texture = StageTexture(key.stages[i].texture);
        if (texture != StageTexture::None) {
            s += "in vec4 vTexCoord" + std::to_string(i) + ";\n";
            s += "uniform " + std::string(SamplerType(texture)) + " uTexture" + std::to_string(i) + ";\n";
        }
    }
    s += "uniform vec4 uTextureFactor;\nuniform float uAlphaRef;\nout vec4 fragColor;\n";
    s += "void main() {\n";
    s += "    vec4 diffuse = vDiffuse;\n";
    s += key.specular ? "    vec4 specular = vSpecular;\n" : "    vec4 specular = vec4(0.0);\n";
    s += "    vec4 current = diffuse;\n    vec4 tex;\n";
    for (int i = 0; i < key.stageCount; ++i) {
        const auto& stage = key.stages[i];
        auto texture = StageTexture(stage.texture);
        std::string index = std::to_string(i);
        if (texture == StageTexture::None) {
            s += "    tex = vec4(1.0);\n";  // a stage without a texture reads opaque white
        } else if (texture == StageTexture::Texture2D) {
            // Cube and volume textures take three coordinates, 2D textures two.
            s += "    tex = texture(uTexture" + index + ", vTexCoord" + index + ".xy);\n";
        } else {
            s += "    tex = texture(uTexture" + index + ", vTexCoord" + index + ".xyz);\n";
        }
        // Each stage gets its own block, so color and alpha can be declared again per stage.
        s += "    {\n";
        s += "        vec3 color = clamp(" +
             TextureStageExpression(stage.colorOp, stage.colorArg1, stage.colorArg2, false) + ", 0.0, 1.0);\n";
        // With alpha disabled, the previous stage's alpha passes through.
        if (stage.alphaOp == D3DTOP_DISABLE) {
            s += "        float alpha = current.a;\n";
        } else {
            s += "        float alpha = clamp(" +
                 TextureStageExpression(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, true) + ", 0.0, 1.0);\n";
        }
        // Both expressions read the previous `current`, because it is replaced only after both are
        // evaluated.
        s += "        current = vec4(color, alpha);\n    }\n";
    }
    // NEVER discards every fragment. Zero, ALWAYS and unknown functions emit no test.
    if (key.alphaFunc == D3DCMP_NEVER) {
        s += "    discard;\n";
    } else if (const char* op = CompareOperator(key.alphaFunc)) {
        // Direct3D compares the 8-bit alpha with the 8-bit reference.
        s += "    float alpha8 = floor(current.a * 255.0 + 0.5);\n";
        s += "    if (!(alpha8 " + std::string(op) + " uAlphaRef)) discard;\n";
    }
    s += "    fragColor = current;\n}\n";
    return s;
}

// Every named slot and all eight texture-coordinate sets are bound, even inputs the shaders do not
// declare, so the attribute locations are the same across programs.
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string* error)
{
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) {
        return 0;
    }
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    static const std::pair<GLuint, const char*> kNamedSlots[] = {
        {kAttribPosition, "aPosition"},         {kAttribDiffuse, "aDiffuse"},
        {kAttribSpecular, "aSpecular"},         {kAttribNormal, "aNormal"},
        {kAttribPointSize, "aPointSize"},       {kAttribBlendWeights, "aBlendWeights"},
        {kAttribBlendIndices, "aBlendIndices"},
    };
    for (const auto& [slot, name] : kNamedSlots) {
        glBindAttribLocation(program, slot, name);
    }
    for (GLuint set = 0; set < 8; ++set) {
        glBindAttribLocation(program, kAttribTexCoord0 + set, ("aTexCoord" + std::to_string(set)).c_str());
    }
    glLinkProgram(program);
    // The linked program no longer needs the shader objects, so they are released on success and
    // on failure alike.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(length > 1 ? length : 1));
        glGetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        if (error) {
            *error = std::string("link: ") + log.data();
        }
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool CreateFixedFunctionProgram(const FixedFunctionKey& key, GlStateCache& cache, FixedFunctionProgram& out,
                                std::string* error)
{
    GLuint program = BuildProgram(FixedFunctionVertexSource(key), FixedFunctionFragmentSource(key), error);
    if (!program) {
        return false;
    }
    // The reset zeroes uniformVersion. Uniforms a key leaves out get -1 from glGetUniformLocation,
    // as uClipPlane does for pretransformed keys.
    out = FixedFunctionProgram{};
    out.program = program;
    out.worldViewProj = glGetUniformLocation(program, "uWorldViewProj");
    out.viewport = glGetUniformLocation(program, "uViewport");
    out.clipPlane = glGetUniformLocation(program, "uClipPlane");
    out.textureFactor = glGetUniformLocation(program, "uTextureFactor");
    out.alphaRef = glGetUniformLocation(program, "uAlphaRef");
    // glUniform1i sets the current program, so this goes through the cache to keep its record of
    // the bound program correct.
    cache.UseProgram(program);
    for (int i = 0; i < key.stageCount; ++i) {
        GLint location = glGetUniformLocation(program, ("uTexture" + std::to_string(i)).c_str());
        // Stages without a texture declare no sampler and are skipped. Stage i samples texture
        // unit i.
        if (location >= 0) {
            glUniform1i(location, i);
        }
    }
    return true;
}

}  // namespace gpu::gl
