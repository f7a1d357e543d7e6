// shading/TShaderNode.h - the base of every shading node: channel evaluation with opacity
// blending, the default conversions between colour and value, the bump vector by finite
// differences, the dependency query, the node settings and their tokens, and the preview image.
//
// A shader is a tree of nodes, each a component of family "shdr". A caller fills a
// `SurfacePoint`, hands a `ShadeRequest` and the bounds record of the painted shape being shaded
// (the element: its map box is the placement rectangle, its coverage the opacity f) to the root
// node's `ShadeChannel`, and reads the `ShadingRecord` back (interfaces/ShadingRecord.h).
//
// Threads: `ShadeChannel`, `GetValue`, `GetColor` and `ShadeBump` (and `DependsOnShElem`, which
// `IsConstant` asks) run on render worker threads at once on one tree, without locks: a node
// keeps no per-call state, only caches that every thread fills alike, and the element a call
// receives is that call's own. Everything else runs on the main thread; the preview is built by
// cooperative threads of the main thread, one build per node at a time.
//
// Failures raised during evaluation pass to the caller's failure frame.
#pragma once

#include "foundation/Rect16.h"
#include "interfaces/ShaderInterface.h"
#include "interfaces/ShadingRecord.h"
#include "scene/TPluginDataComponent.h"

#include <atomic>
#include <cstdint>

class KPort;
class TPaintBrush;
class TSharedImage;
class TShaderNode;

/// Copy modes of `TShaderNode::CopyTo` and `Duplicate` (those of plug-in data components): 0
/// copies values and reports each change, 1 also the animation's keys, 2 makes a copy for a new
/// owner, 3 copies values into an existing node and reports each change.
constexpr int16_t kCopyValues = 0;
constexpr int16_t kCopyWithKeys = 1;
constexpr int16_t kCopyForNewOwner = 2;
constexpr int16_t kCopyIntoExisting = 3;

/// The editor panels (view resource ids) of the built-in nodes.
constexpr int32_t kColorEditorView = 9901;
constexpr int32_t kImageMapEditorView = 9903;
constexpr int32_t kValueEditorView = 9904;
constexpr int32_t kMixerEditorView = 9905;
constexpr int32_t kGlobalMixerEditorView = 9906;
constexpr int32_t kMovieMapEditorView = 9909;
constexpr int32_t kCompositeEditorView = 9910;
constexpr int32_t kOperatorEditorView = 9920;
constexpr int32_t kPlugInEditorView = 9931;

/// What a node's preview asks of the preview renderer, which 3D paint lends (its shader preview
/// renderer). Main thread, inside a cooperative thread that may yield.
class TPreviewRenderService {
public:
    /// Renders `node`'s preview over `area` into the node's own image, or into a new 64 x 64,
    /// 32-bit shared image when the node has none: on the preview scene when `kind` is nonzero,
    /// as a flat swatch otherwise. `option` is the caller's, handed on. Answers the image, which
    /// the node then keeps; failures pass to the caller.
    virtual TSharedImage* RenderPreview(TShaderNode& node, const Rect16& area, int32_t kind, int32_t option) = 0;

protected:
    ~TPreviewRenderService() = default;
};

/// A function the preview renderer has called after a build, with its argument.
using PreviewCallback = void (*)(void* argument);
/// Posts to the application a command (number 0, not undoable) that calls `function` with
/// `argument` when it runs; nothing happens when it runs with a null function. Without an
/// application nothing is posted.
void PostCallback(PreviewCallback function, void* argument);

/// Stores a colour result by f: f = 1 copies `value` whole (model word and four components),
/// f = 0 leaves `channel`, any other f blends the first three components as stored,
/// f * value + (1 - f) * channel (no model conversion); the model word and the fourth component
/// stay.
void BlendColorChannel(TColor& channel, const TColor& value, float f);
/// Stores a scalar result by f: f * value + (1 - f) * channel, for every f.
inline void BlendValueChannel(float& channel, float value, float f) {
    channel = f * value + (1 - f) * channel;
}
/// The first three components of `result` become t * b + (1 - t) * a, as stored; its model word
/// and fourth component stay. `result` may be `a` or `b`.
void MixColorComponents(TColor& result, const TColor& a, const TColor& b, float t);

/// The shading node base.
///
/// Three faces: the shading face (the virtual operations below), the token face (the
/// component's parameter block, then "chnl" and "prkd") and the animatable face. The slots of
/// the component instance come first; the node's `Invalidate` takes the place of
/// `ParametersChanged`. Nodes are reference counted (`Release`).
class TShaderNode : public TThreadClonedComponent {
public:
    /// A node of component id `kind` whose editor panel is `editorView` and that produces
    /// `shadingFlags` (value kinds). Channel 1, preview kind 1, preview stale, drawn at natural
    /// size, owns its (absent) image.
    TShaderNode(OSType kind, int32_t editorView, uint32_t shadingFlags);
    /// Leaves the preview image's users.
    ~TShaderNode() override;
    /// How many nodes are alive (made and not yet destroyed), on every thread: a leak check.
    static int32_t CountLiveNodes();

    // Component slots ------------------------------------------------------------------------------

    /// `Duplicate`(mode): the component interface's clone.
    TPluginDataComponent* CloneWithMode(int16_t mode) override;
    /// `Invalidate`.
    void ParametersChanged() override;
    /// The animation set a declared value for a new time: cached values are dropped, then the
    /// key goes on to the plug-in.
    void ParameterUpdated(OSType key) override;
    void DeletingDestructor(uint32_t flags) override;
    using TPluginDataComponent::CopyTo;

    // Shading face, in slot order --------------------------------------------------------------------

    /// Drops cached values (clears the cached-value flag).
    virtual void Invalidate();
    /// A new node of this class (`NewSameKind`, cloned per thread when this one is) given this
    /// node's content by `CopyToNew`(mode); the caller holds its reference.
    virtual TShaderNode* Duplicate(int16_t mode);
    /// Makes `other` (a node of this class) equal: the component parameters in `mode`, then
    /// channel, preview kind, shading flags, the flags uses maps, alters opacity, channel implied,
    /// draw at natural size, preview stale, owns its image and has own preview; building and the
    /// cached-value flag are cleared; `other` becomes one more user of the preview image.
    virtual void CopyTo(int16_t mode, TShaderNode* other);
    /// `other` is a node of the same kind.
    virtual bool IsEqualTo(TShaderNode* other);
    /// Whether the node holds sub-nodes in more than one slot; false here.
    virtual bool IsComposite();
    /// Whether the node fills every channel itself (and so takes no channel from a parent);
    /// false here.
    virtual bool IsGlobalShader();
    /// Clears the node's channel bit from the mask; `constant` stays.
    virtual void DependsOnShElem(ShElemDependencies& dependencies);
    /// Whether `other` may stand for this node in the editor; `IsEqualTo` here.
    virtual bool Matches(TShaderNode* other);
    virtual bool UsesMaps();
    /// Stores the channel bit the node writes, then asks `IsGlobalShader`.
    virtual void SetChannel(uint32_t channel);
    /// Merges `node` into this one (the shader editor's drop); marks the preview stale and
    /// answers null here. A node answered replaces this one (the caller holds its reference).
    virtual TShaderNode* MergeFrom(TShaderNode* node);
    /// Evaluates the node at the request's point and stores the result in its channel of the
    /// record, blended by the element's f (see the .cpp). A channel that is none of the eight
    /// bits writes nothing; a node that produces no result leaves the channel as it was.
    virtual void ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element);
    /// The raw scalar result: here `GetColor` as red, green, blue weighed 0.25, 0.5, 0.25.
    /// Answers false (and writes nothing) when the node produces no result.
    virtual bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element);
    /// The raw colour result: here an RGB grey of `GetValue`. A class overrides at least one of
    /// the two. Answers false (writes nothing) for no result.
    virtual bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element);
    /// The bump vector: zero for a constant node; else finite differences of `GetValue` one
    /// 256th of the UV range along u and along v, P moved with them along dP/du and dP/dv:
    /// dP/du * du + dP/dv * dv, unscaled. u, v and P are put back. False when a value is missing.
    virtual bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element);
    /// The part of the shader that fills `channel`; here a clone of the node. The caller holds
    /// the reference of a node answered.
    virtual TShaderNode* ExtractChannel(uint32_t channel);
    virtual uint32_t GetShadingFlags();
    /// The value kind the node's slot wants of it; nothing here.
    virtual void SetValueKind(uint32_t kind);
    /// The value kind a sub-node slot (by its id) accepts; 0 here.
    virtual uint32_t GetOperandKind(OSType slotID);
    /// A simpler node shading alike; here a clone. The caller holds the reference.
    virtual TShaderNode* Simplify();
    /// Set when the node sits in a parent slot that fixes its channel ("chnl" is then not
    /// written).
    virtual void SetChannelImplied(bool implied);
    /// Puts `replacement` where `old` is in the tree below this node; false here.
    virtual bool ReplaceSubNode(TShaderNode* old, TShaderNode* replacement, bool direct);
    /// Draws the preview into `portRect` of `port`: with `wait` it first yields until no build
    /// runs, then builds with `renderer` when one is given; without an image nothing is drawn.
    virtual void DrawPreview(const Rect16& portRect, TPreviewRenderService* renderer, KPort* port, bool wait);
    /// Stale, not building.
    virtual void MarkPreviewStale();
    /// Takes `other`'s image and owns-its-image flag and its preview kind; stale when `other`'s
    /// preview is not ready. Answers the new stale flag.
    virtual bool CopyPreviewFrom(TShaderNode* other);
    virtual void MarkPreviewFresh();
    /// Builds the preview unless it is ready: while another cooperative thread builds it, yields
    /// until that build ends; otherwise takes an exclusive copy of an image it does not own and
    /// has `renderer` render into it; the image answered becomes the node's. The building flag
    /// is cleared whether or not the renderer fails (the failure passes on).
    virtual void BuildPreview(const Rect16& area, TPreviewRenderService& renderer, int32_t option);
    virtual bool HasOwnPreview();
    /// Paints with `brush` into the node's own picture in `mode`, the colour taken from
    /// `colorNode`; nothing here (the map nodes paint into their image).
    virtual void PaintInto(TPaintBrush* brush, int32_t mode, TShaderNode* colorNode);
    virtual int32_t GetEditorViewID();
    /// The view resource `GetEditorViewID` answers from now on (the global mixer's view switches
    /// it while one of its sockets is filled).
    void SetEditorViewID(int32_t view) { fEditorViewID = view; }
    /// The component id of the node's kind ("scmp", "sval" ...).
    virtual OSType GetKind();

    // Node parameters by key -------------------------------------------------------------------------

    /// Copies the value of parameter `key` out; the base passes keys to the component's
    /// parameter block. Answers whether the key was the node's own.
    virtual bool GetNodeParameter(OSType key, void* value);
    /// Sets parameter `key`; the base passes keys to the component's parameter block.
    virtual bool SetNodeParameter(OSType key, const void* value);

    // Non-virtual ------------------------------------------------------------------------------------

    /// `DependsOnShElem` with a fresh record (constant 1, nothing else): its constant byte.
    bool IsConstant();
    /// Not stale, with an image that is ready.
    bool IsPreviewReady() const;

    uint32_t GetChannel() const { return fChannel; }
    bool IsChannelImplied() const { return fChannelImplied; }
    bool AltersOpacity() const { return fAltersOpacity.load(std::memory_order_relaxed); }
    void SetAltersOpacity(bool alters) { fAltersOpacity.store(alters, std::memory_order_relaxed); }
    bool IsCacheValid() const { return fCache.load(std::memory_order_acquire) == kCacheValid; }

    /// The preview image (may be null), not referenced.
    TSharedImage* GetImage() const { return fImage; }
    /// The node leaves the old image's users and joins the new one's; null is accepted.
    void SetImage(TSharedImage* image);
    int32_t GetPreviewKind() const { return fPreviewKind; }
    void SetPreviewKind(int32_t kind) { fPreviewKind = kind; }
    bool IsPreviewStale() const { return fPreviewStale; }
    bool IsBuildingPreview() const { return fBuilding; }
    bool OwnsImage() const { return fOwnsImage; }
    /// Whether the node may render into its image; one that does not first takes a copy of its
    /// own.
    void SetOwnsImage(bool owns) { fOwnsImage = owns; }
    bool DrawsAtNaturalSize() const { return fDrawNaturalSize; }
    void SetDrawAtNaturalSize(bool natural) { fDrawNaturalSize = natural; }
    /// The display mode the shader editor starts in for this node: 1, or 3 for the complex
    /// shader and the global mixer.
    int32_t GetEditorMode() const { return fEditorMode; }

    // Token face -------------------------------------------------------------------------------------

    /// "chnl" sets the channel, "prkd" the preview kind; other keys go to the component.
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    /// The component's tokens, then "chnl" unless the node is a global shader or its channel is
    /// implied, then "prkd".
    void WriteInstanceTokens(TStream& stream) override;

protected:
    /// A new, empty node of this class (also the per-thread clone's kind).
    TShaderNode* NewSameKind() override = 0;
    /// Gives `copy`, a new node of this class, this node's content for `Duplicate`: `CopyTo`.
    virtual void CopyToNew(int16_t mode, TShaderNode* copy);

    void SetUsesMaps(bool uses) { fUsesMaps = uses; }
    void SetShadingFlags(uint32_t flags) { fShadingFlags = flags; }
    void SetHasOwnPreview(bool own) { fHasOwnPreview = own; }
    void SetEditorMode(int32_t mode) { fEditorMode = mode; }
    /// Stores the channel without asking anything.
    void StoreChannel(uint32_t channel) { fChannel = channel; }

    /// Runs `fill` once until the next `Invalidate`: the first thread to find the cache invalid
    /// fills it, the others wait for that fill, so that every thread reads the same values.
    template <class Fill>
    void FillCacheOnce(Fill&& fill);

private:
    enum : uint8_t { kCacheInvalid, kCacheFilling, kCacheValid };

    std::atomic<uint8_t> fCache{kCacheInvalid};
    bool fUsesMaps = false;
    std::atomic<bool> fAltersOpacity{false};
    uint32_t fChannel = kColorChannel;
    bool fChannelImplied = false;
    TSharedImage* fImage = nullptr;
    int32_t fPreviewKind = 1;
    bool fPreviewStale = true;
    bool fDrawNaturalSize = true;
    bool fBuilding = false;
    bool fOwnsImage = true;
    bool fHasOwnPreview = false;
    uint32_t fShadingFlags;
    int32_t fEditorMode = 1;
    OSType fKind;
    int32_t fEditorViewID;
};

/// The node of a component instance of family "shdr" (null for null).
inline TShaderNode* AsShaderNode(TExternalComponent* component) {
    return static_cast<TShaderNode*>(static_cast<TThreadClonedComponent*>(component));
}

// Inline definitions ------------------------------------------------------------------------------

/// Lets another thread finish a cache fill.
void WaitForCacheFill();

template <class Fill>
void TShaderNode::FillCacheOnce(Fill&& fill) {
    for (;;) {
        uint8_t state = fCache.load(std::memory_order_acquire);
        if (state == kCacheValid) return;
        if (state == kCacheInvalid &&
            fCache.compare_exchange_strong(state, kCacheFilling, std::memory_order_acq_rel)) {
            try {
                fill();
            } catch (...) { // the next caller fills again
                fCache.store(kCacheInvalid, std::memory_order_release);
                throw;
            }
            fCache.store(kCacheValid, std::memory_order_release);
            return;
        }
        WaitForCacheFill();
    }
}
