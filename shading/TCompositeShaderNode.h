// shading/TCompositeShaderNode.h - nodes that hold sub-nodes in slots, and the complex shader,
// which holds one node per channel and fills the whole shading record.
//
// A composite has a fixed number of slots (8, 2 or 3), each empty or holding one node, which the
// composite owns (one reference). A node put into a slot takes the channel the slot gives it
// (unless it is a whole shader), the value kind the slot wants, and has its channel implied.
//
// Stored form: the node's tokens (shading/TShaderNode.h), then "ssub", the slots as a component
// list of family "shdr" (an empty slot as "void"). For a file version below 4 every movie-map
// node ("smov") is written as the family's default node instead. The complex shader adds "ampl".
#pragma once

#include "foundation/TPointerList.h"
#include "shading/TShaderNode.h"

/// The base of the nodes with slots. Slots are numbered from 1.
class TCompositeShaderNode : public TShaderNode {
public:
    /// `slotCount` empty slots.
    TCompositeShaderNode(OSType kind, int32_t editorView, uint32_t shadingFlags, int32_t slotCount);
    /// Releases every sub-node.
    ~TCompositeShaderNode() override;

    // Overrides of the shading face --------------------------------------------------------------

    /// Own cache and every sub-node's.
    void Invalidate() override;
    /// `CopySubNodesTo`(3, other).
    void CopyTo(int16_t mode, TShaderNode* other) override;
    /// The same kind, and slot by slot both empty or both holding equal nodes.
    bool IsEqualTo(TShaderNode* other) override;
    /// More than one slot.
    bool IsComposite() override;
    /// The only place a composite's alters-opacity flag is computed: cleared, the own channel
    /// bit cleared, then every filled slot asked and its flag ORed in.
    void DependsOnShElem(ShElemDependencies& dependencies) override;
    /// Any sub-node does.
    bool UsesMaps() override;
    /// The own channel and every sub-node's.
    void SetChannel(uint32_t channel) override;
    /// Preview stale; for a composite `node`, a duplicate (mode 0) of each of its filled slots
    /// that this node has goes into that slot; when every slot is so filled or empty on both
    /// sides the node copies `node`'s preview. Answers null.
    TShaderNode* MergeFrom(TShaderNode* node) override;
    /// A slot holding `old` gets `replacement` (`SetSubNode` without adopting, which takes over
    /// the caller's reference to it) and true is answered; otherwise each filled slot is asked.
    /// With false the caller keeps its reference.
    bool ReplaceSubNode(TShaderNode* old, TShaderNode* replacement, bool direct) override;
    /// Slot keys 1..count answer the slot's node (a `TShaderNode*`).
    bool GetNodeParameter(OSType key, void* value) override;
    /// Slot keys 1..count put the node (a `TShaderNode*`, the caller's reference) in with
    /// `SetSubNodeByID`.
    bool SetNodeParameter(OSType key, const void* value) override;

    // Composite operations, in slot order ----------------------------------------------------------

    /// `TShaderNode::CopyTo`(mode, other), then a duplicate in `mode` of each sub-node: mode 3
    /// puts them in with `SetSubNode` (not adopting); other modes need the other's slot empty
    /// (else failure -1) and store them directly. A fresh preview of this node stays fresh in the
    /// other.
    virtual void CopySubNodesTo(int16_t mode, TCompositeShaderNode* other);
    /// Puts `node` into slot `index` (1..count, else failure -8) and answers the slot's node in
    /// `node`. Adopting, the slot takes `node` and its reference; otherwise the slot's node stays
    /// when it is of the same kind and takes `node`'s settings (`CopyTo`), else a duplicate (mode
    /// 2) of `node` replaces it (the old one is released), and then `node` is released. Null
    /// empties the slot (its node released). The preview becomes stale; a node that is not a
    /// whole shader gets the slot's channel, then the slot's value kind and an implied channel.
    virtual void SetSubNode(int32_t index, TShaderNode*& node, bool adopt);
    /// Empties slot `index` without releasing its node (the caller takes it); an index outside
    /// the slots is ignored.
    virtual void RemoveSubNode(int32_t index);
    /// `SetSubNode` without adopting into the slot named by `key`: a slot number 1..count or a
    /// special id of the class; any other key raises 1033 (the caller keeps its reference).
    virtual void SetSubNodeByID(OSType key, TShaderNode* node);
    /// The node of the slot named by `key`: a key whose first character minus '0' is 1..count,
    /// or a special id of the class; null for any other key or an empty slot.
    virtual TShaderNode* GetSubNodeByID(OSType key);
    /// The value kind slot `index` wants: the own channel's, as a producer.
    virtual uint32_t GetSubNodeValueKind(int32_t index);
    /// Moves each node of `other` into this node's slot of the same number when that slot
    /// exists and is empty (`SetSubNode` without adopting, so a duplicate lands here); `other`'s
    /// slot is emptied.
    virtual void TakeSubNodesFrom(TCompositeShaderNode* other);

    // -----------------------------------------------------------------------------------------------

    int32_t CountSlots() const { return fSlots.Count(); }
    /// The node in slot `index` (null for an empty slot or an index outside 1..count).
    TShaderNode* GetSubNode(int32_t index) const { return static_cast<TShaderNode*>(fSlots.At(index)); }
    /// The slots as a component list.
    TPointerList& GetSubNodes() { return fSlots; }

    /// The composites declare their slots as sub-components; then "ssub" reads and writes.
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    void WriteInstanceTokens(TStream& stream) override;

protected:
    /// `CopySubNodesTo`(mode, copy): a duplicate takes its sub-nodes in the mode asked.
    void CopyToNew(int16_t mode, TShaderNode* copy) override;
    /// The slot a special id names; 0 for none (the base knows none).
    virtual int32_t SlotOfSpecialID(OSType key);
    /// The channel a node put into slot `index` gets: the own channel here.
    virtual uint32_t ChannelOfSlot(int32_t index);
    /// How many slots are declared as sub-components (their sub-component index is the slot
    /// number); all of them here.
    virtual int32_t CountDeclaredSlots();
    /// Copies the class's own values into `other` (of this class) for `CopySubNodesTo`; nothing
    /// here.
    virtual void CopyOwnValuesTo(int16_t mode, TCompositeShaderNode* other);
    /// Declares slot `index` as sub-component `key` named by parameter name `nameIndex`.
    void DeclareSlot(int32_t index, OSType key, int32_t nameIndex);

    /// Stores `node` in the slot as it is (no reference taken); the animation hears of it.
    void StoreSubNode(int32_t index, TShaderNode* node);

private:
    TPointerList fSlots;
};

/// The complex shader ("scmp"): slot i holds the node of the channel of index i (shading/
/// ShadingRecord.h); its channel field is the mask of the channels whose slots are filled.
/// Slots 1 to 6 are declared as "colo", "spec", "diff", "norm", "refl", "tran"; "HOST" names the
/// slot of the current channel.
class TComplexShader : public TCompositeShaderNode {
public:
    /// Eight empty slots, mask 0, current channel 1 (second value 255), amplitude 1.0.
    TComplexShader();

    /// Fills every filled slot's channel of the record: with f exactly 1 and no sub-node that
    /// alters opacity, straight from each slot (the bump times the amplitude plus N,
    /// normalised); otherwise each slot blended by f, which is read again after each slot (a
    /// sub-node may have changed it) and put back afterwards (the bump then unnormalised).
    void ShadeChannel(const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The slot of the channel mask's index answers (slot 1 when several channels are set);
    /// nothing for an empty slot.
    bool GetValue(float& value, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool GetColor(TColor& color, const ShadeRequest& request, PaintShapeBounds* element) override;
    bool ShadeBump(Vector3& bump, const ShadeRequest& request, PaintShapeBounds* element) override;
    /// The composite query with the mask put back; a varying bump input sets need bytes 3, 4, 5
    /// and 10; then every filled slot whose node varies clears its channel bit.
    void DependsOnShElem(ShElemDependencies& dependencies) override;
    /// Also equal amplitudes.
    bool IsEqualTo(TShaderNode* other) override;
    bool IsGlobalShader() override;
    /// A whole shader of another class replaces this node (a duplicate of it is answered); a
    /// complex shader is merged slot by slot and its amplitude copied; any other node is
    /// duplicated into the slot of its channel, and null answered.
    TShaderNode* MergeFrom(TShaderNode* node) override;
    /// A duplicate of the node in the channel's slot; null for an empty slot.
    TShaderNode* ExtractChannel(uint32_t channel) override;
    /// The value kind of the current channel, as a producer.
    uint32_t GetOperandKind(OSType slotID) override;
    /// With exactly one slot filled, a clone of that node holding this node's preview (fresh
    /// when this one's is ready) with its channel no longer implied; otherwise a clone of this
    /// node. The answer takes this node's preview kind.
    TShaderNode* Simplify() override;
    /// "ampl" (float).
    bool GetNodeParameter(OSType key, void* value) override;
    bool SetNodeParameter(OSType key, const void* value) override;

    void SetSubNode(int32_t index, TShaderNode*& node, bool adopt) override;
    /// Also clears the removed slot's channel bit from the mask.
    void RemoveSubNode(int32_t index) override;
    /// The value kind of the slot's channel, as a producer.
    uint32_t GetSubNodeValueKind(int32_t index) override;

    /// Sets the current channel and the second channel value together.
    void SetCurrentChannel(int16_t current, int16_t second);
    int16_t GetCurrentChannel() const { return fCurrentChannel; }
    int16_t GetSecondChannel() const { return fSecondChannel; }
    float GetAmplitude() const { return fAmplitude; }
    void SetAmplitude(float amplitude);

    void DeclareParameters() override;
    /// The composite's tokens, then "ampl".
    bool ReadInstanceToken(OSType key, TStream& stream) override;
    void WriteInstanceTokens(TStream& stream) override;

protected:
    TShaderNode* NewSameKind() override;
    int32_t SlotOfSpecialID(OSType key) override;
    /// The slot's own channel bit.
    uint32_t ChannelOfSlot(int32_t index) override;
    /// Slots 1 to 6.
    int32_t CountDeclaredSlots() override;
    /// Amplitude and second channel value.
    void CopyOwnValuesTo(int16_t mode, TCompositeShaderNode* other) override;

private:
    float fAmplitude = 1.0f;
    int16_t fCurrentChannel = 1;
    int16_t fSecondChannel = 255;
};
