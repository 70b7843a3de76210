/*
 * Turns a parsed effect file into GL programs and drives its technique and pass loop on the
 * device. Load parses the text, mirrors each declared parameter into parameters_, and compiles
 * every pass that has a shader, so errors appear at load time. ProgramFor generates GLSL that
 * wraps either the effect's own code, renamed EffectMain, or a generated chain of texture stages,
 * and caches programs by pass, vertex stage, vertex colours and stage setup. Begin saves every
 * state the passes may change and BeginPass applies them and binds a program. Upload then sends
 * only the parameters whose version changed, and End restores the saved states in reverse order.
 */
#include "media/effect/CEffect.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/CLog.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/ProgramInterface.h"
#include "platform/gpu/TextureStageGlsl.h"

namespace {

// Any type other than float and the float vectors is declared as mat4.
const char* GlslType(TEffectParameterType type)
{
    switch (type) {
    case TEffectParameterType::Float: return "float";
    case TEffectParameterType::Float2: return "vec2";
    case TEffectParameterType::Float3: return "vec3";
    case TEffectParameterType::Float4: return "vec4";
    default: return "mat4";
    }
}

// Any sampler type other than cube or volume is declared as a 2D sampler.
const char* SamplerType(TEffectSamplerType type)
{
    switch (type) {
    case TEffectSamplerType::Cube: return "samplerCube";
    case TEffectSamplerType::Volume: return "sampler3D";
    default: return "sampler2D";
    }
}

// Declarations of the varying block with the stage's qualifier put in front of each, after any
// interpolation qualifier.
std::string QualifiedVaryings(const std::string& block, const char* qualifier)
{
    std::string out;
    size_t start = 0;
    // The block is split on ';' alone, so a declaration must not contain a semicolon itself; blank
    // pieces, such as the one after the last ';', are dropped.
    while (start < block.size()) {
        size_t end = block.find(';', start);
        if (end == std::string::npos) {
            end = block.size();
        }
        std::string declaration = block.substr(start, end - start);
        start = end + 1;
        size_t first = declaration.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) {
            continue;
        }
        declaration = declaration.substr(first);
        std::string interpolation;
        // Only one leading interpolation word is recognised, and only when a space follows it.
        for (const char* word : {"flat ", "smooth ", "noperspective "}) {
            if (declaration.rfind(word, 0) == 0) {
                interpolation = word;
                declaration = declaration.substr(interpolation.size());
                break;
            }
        }
        // For example, "flat int vId" with the qualifier "out" becomes "flat out int vId;".
        out += interpolation + qualifier + " " + declaration + ";\n";
    }
    return out;
}

// Direct3D's pixel centres sit at integer coordinates, GL's half a pixel further right and
// down; these are the device's own constants (ProgramInterface.h).
constexpr const char* kEpilogue =
    "    gl_ClipDistance[0] = dot(gl_Position, uClipPlane);\n"
    "    gl_Position.x += gl_Position.w * 1.0 / uViewport.z;\n"
    "    gl_Position.y -= gl_Position.w * 0.9921875 / uViewport.w;\n";

// An empty range does not count as digits, so a line such as "(5)", with nothing before the
// parenthesis, fails this test.
bool IsDigits(const std::string& text, size_t from, size_t to)
{
    if (from >= to) {
        return false;
    }
    for (size_t i = from; i < to; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---- loading ---------------------------------------------------------------------------------

bool CEffect::Load(const std::string& fileName, const std::string& text, gpu::Device& device,
                   std::vector<std::string>& messages)
{
    name_ = fileName;
    device_ = &device;
    std::string error;
    if (!ParseEffectFile(text, file_, error)) {
        // "line N: reason" becomes "Name.fx(N): reason".
        if (error.rfind("line ", 0) == 0) {
            size_t colon = error.find(':');
            messages.push_back(fileName + "(" + error.substr(5, colon - 5) + "):" + error.substr(colon + 1));
        } else {
            messages.push_back(fileName + ": " + error);
        }
        return false;
    }
    parameters_.clear();
    parameters_.reserve(file_.parameters.size());
    for (const TEffectParameter& declaration : file_.parameters) {
        // Each Parameter points into file_.parameters, so file_ must not be reparsed while
        // parameters_ is in use. The version starts at 1.
        parameters_.push_back({&declaration, declaration.initial, 1});
    }
    // Every pass must compile as it is written: with its own shaders, the built-in transform
    // when it has no vertex shader, the plain texture stage when it has no pixel shader.
    std::vector<FixedStage> plain{
        {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0, 0}};
    bool ok = true;
    for (const TEffectTechnique& technique : file_.techniques) {
        for (size_t p = 0; p < technique.passes.size(); ++p) {
            const TEffectPass& pass = technique.passes[p];
            if (pass.vertexShader.empty() && pass.pixelShader.empty()) {
                continue;  // wholly fixed-function: the device's own programs
            }
            VertexStage stage = pass.vertexShader.empty() ? VertexStage::Transformed : VertexStage::Effect;
            // The pass id packs the technique index times 16 plus the pass index; for example,
            // technique 2, pass 3 gives 35, which ProgramFor splits back with / 16 and % 16.
            int passId = int((&technique - file_.techniques.data()) * 16 + int(p));
            // The stream format is not known at load, so the built-in transform is compiled with
            // diffuse on and specular off; BeginPass may build other variants later.
            Program* program =
                ProgramFor(passId, stage, true, false, pass.pixelShader.empty() ? &plain : nullptr, &messages);
            if (!program || program->failed) {
                ok = false;
            }
        }
    }
    // One failing pass releases all compiled programs. The loop does not stop at the first
    // failure, so messages collect every compile error.
    if (!ok) {
        Release();
    }
    return ok;
}

void CEffect::Release()
{
    // Programs are deleted only when Load has set a device. The cache is cleared in any case, and
    // current_ is dropped because it pointed into programs_.
    if (device_) {
        for (auto& [key, program] : programs_) {
            if (program.id) {
                device_->DeleteProgram(program.id);
            }
        }
    }
    programs_.clear();
    current_ = nullptr;
}

bool CEffect::HasTechnique(const std::string& technique) const
{
    for (const TEffectTechnique& t : file_.techniques) {
        if (t.name == technique) {
            return true;
        }
    }
    return false;
}

// ---- sources ---------------------------------------------------------------------------------

std::string CEffect::Declarations(bool vertex, bool withEffectCode) const
{
    // Both stages share this text: parameters and samplers as uniforms, varyings marked out or in
    // by stage, then the shared code under #line so that compiler line numbers refer to the effect
    // file. Varyings are declared even without effect code, so a built-in stage linked with an
    // effect stage still matches its counterpart.
    std::string s;
    if (withEffectCode) {
        for (const TEffectParameter& p : file_.parameters) {
            s += std::string("uniform ") + GlslType(p.type) + " " + p.name;
            if (p.arraySize > 0) {
                s += "[" + std::to_string(p.arraySize) + "]";
            }
            s += ";\n";
        }
        for (const TEffectSampler& sampler : file_.samplers) {
            s += std::string("uniform ") + SamplerType(sampler.type) + " " + sampler.name + ";\n";
        }
    }
    for (const TEffectSource& varying : file_.varyings) {
        s += QualifiedVaryings(varying.text, vertex ? "out" : "in");
    }
    if (withEffectCode) {
        for (const TEffectSource& shared : file_.shared) {
            s += "#line " + std::to_string(shared.line) + "\n" + shared.text + "\n";
        }
    }
    return s;
}

std::string CEffect::VertexSource(const TEffectPass& pass, VertexStage stage, bool diffuse, bool specular) const
{
    // Every attribute is declared at the device's fixed location, whether or not the stream
    // supplies it.
    std::string s = "#version 330 core\n";
    s += "layout(location = " + std::to_string(gpu::kAttributePosition) + ") in vec4 aPosition;\n";
    s += "layout(location = " + std::to_string(gpu::kAttributeDiffuse) + ") in vec4 aDiffuse;\n";
    s += "layout(location = " + std::to_string(gpu::kAttributeSpecular) + ") in vec4 aSpecular;\n";
    s += "layout(location = " + std::to_string(gpu::kAttributeNormal) + ") in vec3 aNormal;\n";
    s += "layout(location = " + std::to_string(gpu::kAttributePointSize) + ") in float aPointSize;\n";
    for (unsigned k = 0; k < 8; ++k) {
        s += "layout(location = " + std::to_string(gpu::kAttributeTexCoord0 + k) + ") in vec4 aTexCoord" +
             std::to_string(k) + ";\n";
    }
    s += "layout(location = " + std::to_string(gpu::kAttributeBlendWeights) + ") in vec4 aBlendWeights;\n";
    s += "layout(location = " + std::to_string(gpu::kAttributeBlendIndices) + ") in uvec4 aBlendIndices;\n";
    s += "uniform mat4 uWorldViewProj;\nuniform vec4 uViewport;\nuniform vec4 uClipPlane;\n";
    s += "out vec4 vDiffuse;\nout vec4 vSpecular;\n";
    for (int k = 0; k < 8; ++k) {
        s += "out vec4 vTexCoord" + std::to_string(k) + ";\n";
    }
    bool effect = stage == VertexStage::Effect;
    s += Declarations(true, effect);
    if (effect) {
        const TEffectShader* shader = file_.FindShader(pass.vertexShader);
        // A #define renames the effect's main so the generated main can set defaults, call it, and
        // then add the clip plane and pixel-centre shift. FindShader's result is dereferenced, so
        // the pass must name a shader that exists.
        s += "#define main EffectMain\n#line " + std::to_string(shader->source.line) + "\n" + shader->source.text +
             "\n#undef main\n";
    }
    s += "void main() {\n";
    if (effect) {
        // Defaults are set before EffectMain, so outputs it leaves unwritten are defined: white
        // diffuse, zero specular, and texture coordinates (0,0,0,1).
        s += "    vDiffuse = vec4(1.0);\n    vSpecular = vec4(0.0);\n";
        for (int k = 0; k < 8; ++k) {
            s += "    vTexCoord" + std::to_string(k) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
        }
        s += "    EffectMain();\n";
        s += kEpilogue;
    } else {
        // If the vertex format has no diffuse, the colour is white; if it has no specular, the
        // specular is zero.
        s += diffuse ? "    vDiffuse = aDiffuse;\n" : "    vDiffuse = vec4(1.0);\n";
        s += specular ? "    vSpecular = aSpecular;\n" : "    vSpecular = vec4(0.0);\n";
        for (int k = 0; k < 8; ++k) {
            s += "    vTexCoord" + std::to_string(k) + " = aTexCoord" + std::to_string(k) + ";\n";
        }
        if (stage == VertexStage::Pretransformed) {
            // Pixels to clip space through the viewport with Direct3D's pixel centres, scaled
            // by w = 1/rhw so that the varyings stay perspective-correct (the device's rule).
            s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
                 "    vec2 ndc = vec2((aPosition.x + 0.5 - uViewport.x) * 2.0 / uViewport.z - 1.0,\n"
                 "                    1.0 - (aPosition.y + 0.49609375 - uViewport.y) * 2.0 / uViewport.w);\n"
                 "    gl_Position = vec4(ndc, aPosition.z, 1.0) * w;\n"
                 "    gl_ClipDistance[0] = 1.0;\n";
        } else {
            // Transformed geometry gets the clip plane and pixel-centre shift too; pretransformed
            // geometry sets clip distance 1 and is never clipped by the plane.
            s += "    gl_Position = aPosition * uWorldViewProj;\n";
            s += kEpilogue;
        }
    }
    s += "}\n";
    return s;
}

std::string CEffect::FragmentSource(const TEffectPass& pass, const std::vector<FixedStage>* fixed) const
{
    std::string s = "#version 330 core\n";
    s += "in vec4 vDiffuse;\nin vec4 vSpecular;\n";
    for (int k = 0; k < 8; ++k) {
        s += "in vec4 vTexCoord" + std::to_string(k) + ";\n";
    }
    s += "layout(location = 0) out vec4 FragColor;\n";
    s += "uniform int uAlphaFunc;\nuniform float uAlphaRef;\nuniform vec4 uTextureFactor;\n";
    // A null fixed means the pass has its own pixel shader. Otherwise one sampler is declared per
    // texture stage, named uTexture<k> after the stage index.
    bool effect = fixed == nullptr;
    s += Declarations(false, effect);
    if (effect) {
        const TEffectShader* shader = file_.FindShader(pass.pixelShader);
        s += "#define main EffectMain\n#line " + std::to_string(shader->source.line) + "\n" + shader->source.text +
             "\n#undef main\n";
    } else {
        for (size_t k = 0; k < fixed->size(); ++k) {
            // textureType 1 means cube and 2 means volume, as CurrentStages encodes them; any
            // other value is 2D.
            const char* type = (*fixed)[k].textureType == 1   ? "samplerCube"
                               : (*fixed)[k].textureType == 2 ? "sampler3D"
                                                              : "sampler2D";
            s += std::string("uniform ") + type + " uTexture" + std::to_string(k) + ";\n";
        }
    }
    s += "void main() {\n";
    if (effect) {
        // Effect code starts from opaque black.
        s += "    FragColor = vec4(0.0, 0.0, 0.0, 1.0);\n    EffectMain();\n";
    } else {
        s += "    vec4 diffuse = vDiffuse;\n    vec4 specular = vSpecular;\n    vec4 current = diffuse;\n    vec4 "
             "tex;\n";
        // Each stage replaces current. The colour comes from the stage's colour op, and the alpha
        // from its alpha op, or is carried over from the previous value when the alpha op is
        // disabled. Both are clamped to 0..1.
        for (size_t k = 0; k < fixed->size(); ++k) {
            const FixedStage& stage = (*fixed)[k];
            std::string unit = "uTexture" + std::to_string(k);
            // texCoordSet is masked to 0..7, so it always names one of the declared vTexCoord
            // varyings. 2D lookups use .xy and the others .xyz.
            std::string coords = "vTexCoord" + std::to_string(stage.texCoordSet & 7);
            coords += stage.textureType == 0 ? ".xy" : ".xyz";
            s += "    tex = texture(" + unit + ", " + coords + ");\n";
            s += "    {\n        vec3 colour = clamp(" +
                 gpu::TextureStageExpression(stage.colorOp, stage.colorArg1, stage.colorArg2, false) + ", 0.0, 1.0);\n";
            if (stage.alphaOp == D3DTOP_DISABLE) {
                s += "        float alpha = current.a;\n";
            } else {
                s += "        float alpha = clamp(" +
                     gpu::TextureStageExpression(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, true) +
                     ", 0.0, 1.0);\n";
            }
            s += "        current = vec4(colour, alpha);\n    }\n";
        }
        s += "    FragColor = current;\n";
    }
    // Alpha test after every pixel program, on the 8-bit alpha as Direct3D compares it.
    s += "    if (uAlphaFunc != 0) {\n"
         "        float a = floor(clamp(FragColor.a, 0.0, 1.0) * 255.0 + 0.5);\n"
         "        bool keep = true;\n"
         "        if (uAlphaFunc == 1) keep = false;\n"
         "        else if (uAlphaFunc == 2) keep = a < uAlphaRef;\n"
         "        else if (uAlphaFunc == 3) keep = a == uAlphaRef;\n"
         "        else if (uAlphaFunc == 4) keep = a <= uAlphaRef;\n"
         "        else if (uAlphaFunc == 5) keep = a > uAlphaRef;\n"
         "        else if (uAlphaFunc == 6) keep = a != uAlphaRef;\n"
         "        else if (uAlphaFunc == 7) keep = a >= uAlphaRef;\n"
         "        if (!keep) discard;\n"
         "    }\n";
    s += "}\n";
    return s;
}

void CEffect::Report(const std::string& log, std::vector<std::string>& messages) const
{
    // The compiler's lines as "Name.fx(line): text"; everything after the source dump is ours.
    std::string text = log;
    // The device's error text may start with a stage prefix and contain the whole generated
    // source; the dump is cut at its #version line so only the diagnostics remain.
    for (const char* prefix : {"vertex shader: ", "fragment shader: "}) {
        if (text.rfind(prefix, 0) == 0) {
            text = text.substr(std::strlen(prefix));
            size_t source = text.find("#version 330 core");
            if (source != std::string::npos) {
                text = text.substr(0, source);
            }
        }
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        // Mesa writes "0:12(5): error: ...", others "0(12) : error ...".
        size_t colon = line.find(':');
        size_t open = line.find('(');
        size_t close = line.find(')');
        // For example, "0:12(5): error: x" becomes "Name.fx(12): error: x", dropping the column.
        // Thanks to the #line directives, 12 is a line of the effect file.
        if (colon != std::string::npos && open != std::string::npos && close != std::string::npos &&
            IsDigits(line, 0, colon) && colon < open && IsDigits(line, colon + 1, open)) {
            line = name_ + "(" + line.substr(colon + 1, open - colon - 1) + ")" + line.substr(close + 1);
        } else if (open != std::string::npos && close != std::string::npos && IsDigits(line, 0, open) &&
                   IsDigits(line, open + 1, close)) {
            line = name_ + "(" + line.substr(open + 1, close - open - 1) + ")" + line.substr(close + 1);
        } else {
            // Any other line is kept whole, prefixed with the effect name.
            line = name_ + ": " + line;
        }
        messages.push_back(line);
    }
}

CEffect::Program* CEffect::ProgramFor(int pass, VertexStage stage, bool diffuse, bool specular,
                                      const std::vector<FixedStage>* fixed, std::vector<std::string>* messages)
{
    // The key leaves out the vertex colours for effect vertex shaders, which never read them.
    // Otherwise diffuse on and specular off append "10". Every fixed stage's full setup is
    // appended, so any change to those stage states gets a program of its own.
    std::string key =
        std::to_string(pass) + ":" + std::to_string(int(stage)) +
        (stage == VertexStage::Effect ? std::string() : std::to_string(diffuse) + std::to_string(specular));
    if (fixed) {
        key += "|";
        for (const FixedStage& f : *fixed) {
            key += std::to_string(f.colorOp) + "," + std::to_string(f.colorArg1) + "," + std::to_string(f.colorArg2) +
                   "," + std::to_string(f.alphaOp) + "," + std::to_string(f.alphaArg1) + "," +
                   std::to_string(f.alphaArg2) + "," + std::to_string(f.texCoordSet) + "," +
                   std::to_string(f.textureType) + ";";
        }
    }
    // Failed programs are cached too, so a broken pass is compiled and reported once rather than
    // on every draw.
    auto found = programs_.find(key);
    if (found != programs_.end()) {
        return &found->second;
    }
    const TEffectPass& effectPass = file_.techniques[size_t(pass / 16)].passes[size_t(pass % 16)];
    Program program;
    std::string error;
    program.id = device_->CreateProgram(VertexSource(effectPass, stage, diffuse, specular),
                                        FragmentSource(effectPass, fixed), &error);
    // A program uses effect code when either of its stages does: it has the effect's uniforms, so
    // sampler binding and Upload apply to it.
    program.usesEffectCode = stage == VertexStage::Effect || !fixed;
    if (!program.id) {
        program.failed = true;
        std::vector<std::string> lines;
        Report(error, lines);
        for (const std::string& line : lines) {
            // During Load the lines go to the caller; from BeginPass, where messages is null, they
            // go to the log.
            if (messages) {
                messages->push_back(line);
            } else {
                g_Log.Write("%s", line.c_str());
            }
        }
    } else {
        if (program.usesEffectCode) {
            // Each sampler uniform is set once, to its texture stage number.
            for (const TEffectSampler& sampler : file_.samplers) {
                int unit = sampler.stage;
                device_->SetProgramInts(program.id, sampler.name, &unit, 1);
            }
        }
        // Every counter starts at 0, below any parameter version, so the first Upload sends every
        // parameter.
        program.uploaded.assign(parameters_.size(), 0);
    }
    return &programs_.emplace(key, std::move(program)).first->second;
}

// ---- parameters --------------------------------------------------------------------------------

CEffect::Parameter* CEffect::FindParameter(const std::string& name)
{
    for (Parameter& p : parameters_) {
        if (p.declaration->name == name) {
            return &p;
        }
    }
    return nullptr;
}

bool CEffect::SetFloats(const std::string& name, const float* values, int count)
{
    Parameter* p = FindParameter(name);
    if (!p || !values || count < 1) {
        return false;
    }
    // Values beyond the parameter's storage are ignored, and fewer values leave the rest
    // unchanged. Bumping the version marks the parameter for upload to every program.
    size_t n = std::min(size_t(count), p->values.size());
    std::copy(values, values + n, p->values.begin());
    ++p->version;
    return true;
}

bool CEffect::SetVectors(const std::string& name, const float* xyzw, int count)
{
    Parameter* p = FindParameter(name);
    if (!p || !xyzw || count < 1) {
        return false;
    }
    // Vectors arrive as 4 floats each. For a float2 parameter with 3 elements, source floats
    // 0,1,4,5,8,9 go to values 0..5. Matrices, with more than 4 components, pass their four-float
    // rows straight through SetFloats.
    int components = p->declaration->Components();
    if (components > 4) {
        return SetFloats(name, xyzw, count * 4);
    }
    int elements = std::min(count, p->declaration->Elements());
    for (int e = 0; e < elements; ++e) {
        for (int c = 0; c < components; ++c) {
            p->values[size_t(e * components + c)] = xyzw[e * 4 + c];
        }
    }
    ++p->version;
    return true;
}

bool CEffect::SetMatrices(const std::string& name, const float* rowMajor, int count)
{
    // count is in matrices, 16 floats each.
    return count > 0 && SetFloats(name, rowMajor, count * 16);
}

void CEffect::Upload(Program& program)
{
    // Failed programs and purely built-in programs have no effect uniforms to set.
    if (!program.id || !program.usesEffectCode) {
        return;
    }
    for (size_t i = 0; i < parameters_.size(); ++i) {
        Parameter& p = parameters_[i];
        // Each program keeps its own counters, so after a switch between programs only the
        // parameters this one has not yet seen are sent.
        if (program.uploaded[i] == p.version) {
            continue;
        }
        program.uploaded[i] = p.version;
        const TEffectParameter& d = *p.declaration;
        if (d.type == TEffectParameterType::Float4x4) {
            device_->SetProgramMatrices(program.id, d.name, p.values.data(), d.Elements());
        } else {
            device_->SetProgramFloats(program.id, d.name, p.values.data(), d.Components(), d.Elements());
        }
    }
}

void CEffect::CommitChanges()
{
    // Sends parameter changes made after BeginPass to the bound program; outside a pass nothing is
    // bound, so nothing happens.
    if (current_) {
        Upload(*current_);
    }
}

// ---- the pass loop --------------------------------------------------------------------------------

void CEffect::SaveState(const TEffectState& state)
{
    // Only the first save of each (kind, type, index) is kept, so a state set by several passes or
    // samplers is restored once, to its value from before Begin.
    for (const SavedState& saved : saved_) {
        if (saved.kind == state.kind && saved.type == state.type && saved.index == state.index) {
            return;
        }
    }
    DWORD value = 0;
    switch (state.kind) {
    case TEffectState::Kind::Render: value = device_->GetRenderState(D3DRENDERSTATETYPE(state.type)); break;
    case TEffectState::Kind::Stage:
        value = device_->GetTextureStageState(DWORD(state.index), D3DTEXTURESTAGESTATETYPE(state.type));
        break;
    case TEffectState::Kind::Sampler:
        value = device_->GetSamplerState(DWORD(state.index), D3DSAMPLERSTATETYPE(state.type));
        break;
    // Kinds other than render, stage and sampler are neither saved nor applied.
    default: return;
    }
    saved_.push_back({state.kind, state.type, state.index, value});
}

void CEffect::ApplyState(const TEffectState& state)
{
    switch (state.kind) {
    case TEffectState::Kind::Render: device_->SetRenderState(D3DRENDERSTATETYPE(state.type), state.value); break;
    case TEffectState::Kind::Stage:
        device_->SetTextureStageState(DWORD(state.index), D3DTEXTURESTAGESTATETYPE(state.type), state.value);
        break;
    case TEffectState::Kind::Sampler:
        device_->SetSamplerState(DWORD(state.index), D3DSAMPLERSTATETYPE(state.type), state.value);
        break;
    default: break;
    }
}

int CEffect::Begin(const std::string& technique)
{
    // The loop is reset first, so an unknown technique or a missing device leaves nothing bound
    // and reports 0 passes.
    technique_ = -1;
    pass_ = -1;
    current_ = nullptr;
    saved_.clear();
    for (size_t t = 0; t < file_.techniques.size(); ++t) {
        if (file_.techniques[t].name == technique) {
            technique_ = int(t);
            break;
        }
    }
    if (technique_ < 0 || !device_) {
        return 0;
    }
    // Every state a sampler or pass of this technique may set is saved up front, before any of
    // them is applied.
    for (const TEffectSampler& sampler : file_.samplers) {
        for (const TEffectState& state : sampler.states) {
            SaveState(state);
        }
    }
    for (const TEffectPass& pass : file_.techniques[size_t(technique_)].passes) {
        for (const TEffectState& state : pass.states) {
            SaveState(state);
        }
    }
    return int(file_.techniques[size_t(technique_)].passes.size());
}

std::vector<CEffect::FixedStage> CEffect::CurrentStages() const
{
    std::vector<FixedStage> stages;
    for (DWORD s = 0; s < kMaxTextureStages; ++s) {
        DWORD colorOp = device_->GetTextureStageState(s, D3DTSS_COLOROP);
        if (colorOp == D3DTOP_DISABLE) {
            break;
        }
        FixedStage stage;
        stage.colorOp = colorOp;
        stage.colorArg1 = device_->GetTextureStageState(s, D3DTSS_COLORARG1);
        stage.colorArg2 = device_->GetTextureStageState(s, D3DTSS_COLORARG2);
        stage.alphaOp = device_->GetTextureStageState(s, D3DTSS_ALPHAOP);
        stage.alphaArg1 = device_->GetTextureStageState(s, D3DTSS_ALPHAARG1);
        stage.alphaArg2 = device_->GetTextureStageState(s, D3DTSS_ALPHAARG2);
        stage.texCoordSet = int(device_->GetTextureStageState(s, D3DTSS_TEXCOORDINDEX) & 7);
        stage.textureType = 0;
        if (const gpu::Texture* texture = device_->GetTexture(s)) {
            stage.textureType = texture->Desc().type == gpu::TextureType::Cube     ? 1
                                : texture->Desc().type == gpu::TextureType::Volume ? 2
                                                                                   : 0;
        }
        stages.push_back(stage);
    }
    return stages;
}

void CEffect::BeginPass(int pass)
{
    current_ = nullptr;
    if (technique_ < 0 || !device_) {
        return;
    }
    const TEffectTechnique& technique = file_.techniques[size_t(technique_)];
    if (pass < 0 || pass >= int(technique.passes.size())) {
        return;
    }
    pass_ = pass;
    const TEffectPass& p = technique.passes[size_t(pass)];
    // Sampler states are applied again on every pass, before the pass's own states, so a pass can
    // override a sampler setting.
    for (const TEffectSampler& sampler : file_.samplers) {
        for (const TEffectState& state : sampler.states) {
            ApplyState(state);
        }
    }
    for (const TEffectState& state : p.states) {
        ApplyState(state);
    }
    // The FVF current at BeginPass decides between pretransformed and transformed and which vertex
    // colours the built-in shader reads; changing it within the pass does not rebuild the program.
    DWORD fvf = device_->GetFVF();
    bool pretransformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
    bool fixedPixels = p.pixelShader.empty();
    // This is turned on only for passes that use generated texture stages, and EndPass and End
    // turn it off again.
    device_->SetEmptyStagesReadWhite(fixedPixels);
    // Wholly fixed-function passes run on the device's own programs.
    if (fixedPixels && p.vertexShader.empty()) {
        device_->UseProgram(0);
        return;
    }
    // A pass's own vertex shader always runs; the built-in one follows the stream bound when
    // the pass begins.
    VertexStage stage = !p.vertexShader.empty() ? VertexStage::Effect
                        : pretransformed        ? VertexStage::Pretransformed
                                                : VertexStage::Transformed;
    std::vector<FixedStage> stages;
    if (fixedPixels) {
        // The generated pixel code follows the texture stage states as they are now, after this
        // pass's states were applied; later changes within the pass are not picked up.
        stages = CurrentStages();
    }
    // Same packing as in Load. With messages null, compile errors go to the log.
    Program* program = ProgramFor(technique_ * 16 + pass, stage, (fvf & D3DFVF_DIFFUSE) != 0,
                                  (fvf & D3DFVF_SPECULAR) != 0, fixedPixels ? &stages : nullptr, nullptr);
    // A failed program falls back to the device's own programs, with current_ left null, so
    // CommitChanges does nothing.
    if (!program || program->failed) {
        device_->UseProgram(0);
        return;
    }
    current_ = program;
    device_->UseProgram(program->id);
    Upload(*program);
}

void CEffect::EndPass()
{
    // Pass states are not undone here; they remain until End restores them.
    current_ = nullptr;
    if (device_) {
        device_->SetEmptyStagesReadWhite(false);
    }
}

void CEffect::End()
{
    if (!device_) {
        return;
    }
    // States are restored in reverse order of saving, each to the value it had before Begin.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        TEffectState state;
        state.kind = it->kind;
        state.type = it->type;
        state.index = it->index;
        state.value = it->value;
        ApplyState(state);
    }
    saved_.clear();
    device_->SetEmptyStagesReadWhite(false);
    device_->UseProgram(0);
    technique_ = -1;
    pass_ = -1;
    current_ = nullptr;
}
