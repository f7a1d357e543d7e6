// modeler_windows/ModelerWizard.cpp - running the modeler wizards and building their results.
#include "modeler_windows/ModelerWizard.h"

#include "app/WizardLauncher.h"
#include "controls/Wizard.h"
#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "modelers/freeform/OutlineTokens.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/freeform/TWizardExtrusionObject.h"
#include "scene/SceneMerge.h"
#include "scene/TObjectNode.h"
#include "scene/TTransform.h"
#include "shapes2d/TShapeDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

/// The error of a wizard resource that is not there.
constexpr int16_t kMissingWizardResource = -5;
/// The helix the wizards make: its radius, and the part of the size its outline takes.
constexpr float kWizardHelixRadius = 2.0f;
constexpr float kWizardHelixOutlineScale = 0.25f;

void ApplyToNode(void* data, TWizardResult& result, KResourceFile* file) {
    ApplyWizardResult(static_cast<TObjectNode*>(data), result, file);
}

/// Resource `type` `id` of `file` as a memory stream handed to `read`; -5 when it is missing.
template <class Read>
void ReadWizardResource(KResourceFile* file, OSType type, int16_t id, Read&& read) {
    const bool found = LoadResourceStream(
        file, type, id, [](void* data, TStream& stream) { (*static_cast<Read*>(data))(stream); }, &read);
    if (!found) Failure(kMissingWizardResource);
}

/// Reads one step into the build state.
void ReadStep(TExtrusionObject* object, const TWizardStep& step, KResourceFile* file,
              TWizardBuildState& state) {
    switch (step.fType) {
    case kWizardStepSize:
        state.size = {step.GetValue(3), step.GetValue(2), step.GetValue(1)};
        break;
    case kWizardStepSectionCount:
        state.sectionsRequested = true;
        state.sectionsToInsert =
            int32_t(std::max<int64_t>(int64_t(WizardStepInteger(step.GetValue(1))) - 2, 0));
        break;
    case kWizardStepPolygon:
        if (TShapeDrawing* polygon = MakeRegularPolygon(WizardStepInteger(step.GetValue(1))))
            state.outlines.emplace_back(polygon);
        break;
    case kWizardStepHelix:
        state.helixTurns = step.GetValue(1);
        state.helixStartScale = step.GetValue(2) * 0.01f;
        state.helixEndScale = step.GetValue(3) * 0.01f;
        break;
    case kWizardStepShapeKind:
        state.shapeKind = step.fSubtype;
        if (state.shapeKind == kWizardShapeEnvelope) object->SetEnvelopeOn(true);
        if (state.shapeKind == kWizardShapeSweep) object->SetSweep(true, true);
        break;
    case kWizardStepOutlineResource:
        if (TShapeDrawing* outline = LoadOutlineResource(file, kModelerWizardResourceType, step.fSubtype))
            state.outlines.emplace_back(outline);
        break;
    case kWizardStepPathResource:
        LoadPathResource(object, file, kModelerWizardResourceType, step.fSubtype);
        state.pathLoaded = true;
        break;
    case kWizardStepTwist:
        state.twist = step.GetValue(1) * 360;
        break;
    default: // the other types belong to pages that only lead on
        break;
    }
}

/// Section `index` made manual and filled with a copy of section 1's outline; null when the
/// object has no such section.
TExtrusionSection* CopyOfFirstSection(TExtrusionObject* object, int32_t index) {
    TExtrusionSection* first = object->GetSection(1);
    TExtrusionSection* section = object->GetSection(index);
    if (!first || !section) return nullptr;
    section->SetAutomatic(false);
    section->fFilled = 1;
    first->CopyDrawingTo(section);
    return section;
}

/// Maps `section`'s outline by the matrix (a, b, c, d) about the origin.
void TransformOutline(TExtrusionSection* section, float a, float b, float c, float d) {
    TShapeDrawing* drawing = section->GetDrawing();
    if (!drawing) return;
    TDrawTransform transform;
    transform.SetMatrix(a, b, c, d, {0, 0});
    drawing->ApplyTransform(transform, false);
}

/// The outlines and the path shaped by the kind (steps 1 to 5 of the build).
void ShapeObject(TExtrusionObject* object, TWizardBuildState& state) {
    if (TExtrusionSection* first = object->GetSection(1)) {
        // The skins are built of cubic segments only: straight sides become straight cubics.
        first->SetDrawing(state.outlines.front()->CloneAsCubic(true), true);
        if (TShapeDrawing* drawing = first->GetDrawing()) drawing->OrientPaths(false);
    }
    switch (state.shapeKind) {
    case kWizardShapeSections:
        if (!state.sectionsRequested) break;
        if (TExtrusionSection* second = CopyOfFirstSection(object, 2); second && state.sectionsToInsert > 0)
            object->InsertSections(object->GetSection(1), second, state.sectionsToInsert, true);
        break;
    case kWizardShapeHelix:
        if (TExtrusionSection* first = object->GetSection(1))
            TransformOutline(first, state.size.z * kWizardHelixOutlineScale, 0, 0,
                             state.size.x * kWizardHelixOutlineScale);
        object->MakeHelix(state.helixTurns, state.size.y, kWizardHelixRadius, state.helixStartScale,
                          state.helixEndScale);
        break;
    case kWizardShapeTwist:
        if (TExtrusionSection* second = CopyOfFirstSection(object, 2)) {
            second->SetTwist(state.twist, false);
            const double angle = double(state.twist) * std::numbers::pi / 180;
            const auto cosine = float(std::cos(angle)), sine = float(std::sin(angle));
            TransformOutline(second, cosine, sine, -sine, cosine);
            // A section for every further quarter turn, so that no segment turns by more.
            const int32_t between = WizardStepInteger(state.twist / 90) - 1;
            if (state.twist > 90 && between >= 0)
                object->InsertSections(object->GetSection(1), second, between, false);
        }
        break;
    default:
        break;
    }
    object->RefreshPath();
}

/// Scales the object so that its box has the size (an axis without extent keeps its scale).
void ScaleToSize(TExtrusionObject* object, const Vector3& size) {
    BBox3 box;
    object->GetBoundingBox(box);
    const Vector3 extent = SubtractVector3(box.maximum, box.minimum);
    auto factor = [](float wanted, float has) { return has == 0 ? 1.0f : wanted / has; };
    object->ScaleBy({factor(size.x, extent.x), factor(size.y, extent.y), factor(size.z, extent.z)});
}

} // namespace

TWizardBuildState::TWizardBuildState() = default;
TWizardBuildState::~TWizardBuildState() = default;

int32_t WizardStepInteger(float value) {
    const double whole = std::trunc(double(value));
    // NaN fails both tests.
    if (!(whole >= double(INT32_MIN) && whole <= double(INT32_MAX))) return 0;
    return int32_t(whole);
}

bool RunModelerWizard(TObjectNode* node, uint32_t code) {
    TWizardInfo* wizard = FindWizard(kModelerWizardCategory, code);
    if (!wizard) return false;
    // The engine puts the arrow back in place of the busy cursor when its dialog comes up.
    return wizard->Run(&ApplyToNode, node);
}

void ApplyWizardResult(TObjectNode* node, const TWizardResult& result, KResourceFile* file) {
    const TWizardStep* last = result.GetStep(result.Count());
    if (!last) return;
    switch (last->fType) {
    case kWizardStepObjectResource:
        LoadObjectResource(node, file, kModelerWizardResourceType, last->fSubtype);
        break;
    case kWizardStepText: {
        TMaster* old = node->GetMaster();
        node->SetMaster(new TTextObject3D);
        if (old) old->Release();
        break;
    }
    default:
        if (auto* object = dynamic_cast<TExtrusionObject*>(node->GetMaster()))
            BuildFromWizardSteps(object, result, file);
        break;
    }
}

void LoadObjectResource(TObjectNode* node, KResourceFile* file, OSType type, int16_t id) {
    ReadWizardResource(file, type, id, [node](TStream& stream) {
        TTransform transform;
        transform.ReadMatrix4x4(stream);
        node->SetTransform(transform);
        if (TMaster* master = node->GetMaster()) master->ReadBlock(stream);
    });
}

TShapeDrawing* LoadOutlineResource(KResourceFile* file, OSType type, int16_t id) {
    std::unique_ptr<TShapeDrawing> outline;
    TFailureFrame frame;
    try {
        ReadWizardResource(file, type, id, [&outline](TStream& stream) {
            bool inRange = true;
            outline = ReadDrawingTokens(stream, inRange);
        });
        if (!outline || outline->CountPaths() == 0) Failure(kMissingWizardResource);
        frame.Remove();
    } catch (const TFailure&) { // the outline is left out; the build goes on without it
        return nullptr;
    }
    return outline.release();
}

void LoadPathResource(TExtrusionObject* object, KResourceFile* file, OSType type, int16_t id) {
    ReadWizardResource(file, type, id, [object](TStream& stream) { object->ReadToken('ph  ', stream); });
}

TShapeDrawing* MakeRegularPolygon(int32_t n) {
    if (n < 3) return nullptr;
    auto drawing = std::make_unique<TShapeDrawing>();
    TFailureFrame frame;
    try {
        drawing->BeginPicture(TDrawBounds());
        drawing->BeginPath({0, 1}, TDrawStyle());
        for (int32_t k = 1; k < n; ++k) {
            const double angle = 2 * std::numbers::pi * k / n;
            drawing->LineTo({float(-std::sin(angle)), float(std::cos(angle))});
        }
        drawing->LineTo({0, 1});
        drawing->EndPath();
        drawing->EndPicture();
        frame.Remove();
    } catch (const TFailure&) { // no polygon: the caller adds no outline
        return nullptr;
    }
    return drawing.release();
}

void BuildFromWizardSteps(TExtrusionObject* object, const TWizardResult& result, KResourceFile* file) {
    TWizardBuildState state;
    for (int32_t n = 1; n <= result.Count(); ++n) ReadStep(object, *result.GetStep(n), file, state);
    if (state.pathLoaded && !state.outlines.empty()) ShapeObject(object, state);
    if (state.shapeKind == kWizardShapeHelix) return;
    ScaleToSize(object, state.size);
    if (state.shapeKind == kWizardShapeSweep) object->RefreshPath();
}

void RegisterModelerWizards() {
    SetModelerWizardRunner(&RunModelerWizard);
}

void UnregisterModelerWizards() {
    SetModelerWizardRunner(nullptr);
}
