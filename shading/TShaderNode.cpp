// shading/TShaderNode.cpp
#include "shading/TShaderNode.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/TokenText.h"
#include "image_store/TSharedImage.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

/// Runs a preview callback on the main loop.
class TCallbackCommand final : public KCommand {
public:
    TCallbackCommand(PreviewCallback function, void* argument)
        : KCommand(0, nullptr, false, false, nullptr), fFunction(function), fArgument(argument) {}

    void DoIt() override {
        if (fFunction) fFunction(fArgument);
    }

private:
    PreviewCallback fFunction;
    void* fArgument;
};

/// Puts u, v and P of a surface point back on every exit.
class SurfacePointSaver {
public:
    explicit SurfacePointSaver(SurfacePoint& point)
        : fPoint(point), fU(point.u), fV(point.v), fPosition(point.position) {}
    ~SurfacePointSaver() {
        fPoint.u = fU;
        fPoint.v = fV;
        fPoint.position = fPosition;
    }
    SurfacePointSaver(const SurfacePointSaver&) = delete;
    SurfacePointSaver& operator=(const SurfacePointSaver&) = delete;

    float U() const { return fU; }
    float V() const { return fV; }
    Vector3 Position() const { return fPosition; }

private:
    SurfacePoint& fPoint;
    float fU, fV;
    Vector3 fPosition;
};

/// The step of the bump's finite differences: a 256th of the range.
constexpr float kBumpStep = 1.0f / 256;

/// Transfer mode of a preview: copied.
constexpr int32_t kPreviewDrawMode = 5;

/// Draws `source` of the image scaled into `destination` of the port; nothing without a port.
void DrawImage(TSharedImage& image, const Rect16& source, KPort* port, const Rect16& destination) {
    if (port) image.Draw(*port, Rect32::FromRect16(source), destination, kPreviewDrawMode, false);
}

} // namespace

// Helpers -----------------------------------------------------------------------------------------

static_assert(sizeof(TColor) == sizeof(int32_t) + 4 * sizeof(float),
              "the components follow the model word");

// All three results are computed before anything is written, which is what lets the result be a or
// b itself. With t = 0.25, a component of 0.8 in a and 0.4 in b gives 0.25 * 0.4 + 0.75 * 0.8 =
// 0.7.
void MixColorComponents(TColor& result, const TColor& a, const TColor& b, float t) {
    float mixed[3];
    for (int i = 0; i < 3; ++i) mixed[i] = t * b.GetComponent(i + 1) + (1 - t) * a.GetComponent(i + 1);
    // The components are changed as stored, whatever the model: past the model word.
    std::memcpy(reinterpret_cast<unsigned char*>(&result) + sizeof(int32_t), mixed, sizeof mixed);
}

void BlendColorChannel(TColor& channel, const TColor& value, float f) {
    if (f == 1.0f)
        channel = value;
    else if (f != 0.0f)
        MixColorComponents(channel, channel, value, f);
}

void PostCallback(PreviewCallback function, void* argument) {
    // The command keeps the argument as a bare pointer and runs later, so what it points to must
    // live until then.
    if (KCommandHandler* application = GetApplicationObject())
        application->PostCommand(new TCallbackCommand(function, argument));
}

void WaitForCacheFill() {
    std::this_thread::yield();
}

// TShaderNode ---------------------------------------------------------------------------------------

namespace {
std::atomic<int32_t> gLiveShaderNodes{0};
} // namespace

TShaderNode::TShaderNode(OSType kind, int32_t editorView, uint32_t shadingFlags)
    : fShadingFlags(shadingFlags), fKind(kind), fEditorViewID(editorView) {
    gLiveShaderNodes.fetch_add(1, std::memory_order_relaxed);
}

TShaderNode::~TShaderNode() {
    TSharedImage::ReleaseUser(fImage, this);
    fImage = nullptr;
    gLiveShaderNodes.fetch_sub(1, std::memory_order_relaxed);
}

int32_t TShaderNode::CountLiveNodes() {
    return gLiveShaderNodes.load(std::memory_order_relaxed);
}

TPluginDataComponent* TShaderNode::CloneWithMode(int16_t mode) {
    return Duplicate(mode);
}

void TShaderNode::ParametersChanged() {
    Invalidate();
}

void TShaderNode::ParameterUpdated(OSType key) {
    Invalidate();
    TThreadClonedComponent::ParameterUpdated(key);
}

void TShaderNode::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed too; without it only the destructors run and the
    // storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TShaderNode();
}

void TShaderNode::Invalidate() {
    fCache.store(kCacheInvalid, std::memory_order_release);
}

TShaderNode* TShaderNode::Duplicate(int16_t mode) {
    TShaderNode* copy = NewSameKind();
    if (IsCloningOn()) copy->Init();
    TFailureFrame frame;
    try {
        CopyToNew(mode, copy);
        frame.Remove();
    } catch (const TFailure& failure) { // nobody else holds the copy yet
        copy->Release();
        Failure(failure.Number(), failure.Message());
        return nullptr;
    }
    return copy;
}

void TShaderNode::CopyToNew(int16_t mode, TShaderNode* copy) {
    CopyTo(mode, copy);
}

void TShaderNode::CopyTo(int16_t mode, TShaderNode* other) {
    CopyParameters(this, mode, other);
    other->fChannel = fChannel;
    other->fPreviewKind = fPreviewKind;
    other->fShadingFlags = fShadingFlags;
    other->fUsesMaps = fUsesMaps;
    other->SetAltersOpacity(AltersOpacity());
    other->fChannelImplied = fChannelImplied;
    other->fDrawNaturalSize = fDrawNaturalSize;
    other->fPreviewStale = fPreviewStale;
    other->fOwnsImage = fOwnsImage;
    other->fHasOwnPreview = fHasOwnPreview;
    // A build running on the source clears only the source's flag. If the copy inherited a true
    // flag, whoever waits on it in BuildPreview could yield without end.
    other->fBuilding = false;
    // The values a subclass caches are not copied here, so the copy has to fill its own.
    other->fCache.store(kCacheInvalid, std::memory_order_release);
    other->SetImage(fImage);
}

bool TShaderNode::IsEqualTo(TShaderNode* other) {
    // Only the kind counts: two nodes of one kind with different parameters are equal here. A
    // subclass that compares more overrides this, and the default Matches then follows it.
    return other && other->GetKind() == GetKind();
}

bool TShaderNode::IsComposite() {
    return false;
}

bool TShaderNode::IsGlobalShader() {
    return false;
}

void TShaderNode::DependsOnShElem(ShElemDependencies& dependencies) {
    // With channels 0111 and this node's bit 0010, 0101 is left. The constant byte is untouched,
    // so IsConstant answers true for a class that does not override this; a class whose value
    // varies over the surface must clear it, or its bump becomes zero.
    dependencies.channels &= ~fChannel;
}

bool TShaderNode::Matches(TShaderNode* other) {
    return IsEqualTo(other);
}

bool TShaderNode::UsesMaps() {
    return fUsesMaps;
}

void TShaderNode::SetChannel(uint32_t channel) {
    fChannel = channel;
    IsGlobalShader();
}

TShaderNode* TShaderNode::MergeFrom(TShaderNode*) {
    MarkPreviewStale();
    return nullptr;
}

// Evaluation ----------------------------------------------------------------------------------------

void TShaderNode::ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) {
    ShadingRecord& record = *request.record;
    const uint32_t channel = fChannel;
    // The normal ignores f: bump + N replaces it.
    if (channel == kNormalChannel) {
        Vector3 bump;
        // The sum is not normalised here, and a zero bump gives the plain surface normal. When
        // ShadeBump answers false the record keeps the normal it had.
        if (ShadeBump(bump, request, element)) record.normal = AddVector3(bump, request.point->normal);
        return;
    }
    TColor* color = record.ColorOf(channel);
    float* value = record.ValueOf(channel);
    // Straight into the record.
    if (element->coverage == 1.0f && !AltersOpacity()) {
        // The answer can be ignored here because GetColor and GetValue must leave their output
        // untouched when they answer false.
        if (color)
            GetColor(*color, request, element);
        else if (value)
            GetValue(*value, request, element);
        return;
    }
    // Into a temporary, then blended by f as it is after the evaluation.
    if (color) {
        TColor result;
        if (GetColor(result, request, element)) BlendColorChannel(*color, result, element->coverage);
    } else if (value) {
        float result;
        if (GetValue(result, request, element)) BlendValueChannel(*value, result, element->coverage);
    }
}

// This default and the one of GetColor call each other, so a class that overrides neither recurses
// without end. The weights add up to 1, so a grey keeps its value through both conversions; red 1,
// green 0.5 and blue 0 give 0.25 + 0.25 + 0 = 0.5.
bool TShaderNode::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    TColor color;
    if (!GetColor(color, request, element)) return false;
    float red, green, blue;
    color.GetRGB(red, green, blue);
    value = 0.25f * red + 0.5f * green + 0.25f * blue;
    return true;
}

bool TShaderNode::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    float value;
    if (!GetValue(value, request, element)) return false;
    color.SetRGB(value, value, value);
    return true;
}

// Takes three samples of GetValue: at the point, one step along u and one step along v. The
// request is const, but its point is moved in place meanwhile, so no other thread may use that
// point during the call.
bool TShaderNode::ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) {
    if (IsConstant()) {
        bump = {};
        return true;
    }
    SurfacePoint& point = *request.point;
    const UVSpaceRecord& space = *request.uvSpace;
    // A UV range from 0 to 2 gives a step of 2 / 256 = 0.0078125.
    const float stepU = (space.maximum.x - space.minimum.x) * kBumpStep;
    const float stepV = (space.maximum.y - space.minimum.y) * kBumpStep;
    // Must exist before the point is first moved, since the early returns below rely on it to undo
    // the move.
    SurfacePointSaver saved(point);

    float base, alongU, alongV;
    if (!GetValue(base, request, element)) return false;
    // The same step in u (or v) and in P, so that the samples are one point moved along the surface.
    point.u = saved.U() + stepU;
    point.position = AddVector3(saved.Position(), point.dPdu.Scaled(stepU));
    if (!GetValue(alongU, request, element)) return false;
    // Back to the starting u before v moves; otherwise the second sample would lie on the diagonal
    // and mix both slopes.
    point.u = saved.U();
    point.v = saved.V() + stepV;
    point.position = AddVector3(saved.Position(), point.dPdv.Scaled(stepV));
    if (!GetValue(alongV, request, element)) return false;

    // The differences are not divided by the step, so a larger UV range gives a larger bump for
    // the same slope. A base of 0.5 and a sample of 0.6 along u contribute 0.1 * dP/du.
    bump = AddVector3(point.dPdu.Scaled(alongU - base), point.dPdv.Scaled(alongV - base));
    return true;
}

TShaderNode* TShaderNode::ExtractChannel(uint32_t) {
    return Duplicate(kCopyValues);
}

uint32_t TShaderNode::GetShadingFlags() {
    return fShadingFlags;
}

void TShaderNode::SetValueKind(uint32_t) {}

uint32_t TShaderNode::GetOperandKind(OSType) {
    return 0;
}

TShaderNode* TShaderNode::Simplify() {
    return Duplicate(kCopyValues);
}

void TShaderNode::SetChannelImplied(bool implied) {
    fChannelImplied = implied;
}

bool TShaderNode::ReplaceSubNode(TShaderNode*, TShaderNode*, bool) {
    return false;
}

// Preview -------------------------------------------------------------------------------------------

void TShaderNode::DrawPreview(const Rect16& portRect, TPreviewRenderService* renderer, KPort* port, bool wait) {
    // A plain bool is enough for this loop because the build runs in a cooperative thread of the
    // same main thread, which goes on when CoYield hands it the turn.
    if (wait)
        while (fBuilding) CoYield(0);
    if (renderer) BuildPreview(portRect, *renderer, 0);
    if (!fImage) return;
    Rect16 source;
    // At natural size the whole image is scaled to the port rectangle; otherwise the source is as
    // large as that rectangle and nothing is scaled. For a 64 x 64 image and a 32 x 32 rectangle,
    // that is the image at half size or a 32 x 32 part of it.
    if (fDrawNaturalSize) {
        source.bottom = static_cast<int16_t>(fImage->GetHeight());
        source.right = static_cast<int16_t>(fImage->GetWidth());
    } else {
        source.bottom = static_cast<int16_t>(portRect.bottom - portRect.top);
        source.right = static_cast<int16_t>(portRect.right - portRect.left);
    }
    DrawImage(*fImage, source, port, portRect);
}

void TShaderNode::MarkPreviewStale() {
    fPreviewStale = true;
    fBuilding = false;
}

bool TShaderNode::CopyPreviewFrom(TShaderNode* other) {
    fOwnsImage = other->fOwnsImage;
    SetImage(other->fImage);
    // The flag is only raised here: a node that was already stale stays so even when it takes a
    // ready image.
    if (!other->IsPreviewReady()) fPreviewStale = true;
    fPreviewKind = other->fPreviewKind;
    return fPreviewStale;
}

// BuildPreview does not clear the stale flag itself. As long as it is set, IsPreviewReady answers
// false and a further BuildPreview renders again.
void TShaderNode::MarkPreviewFresh() {
    fPreviewStale = false;
}

void TShaderNode::BuildPreview(const Rect16& area, TPreviewRenderService& renderer, int32_t option) {
    if (IsPreviewReady()) return;
    if (fBuilding) {
        // Another cooperative thread builds this preview: its result is ours.
        while (fBuilding) CoYield(0);
        // A failure of that other build is not raised here, so a caller that needs the picture
        // must ask IsPreviewReady.
        return;
    }
    // Set before the renderer runs, because rendering may yield and a second caller must then take
    // the waiting branch above.
    fBuilding = true;
    TFailureFrame frame;
    try {
        if (fImage && !fOwnsImage) {
            // Render into a copy of our own, so that the nodes sharing the image keep theirs.
            SetImage(static_cast<TSharedImage*>(fImage->GetExclusive()));
            // Set only after the copy was made: if making it fails, the next build tries again.
            fOwnsImage = true;
        }
        SetImage(renderer.RenderPreview(*this, area, fPreviewKind, option));
        fBuilding = false;
        frame.Remove();
    } catch (const TFailure& failure) { // the build is over either way
        fBuilding = false;
        Failure(failure.Number(), failure.Message());
    }
}

bool TShaderNode::HasOwnPreview() {
    return fHasOwnPreview;
}

void TShaderNode::PaintInto(TPaintBrush*, int32_t, TShaderNode*) {}

int32_t TShaderNode::GetEditorViewID() {
    return fEditorViewID;
}

OSType TShaderNode::GetKind() {
    return fKind;
}

// Parameters ----------------------------------------------------------------------------------------

bool TShaderNode::GetNodeParameter(OSType key, void* value) {
    GetTemplateParameter(key, value);
    return false;
}

bool TShaderNode::SetNodeParameter(OSType key, const void* value) {
    SetParameter(key, value);
    return false;
}

bool TShaderNode::IsConstant() {
    ShElemDependencies dependencies;
    DependsOnShElem(dependencies);
    return dependencies.constant != 0;
}

bool TShaderNode::IsPreviewReady() const {
    return !fPreviewStale && fImage && fImage->IsReady();
}

void TShaderNode::SetImage(TSharedImage* image) {
    if (image == fImage) return;
    TSharedImage* old = fImage;
    if (image) image->AddUser(this);
    fImage = image;
    // The old image goes last, because losing its last user deletes it; by then fImage no longer
    // points to it.
    TSharedImage::ReleaseUser(old, this);
}

// Tokens --------------------------------------------------------------------------------------------

bool TShaderNode::ReadInstanceToken(OSType key, TStream& stream) {
    switch (key) {
    case 'chnl':
        SetChannel(static_cast<uint32_t>(ReadIntToken(stream)));
        return true;
    case 'prkd':
        fPreviewKind = ReadIntToken(stream);
        return true;
    default:
        return TThreadClonedComponent::ReadInstanceToken(key, stream);
    }
}

void TShaderNode::WriteInstanceTokens(TStream& stream) {
    TThreadClonedComponent::WriteInstanceTokens(stream);
    // Without this token a reader keeps the channel the node already has. The cast to a signed
    // number is undone by the cast in ReadInstanceToken.
    if (!IsGlobalShader() && !fChannelImplied) WriteIntToken(stream, 'chnl', static_cast<int32_t>(fChannel));
    WriteIntToken(stream, 'prkd', fPreviewKind);
}
