// Any bytes as the text of an effect file. What parses must be consistent: every pass names
// shaders that exist and are of the right kind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "media/effect/TEffectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    TEffectFile file;
    std::string error;
    if (!ParseEffectFile(text, file, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const TEffectTechnique& technique : file.techniques) {
        for (const TEffectPass& pass : technique.passes) {
            const TEffectShader* vertex = pass.vertexShader.empty() ? nullptr : file.FindShader(pass.vertexShader);
            const TEffectShader* pixel = pass.pixelShader.empty() ? nullptr : file.FindShader(pass.pixelShader);
            if ((!pass.vertexShader.empty() && (!vertex || vertex->pixel)) ||
                (!pass.pixelShader.empty() && (!pixel || !pixel->pixel))) {
                std::abort();
            }
        }
    }
    for (const TEffectParameter& parameter : file.parameters) {
        if (parameter.initial.size() != size_t(parameter.Components()) * size_t(parameter.Elements())) {
            std::abort();
        }
    }
    return 0;
}
