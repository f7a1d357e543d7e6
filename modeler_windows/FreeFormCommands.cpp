// modeler_windows/FreeFormCommands.cpp - the free-form modeler's undoable edits.
#include "modeler_windows/FreeFormCommands.h"

#include "app/TDocumentManager.h"
#include "foundation/Failure.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/TPlaneEditor.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "modelers/freeform/TPathPointRecord.h"
#include "scene/TSceneNode.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShape2D.h"
#include "shapes2d/TShapeDrawing.h"

namespace {

/// A section copy that cannot be made.
constexpr int16_t kNoCopyFailure = -5;

/// The envelope values as when the envelope is turned on: every vertex (1, 0), every handle
/// (1, its distance from the vertex). Nothing when the envelope is off.
void ResetEnvelopeValues(TExtrusionObject& object) {
    // Without this return, the off and on pair below would switch on an envelope that was off.
    if (!object.IsEnvelopeOn()) return;
    // Turning the envelope on is what sets the starting values, so it has to go off first.
    object.SetEnvelopeOn(false);
    object.SetEnvelopeOn(true);
}

} // namespace

// FreeFormEditCommand ----------------------------------------------------------------------------

FreeFormEditCommand::FreeFormEditCommand(int32_t command, FreeFormModelerModule& module)
    : KCommand(command, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fObject(FailIfNull(module.GetExtrusion())), fBefore(new TExtrusionObject),
      fAfter(new TExtrusionObject) {
    // The first argument gives its path and the second receives it: `fBefore` gets the original
    // sections, the live object is left with copies. A section pointer fetched earlier therefore
    // belongs to the snapshot, which is why the derived commands keep section numbers and look the
    // section up in `Operate`.
    TExtrusionObject::TakePathFrom(fObject, fBefore.get());
    // The live object now holds copies of its sections: the module takes the one at its number.
    fModule.ReselectSection();
}

void FreeFormEditCommand::ReleaseSnapshot::operator()(TExtrusionObject* object) const {
    object->Release();
}

// Has to come before the path is changed or swapped, while the drawing the editor shows still
// belongs to the live object. There may be no section editor, and then nothing needs letting go.
void FreeFormEditCommand::ReleaseSectionEditor() {
    if (TPlaneEditor* editor = fModule.GetSectionEditor()) editor->SetDocument(nullptr, nullptr);
}

// The state before the edit was already captured by the constructor, so `Operate` may change the
// live object at once. The edited state is not captured here but in `UndoIt`, when it is first
// needed.
void FreeFormEditCommand::DoIt() {
    ReleaseSectionEditor();
    Operate();
    FinishEdit();
}

void FreeFormEditCommand::UndoIt() {
    ReleaseSectionEditor();
    // The edited state must be saved before the next line overwrites it. With A before the edit
    // and B after it, `fAfter` takes B from the live object, then the live object takes A from
    // `fBefore`.
    TExtrusionObject::TakePathFrom(fObject, fAfter.get());
    TExtrusionObject::TakePathFrom(fBefore.get(), fObject);
    FinishEdit();
}

void FreeFormEditCommand::RedoIt() {
    ReleaseSectionEditor();
    // The mirror of undo: the live object's state A goes back into `fBefore` before B from
    // `fAfter` replaces it, so undo and redo can alternate any number of times.
    TExtrusionObject::TakePathFrom(fObject, fBefore.get());
    TExtrusionObject::TakePathFrom(fAfter.get(), fObject);
    FinishEdit();
}

void FreeFormEditCommand::FinishEdit() {
    // Comes first because the swap has replaced the live object's sections, and the steps after it
    // should work with the module's new selection rather than a section that now sits in a
    // snapshot.
    fModule.ReselectSection();
    fModule.RefreshPathProjections();
    fModule.UpdateAfterEdit(GetCommandNumber(), fRefresh);
    // The module may have no node; the message then goes out with a null scene. Its argument is
    // the address of the live object, which stays the same through do, undo and redo because only
    // the path moves between objects.
    TSceneNode* node = fModule.GetModelerObject();
    BroadcastMessage(node ? node->GetScene() : nullptr, kFreeFormPathChangedMessage,
                     reinterpret_cast<intptr_t>(fObject), false);
}

// The snapshot edits -----------------------------------------------------------------------------

FreeFormCircleCommand::FreeFormCircleCommand(FreeFormModelerModule& module, float radius)
    : FreeFormEditCommand(kFreeFormCircleCommand, module), fRadius(radius) {}

void FreeFormCircleCommand::Operate() {
    GetObject()->MakeCircle(fRadius);
}

FreeFormStraightenCommand::FreeFormStraightenCommand(FreeFormModelerModule& module, Vector3 point)
    : FreeFormEditCommand(kFreeFormStraightenCommand, module), fPoint(point) {}

void FreeFormStraightenCommand::Operate() {
    GetObject()->StraightenPath(fPoint);
}

FreeFormResetCommand::FreeFormResetCommand(FreeFormModelerModule& module)
    : FreeFormEditCommand(kFreeFormResetCommand, module) {}

void FreeFormResetCommand::Operate() {
    GetObject()->ResetToDefault();
}

FreeFormHelixCommand::FreeFormHelixCommand(FreeFormModelerModule& module, float turns, float length,
                                           float radius, float startScale, float endScale)
    : FreeFormEditCommand(kFreeFormHelixCommand, module), fTurns(turns), fLength(length), fRadius(radius),
      fStartScale(startScale), fEndScale(endScale) {}

void FreeFormHelixCommand::Operate() {
    // The scales arrive in percent and the object takes factors: 100 becomes 1 and 150 becomes
    // 1.5. Turns, length and radius pass unchanged.
    GetObject()->MakeHelix(fTurns, fLength, fRadius, fStartScale * 0.01f, fEndScale * 0.01f);
}

FreeFormInsertSectionsCommand::FreeFormInsertSectionsCommand(FreeFormModelerModule& module,
                                                             int32_t sectionNumber, int32_t count,
                                                             bool makeManual)
    : FreeFormEditCommand(kFreeFormInsertSectionsCommand, module), fSectionNumber(sectionNumber),
      fCount(count), fMakeManual(makeManual) {}

void FreeFormInsertSectionsCommand::Operate() {
    TExtrusionObject& object = *GetObject();
    // Looked up only now, since the constructor replaced the live sections. An unknown number
    // leaves the path as it is, though `FinishEdit` still runs.
    TExtrusionSection* a = object.GetSection(fSectionNumber);
    if (!a) return;
    TExtrusionSection* b = object.NextSection(a, true);
    // With no manual section further on, the last section closes the range: for section 2 of 5
    // with only automatic ones after it, `b` is section 5.
    if (!b) b = object.GetSection(object.GetVertexCount());
    // When `a` is itself the last section, the fallback above gives the same section again; there
    // is no gap to fill and nothing is inserted.
    if (a != b) object.InsertSections(a, b, fCount, fMakeManual);
}

FreeFormSectionFlagsCommand::FreeFormSectionFlagsCommand(FreeFormModelerModule& module, int32_t sectionNumber,
                                                         bool filled, bool noSkin, bool matchAllowed,
                                                         bool skinSmooth)
    : FreeFormEditCommand(kFreeFormSectionFlagsCommand, module), fSectionNumber(sectionNumber),
      fFilled(filled), fNoSkin(noSkin), fMatchAllowed(matchAllowed), fSkinSmooth(skinSmooth) {}

void FreeFormSectionFlagsCommand::Operate() {
    TExtrusionObject& object = *GetObject();
    if (TExtrusionSection* section = object.GetSection(fSectionNumber)) {
        section->fFilled = fFilled ? 1 : 0;
        // The flag is stored the other way round from the parameter: no skin true gives 0, false
        // gives 1.
        section->fSkinToNext = fNoSkin ? 0 : 1;
        // When matching was not allowed, the section keeps the smooth flag it had instead of
        // taking the passed value.
        if (fMatchAllowed) section->fSkinSmooth = fSkinSmooth ? 1 : 0;
    }
    object.RefreshPath();
}

FreeFormImportPathCommand::FreeFormImportPathCommand(int32_t command, FreeFormModelerModule& module,
                                                     const TPathShape& path, bool vertical, bool asPath)
    : FreeFormEditCommand(command, module), fPath(path.Clone()), fVertical(vertical), fAsPath(asPath) {
    // The flag is kept in the command, so `FinishEdit` passes it to `UpdateAfterEdit` after undo
    // and redo as well as after the first run.
    SetRefresh(true);
}

// Defined here, where the shape class is complete; the header only declares it, and deleting
// through the `unique_ptr` needs the full type.
FreeFormImportPathCommand::~FreeFormImportPathCommand() = default;

void FreeFormImportPathCommand::Operate() {
    // The path is gone after the first run, so a further `Operate` would change nothing.
    if (!fPath) return;
    // The cast holds because the constructor cloned a `TPathShape`; the member is merely typed as
    // the base class. The two flags are passed in the opposite order to the constructor's.
    GetObject()->BuildFromPath2D(static_cast<const TPathShape&>(*fPath), fAsPath, fVertical);
    // The copy served its one build: redo swaps snapshots.
    fPath.reset();
}

FreeFormEnvelopeCommand::FreeFormEnvelopeCommand(int32_t command, FreeFormModelerModule& module,
                                                 EnvelopeFlagChange envelope, EnvelopeFlagChange symmetric,
                                                 EnvelopeFlagChange vertical, EnvelopeFlagChange horizontal)
    : FreeFormEditCommand(command, module), fEnvelope(envelope), fSymmetric(symmetric), fVertical(vertical),
      fHorizontal(horizontal) {}

void FreeFormEnvelopeCommand::Operate() {
    TExtrusionObject& object = *GetObject();
    // Each setter runs only when its change asks for it, so one command can serve a single toggle
    // or several. With only `fVertical.apply` set, `SetVerticalSymmetric` is the one call made.
    // The envelope flag goes first, so the symmetry setters see its new state.
    if (fEnvelope.apply) object.SetEnvelopeOn(fEnvelope.value);
    if (fSymmetric.apply) object.SetEnvelopeSymmetric(fSymmetric.value, fSymmetric.side);
    if (fVertical.apply) object.SetVerticalSymmetric(fVertical.value, fVertical.side);
    if (fHorizontal.apply) object.SetHorizontalSymmetric(fHorizontal.value, fHorizontal.side);
}

FreeFormResetEnvelopeCommand::FreeFormResetEnvelopeCommand(FreeFormModelerModule& module)
    : FreeFormEditCommand(kFreeFormResetEnvelopeCommand, module) {}

void FreeFormResetEnvelopeCommand::Operate() {
    ResetEnvelopeValues(*GetObject());
}

FreeFormSweepCommand::FreeFormSweepCommand(int32_t command, FreeFormModelerModule& module, bool sweep)
    : FreeFormEditCommand(command, module), fSweep(sweep) {}

void FreeFormSweepCommand::Operate() {
    TExtrusionObject& object = *GetObject();
    // The path is discarded only on a real change from off to on. Asking for sweep when it is
    // already on, or turning it off, keeps the path.
    if (object.IsEnvelopeOn() && fSweep && !object.IsSweep()) {
        object.ResetToDefault();
        // Switched on explicitly after the reset, so the envelope the user had on is still on
        // whatever state the default object starts with.
        object.SetEnvelopeOn(true);
    }
    object.SetSweep(fSweep, true);
    // Runs after the sweep flag is set, so that the envelope values are made for the new mode.
    // This applies in both directions, on and off, provided the envelope is on.
    ResetEnvelopeValues(object);
}

// The base class is constructed first, so `GetObject` is already valid when `fFilled` is worked
// out. With 5 vertices, sections 1 and 5 are filled and section 3 is not.
FreeFormMakeManualCommand::FreeFormMakeManualCommand(FreeFormModelerModule& module, int32_t sectionNumber)
    : FreeFormEditCommand(kFreeFormMakeManualCommand, module), fSectionNumber(sectionNumber),
      fFilled(sectionNumber == 1 || sectionNumber == GetObject()->GetVertexCount()) {}

void FreeFormMakeManualCommand::Operate() {
    TExtrusionSection* section = GetObject()->GetSection(fSectionNumber);
    if (!section) return;
    // Both the manual state and the filled flag are set before `RefreshDrawing`, so the drawing is
    // refreshed from the final values.
    section->SetAutomatic(false);
    section->fFilled = fFilled ? 1 : 0;
    section->RefreshDrawing();
}

// The old size has to be read here, before `Operate` changes the box, because undo has no other
// record of it.
FreeFormBoxSizeCommand::FreeFormBoxSizeCommand(FreeFormModelerModule& module, float newSize, bool scale)
    : FreeFormEditCommand(kFreeFormBoxSizeCommand, module), fOldSize(module.GetSize()), fNewSize(newSize),
      fScale(scale) {}

void FreeFormBoxSizeCommand::Operate() {
    // The target size comes first, then the size being left. This is the one call that may scale
    // the object; undo and redo pass false.
    GetModule().ChangeBoxSize(fNewSize, fOldSize, fScale);
}

void FreeFormBoxSizeCommand::UndoIt() {
    // No scaling, because the snapshot brings the old geometry back by itself. Going from size 10
    // to 20, this sets the box to 10, the base class then copies the live grid with 10 into
    // `fAfter`, and the last line corrects that to 20.
    GetModule().ChangeBoxSize(fOldSize, fNewSize, false);
    FreeFormEditCommand::UndoIt();
    // The after snapshot was taken once the box had its old size again: it keeps the new one,
    // or redo would give the object the old box while the window has the new.
    if (TModelerGrid* grid = GetAfter()->GetGrid()) grid->fSpaceSize = fNewSize;
}

void FreeFormBoxSizeCommand::RedoIt() {
    // In the same example the box is 20 again when the base class fills `fBefore`, so the size
    // there is put back to 10 afterwards. Otherwise the next undo would restore the old path with
    // the new box.
    GetModule().ChangeBoxSize(fNewSize, fOldSize, false);
    FreeFormEditCommand::RedoIt();
    // Likewise the before snapshot keeps the old box.
    if (TModelerGrid* grid = GetBefore()->GetGrid()) grid->fSpaceSize = fOldSize;
}

// ShapeNumberCommand -----------------------------------------------------------------------------

ShapeNumberCommand::ShapeNumberCommand(FreeFormModelerModule& module, TShape2D* shape,
                                       TExtrusionSection* section, int32_t oldNumber, int32_t newNumber)
    : KCommand(kFreeFormShapeNumberCommand, module.GetCommandHandler(), true, true, nullptr), fModule(module),
      fShape(shape), fSection(section), fOldNumber(oldNumber), fNewNumber(newNumber) {}

void ShapeNumberCommand::DoIt() {
    Give(fNewNumber);
}

void ShapeNumberCommand::RedoIt() {
    Give(fNewNumber);
}

void ShapeNumberCommand::UndoIt() {
    Give(fOldNumber);
}

void ShapeNumberCommand::Give(int32_t number) {
    // Do, undo and redo differ only in the number given, and the command holds the shape and
    // section by pointer, so both must outlive it in the undo list.
    fSection->SetShapeNumber(fShape, number);
    // A section that belongs to no object has no path to refresh, but its number is still set.
    if (TExtrusionObject* object = fSection->GetObject()) object->RefreshPath();
    fModule.UpdateAfterEdit(kFreeFormShapeNumberCommand, false);
}

// FreeFormMakeAutomaticCommand -------------------------------------------------------------------

FreeFormMakeAutomaticCommand::FreeFormMakeAutomaticCommand(FreeFormModelerModule& module,
                                                           TExtrusionSection* section, bool reselect)
    : KCommand(kFreeFormMakeAutomaticCommand, module.GetCommandHandler(), true, true, nullptr),
      fModule(module), fSection(FailIfNull(section)), fObject(FailIfNull(module.GetExtrusion())),
      fReselect(reselect) {
    // Copied while the section is still unchanged, since this is the only record of the outline
    // that undo can use.
    fCopy.reset(section->CloneFor(1, fObject));
    if (!fCopy) Failure(kNoCopyFailure);
    // Saved once, before any change; do, undo and redo all put back this same set.
    fObject->SaveEnvelopePoints(fEnvelopePoints);
}

// Defined here because the header only declares the section class, and destroying the copy needs
// the full type.
FreeFormMakeAutomaticCommand::~FreeFormMakeAutomaticCommand() = default;

void FreeFormMakeAutomaticCommand::DoIt() {
    fSection->SetAutomatic(true);
    fSection->fFilled = 0;
    if (fReselect) {
        // Follows the change to automatic, so the selection is made from the sections as they now
        // stand.
        fModule.SelectSection(fObject->FirstSection());
        // Cleared after the first run: redo calls `DoIt` again and must not move the selection a
        // second time.
        fReselect = false;
    }
    RestoreEnvelopePoints();
    fModule.UpdateAfterEdit(kFreeFormMakeAutomaticCommand, true);
}

void FreeFormMakeAutomaticCommand::RestoreEnvelopePoints() {
    // The envelope points follow the outlines of the sections: the changed section's outline is
    // brought up to date first, so that the points put back stay where they were.
    fObject->RefreshPath();
    fObject->RestoreEnvelopePoints(fEnvelopePoints, 0);
}

void FreeFormMakeAutomaticCommand::RedoIt() {
    DoIt();
}

void FreeFormMakeAutomaticCommand::UndoIt() {
    // The section becomes manual before its outline is put back; otherwise the path refresh in
    // `RestoreEnvelopePoints` could compute the outline anew from the neighbours.
    fSection->SetAutomatic(false);
    fSection->fFilled = fCopy->fFilled;
    // An automatic section's outline is recomputed from its neighbours: the user's outline, its
    // shape numbers and twist come back from the copy, or undo would lose them.
    if (TShapeDrawing* outline = fCopy->GetDrawing()) {
        // The section gets a clone, so `fCopy` keeps its own outline for another undo after a
        // redo.
        fSection->SetDrawing(outline->Clone(), true);
        if (fCopy->GetShapeNumbers())
            fCopy->CopyShapeNumbersTo(*fSection);
        else
            fSection->ClearShapeNumbers();
        fSection->fTwist = fCopy->fTwist;
        fSection->RefreshDrawing();
    }
    // Comes after the outline is back, because the refresh inside it works from the section's
    // current outline.
    RestoreEnvelopePoints();
    fModule.UpdateAfterEdit(kFreeFormMakeAutomaticCommand, true);
}
