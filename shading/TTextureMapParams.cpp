// shading/TTextureMapParams.cpp
#include "shading/TTextureMapParams.h"

#include "foundation/NumberText.h"
#include "foundation/TStream.h"
#include "scene/ParameterName.h"

namespace {

/// Declared indices of "tilH" and "tilV" (0 while no animation was declared).
int16_t gRepeatAcrossIndex = 0;
// Both indices are shared by all records: each run of `DeclareParameters` writes them again, and
// the getters and setters of every record use them to name their value to the animation.
int16_t gRepeatDownIndex = 0;

constexpr int32_t kRepeatAcrossName = 58;
constexpr int32_t kRepeatDownName = 59;

} // namespace

TTextureMapParams::TTextureMapParams() = default;

TTextureMapParams::~TTextureMapParams() = default;

// COM face ----------------------------------------------------------------------------------------

HRESULT TTextureMapParams::Face::QueryInterface(const IID&, void** object) {
    // The out pointer is nulled before the refusal, as COM expects of a failed query. No interface
    // is granted here, so callers get at the record through `FromInterface` instead.
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

// `fetch_add` answers the count from before the addition, hence the + 1: the first call on a fresh
// record goes from 0 to 1 and returns 1.
ULONG TTextureMapParams::Face::AddRef() {
    return static_cast<ULONG>(fOwner.fReferences.fetch_add(1) + 1);
}

ULONG TTextureMapParams::Face::Release() {
    // A failed exchange reloads `count`, so the test against 0 is repeated with the current
    // number. After a successful one `count` still holds the old number: 1 here means that this
    // call dropped the last reference.
    int32_t count = fOwner.fReferences.load();
    // A record owned by a node or a map never goes below 0 and is never deleted here.
    while (count > 0 && !fOwner.fReferences.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0) return 0;
    // The face is a member of the record, so this delete destroys the face as well. After it only
    // the local `count` may be used, as the return below does.
    if (count == 1 && fOwner.fOwnedByReferences) delete &fOwner;
    return static_cast<ULONG>(count - 1);
}

// The copy starts with one reference, which belongs to the caller. One matching `Release` takes it
// from 1 to 0 and deletes it, because the ownership flag is set before the face is handed out.
ITextureMapParams* TTextureMapParams::Face::Clone() {
    TTextureMapParams* copy = fOwner.Clone();
    copy->fOwnedByReferences = true;
    copy->fReferences.store(1);
    return copy->GetInterface();
}

TTextureMapParams* TTextureMapParams::FromInterface(ITextureMapParams* face) {
    if (!face) return nullptr;
    // The downcast is unchecked: the pointer must come from `GetInterface` or from the face's
    // `Clone`, not from another implementation of the interface.
    return &static_cast<Face*>(face)->Owner();
}

// Copies ------------------------------------------------------------------------------------------

TTextureMapParams* TTextureMapParams::Clone() {
    auto* copy = new TTextureMapParams;
    // `CopyTo` leaves the reference count and the ownership flag alone, so the new record has 0
    // references and `Release` on its face never deletes it. The caller has to.
    CopyTo(1, *copy);
    return copy;
}

// The fields are written directly, not through the setters of `other`, so the copied repetition
// counts are not announced by this method itself. `Assign` is the variant that announces them.
void TTextureMapParams::CopyTo(int16_t mode, TTextureMapParams& other) {
    if (&other == this) return;
    CopyAnimationTo(mode, &other);
    other.fTile = fTile;
    other.fSeam = fSeam;
    other.fRepeatH = fRepeatH;
    other.fRepeatV = fRepeatV;
    other.fFlipH = fFlipH;
    other.fFlipV = fFlipV;
    other.fRotation = fRotation;
    other.fInterpolate = fInterpolate;
    other.fInvert = fInvert;
    other.fBrightness = fBrightness;
    // The cached factors may travel along because the tiling, the repetitions and the rotation
    // they were computed from have just been copied too.
    CopyScaleCacheTo(other);
}

void TTextureMapParams::Assign(const TTextureMapParams& other) {
    if (&other == this) return;
    fTile = other.fTile;
    fSeam = other.fSeam;
    // The count is read straight from the field, so the animation of `other` is not asked to
    // refresh it first.
    SetRepeatAcross(other.fRepeatH);
    SetRepeatDown(other.fRepeatV);
    fFlipH = other.fFlipH;
    fFlipV = other.fFlipV;
    fRotation = other.fRotation;
    fInterpolate = other.fInterpolate;
    fInvert = other.fInvert;
    fBrightness = other.fBrightness;
    // The two setters have cleared the cache already, but the rotation, which also enters the
    // scale, is stored after them. This last call covers it.
    ClearScaleCache();
}

// Atomics cannot be assigned from one another, so each value is loaded and stored singly. The
// sequence number is left out: the target goes on counting its own fills.
void TTextureMapParams::CopyScaleCacheTo(TTextureMapParams& other) const {
    const ScaleCache& from = fScale;
    ScaleCache& to = other.fScale;
    to.placementU.store(from.placementU.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.placementV.store(from.placementV.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.width.store(from.width.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.height.store(from.height.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.scaleU.store(from.scaleU.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.scaleV.store(from.scaleV.load(std::memory_order_relaxed), std::memory_order_relaxed);
    to.valid.store(from.valid.load(std::memory_order_relaxed), std::memory_order_release);
}

// Fields ------------------------------------------------------------------------------------------

void TTextureMapParams::SetTiled(bool on) {
    fTile = on;
    ClearScaleCache();
}

// The seam plays no part in `ComputeScale`; clearing here costs one recomputation and keeps the
// rule that every setter clears the cache.
void TTextureMapParams::SetSeam(bool on) {
    fSeam = on;
    ClearScaleCache();
}

// This getter is not const because it may drop the cache. `GetScale` calls it for that effect
// alone and ignores the answer.
int16_t TTextureMapParams::GetRepeatAcross() {
    if (IsAnimated(gRepeatAcrossIndex)) ClearScaleCache(); // the animation refreshed the count
    return fRepeatH;
}

void TTextureMapParams::SetRepeatAcross(int16_t count) {
    fRepeatH = count;
    ClearScaleCache();
    // The announcement comes last, so whoever reacts to it finds the new count and an empty cache.
    // An unchanged count is announced as well.
    ValueChanged(gRepeatAcrossIndex);
}

int16_t TTextureMapParams::GetRepeatDown() {
    if (IsAnimated(gRepeatDownIndex)) ClearScaleCache();
    return fRepeatV;
}

void TTextureMapParams::SetRepeatDown(int16_t count) {
    fRepeatV = count;
    ClearScaleCache();
    ValueChanged(gRepeatDownIndex);
}

void TTextureMapParams::SetFlipHorizontal(bool on) {
    fFlipH = on;
    ClearScaleCache();
}

void TTextureMapParams::SetFlipVertical(bool on) {
    fFlipV = on;
    ClearScaleCache();
}

void TTextureMapParams::SetRotation(int16_t quarterTurns) {
    fRotation = quarterTurns;
    ClearScaleCache();
}

void TTextureMapParams::SetInterpolate(bool on) {
    fInterpolate = on;
    ClearScaleCache();
}

void TTextureMapParams::SetInvert(bool on) {
    fInvert = on;
    ClearScaleCache();
}

void TTextureMapParams::SetBrightness(float brightness) {
    fBrightness = brightness;
    ClearScaleCache();
}

// Scale factors -----------------------------------------------------------------------------------

TMapScale TTextureMapParams::ComputeScale(int32_t width, int32_t height, float placementU,
                                          float placementV) const {
    TMapScale scale;
    // An odd number of quarter turns lays the image's width along the placement's v side. For an
    // image of 200 × 100 on a placement of 50 × 20 the factors are 4 and 5 unrotated, but 200 / 20
    // = 10 and 100 / 50 = 2 when turned once.
    if (fRotation & 1) {
        scale.u = static_cast<float>(width) / placementV;
        scale.v = static_cast<float>(height) / placementU;
    } else {
        scale.u = static_cast<float>(width) / placementU;
        scale.v = static_cast<float>(height) / placementV;
    }
    // Repetitions count only while tiling is on: 3 across and 2 down turn factors of 4 and 5 into
    // 12 and 10.
    if (fTile) {
        scale.u *= fRepeatH;
        scale.v *= fRepeatV;
    }
    return scale;
}

TMapScale TTextureMapParams::GetScale(int32_t width, int32_t height, float placementU, float placementV) {
    // The repetitions' animation has its say first (it clears the cache when it changed one).
    GetRepeatAcross();
    GetRepeatDown();
    constexpr auto relaxed = std::memory_order_relaxed;
    ScaleCache& cache = fScale;
    // An odd number means that a fill is under way, in which case the cache is passed over rather
    // than waited for.
    const uint32_t before = cache.sequence.load(std::memory_order_acquire);
    if (!(before & 1) && cache.valid.load(relaxed) && cache.placementU.load(relaxed) == placementU &&
        cache.placementV.load(relaxed) == placementV && cache.width.load(relaxed) == width &&
        cache.height.load(relaxed) == height) {
        const TMapScale cached{cache.scaleU.load(relaxed), cache.scaleV.load(relaxed)};
        // The fence keeps the loads above from sliding past the second look at the sequence. An
        // unchanged number then shows that no fill began in between, so both factors belong to the
        // same sizes.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (cache.sequence.load(relaxed) == before) return cached;
    }
    const TMapScale scale = ComputeScale(width, height, placementU, placementV);
    // Fill the cache unless another thread is filling it right now (it computes the same values
    // for the same sizes, and this call's answer does not depend on the cache).
    uint32_t stable = cache.sequence.load(relaxed);
    // The exchange makes the number odd and lets one thread through; a thread that loses skips the
    // fill and still returns its own result. From 4, for example, the number goes to 5 during the
    // fill and to 6 after it.
    if (!(stable & 1) && cache.sequence.compare_exchange_strong(stable, stable + 1, std::memory_order_acquire)) {
        cache.placementU.store(placementU, relaxed);
        cache.placementV.store(placementV, relaxed);
        cache.width.store(width, relaxed);
        cache.height.store(height, relaxed);
        cache.scaleU.store(scale.u, relaxed);
        cache.scaleV.store(scale.v, relaxed);
        cache.valid.store(true, relaxed);
        // The release store publishes the values before the number turns even again.
        cache.sequence.store(stable + 2, std::memory_order_release);
    }
    return scale;
}

void TTextureMapParams::ClearScaleCache() {
    // Only the flag drops; the old sizes and factors stay in place, unused until the next fill
    // sets it again.
    fScale.valid.store(false, std::memory_order_release);
}

// Tokens ------------------------------------------------------------------------------------------

void TTextureMapParams::WriteTokens(TStream& stream) {
    WriteAnimation(stream, 'AMIn');
    WriteBoolToken(stream, 'tile', fTile);
    WriteBoolToken(stream, 'seam', fSeam);
    // The count is written as it stands in the field, without the refresh that `GetRepeatAcross`
    // would ask for.
    WriteIntToken(stream, 'cnth', fRepeatH);
    WriteIntToken(stream, 'cntv', fRepeatV);
    WriteBoolToken(stream, 'flph', fFlipH);
    WriteBoolToken(stream, 'flpv', fFlipV);
    WriteIntToken(stream, 'rotc', fRotation);
    WriteBoolToken(stream, 'intp', fInterpolate);
    WriteBoolToken(stream, 'invC', fInvert);
    WriteFloatToken(stream, 'brit', fBrightness);
}

bool TTextureMapParams::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'AMIn':
        ReadAnimation(stream);
        break;
    case 'tile':
        SetTiled(ReadBoolToken(stream));
        break;
    case 'seam':
        SetSeam(ReadBoolToken(stream));
        break;
    case 'cnth':
        SetRepeatAcross(static_cast<int16_t>(ReadIntToken(stream)));
        break;
    case 'cntv':
        SetRepeatDown(static_cast<int16_t>(ReadIntToken(stream)));
        break;
    case 'flph':
        SetFlipHorizontal(ReadBoolToken(stream));
        break;
    case 'flpv':
        SetFlipVertical(ReadBoolToken(stream));
        break;
    case 'rotc':
        SetRotation(static_cast<int16_t>(ReadIntToken(stream)));
        break;
    case 'intp':
        SetInterpolate(ReadBoolToken(stream));
        break;
    case 'invC':
        SetInvert(ReadBoolToken(stream));
        break;
    case 'brit':
        SetBrightness(ReadFloatToken(stream));
        break;
    default:
        // The result tells whether the key was taken; for keys not listed here the base decides.
        return TTokenObject::ReadToken(key, stream);
    }
    return true;
}

// Animatable face ---------------------------------------------------------------------------------

void TTextureMapParams::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    BeginParameterGroup('MINF', nullptr);
    // The animation is given the address of the field and so can change the count without passing
    // through the setter. That is why the getters check `IsAnimated` and clear the cache
    // themselves.
    gRepeatAcrossIndex = DeclareValue(&fRepeatH, ParameterName(kRepeatAcrossName), 'tilH', 'shrt');
    gRepeatDownIndex = DeclareValue(&fRepeatV, ParameterName(kRepeatDownName), 'tilV', 'shrt');
}

void TTextureMapParams::DeletingDestructor(uint32_t flags) {
    // Bit 0 chooses between destroying and freeing the record (1) and running the destructor alone
    // (0), which leaves the memory to the caller.
    if (flags & 1)
        delete this;
    else
        this->~TTextureMapParams();
}
