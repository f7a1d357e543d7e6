// modelers/freeform/TExtrusionSection.cpp - the cross sections of an extrusion object.
#include "modelers/freeform/TExtrusionSection.h"

#include "modelers/freeform/ExtrusionParameters.h"
#include "modelers/freeform/OutlineTokens.h"
#include "modelers/freeform/TExtrusionObject.h"

#include "foundation/NumberText.h"
#include "foundation/TokenText.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "shapes2d/TShapeDrawing.h"

#include <memory>

namespace {

// The 'shnb' block: 'shno' entries of two integers.
class TShapeNumberBlock final : public TTokenObject {
public:
    // The shape count is taken once, when the block object is made, so the outline must already be
    // in the section by then. With 3 top-level shapes, an entry for index 3 is kept and one for
    // index 4 is dropped.
    explicit TShapeNumberBlock(TExtrusionSection& section) : fSection(section), fShapeCount(section.CountTopLevelShapes()) {}
    bool ReadToken(OSType key, TStream& stream) override {
        if (key != 'shno') return TTokenObject::ReadToken(key, stream);
        int32_t values[2] = {};
        ReadIntArray(stream, 2, values);
        // Entries that name no top-level shape of the drawing are dropped.
        if (values[0] >= 1 && values[0] <= fShapeCount) fSection.AddShapeNumber(values[0], values[1]);
        return true;
    }

private:
    TExtrusionSection& fSection;
    const int32_t fShapeCount;
};

} // namespace

TExtrusionSection::TExtrusionSection(TExtrusionObject* owner) : fDrawing(new TShapeDrawing), fOwner(owner) {}

TExtrusionSection::~TExtrusionSection() {
    delete fDrawing;
    delete fDisplayCopy;
}

bool TExtrusionSection::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'Acro':
        ReadAnimation(stream);
        return true;
    case 'fl  ':
        fFilled = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'sk  ':
        fSkinToNext = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'sksh':
        fSkinSmooth = ReadBoolToken(stream) ? 1 : 0;
        return true;
    case 'twst':
        fTwist = ReadFloatToken(stream);
        return true;
    case 'oo  ':
        // Goes through the setter, not the field, because a change of the flag also adjusts the
        // envelope and the declarations.
        SetAutomatic(ReadBoolToken(stream));
        return true;
    case 'pv  ': {
        bool inRange = true;
        // `release()` hands the new drawing to `ReplaceDrawing`, which deletes the old one and
        // recounts. The owner may be null, hence the test before it is told of corrected
        // coordinates.
        ReplaceDrawing(ReadDrawingTokens(stream, inRange).release());
        if (!inRange && fOwner) fOwner->MarkReadRepaired();
        return true;
    }
    case 'shnb': {
        // Entries are appended to whatever table the section already has, and a repeated index is
        // not filtered here.
        TShapeNumberBlock block(*this);
        block.ReadBlock(stream);
        return true;
    }
    default:
        // 'ma  ' and the envelope scales of old files ('sct ', 'scb ', 'scl ', 'scr ') are passed
        // over with the unknown keys.
        return TTokenObject::ReadToken(key, stream);
    }
}

void TExtrusionSection::WriteTokens(TStream& stream) {
    if (!IsAutomatic()) {
        // The outline has to precede 'shnb': the reader checks shape numbers against the drawing
        // it holds when that block starts.
        if (fDrawing) WriteDrawingTokens(stream, fDrawing);
        if (fShapeNumbers) WriteShapeNumbers(stream);
    }
    WriteBoolToken(stream, 'fl  ', fFilled != 0);
    WriteBoolToken(stream, 'sk  ', fSkinToNext != 0);
    WriteBoolToken(stream, 'sksh', fSkinSmooth != 0);
    WriteFloatToken(stream, 'twst', fTwist);
    WriteBoolToken(stream, 'oo  ', IsAutomatic());
    if (GetSceneFileVersion() == 3) {
        float top = 1, bottom = 1, left = 1, right = 1;
        GetEnvelopeScales(top, bottom, left, right);
        WriteFloatToken(stream, 'sct ', top);
        WriteFloatToken(stream, 'scb ', bottom);
        WriteFloatToken(stream, 'scl ', left);
        WriteFloatToken(stream, 'scr ', right);
    }
    if (!IsAutomatic()) WriteAnimation(stream, 'Acro');
}

void TExtrusionSection::WriteShapeNumbers(TStream& stream) {
    // Only entries that name a top-level shape of the drawing are written.
    const int32_t shapeCount = CountTopLevelShapes();
    BeginTokenBlock(stream, 'shnb');
    for (int32_t i = 1; i <= fShapeNumbers->Count(); ++i) {
        const auto* entry = reinterpret_cast<const ShapeNumberEntry*>(fShapeNumbers->Get(i));
        // The table is not trimmed when the drawing is replaced. If 4 shapes become 2, an entry
        // for index 3 stays in memory but is left out here; the block itself is written even when
        // no entry qualifies.
        if (entry->index < 1 || entry->index > shapeCount) continue;
        const int32_t values[2] = {entry->index, entry->number};
        WriteIntArrayToken(stream, 'shno', 2, values);
    }
    EndTokenBlock(stream);
}

void TExtrusionSection::DeclareParameters() {
    TAnimatableComponent::DeclareParameters();
    if (!GetAnimation() || IsAutomatic()) return;
    gShapeParameter = DeclareValue(fDrawing, ParameterName(kNameOutline), 'SHAP', 'T2DP');
}

void TExtrusionSection::DeletingDestructor(uint32_t flags) {
    // Bit 0 asks for the memory to be freed too; without it only the destructor runs and the
    // storage stays with the caller.
    if (flags & 1)
        delete this;
    else
        this->~TExtrusionSection();
}

TExtrusionSection* TExtrusionSection::CloneFor(int16_t mode, TExtrusionObject* owner) {
    auto copy = std::make_unique<TExtrusionSection>(owner);
    // Set directly, since `SetAutomatic` would also adjust the envelope for a copy that is still
    // being filled.
    copy->fAutomatic = fAutomatic;
    CopyAnimationTo(mode, copy.get());
    // This also deletes the empty drawing the constructor made. The display copy is not cloned and
    // stays null in the new section.
    copy->ReplaceDrawing(fDrawing ? fDrawing->Clone() : nullptr);
    if (fShapeNumbers) copy->fShapeNumbers = fShapeNumbers->Clone();
    copy->fFilled = fFilled;
    copy->fSkinToNext = fSkinToNext;
    copy->fSkinSmooth = fSkinSmooth;
    copy->fFixedCorrespondence = fFixedCorrespondence;
    copy->fTwist = fTwist;
    return copy.release();
}

void TExtrusionSection::ReplaceDrawing(TShapeDrawing* drawing) {
    // Passing the current drawing must do nothing, or it would be deleted and then kept as a
    // dangling pointer.
    if (drawing == fDrawing) return;
    delete fDrawing;
    fDrawing = drawing;
    fPathCount = static_cast<int16_t>(drawing ? drawing->CountPaths() : 0);
    // Must follow the assignment of `fDrawing`, which the count reads.
    fPathCount2 = static_cast<int16_t>(CountTopLevelShapes());
}

void TExtrusionSection::AddShapeNumber(int32_t index, int32_t number) {
    // The table is made on the first entry only, because a null table means every shape's number
    // is its index.
    if (!fShapeNumbers) fShapeNumbers = std::make_unique<TDynamicArray>(static_cast<int16_t>(sizeof(ShapeNumberEntry)));
    const ShapeNumberEntry entry{index, number};
    fShapeNumbers->InsertAt(fShapeNumbers->Count() + 1, &entry);
}

int32_t TExtrusionSection::CountTopLevelShapes() const {
    // Counts direct children of the root only: a single group holding 3 paths gives 1 here.
    return fDrawing ? fDrawing->GetRoot().CountChildren() : 0;
}
