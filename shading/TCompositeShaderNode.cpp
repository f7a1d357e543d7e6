// shading/TCompositeShaderNode.cpp
#include "shading/TCompositeShaderNode.h"

#include "components/TComponentRegistry.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "shading/ShaderComponents.h"

#include <cstring>
#include <memory>

namespace {

/// The failure of a slot key that names no slot.
constexpr int16_t kBadSlotFailure = 1033;
/// The first file version that keeps movie-map nodes.
constexpr int16_t kMovieNodeFileVersion = 4;
constexpr OSType kMovieMapNodeID = 'smov';

/// Puts an element's f back on every exit.
class CoverageSaver {
public:
    // Holds a reference to the element, so it must not outlive it. The saved value is the coverage
    // at construction, and later calls to Restore go back to that same value.
    explicit CoverageSaver(PaintShapeBounds& element) : fElement(element), fSaved(element.coverage) {}
    ~CoverageSaver() { Restore(); }
    CoverageSaver(const CoverageSaver&) = delete;
    CoverageSaver& operator=(const CoverageSaver&) = delete;
    void Restore() { fElement.coverage = fSaved; }

private:
    PaintShapeBounds& fElement;
    float fSaved;
};

/// The slot list as it is written: for file versions below 4 each movie-map node is replaced by
/// a new node of the family's default; those replacements are released with the list.
class WrittenSlots {
public:
    // The list is cloned at the first movie-map node only, so the composite's own slots are not
    // altered by writing. With version 3 and movie-map nodes in slots 2 and 5, the clone gets new
    // nodes at 2 and 5 and fReplaced holds {2, 5}; with version 4 or later the live list is used.
    explicit WrittenSlots(TPointerList& slots) : fSlots(slots) {
        if (GetSceneFileVersion() >= kMovieNodeFileVersion) return;
        for (int32_t i = 1; i <= slots.Count(); ++i) {
            auto* node = static_cast<TShaderNode*>(slots.At(i));
            if (!node || node->GetKind() != kMovieMapNodeID) continue;
            if (!fCopy) fCopy = slots.Clone();
            fCopy->SetAt(i, NewDefaultShaderNode());
            fReplaced.push_back(i);
        }
    }
    // Only the replaced positions are released. The other entries of the clone are still the
    // composite's nodes, and releasing them here would take away references that the slots hold.
    ~WrittenSlots() {
        for (int32_t i : fReplaced)
            if (auto* node = static_cast<TShaderNode*>(fCopy->At(i))) node->Release();
    }
    WrittenSlots(const WrittenSlots&) = delete;
    WrittenSlots& operator=(const WrittenSlots&) = delete;

    // The answer may be the clone, so it must not be used after this object is gone.
    TPointerList* List() { return fCopy ? fCopy.get() : &fSlots; }

private:
    TPointerList& fSlots;
    std::unique_ptr<TPointerList> fCopy;
    std::vector<int32_t> fReplaced;
};

} // namespace

// TCompositeShaderNode --------------------------------------------------------------------------------

TCompositeShaderNode::TCompositeShaderNode(OSType kind, int32_t editorView, uint32_t shadingFlags,
                                           int32_t slotCount)
    : TShaderNode(kind, editorView, shadingFlags) {
    // Putting null at the last position gives the list its full length, which CountSlots reports
    // from then on.
    fSlots.PutAt(slotCount, nullptr);
}

TCompositeShaderNode::~TCompositeShaderNode() {
    for (int32_t i = 1; i <= CountSlots(); ++i) {
        TShaderNode* node = GetSubNode(i);
        // The slot is emptied before the release, so that it never holds a pointer to a node
        // already given up.
        fSlots.SetAt(i, nullptr);
        if (node) node->Release();
    }
}

void TCompositeShaderNode::Invalidate() {
    TShaderNode::Invalidate();
    for (int32_t i = 1; i <= CountSlots(); ++i)
        if (TShaderNode* node = GetSubNode(i)) node->Invalidate();
}

// A new copy keeps the mode asked, so CopySubNodesTo expects its slots to be empty, whereas CopyTo
// below ignores its mode and merges into slots that may be filled. Both casts require the target
// to be a composite.
void TCompositeShaderNode::CopyToNew(int16_t mode, TShaderNode* copy) {
    CopySubNodesTo(mode, static_cast<TCompositeShaderNode*>(copy));
}

void TCompositeShaderNode::CopyTo(int16_t, TShaderNode* other) {
    CopySubNodesTo(kCopyIntoExisting, static_cast<TCompositeShaderNode*>(other));
}

bool TCompositeShaderNode::IsEqualTo(TShaderNode* other) {
    if (!TShaderNode::IsEqualTo(other)) return false;
    // This cast relies on the base comparison having turned away a node of another kind, so that
    // comparison must stay first.
    auto* composite = static_cast<TCompositeShaderNode*>(other);
    if (composite->CountSlots() != CountSlots()) return false;
    for (int32_t i = 1; i <= CountSlots(); ++i) {
        TShaderNode* mine = GetSubNode(i);
        TShaderNode* theirs = composite->GetSubNode(i);
        if (!mine || !theirs) {
            // At least one side is null here, so the pointers match only when both slots are
            // empty.
            if (mine != theirs) return false;
        } else if (!mine->IsEqualTo(theirs)) {
            return false;
        }
    }
    return true;
}

bool TCompositeShaderNode::IsComposite() {
    return CountSlots() > 1;
}

void TCompositeShaderNode::DependsOnShElem(ShElemDependencies& dependencies) {
    SetAltersOpacity(false);
    dependencies.channels &= ~GetChannel();
    bool alters = false;
    for (int32_t i = 1; i <= CountSlots(); ++i) {
        TShaderNode* node = GetSubNode(i);
        if (!node) continue;
        node->DependsOnShElem(dependencies);
        // The flag is read after the sub-node's own DependsOnShElem, because for a nested
        // composite that call is what computes it. The call stands outside the condition so that
        // each filled slot reports its needs even once the flag is set.
        alters = alters || node->AltersOpacity();
    }
    SetAltersOpacity(alters);
}

bool TCompositeShaderNode::UsesMaps() {
    for (int32_t i = 1; i <= CountSlots(); ++i)
        if (TShaderNode* node = GetSubNode(i); node && node->UsesMaps()) return true;
    return false;
}

void TCompositeShaderNode::SetChannel(uint32_t channel) {
    TShaderNode::SetChannel(channel);
    for (int32_t i = 1; i <= CountSlots(); ++i)
        if (TShaderNode* node = GetSubNode(i)) node->SetChannel(channel);
}

TShaderNode* TCompositeShaderNode::MergeFrom(TShaderNode* node) {
    MarkPreviewStale();
    auto* other = node && node->IsComposite() ? dynamic_cast<TCompositeShaderNode*>(node) : nullptr;
    if (!other) return nullptr;
    int32_t filled = 0;
    // The shorter of the two composites sets the limit. SetSubNode takes over the reference to
    // each duplicate, so nothing is released here.
    for (int32_t i = 1; i <= other->CountSlots() && i <= CountSlots(); ++i) {
        TShaderNode* theirs = other->GetSubNode(i);
        if (!theirs) continue;
        TShaderNode* copy = theirs->Duplicate(kCopyValues);
        SetSubNode(i, copy, false);
        ++filled;
    }
    int32_t emptyOnBothSides = 0;
    for (int32_t i = 1; i <= CountSlots(); ++i)
        if (!GetSubNode(i) && !other->GetSubNode(i)) ++emptyOnBothSides;
    // The other's preview fits only if no slot keeps a node that the other lacks. Of 8 slots, 2
    // filled from the other and 5 empty on both sides make 7, so one node is this composite's own
    // and the preview is not copied.
    if (filled + emptyOnBothSides == CountSlots()) CopyPreviewFrom(other);
    return nullptr;
}

bool TCompositeShaderNode::ReplaceSubNode(TShaderNode* old, TShaderNode* replacement, bool direct) {
    // The composite's own slots are searched before any sub-node is asked, so a direct match wins
    // over a deeper one. SetSubNode may keep the old node and only copy settings into it, and it
    // updates just the local pointer; a caller that needs the resulting node has to read the slot
    // again.
    for (int32_t i = 1; i <= CountSlots(); ++i) {
        if (GetSubNode(i) != old) continue;
        SetSubNode(i, replacement, false);
        return true;
    }
    for (int32_t i = 1; i <= CountSlots(); ++i)
        if (TShaderNode* node = GetSubNode(i); node && node->ReplaceSubNode(old, replacement, direct)) return true;
    return false;
}

bool TCompositeShaderNode::GetNodeParameter(OSType key, void* value) {
    // Slot keys are plain small numbers. A four-character key is numerically far above any slot
    // count, so it falls through to the base class.
    if (key < 1 || key > static_cast<OSType>(CountSlots())) return TShaderNode::GetNodeParameter(key, value);
    TShaderNode* node = GetSubNode(static_cast<int32_t>(key));
    // The pointer itself is copied out without adding a reference: the slot still owns the node,
    // and `value` must have room for a pointer.
    std::memcpy(value, &node, sizeof node);
    return true;
}

bool TCompositeShaderNode::SetNodeParameter(OSType key, const void* value) {
    if (key < 1 || key > static_cast<OSType>(CountSlots())) return TShaderNode::SetNodeParameter(key, value);
    TShaderNode* node;
    std::memcpy(&node, value, sizeof node);
    SetSubNodeByID(key, node);
    return true;
}

// Composite operations ----------------------------------------------------------------------------

void TCompositeShaderNode::CopySubNodesTo(int16_t mode, TCompositeShaderNode* other) {
    TShaderNode::CopyTo(mode, other);
    CopyOwnValuesTo(mode, other);
    const bool fresh = !IsPreviewStale();
    for (int32_t i = 1; i <= CountSlots() && i <= other->CountSlots(); ++i) {
        TShaderNode* node = GetSubNode(i);
        if (!node) continue;
        if (mode == kCopyIntoExisting) {
            TShaderNode* copy = node->Duplicate(mode);
            other->SetSubNode(i, copy, false);
        } else {
            // StoreSubNode does not release what it overwrites, so a filled slot here would lose
            // its node's reference.
            if (other->GetSubNode(i)) Failure(-1);
            other->StoreSubNode(i, node->Duplicate(mode));
        }
    }
    // Filling the other's slots made its preview stale.
    if (fresh) other->MarkPreviewFresh();
}

void TCompositeShaderNode::SetSubNode(int32_t index, TShaderNode*& node, bool adopt) {
    // This check comes before the reference is taken over, so after failure -8 the caller still
    // owns the node.
    if (index < 1 || index > CountSlots()) Failure(-8);
    MarkPreviewStale();
    TShaderNode* present = GetSubNode(index);
    TShaderNode* given = node;
    // Here the pointer goes into the slot as it is, null included. The new node is stored before
    // the old one is released, so the slot never names a released node.
    if (adopt || !given) {
        if (present != given) {
            StoreSubNode(index, given);
            if (present) present->Release();
        }
    } else {
        TFailureFrame frame;
        try {
            // With equal kinds the present node stays in its slot and only takes the new settings,
            // so pointers to it and its sub-component entry remain good. If `node` is already the
            // slot's node, neither branch runs and only the caller's extra reference is dropped
            // below.
            if (present && present != given && present->GetKind() == given->GetKind()) {
                given->CopyTo(kCopyIntoExisting, present);
            } else if (present != given) {
                StoreSubNode(index, given->Duplicate(kCopyForNewOwner));
                if (present) present->Release();
            }
            frame.Remove();
        } catch (const TFailure& failure) { // the caller's reference was handed over
            given->Release();
            Failure(failure.Number(), failure.Message());
        }
        given->Release();
    }
    // The slot is read again because it may hold the kept node, a duplicate or the adopted one.
    // The caller's variable is switched to it, since the node passed in may be gone after the
    // release.
    TShaderNode* now = GetSubNode(index);
    node = now;
    if (!now) return;
    // A whole shader is left alone because its channel field can be a mask of its own filled
    // slots, as in TComplexShader, and the slot's channel would overwrite it.
    if (!now->IsGlobalShader()) now->SetChannel(ChannelOfSlot(index));
    now->SetValueKind(GetSubNodeValueKind(index));
    now->SetChannelImplied(true);
}

// The pointer must be fetched before this call, as TakeSubNodesFrom does, because afterwards the
// slot no longer leads to the node and its reference would be lost.
void TCompositeShaderNode::RemoveSubNode(int32_t index) {
    if (index < 1 || index > CountSlots()) return;
    StoreSubNode(index, nullptr);
}

void TCompositeShaderNode::SetSubNodeByID(OSType key, TShaderNode* node) {
    // Special ids are tried first; only when the class knows none by this key is it read as a slot
    // number.
    int32_t slot = SlotOfSpecialID(key);
    if (slot == 0) {
        if (key < 1 || key > static_cast<OSType>(CountSlots())) Failure(kBadSlotFailure);
        slot = static_cast<int32_t>(key);
    }
    SetSubNode(slot, node, false);
}

TShaderNode* TCompositeShaderNode::GetSubNodeByID(OSType key) {
    int32_t slot = SlotOfSpecialID(key);
    // The top byte is read as a digit: a key starting with '3' gives 0x33 - 0x30 = 3, slot 3.
    // Other characters give numbers outside the slots, for which GetSubNode answers null. This
    // differs from SetSubNodeByID, where the key is the number itself.
    if (slot == 0) slot = static_cast<int32_t>(key >> 24) - '0';
    return GetSubNode(slot);
}

uint32_t TCompositeShaderNode::GetSubNodeValueKind(int32_t) {
    return ChannelValueKind(GetChannel(), true);
}

void TCompositeShaderNode::TakeSubNodesFrom(TCompositeShaderNode* other) {
    for (int32_t i = 1; i <= other->CountSlots() && i <= CountSlots(); ++i) {
        TShaderNode* node = other->GetSubNode(i);
        if (!node || GetSubNode(i)) continue;
        // Removing the node first hands its reference to this loop, and SetSubNode then uses it
        // up. Left in the other's slot, the node would be released here while the other still
        // pointed to it.
        other->RemoveSubNode(i);
        SetSubNode(i, node, false);
    }
}

// The answer 0 makes SetSubNodeByID and GetSubNodeByID go on to read the key as a slot number.
int32_t TCompositeShaderNode::SlotOfSpecialID(OSType) {
    return 0;
}

uint32_t TCompositeShaderNode::ChannelOfSlot(int32_t) {
    return GetChannel();
}

int32_t TCompositeShaderNode::CountDeclaredSlots() {
    return CountSlots();
}

void TCompositeShaderNode::CopyOwnValuesTo(int16_t, TCompositeShaderNode*) {}

void TCompositeShaderNode::DeclareSlot(int32_t index, OSType key, int32_t nameIndex) {
    DeclareSubComponent(GetSubNode(index), ParameterName(nameIndex), key);
}

// Ownership is left to the caller: the former node is neither released nor returned. Only declared
// slots are reported as sub-components; in the complex shader, which declares six of its eight,
// slots 7 and 8 are stored without that step.
void TCompositeShaderNode::StoreSubNode(int32_t index, TShaderNode* node) {
    fSlots.SetAt(index, node);
    if (index <= CountDeclaredSlots()) ReplaceSubComponent(node, static_cast<int16_t>(index));
}

// Tokens --------------------------------------------------------------------------------------------

bool TCompositeShaderNode::ReadInstanceToken(OSType key, TStream& stream) {
    if (key != 'ssub') return TShaderNode::ReadInstanceToken(key, stream);
    std::unique_ptr<TPointerList> list = ReadComponentList(stream, kShaderFamily);
    for (int32_t i = 1; i <= list->Count(); ++i) {
        // Each entry brings its own reference, which the slot adopts, and entries beyond the last
        // slot are released so that they don't leak. Going through the virtual SetSubNode also
        // keeps the complex shader's channel mask in step with what was read.
        TShaderNode* node = AsShaderNode(static_cast<TExternalComponent*>(list->At(i)));
        if (i <= CountSlots())
            SetSubNode(i, node, true);
        else if (node) // more entries than slots
            node->Release();
    }
    return true;
}

void TCompositeShaderNode::WriteInstanceTokens(TStream& stream) {
    TShaderNode::WriteInstanceTokens(stream);
    // This object must live until the list is written, since its destructor releases the
    // replacement nodes.
    WrittenSlots slots(fSlots);
    WriteComponentList(stream, 'ssub', slots.List());
}

// TComplexShader --------------------------------------------------------------------------------------

namespace {

// Position decides the slot: entry i - 1 belongs to slot i. The length of this table is also the
// number of declared slots, so a new key declares one more slot and uses the next parameter name.
constexpr OSType kSlotKeys[] = {'colo', 'spec', 'diff', 'norm', 'refl', 'tran'};
/// Parameter names of the declared slots: 43 to 48.
constexpr int32_t kFirstSlotName = 43;

} // namespace

TComplexShader::TComplexShader() : TCompositeShaderNode('scmp', kCompositeEditorView, kScalarKind, kChannelCount) {
    // No slot is filled yet, so the mask starts empty; SetSubNode and RemoveSubNode keep it in
    // step from here on.
    StoreChannel(0);
    SetEditorMode(3);
}

TShaderNode* TComplexShader::NewSameKind() {
    return new TComplexShader;
}

void TComplexShader::ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) {
    ShadingRecord& record = *request.record;
    // Taken once from the shading point, so the bump is added to the surface's normal whatever the
    // record's normal holds.
    const Vector3 normal = request.point->normal;
    // Straight from each slot into the record.
    if (element->coverage == 1.0f && !AltersOpacity()) {
        for (int32_t i = 1; i <= kChannelCount; ++i) {
            TShaderNode* node = GetSubNode(i);
            if (!node) continue;
            const uint32_t channel = ChannelOfIndex(i);
            if (channel == kNormalChannel) {
                Vector3 bump;
                if (!node->ShadeBump(bump, request, element)) continue;
                // With amplitude 2, bump (0.5, 0, 0) and normal (0, 0, 1) the sum is (1, 0, 1),
                // which normalises to about (0.707, 0, 0.707).
                Vector3 perturbed = AddVector3(bump.Scaled(fAmplitude), normal);
                perturbed.Normalize();
                record.normal = perturbed;
            } else if (TColor* color = record.ColorOf(channel)) {
                node->GetColor(*color, request, element);
            } else {
                node->GetValue(*record.ValueOf(channel), request, element);
            }
        }
        return;
    }
    // Each slot blended by f as the slot leaves it; f is put back after each slot.
    CoverageSaver saver(*element);
    for (int32_t i = 1; i <= kChannelCount; ++i) {
        TShaderNode* node = GetSubNode(i);
        if (!node) continue;
        const uint32_t channel = ChannelOfIndex(i);
        if (channel == kNormalChannel) {
            Vector3 bump;
            if (node->ShadeBump(bump, request, element))
                record.normal = AddVector3(bump.Scaled(fAmplitude), normal);
        } else if (TColor* color = record.ColorOf(channel)) {
            // The slot answers into a local, so that a node answering false leaves the record as
            // it was. The coverage is read only after the call, which lets the blend use a value
            // that the sub-node has just changed.
            TColor result;
            if (node->GetColor(result, request, element)) BlendColorChannel(*color, result, element->coverage);
        } else {
            float result;
            if (node->GetValue(result, request, element))
                BlendValueChannel(*record.ValueOf(channel), result, element->coverage);
        }
        saver.Restore();
    }
}

bool TComplexShader::GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) {
    // The channel field is the mask of filled slots, so with a single slot filled this finds that
    // slot. An empty slot answers false and leaves `value` untouched.
    TShaderNode* node = GetSubNode(ChannelToIndex(GetChannel()));
    return node && node->GetValue(value, request, element);
}

bool TComplexShader::GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) {
    TShaderNode* node = GetSubNode(ChannelToIndex(GetChannel()));
    return node && node->GetColor(color, request, element);
}

bool TComplexShader::ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) {
    TShaderNode* node = GetSubNode(ChannelToIndex(GetChannel()));
    return node && node->ShadeBump(bump, request, element);
}

void TComplexShader::DependsOnShElem(ShElemDependencies& dependencies) {
    // The composite query clears the bits of the whole mask, constant slots included, so the
    // caller's channels are saved and put back. If slots 1 and 2 are filled and only slot 2
    // varies, both bits are cleared by that query, both return with `asked`, and the last loop
    // clears slot 2's alone. The needs recorded by the sub-nodes are kept.
    const uint32_t asked = dependencies.channels;
    TCompositeShaderNode::DependsOnShElem(dependencies);
    dependencies.channels = asked;
    TShaderNode* bump = GetSubNode(ChannelToIndex(kNormalChannel));
    if (bump && !bump->IsConstant()) {
        for (int byte : {3, 4, 5, 10}) dependencies.Need(byte) = 1;
    }
    for (int32_t i = 1; i <= kChannelCount; ++i)
        if (TShaderNode* node = GetSubNode(i); node && !node->IsConstant())
            dependencies.channels &= ~ChannelOfIndex(i);
}

bool TComplexShader::IsEqualTo(TShaderNode* other) {
    return TCompositeShaderNode::IsEqualTo(other) && static_cast<TComplexShader*>(other)->fAmplitude == fAmplitude;
}

bool TComplexShader::IsGlobalShader() {
    return true;
}

TShaderNode* TComplexShader::MergeFrom(TShaderNode* node) {
    if (!node) return nullptr;
    auto* complex = dynamic_cast<TComplexShader*>(node);
    // This test comes before anything is changed: for a whole shader of another class this node
    // stays as it is, and the caller owns the duplicate it should use instead.
    if (!complex && node->IsGlobalShader()) return node->Duplicate(kCopyValues);
    if (complex) {
        TCompositeShaderNode::MergeFrom(node);
        SetAmplitude(complex->fAmplitude);
        return nullptr;
    }
    TShaderNode* copy = node->Duplicate(kCopyValues);
    // The node's channel selects the slot, and SetSubNode takes over the duplicate's reference.
    SetSubNode(ChannelToIndex(node->GetChannel()), copy, false);
    return nullptr;
}

TShaderNode* TComplexShader::ExtractChannel(uint32_t channel) {
    TShaderNode* node = GetSubNode(ChannelToIndex(channel));
    return node ? node->Duplicate(kCopyValues) : nullptr;
}

uint32_t TComplexShader::GetOperandKind(OSType) {
    return ChannelValueKind(static_cast<uint32_t>(fCurrentChannel), true);
}

TShaderNode* TComplexShader::Simplify() {
    TShaderNode* only = nullptr;
    int32_t filled = 0;
    for (int32_t i = 1; i <= kChannelCount; ++i)
        if (TShaderNode* node = GetSubNode(i)) {
            only = node;
            ++filled;
        }
    TShaderNode* result;
    // No filled slot and several filled slots both lead to the other branch, where the whole
    // shader is duplicated.
    if (filled == 1) {
        result = only->Duplicate(kCopyValues);
        const bool ready = IsPreviewReady();
        result->CopyPreviewFrom(this);
        if (ready)
            result->MarkPreviewFresh();
        else
            result->MarkPreviewStale();
        // SetSubNode marked the channel as implied by the slot; outside a slot the node has to
        // state its channel itself.
        result->SetChannelImplied(false);
    } else {
        result = Duplicate(kCopyValues);
    }
    result->SetPreviewKind(GetPreviewKind());
    return result;
}

bool TComplexShader::GetNodeParameter(OSType key, void* value) {
    if (key != 'ampl') return TCompositeShaderNode::GetNodeParameter(key, value);
    std::memcpy(value, &fAmplitude, sizeof fAmplitude);
    return true;
}

bool TComplexShader::SetNodeParameter(OSType key, const void* value) {
    if (key != 'ampl') return TCompositeShaderNode::SetNodeParameter(key, value);
    float amplitude;
    // The value arrives as untyped bytes, and copying them makes no demand on the alignment of the
    // caller's buffer.
    std::memcpy(&amplitude, value, sizeof amplitude);
    SetAmplitude(amplitude);
    return true;
}

void TComplexShader::SetSubNode(int32_t index, TShaderNode*& node, bool adopt) {
    TCompositeShaderNode::SetSubNode(index, node, adopt);
    const uint32_t channel = ChannelOfIndex(index);
    // The bit follows what the slot really holds after the call, so setting null clears it.
    // StoreChannel is used because SetChannel would also pass the whole mask on to every sub-node.
    // A bad index has already failed in the base call, before the mask is touched.
    StoreChannel(GetSubNode(index) ? GetChannel() | channel : GetChannel() & ~channel);
}

void TComplexShader::RemoveSubNode(int32_t index) {
    // The base would ignore a bad index too, but the check is repeated so that the mask is not
    // changed for a slot that doesn't exist.
    if (index < 1 || index > CountSlots()) return;
    TCompositeShaderNode::RemoveSubNode(index);
    StoreChannel(GetChannel() & ~ChannelOfIndex(index));
}

uint32_t TComplexShader::GetSubNodeValueKind(int32_t index) {
    return ChannelValueKind(ChannelOfIndex(index), true);
}

// The current channel decides which slot "HOST" names and which kind GetOperandKind answers, so
// calling this redirects both without touching a slot.
void TComplexShader::SetCurrentChannel(int16_t current, int16_t second) {
    fCurrentChannel = current;
    fSecondChannel = second;
}

void TComplexShader::SetAmplitude(float amplitude) {
    fAmplitude = amplitude;
}

void TComplexShader::DeclareParameters() {
    TCompositeShaderNode::DeclareParameters();
    // Slot 1 becomes "colo" with name 43 + 1 - 1 = 43, and slot 6 becomes "tran" with name 48.
    for (int32_t i = 1; i <= CountDeclaredSlots(); ++i) DeclareSlot(i, kSlotKeys[i - 1], kFirstSlotName + i - 1);
}

bool TComplexShader::ReadInstanceToken(OSType key, TStream& stream) {
    if (key != 'ampl') return TCompositeShaderNode::ReadInstanceToken(key, stream);
    fAmplitude = ReadFloatToken(stream);
    return true;
}

void TComplexShader::WriteInstanceTokens(TStream& stream) {
    TCompositeShaderNode::WriteInstanceTokens(stream);
    WriteFloatToken(stream, 'ampl', fAmplitude);
}

// The slot is worked out at each call, so the same key can name a different slot after
// SetCurrentChannel.
int32_t TComplexShader::SlotOfSpecialID(OSType key) {
    return key == 'HOST' ? ChannelToIndex(static_cast<uint32_t>(fCurrentChannel)) : 0;
}

uint32_t TComplexShader::ChannelOfSlot(int32_t index) {
    return ChannelOfIndex(index);
}

int32_t TComplexShader::CountDeclaredSlots() {
    return static_cast<int32_t>(std::size(kSlotKeys));
}

// The cast holds only for a complex shader as target. The current channel is not copied, so the
// target keeps the one it has, which is 1 in a newly made node.
void TComplexShader::CopyOwnValuesTo(int16_t, TCompositeShaderNode* other) {
    auto* complex = static_cast<TComplexShader*>(other);
    complex->fAmplitude = fAmplitude;
    complex->fSecondChannel = fSecondChannel;
}
