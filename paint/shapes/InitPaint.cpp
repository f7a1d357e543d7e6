// paint/shapes/InitPaint.cpp
#include "paint/shapes/InitPaint.h"

#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TokenText.h"
#include "paint/shapes/TPaintShapeList.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

// Loads two shared shaders from resources, keeps them in globals and lends them out until
// DisposePaint releases them. InitPaint reads only into empty slots, so a repeated call, or one
// after a failed read, loads just what is missing.
constexpr OSType kShaderResource = 'SHAD';
constexpr int16_t kDefaultPaintShaderID = 9800;
constexpr int16_t kNewShapeShaderID = 9801;

TShaderNode* gDefaultPaintShader = nullptr;
TShaderNode* gNewShapeShader = nullptr;

/// The shader stored in resource ('SHAD', `id`): its component id, then its block.
TShaderNode* ReadShaderResource(int16_t id) {
    KResourceRef resource = GetResource(kShaderResource, id);
    if (!resource) Failure(-5);
    std::unique_ptr<KResourceStream> stream(NewResourceStream(resource));
    // The component id has to be read first: it tells ReadComponentRef what to make from the rest
    // of the stream.
    const OSType component = ReadOSTypeToken(*stream);
    return FailIfNull(AsShaderNode(ReadComponentRef(*stream, 'shdr', component)));
}

} // namespace

TShaderNode* InitPaint() {
    InstallPaintShapeLists();
    if (!gDefaultPaintShader) gDefaultPaintShader = ReadShaderResource(kDefaultPaintShaderID);
    if (!gNewShapeShader) gNewShapeShader = ReadShaderResource(kNewShapeShaderID);
    return gNewShapeShader;
}

TShaderNode* GetDefaultPaintShader() {
    return gDefaultPaintShader;
}

TShaderNode* GetNewShapeShader() {
    return gNewShapeShader;
}

void DisposePaint() {
    for (TShaderNode** shader : {&gDefaultPaintShader, &gNewShapeShader}) {
        // Releasing alone would leave pointers that InitPaint takes for loaded shaders; cleared
        // slots make it read them again.
        if (*shader) (*shader)->Release();
        *shader = nullptr;
    }
}
