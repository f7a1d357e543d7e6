// shading/TMapShader.cpp
#include "shading/TMapShader.h"

#include "foundation/Failure.h"
#include "foundation/Threads.h"
#include "imaging/TPixelAccessor.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TImageMap.h"
#include "shading/TMovieMap.h"
#include "shading/TTextureMapParams.h"

#include <atomic>
#include <memory>

namespace {

/// The need byte that image and movie maps set.
constexpr int kMapNeedByte = 6;
/// The key colour: white as read from an 8-bit image.
constexpr uint16_t kKeyLevel = 0xFF00;
/// The file version from which map nodes share their map through the stream's table.
constexpr int16_t kSharedMapFileVersion = 4;

// `ParameterName` turns these numbers into the names under which the record ('MInf') and the frame
// ('MTIM') are declared.
constexpr int32_t kNodeParamsName = 57;
constexpr int32_t kNodeFrameName = 20;

/// Declared indices (0 while no animation was declared).
int16_t gNodeParamsIndex = 0;
// One index serves every movie node; `SetFrame` and `CopyTo` use it to say which parameter they
// mean.
int16_t gNodeFrameIndex = 0;

/// The element's placement rectangle and the request's UV bounds.
UVRect BoundsOf(const ShadeRequest& request) {
    const UVSpaceRecord& space = *request.uvSpace;
    // The vertical pair comes before the horizontal one: a space from (0, 0) to x = 2, y = 1
    // becomes {0, 0, 1, 2}.
    return {space.minimum.y, space.minimum.x, space.maximum.y, space.maximum.x};
}

} // namespace

// Construction ----------------------------------------------------------------------------------------

TMapShader::TMapShader() : TMapShader('smap', kImageMapEditorView) {}

// The node owns its record and its lock from here on; `fParams` is never null afterwards, and the
// methods below use it unchecked.
TMapShader::TMapShader(OSType kind, int32_t editorView)
    : TShaderNode(kind, editorView, kScalarKind | kColorKind), fParams(new TTextureMapParams),
      fLock(NewCriticalSection()) {
    SetUsesMaps(true);
    SetPreviewKind(0);
    fParams->SetFlipVertical(true);
    // The level is 255 in the high byte, 255 * 256 = 0xFF00. `GetColor` compares samples with this
    // colour by `==`, so the level has to be the one that samples carry.
    fKeyColor.SetRGB16(kKeyLevel, kKeyLevel, kKeyLevel);
}

TMapShader::~TMapShader() {
    // The map goes first, because `SetMap` still reads and clears `fParams`. In a destructor the
    // call reaches this class's `SetMap`, also when a movie node is destroyed.
    SetMap(nullptr);
    delete fParams;
    DisposeCriticalSection(fLock);
}

TShaderNode* TMapShader::NewSameKind() {
    return new TMapShader;
}

// `ReadInlineMap` reads its block into the map made here, so a subclass chooses the map's class by
// overriding this.
TImageMap* TMapShader::NewInlineMap() {
    return new TImageMap;
}

void TMapShader::DeletingDestructor(uint32_t flags) {
    // Bit 0 set destroys the node and frees its memory; clear, it only destroys it and the memory
    // stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TMapShader();
}

// Map ---------------------------------------------------------------------------------------------------

void TMapShader::SetMap(TImageMap* map) {
    // Setting the current map again must change nothing: the node is on its user list once and
    // would otherwise release the map it keeps.
    if (map == fMap) return;
    // The new map gains its user before the old one loses it, so the node never holds a map it is
    // not a user of.
    if (map) map->AddUser(this);
    TImageMap* old = fMap;
    fMap = map;
    fParams->ClearScaleCache();
    if (old) {
        // The map may outlive the node: it must not keep pointing at the node's record.
        if (old->GetActiveParams() == fParams) old->SetActiveParams(nullptr);
        // This comes last, since letting go of the last user deletes the map and `old` may be gone
        // afterwards.
        TSharedImage::ReleaseUser(old, this);
    }
}

// The answer can differ from the map that was set: a pending grey conversion is carried out first
// and replaces it.
TImageMap* TMapShader::GetMap() {
    RefreshIfPending();
    return fMap;
}

void TMapShader::SetTransparentKey(bool on) {
    fTransparentKey = on;
    // The key makes `GetColor` set the coverage to zero, so the base node has to know that opacity
    // may change.
    SetAltersOpacity(on);
}

bool TMapShader::IsRefreshPending() const {
    // The acquire load pairs with the release store in `RefreshIfPending`: a thread that reads 0
    // here also sees the map stored before it. `atomic_ref` needs a non-const object, hence the
    // cast.
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(fRefreshPending)).load(std::memory_order_acquire) != 0;
}

void TMapShader::RefreshIfPending() {
    if (!IsRefreshPending()) return;
    TCondLock lock(fLock);
    // The flag is tested again under the lock: when two threads both saw it set, the one that
    // comes second finds it cleared and does not convert again.
    if (!lock.LockAndTestByte(&fRefreshPending)) return;
    // A map that is grey or 1-bit already is returned as itself, and `SetMap` then does nothing.
    // Otherwise the copy arrives without users and the node becomes its first.
    if (fMap) SetMap(fMap->MakeGreyCopy());
    // The flag is cleared only after the swap; cleared earlier, it would let other threads go on
    // to sample the coloured map.
    std::atomic_ref<uint8_t>(fRefreshPending).store(0, std::memory_order_release);
}

// Takes ownership of `params`, which must not be null, and deletes the old record. Passing the
// current record is harmless only because of the first test.
void TMapShader::ReplaceParams(TTextureMapParams* params) {
    if (params == fParams) return;
    TTextureMapParams* old = fParams;
    fParams = params;
    // The map and the component declaration both let go of the old record before it is deleted, or
    // they would point at freed memory.
    if (fMap && fMap->GetActiveParams() == old) fMap->SetActiveParams(nullptr);
    ReplaceSubComponent(fParams, gNodeParamsIndex);
    delete old;
}

// Shading face ------------------------------------------------------------------------------------------

void TMapShader::Invalidate() {
    TShaderNode::Invalidate();
    fParams->ClearScaleCache();
}

void TMapShader::CopyTo(int16_t mode, TShaderNode* other) {
    TShaderNode::CopyTo(mode, other);
    auto* node = dynamic_cast<TMapShader*>(other);
    if (!node) return;
    node->fKeepColor = fKeepColor;
    node->fUsedAsScalar = fUsedAsScalar;
    node->fTransparentKey = fTransparentKey;
    node->fKeyColor = fKeyColor;
    // The map is shared, not copied: the other node becomes one more user. The call is virtual, so
    // a movie node as target fails on a map that is not a movie.
    node->SetMap(fMap);
    if (mode == kCopyIntoExisting)
        node->fParams->Assign(*fParams);
    else
        fParams->CopyTo(mode, *node->fParams);
    node->Invalidate();
}

bool TMapShader::IsEqualTo(TShaderNode* other) {
    if (!TShaderNode::IsEqualTo(other)) return false;
    auto* node = dynamic_cast<TMapShader*>(other);
    if (!node || node->fTransparentKey != fTransparentKey || !(node->fKeyColor == fKeyColor)) return false;
    // Equality needs the very same map object. Two maps with equal pixels differ, and so do two
    // nodes without a map.
    if (!fMap || node->fMap != fMap) return false;
    TTextureMapParams& a = *fParams;
    TTextureMapParams& b = *node->fParams;
    return a.IsTiled() == b.IsTiled() && a.HasSeam() == b.HasSeam() && a.Inverts() == b.Inverts() &&
           a.GetRepeatAcross() == b.GetRepeatAcross() && a.GetRepeatDown() == b.GetRepeatDown() &&
           a.IsFlippedHorizontally() == b.IsFlippedHorizontally() &&
           a.IsFlippedVertically() == b.IsFlippedVertically() && a.GetRotation() == b.GetRotation();
}

void TMapShader::DependsOnShElem(ShElemDependencies& dependencies) {
    TShaderNode::DependsOnShElem(dependencies);
    dependencies.Need(kMapNeedByte) = 1;
    // The result varies with u and v, so this overrides whatever the base node concluded.
    dependencies.constant = 0;
}

// The answer rests on the other node alone; null gives false.
bool TMapShader::Matches(TShaderNode* other) {
    return other && other->IsConstant();
}

bool TMapShader::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    RefreshIfPending();
    if (!fMap) return false;
    const SurfacePoint& point = *request.point;
    // The accessor is local to the call, so threads that sample the same map each move their own.
    TPixelAccessor accessor(*fMap);
    return fMap->SampleValue(element->mapBox, BoundsOf(request), {point.u, point.v}, value, accessor, fParams,
                             MapPoint::Yes);
}

bool TMapShader::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    RefreshIfPending();
    if (!fMap) return false;
    const SurfacePoint& point = *request.point;
    TColor sampled;
    // With a key the sample is a single texel: interpolating between the key colour and a
    // neighbour gives a mixture that equals neither, and the key would be missed along edges.
    const bool found = fMap->SampleTextureMap(element->mapBox, BoundsOf(request), {point.u, point.v}, sampled,
                                              fParams, fTransparentKey ? Sampling::Exact : Sampling::AsRecord);
    if (!found) {
        // A point without pixel data leaves the element uncovered and `color` as the caller had
        // it.
        element->coverage = 0.0f;
        return false;
    }
    // A key hit still writes the colour and answers true; only the coverage tells it apart.
    if (fTransparentKey && sampled == fKeyColor) element->coverage = 0.0f;
    color = sampled;
    return true;
}

void TMapShader::SetValueKind(uint32_t kind) {
    if (kind == kScalarKind || kind == kVectorKind) {
        fUsedAsScalar = true;
        // Only the request is noted here; the conversion runs at the next `GetMap`, `GetValue` or
        // `GetColor`. Going back to a colour kind does not restore the colours.
        if (!fKeepColor) std::atomic_ref<uint8_t>(fRefreshPending).store(1, std::memory_order_release);
    } else {
        fUsedAsScalar = false;
    }
}

// Parameters by key -------------------------------------------------------------------------------------

bool TMapShader::GetNodeParameter(OSType key, void* value) {
    switch (key) {
    case 'CMap':
        *static_cast<TImageMap**>(value) = GetMap();
        return true;
    case 'brit':
        *static_cast<float*>(value) = fParams->GetBrightness();
        return true;
    case 'flph':
        *static_cast<bool*>(value) = fParams->IsFlippedHorizontally();
        return true;
    case 'flpv':
        *static_cast<bool*>(value) = fParams->IsFlippedVertically();
        return true;
    case 'ndeg':
        *static_cast<int16_t*>(value) = fParams->GetRotation();
        return true;
    default:
        return TShaderNode::GetNodeParameter(key, value);
    }
}

bool TMapShader::SetNodeParameter(OSType key, const void* value) {
    switch (key) {
    case 'CMap':
        SetMap(*static_cast<TImageMap* const*>(value));
        break;
    // Keys are case-sensitive: 'cmap' sets the map like 'CMap' and also turns the vertical flip
    // on.
    case 'cmap':
        SetMap(*static_cast<TImageMap* const*>(value));
        fParams->SetFlipVertical(true);
        break;
    case 'brit':
        fParams->SetBrightness(*static_cast<const float*>(value));
        break;
    case 'flph':
        fParams->SetFlipHorizontal(*static_cast<const bool*>(value));
        break;
    case 'flpv':
        fParams->SetFlipVertical(*static_cast<const bool*>(value));
        break;
    case 'ndeg':
        fParams->SetRotation(*static_cast<const int16_t*>(value));
        break;
    default:
        return TShaderNode::SetNodeParameter(key, value);
    }
    fParams->ClearScaleCache();
    return true;
}

// Animatable face -----------------------------------------------------------------------------------------

void TMapShader::DeclareParameters() {
    TShaderNode::DeclareParameters();
    gNodeParamsIndex = DeclareSubComponent(fParams, ParameterName(kNodeParamsName), 'MInf');
}

void TMapShader::ParameterUpdated(OSType key) {
    if (key == 'MInf') {
        // Of several nodes sharing a map, the last one updated owns its active record. Sampling is
        // unaffected, because `GetValue` and `GetColor` pass `fParams` themselves.
        if (fMap) fMap->SetActiveParams(fParams);
        return;
    }
    TShaderNode::ParameterUpdated(key);
}

// Tokens --------------------------------------------------------------------------------------------------

void TMapShader::ReadInlineMap(TStream& stream) {
    std::unique_ptr<TImageMap> map(NewInlineMap());
    // The keys written inline are the node's record (made the map's active one when written):
    // they go back to it and leave the map's own record ("DefM") as it was.
    map->SetActiveParams(fParams);
    map->ReadBlock(stream);
    SetMap(map.get()); // a movie node refuses an image map: the failure passes, the map goes
    TImageMap* kept = map.release(); // the node is its user now
    // The node deletes its record one day, so it takes a clone and leaves the map's record to the
    // map.
    if (kept->GetActiveParams() != fParams) ReplaceParams(kept->GetActiveParams()->Clone());
}

// Reads what `WriteInstanceTokens` writes from version 4 on: a brace, the map's kind with a value
// of 0, the 'MDTA' item, a closing brace.
void TMapShader::ReadMapReference(TStream& stream) {
    ExpectOpenBrace(stream);
    char token[256];
    if (ReadNextToken(stream, token, TokenKeep::No) == -1) FailEndOfStream();
    const OSType kind = TextToOSType(token);
    // The value after the kind carries nothing and is skipped; the kind itself tells the registry
    // what to read.
    SkipTokenValue(stream);
    if (ReadNextToken(stream, token, TokenKeep::No) == -1) FailEndOfStream();
    if (TextToOSType(token) != 'MDTA') Failure(-1);
    TTokenObject* object = GetSharedObjectRegistry().ReadItem(stream, kind);
    ExpectCloseBrace(stream);
    auto* map = dynamic_cast<TImageMap*>(object);
    if (!map) Failure(-1);
    SetMap(map);
}

bool TMapShader::ReadInstanceToken(OSType key, TStream& stream) {
    switch (key) {
    case 'CMAp':
        ReadMapReference(stream);
        return true;
    case 'CMap':
        ReadInlineMap(stream);
        return true;
    case 'cmap':
        ReadInlineMap(stream);
        // Set after the block, so it wins over a 'flpv' read inside it.
        fParams->SetFlipVertical(true);
        return true;
    case 'MInf': {
        // The new record is read completely before it replaces the old one; if reading fails it is
        // freed and the node keeps what it had.
        auto params = std::make_unique<TTextureMapParams>();
        params->ReadBlock(stream);
        ReplaceParams(params.release());
        return true;
    }
    case 'whit':
        SetTransparentKey(ReadBoolToken(stream));
        return true;
    default:
        return TShaderNode::ReadInstanceToken(key, stream);
    }
}

void TMapShader::WriteInstanceTokens(TStream& stream) {
    if (GetSceneFileVersion() >= kSharedMapFileVersion) {
        fParams->WriteBlock(stream, 'MInf');
        TShaderNode::WriteInstanceTokens(stream);
        if (fMap) {
            BeginTokenBlock(stream, 'CMAp');
            WriteIntToken(stream, fMap->GetKind(), 0);
            GetSharedObjectRegistry().WriteItem(stream, 'MDTA', fMap, fMap->GetKind());
            EndTokenBlock(stream);
        }
    } else {
        TShaderNode::WriteInstanceTokens(stream);
        if (fMap) {
            // Old files carry the record's keys inside the map block, taken from the active
            // record. Without this call a shared map could write another node's settings.
            fMap->SetActiveParams(fParams);
            fMap->WriteBlock(stream, 'CMap');
        }
    }
    WriteBoolToken(stream, 'whit', fTransparentKey);
}

// Movie map node -------------------------------------------------------------------------------------------

TMovieMapShader::TMovieMapShader() : TMapShader('smov', kMovieMapEditorView) {}

TShaderNode* TMovieMapShader::NewSameKind() {
    return new TMovieMapShader;
}

TImageMap* TMovieMapShader::NewInlineMap() {
    return new TMovieMap;
}

void TMovieMapShader::DeletingDestructor(uint32_t flags) {
    if (flags & 1)
        delete this;
    else
        this->~TMovieMapShader();
}

void TMovieMapShader::SetMap(TImageMap* map) {
    auto* movie = dynamic_cast<TMovieMap*>(map);
    // The check precedes any change, so a refused map leaves the node as it was. Null passes and
    // clears the map. The casts to `TMovieMap` below rely on this.
    if (map && (!movie || map->GetKind() != 'MMAP')) Failure(-1);
    TMapShader::SetMap(map);
    // This runs even when the map is the current one, where the base call returns early;
    // `FollowMap` and `Invalidate` use that to fetch the map's frame.
    if (movie) std::atomic_ref<int32_t>(fFrame).store(movie->GetFrame(), std::memory_order_relaxed);
}

int32_t TMovieMapShader::GetFrame() const {
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(fFrame)).load(std::memory_order_relaxed);
}

void TMovieMapShader::SetFrame(int32_t frame) {
    // The exchange reports a change only to the caller that made it: with frame 5 stored, two
    // threads setting 7 give one notification.
    if (std::atomic_ref<int32_t>(fFrame).exchange(frame, std::memory_order_relaxed) != frame)
        ValueChanged(gNodeFrameIndex);
}

void TMovieMapShader::FollowMap() {
    TImageMap* map = GetMap();
    if (!map) return;
    // With the map at frame 12 and the node at 5, the node becomes 12 here, and 12 is what the map
    // is then given along with this node.
    SetMap(map);
    static_cast<TMovieMap*>(map)->SetFrame(GetFrame(), this);
}

bool TMovieMapShader::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    FollowMap();
    return TMapShader::GetValue(value, request, element);
}

bool TMovieMapShader::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    FollowMap();
    return TMapShader::GetColor(color, request, element);
}

bool TMovieMapShader::ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) {
    FollowMap();
    return TMapShader::ShadeBump(bump, request, element);
}

void TMovieMapShader::Invalidate() {
    TMapShader::Invalidate();
    if (TImageMap* map = GetMap()) SetMap(map);
}

void TMovieMapShader::CopyTo(int16_t mode, TShaderNode* other) {
    // The base copy sets the map and invalidates the target, both of which overwrite its frame
    // with the map's, so the frame is settled only afterwards.
    TMapShader::CopyTo(mode, other);
    auto* node = dynamic_cast<TMovieMapShader*>(other);
    if (!node) return;
    auto* map = static_cast<TMovieMap*>(node->GetMap());
    if (mode == kCopyForNewOwner) {
        node->EnableAnimation(true);
        if (map) TMovieMap::AnimateOverMovie(*node, *map, gNodeFrameIndex, node->fFrame);
    } else if (mode == kCopyIntoExisting) {
        // `SetFrame` announces the change on an existing node; the plain store in the last branch
        // does not.
        node->SetFrame(GetFrame());
    } else {
        node->fFrame = GetFrame();
    }
}

void TMovieMapShader::DeclareParameters() {
    TMapShader::DeclareParameters();
    gNodeFrameIndex = DeclareValue(&fFrame, ParameterName(kNodeFrameName), 'MTIM', 'long');
}

void TMovieMapShader::ParameterUpdated(OSType key) {
    if (key == 'MTIM') {
        // The map has to learn the new frame now, or the next `FollowMap` would put the map's
        // earlier frame back into the node.
        if (TImageMap* map = GetMap()) static_cast<TMovieMap*>(map)->SetFrame(GetFrame(), this);
        return;
    }
    TMapShader::ParameterUpdated(key);
}
