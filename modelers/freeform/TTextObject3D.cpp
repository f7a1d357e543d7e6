// modelers/freeform/TTextObject3D.cpp - the 3D text master: its body, copies, parameters and the
// path it generates for the extrusion.
#include "modelers/freeform/TTextObject3D.h"

#include "modelers/freeform/IconFamilies.h"
#include "modelers/freeform/OutlineTokens.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TPathPointRecord.h"

#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TokenText.h"
#include "scene/SceneAlerts.h"
#include "scene/TObjectNode.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

/// The handle factor of a quarter circle drawn with one cubic.
constexpr float kQuarterCurveHandle = 0.5522919f;

/// The failure of a bevel kind the generator does not know.
constexpr int32_t kBadBevelKind = 1017;

/// A 16-bit kind read from a file: values beyond the 16-bit range stay beyond 0..5.
int16_t ClampKind(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

/// Half the height of a section's outline bounds; 0 for an empty outline or no section.
float HalfOutlineHeight(const TExtrusionSection* section) {
    if (!section) return 0;
    const TShapeBounds bounds = section->GetOutlineBounds();
    if (bounds.IsEmpty()) return 0;
    return (bounds.maxY - bounds.minY) / 2;
}

/// Every envelope value of `record` becomes (scale, offset).
void SetAllValues(TPathPointRecord& record, float scale, float offset) {
    for (Vector2& value : record.values) value = {scale, offset};
}

/// `record` placed at `base` moved by `along` on the extrusion axis, without a section.
void PlaceHandle(TPathPointRecord& record, const TPathPointRecord& base, float along) {
    record.position = base.position;
    record.position.y += along;
    record.section = nullptr;
}

/// A new section of `owner` with an empty drawing, the fixed-correspondence flag set.
std::unique_ptr<TExtrusionSection> NewTextSection(TTextObject3D* owner, bool filled) {
    auto section = std::make_unique<TExtrusionSection>(owner);
    section->fFilled = filled ? 1 : 0;
    section->fFixedCorrespondence = 1;
    return section;
}

/// Moves every outline of `section` by `distance` to its inside.
void OffsetSection(TExtrusionSection& section, float distance) {
    if (TShapeDrawing* drawing = section.GetDrawing()) drawing->GetRoot().OffsetOutline(distance);
    section.RefreshDrawing();
}

} // namespace

// Construction -----------------------------------------------------------------------------------

TTextObject3D::TTextObject3D() {
    SetCentreScaling(true);
    SetFidelity(0.875f);
    LoadIconFamily(kTextObjectIconId, kObjectIconVariants);
}

TTextObject3D::~TTextObject3D() {
    delete fText;
}

// Token object -----------------------------------------------------------------------------------

bool TTextObject3D::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'ed  ':
        fDepth = ReadFloatToken(stream);
        return true;
    case 'fbt ':
        fFrontKind = ClampKind(ReadIntToken(stream));
        return true;
    case 'fbd ':
        fFrontDepth = ReadFloatToken(stream);
        return true;
    case 'fbh ':
        fFrontHeight = ReadFloatToken(stream);
        return true;
    case 'bbt ':
        fBackKind = ClampKind(ReadIntToken(stream));
        return true;
    case 'bbd ':
        fBackDepth = ReadFloatToken(stream);
        return true;
    case 'bbh ':
        fBackHeight = ReadFloatToken(stream);
        return true;
    case 'pv  ': {
        bool inRange = true;
        std::unique_ptr<TShapeDrawing> drawing = ReadDrawingTokens(stream, inRange);
        if (!drawing) return true;
        TShapeGroup& root = drawing->GetRoot();
        TShape2D* first = root.CountChildren() > 0 ? root.GetChild(1) : nullptr;
        if (first && first->GetKind() == kShapeText) {
            root.RemoveChild(first);
            SetText(static_cast<TTextShape*>(first));
        }
        return true;
    }
    default:
        // The extrusion's own keys are regenerated, not read: straight to the primitive.
        return TPrimitive::ReadToken(key, stream);
    }
}

void TTextObject3D::WriteTokens(TStream& stream) {
    TPrimitive::WriteTokens(stream);
    if (fText) {
        // The text goes through a drawing of its own for the write and is taken back after.
        TShapeDrawing drawing;
        drawing.GetRoot().AddChild(fText);
        struct TakeBack {
            TShapeDrawing& drawing;
            TTextShape* text;
            ~TakeBack() { drawing.GetRoot().RemoveChild(text); }
        } takeBack{drawing, fText};
        WriteDrawingTokens(stream, &drawing);
    }
    WriteFloatToken(stream, 'ed  ', fDepth);
    WriteIntToken(stream, 'fbt ', fFrontKind);
    WriteFloatToken(stream, 'fbd ', fFrontDepth);
    WriteFloatToken(stream, 'fbh ', fFrontHeight);
    WriteIntToken(stream, 'bbt ', fBackKind);
    WriteFloatToken(stream, 'bbd ', fBackDepth);
    WriteFloatToken(stream, 'bbh ', fBackHeight);
}

// Master -----------------------------------------------------------------------------------------

TMaster* TTextObject3D::Clone(int16_t mode) {
    return FinishClone(new TTextObject3D, mode);
}

void TTextObject3D::CopyFrom(int16_t mode, TTextObject3D* source) {
    if (source && source != this) source->CopyTo(mode, this);
}

void TTextObject3D::CopyTo(int16_t mode, TMaster* target) {
    TExtrusionObject::CopyTo(mode, target);
    auto* other = static_cast<TTextObject3D*>(target);
    other->SetText(fText ? static_cast<TTextShape*>(fText->Clone()) : nullptr);
    other->fDepth = fDepth;
    other->fFrontKind = fFrontKind;
    other->fFrontDepth = fFrontDepth;
    other->fFrontHeight = fFrontHeight;
    other->fBackKind = fBackKind;
    other->fBackDepth = fBackDepth;
    other->fBackHeight = fBackHeight;
}

TObjectNode* TTextObject3D::MakeInstance() {
    if (!CanMakeInstance()) {
        ShowSceneAlert(kNoFontsAlertId);
        return nullptr;
    }
    return TPrimitive::MakeInstance();
}

bool TTextObject3D::CanMakeInstance() {
    return GetFontList().GetCount() > 0;
}

bool TTextObject3D::BuildMesh() {
    return RebuildPath();
}

// Parameters -------------------------------------------------------------------------------------

void TTextObject3D::SetText(TTextShape* text) {
    if (text != fText) delete fText;
    fText = text;
    DropFacets();
}

void TTextObject3D::SetDepth(float depth) {
    fDepth = depth;
    DropFacets();
}

void TTextObject3D::SetBevelKind(int16_t kind, bool front) {
    (front ? fFrontKind : fBackKind) = kind;
    if (kind == kBevelNone) {
        if (front)
            fFrontDepth = fFrontHeight = 0;
        else
            fBackDepth = fBackHeight = 0;
    }
    DropFacets();
}

void TTextObject3D::GetBevelSize(bool front, float& depth, float& height) const {
    depth = front ? fFrontDepth : fBackDepth;
    height = front ? fFrontHeight : fBackHeight;
}

void TTextObject3D::SetBevelSize(float depth, float height, bool front) {
    (front ? fFrontDepth : fBackDepth) = depth;
    (front ? fFrontHeight : fBackHeight) = height;
    DropFacets();
}

// Path generation --------------------------------------------------------------------------------

bool TTextObject3D::RebuildPath() {
    RegeneratePath();
    return TExtrusionObject::BuildMesh();
}

TShape2D* TTextObject3D::MakeSectionText() const {
    if (!fText) return nullptr;
    std::unique_ptr<TShape2D> outline(fText->CloneAsCubic(true));
    TDrawTransform scale;
    scale.SetMatrix(kTextOutlineScale, 0, 0, kTextOutlineScale, {0, 0});
    outline->ApplyTransform(scale, false);
    return outline.release();
}

void TTextObject3D::SetStraightHandles(const TPathPointRecord& a, const TPathPointRecord& d, TPathPointRecord& out,
                                       TPathPointRecord& in) {
    out = a;
    out.section = nullptr;
    in = d;
    in.section = nullptr;
}

void TTextObject3D::SetBevelHandles(int16_t kind, float depth, float height, bool front, const TPathPointRecord& a,
                                    const TPathPointRecord& d, TPathPointRecord& out, TPathPointRecord& in) {
    if (kind < kBevelStraight || kind > kBevelScaledHandles) Failure(kBadBevelKind);
    if (kind == kBevelStraight) {
        SetStraightHandles(a, d, out, in);
        return;
    }
    const float hA = HalfOutlineHeight(a.section);
    const float hD = HalfOutlineHeight(d.section);
    if (hA == 0 || hD == 0) return;
    const float s = front ? -1.0f : 1.0f;
    const float k = kQuarterCurveHandle;
    switch (kind) {
    case kBevelQuarterIn:
    case kBevelQuarterOut:
        // The two quarter curves swap places between the back and the front.
        if ((kind == kBevelQuarterIn) != front) {
            PlaceHandle(out, a, 0);
            SetAllValues(out, 1 + k * s * height / hA, 0);
            PlaceHandle(in, d, -k * depth);
            SetAllValues(in, 1, k * depth);
        } else {
            PlaceHandle(out, a, k * depth);
            SetAllValues(out, 1, k * depth);
            PlaceHandle(in, d, 0);
            SetAllValues(in, 1 - k * s * height / hD, 0);
        }
        break;
    case kBevelHalfDepth:
        PlaceHandle(out, a, depth / 2);
        SetAllValues(out, 1, depth / 2);
        PlaceHandle(in, d, -depth / 2);
        SetAllValues(in, 1, depth / 2);
        break;
    default: // kBevelScaledHandles
        PlaceHandle(out, a, 0);
        SetAllValues(out, 1 + s * height / (2 * hA), 0);
        PlaceHandle(in, d, 0);
        SetAllValues(in, 1 - s * height / (2 * hD), 0);
        break;
    }
}

void TTextObject3D::RegeneratePath() {
    // 1. Clear the path.
    ClearPath();
    // 2. Without a text there is nothing more.
    if (fText) {
        // A kind outside 0..5 fails before anything is built.
        for (int16_t kind : {fBackKind, fFrontKind})
            if (kind < kBevelNone || kind > kBevelScaledHandles) Failure(kBadBevelKind);

        // 3. Bevels scale the outlines through the envelope; the flag stays set afterwards.
        if (fFrontKind != kBevelNone || fBackKind != kBevelNone) fEnvelopeOn = 1;

        // Appends a vertex at `along` on the axis whose section is `section` (taken by the path),
        // the handles from `makeHandles`; `previous` becomes the new centre record.
        TPathPointRecord previous;
        auto append = [&](std::unique_ptr<TExtrusionSection> section, float along, auto&& makeHandles) {
            TPathPointRecord centre, out, in;
            centre.position = {0, along, 0};
            centre.section = section.get();
            makeHandles(previous, centre, out, in);
            // The vertex owns the section from here on.
            section.release();
            AppendVertex(out, in, centre);
            previous = centre;
        };
        auto straight = [](const TPathPointRecord& a, const TPathPointRecord& d, TPathPointRecord& out,
                           TPathPointRecord& in) { SetStraightHandles(a, d, out, in); };

        // 4. Back face: the plain text, grown by the front bevel when only the front has one.
        auto back = NewTextSection(this, true);
        back->GetDrawing()->GetRoot().AddChild(MakeSectionText());
        back->RefreshDrawing();
        if (fBackKind == kBevelNone && fFrontKind != kBevelNone) OffsetSection(*back, -fFrontHeight);
        TExtrusionSection* body = back.get();
        append(std::move(back), 0, [](const TPathPointRecord&, const TPathPointRecord& d, TPathPointRecord& out,
                                      TPathPointRecord& in) {
            out = TPathPointRecord{};
            in = d;
            in.section = nullptr;
        });

        // 5. Back bevel: the back face's outline grown by the bevel height.
        if (fBackKind != kBevelNone) {
            auto bevel = NewTextSection(this, false);
            body->CopyDrawingTo(bevel.get());
            OffsetSection(*bevel, -fBackHeight);
            body = bevel.get();
            append(std::move(bevel), fBackDepth,
                   [this](const TPathPointRecord& a, const TPathPointRecord& d, TPathPointRecord& out,
                          TPathPointRecord& in) {
                       SetBevelHandles(fBackKind, fBackDepth, fBackHeight, false, a, d, out, in);
                   });
        }

        // 6. End of the body: the outline of the section before, filled when it is the front face.
        auto end = NewTextSection(this, fFrontKind == kBevelNone);
        body->CopyDrawingTo(end.get());
        end->RefreshDrawing();
        append(std::move(end), fFrontKind != kBevelNone ? fDepth - fFrontDepth : fDepth, straight);

        // 7. Front bevel: back to the plain text at the front face.
        if (fFrontKind != kBevelNone) {
            auto front = NewTextSection(this, true);
            front->GetDrawing()->GetRoot().AddChild(MakeSectionText());
            front->RefreshDrawing();
            append(std::move(front), fDepth,
                   [this](const TPathPointRecord& a, const TPathPointRecord& d, TPathPointRecord& out,
                          TPathPointRecord& in) {
                       SetBevelHandles(fFrontKind, fFrontDepth, fFrontHeight, true, a, d, out, in);
                   });
        }
    }
    // 8. Forget the envelope points and bring the path's derived state up to date.
    ResetEnvelopeCaches();
    RefreshPath();
}
