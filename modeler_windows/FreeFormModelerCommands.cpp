// modeler_windows/FreeFormModelerCommands.cpp - the free-form modeler's menu commands: the section
// steps and display switches, the dialogs and the undoable edits they post, the modeling box's
// size, the shape-number labels' clicks and the commands the plane editors post.
#include "modeler_windows/FreeFormCommands.h"
#include "modeler_windows/FreeFormDialogs.h"
#include "modeler_windows/FreeFormModelerModule.h"

#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "framework/Alerts.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KWindowPeer.h"
#include "framework/ModifierKeys.h"
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/TPlaneEditor.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/freeform/TModelerGrid.h"
#include "scene_view/EVView.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

/// Alerts: a modeling box smaller than the object; the grid lines widened for a larger box; the
/// sweep turned on while the envelope is on (answer 1 goes on).
constexpr int16_t kBoxTooSmallAlert = 9508;
constexpr int16_t kGridLinesWidenedAlert = 9509;
constexpr int16_t kSweepResetsEnvelopeAlert = 9513;
/// The menu commands of the display switches and the dialogs.
constexpr int32_t kShowAllToggleCommand = 9523;
constexpr int32_t kShowPathToggleCommand = 9524;
constexpr int32_t kFidelityMenuCommand = 9531;
constexpr int32_t kGridDialogCommand = 9532;
constexpr int32_t kShowAllOnCommand = 9555;
constexpr int32_t kShowAllOffCommand = 9556;
constexpr int32_t kGoToSectionCommand = 9557;
// A second command for switching the envelope off; DoFreeFormCommand and ChangeEnvelope treat it
// like kEnvelopeOffCommand.
constexpr int32_t kEnvelopeOffCommand2 = 9559;
/// Sides of the envelope: 0 top, 3 left.
constexpr int32_t kTopSide = 0;
constexpr int32_t kLeftSide = 3;
/// A grid line at most every 1/16 of the box.
constexpr float kGridLinesPerBox = 16;

} // namespace

// Takes ownership of the command. Without a handler it is deleted here, so callers must not touch
// or delete the pointer after the call.
void FreeFormModelerModule::Post(KCommand* command) {
    if (KCommandHandler* handler = GetCommandHandler())
        handler->PostCommand(command);
    else
        delete command;
}

// Answers whether the command belongs to this group, not whether anything happened: a cancelled
// dialog or a missing section still gives true, which stops DoCommand from routing it further.
// False lets DoCommand go on to the plane editors and the base class.
bool FreeFormModelerModule::DoFreeFormCommand(int32_t command) {
    // The editor must exist as well, because two null pointers would otherwise compare equal and
    // count as section editing.
    const bool sectionEditing = fSectionEditor && fCurrentEditor == fSectionEditor.get();
    switch (command) {
    case kNextSectionCommand:
    case kPreviousSectionCommand:
        StepSection(command == kNextSectionCommand);
        return true;
    case kShowAllToggleCommand:
        fShowAllSections = !fShowAllSections;
        InvalidateRender();
        return true;
    case kShowPathToggleCommand:
        fShowPath = !fShowPath;
        InvalidateRender();
        return true;
    case kFreeFormSectionFlagsCommand:
        // The dialog only collects values. The change itself goes through the posted command,
        // which names the section by its number and not by its pointer.
        if (fSection && fExtrusion)
            if (std::optional<TSectionFlagsAnswer> answer = AskSectionFlags(*fSection))
                Post(new FreeFormSectionFlagsCommand(*this, fSectionNumber, answer->filled, answer->noSkin,
                                                     answer->outlineMatchAllowed, answer->skinSmooth));
        return true;
    case kFreeFormMakeManualCommand:
        // From a path plane the path editor makes its selected point's section manual.
        if (!sectionEditing) return false;
        // Works on the section after the current one. MakeSectionManual does nothing when no
        // section has that number or when it is manual already.
        MakeSectionManual(fSectionNumber + 1);
        return true;
    case kFreeFormInsertSectionsCommand:
        if (fSection && fExtrusion)
            if (std::optional<int32_t> count = AskInsertSectionsCount())
                Post(new FreeFormInsertSectionsCommand(*this, fSectionNumber, *count, true));
        return true;
    case kFreeFormShapeNumberCommand:
        // Only switches the labels on or off. The number dialog is reached by clicking a label,
        // through TrackShapeNumberLabel and RenumberShape.
        fShowShapeNumbers = !fShowShapeNumbers;
        InvalidateRender();
        return true;
    case kFidelityMenuCommand:
        // Calls the base class directly with the other command number, so the routing in this
        // class's DoCommand is not entered a second time.
        return ModelerModuleBase::DoCommand(kFidelityCommand);
    case kGridDialogCommand:
        if (fGrid)
            if (std::optional<TModelerGridValues> values = AskModelerGrid(*fGrid)) {
                // The grid is written directly and no command is posted for it, unlike the edits
                // of the object in the neighbouring cases.
                fGrid->fValue = TModelerGrid::UsableStep(values->step);
                fGrid->fIncrement = values->increment;
                fGrid->fShow = values->show ? 1 : 0;
                fGrid->fSnap = values->snap ? 1 : 0;
                // The editors and planes hold their own step, snap and line settings, so the new
                // values take effect only once they are handed on.
                ApplyGrid();
            }
        return true;
    case kFreeFormBoxSizeCommand:
        AskBoxSizeAndPost();
        return true;
    case kFreeFormHelixCommand:
        if (fExtrusion)
            if (std::optional<THelixAnswer> helix = AskHelix(GetSize()))
                Post(new FreeFormHelixCommand(*this, helix->turns, helix->length, helix->radius,
                                              helix->startScale, helix->endScale));
        return true;
    case kFreeFormCircleCommand:
        if (fExtrusion)
            if (std::optional<float> radius = AskCircleRadius(GetSize()))
                Post(new FreeFormCircleCommand(*this, *radius));
        return true;
    case kFreeFormStraightenCommand:
        if (fExtrusion) Post(new FreeFormStraightenCommand(*this, GetCentre()));
        return true;
    case kFreeFormResetEnvelopeCommand:
        if (fExtrusion) Post(new FreeFormResetEnvelopeCommand(*this));
        return true;
    case kFreeFormResetCommand:
        if (fExtrusion) Post(new FreeFormResetCommand(*this));
        return true;
    case kSweepOffCommand:
    case kSweepOnCommand:
        ChangeSweep(command, command == kSweepOnCommand);
        return true;
    case kShowAllOnCommand:
    case kShowAllOffCommand:
        // The two commands state the wanted value, unlike the toggle above, so choosing the one
        // already in force does not cause a redraw.
        if (fShowAllSections != (command == kShowAllOnCommand)) {
            fShowAllSections = command == kShowAllOnCommand;
            InvalidateRender();
        }
        return true;
    case kGoToSectionCommand:
        // A null answer must not reach SelectSection, which would take it as the new current
        // section and leave none selected.
        if (fExtrusion)
            if (TExtrusionSection* section = AskGoToSection(*fExtrusion, fSection)) SelectSection(section);
        return true;
    case kEnvelopeOffCommand2:
    case kEnvelopeOffCommand:
    case kEnvelopeSymmetricCommand:
    case kEnvelopeBothCommand:
    case kEnvelopeFreeCommand:
        ChangeEnvelope(command);
        return true;
    default:
        return false;
    }
}

// Steps between manual sections. With sections 1, 3 and 4 manual and 2 automatic, a forward step
// from 1 goes to 3, and with Alt held to 4.
void FreeFormModelerModule::StepSection(bool forward) {
    if (!fSection || !fExtrusion) return;
    // From a path plane, or without a section editor, a step goes straight to the end of the path,
    // as it does with Alt.
    const bool toEnd = IsAltKeyDown() || !fSectionEditor || fCurrentEditor != fSectionEditor.get();
    TExtrusionSection* chosen = nullptr;
    if (toEnd) {
        // The last (first) manual section.
        for (TExtrusionSection* s = fSection; s;
             s = forward ? fExtrusion->NextSection(s, true) : fExtrusion->PreviousSection(s, true))
            chosen = s;
        // The walk starts on the current section itself. If that one is automatic and no manual
        // section follows in the direction, it is the only candidate left and is dropped.
        if (chosen && chosen->IsAutomatic()) chosen = nullptr;
    } else {
        chosen =
            forward ? fExtrusion->NextSection(fSection, true) : fExtrusion->PreviousSection(fSection, true);
    }
    if (!chosen) return;
    // Also makes the section editor current, so a step taken from a path plane moves the editing
    // to the section plane.
    SelectSection(chosen);
    InvalidateRender();
}

void FreeFormModelerModule::ChangeSweep(int32_t command, bool sweep) {
    // Asking for the state already in force posts nothing, so it leaves no command behind.
    if (!fExtrusion || fExtrusion->IsSweep() == sweep) return;
    // The question comes up only when sweep goes on while the envelope is on. Any answer but 1
    // leaves both as they are.
    if (sweep && fExtrusion->IsEnvelopeOn() && AlertByIDNoParams(kSweepResetsEnvelopeAlert) != 1) return;
    Post(new FreeFormSweepCommand(command, *this, sweep));
}

void FreeFormModelerModule::ChangeEnvelope(int32_t command) {
    if (!fExtrusion) return;
    const TExtrusionObject& object = *fExtrusion;
    const bool on = object.IsEnvelopeOn();
    const EnvelopeFlagChange none;
    const EnvelopeFlagChange envelopeOn{true, true, 0};
    // The off, symmetric and both-axes commands post nothing when the object is already in that
    // state. The free command is posted without such a test and passes !on in its first entry, so
    // that entry differs with the envelope's present state.
    switch (command) {
    case kEnvelopeOffCommand:
    case kEnvelopeOffCommand2:
        if (on) Post(new FreeFormEnvelopeCommand(command, *this, {true, false, 0}, none, none, none));
        return;
    case kEnvelopeSymmetricCommand:
        if (!(on && object.IsEnvelopeSymmetric()))
            Post(new FreeFormEnvelopeCommand(command, *this, envelopeOn, {true, true, kTopSide}, none, none));
        return;
    case kEnvelopeBothCommand:
        if (!(on && object.IsVerticalSymmetric() && object.IsHorizontalSymmetric()))
            Post(new FreeFormEnvelopeCommand(command, *this, envelopeOn, none, {true, true, kTopSide},
                                             {true, true, kLeftSide}));
        return;
    case kEnvelopeFreeCommand:
        Post(new FreeFormEnvelopeCommand(command, *this, {!on, true, 0}, {true, false, kTopSide},
                                         {true, false, kTopSide}, {true, false, kLeftSide}));
        return;
    default:
        return;
    }
}

// Asks for the box and checks it before posting. The sizes are half widths, as GetSize gives them
// and AskBoxSize returns them.
void FreeFormModelerModule::AskBoxSizeAndPost() {
    if (!fExtrusion) return;
    const std::optional<TBoxSizeAnswer> answer = AskBoxSize(GetSize());
    if (!answer) return;
    // When the object is scaled with the box its extent changes too, so the comparison is made
    // only for a box that changes alone.
    if (!answer->scale) {
        BBox3 box;
        fExtrusion->GetBoundingBox(box);
        const Vector3 extent = SubtractVector3(box.maximum, box.minimum);
        const float largest = std::max({extent.x, extent.y, extent.z});
        // Compares half the object's largest extent with the half width: an extent of 120 needs 60
        // and is refused at 50, while an extent of exactly 100 still passes. Only the extent
        // counts here, not where the object lies.
        if (largest / 2 > answer->size) {
            AlertByIDNoParams(kBoxTooSmallAlert);
            return;
        }
    }
    Post(new FreeFormBoxSizeCommand(*this, answer->size, answer->scale));
}

void FreeFormModelerModule::ChangeBoxSize(float newSize, float oldSize, bool scale) {
    // Tests the distance between grid lines, interval times step, against 1/16 of the new size.
    // With step 1 and interval 10, size 160 keeps the interval, while size 400 needs 25 and widens
    // it to ceil(400 / 1 / 10) = 40. A tenth of the size exceeds a sixteenth, so the widened grid
    // passes the same test.
    if (fGrid && newSize / kGridLinesPerBox > float(fGrid->fIncrement) * fGrid->fValue) {
        AlertByIDNoParams(kGridLinesWidenedAlert);
        // A line every tenth of the box, rounded up to whole steps.
        const float steps = std::ceil(newSize / fGrid->fValue / 10);
        // The limit is tested as a float before the conversion, since converting a float outside
        // the range of int32_t is undefined behaviour.
        fGrid->fIncrement = steps >= float(INT32_MAX) ? INT32_MAX : std::max(1, int32_t(steps));
    }
    // The size must be set first: ResetView stores GetSize() in the object's grid, and
    // PlaceWorkingPlanes derives the positions and extents of the planes from it and hands on the
    // widened interval through ApplyGrid.
    SetSize(newSize);
    ResetView();
    PlaceWorkingPlanes();
    // The casts give the list one element type; the path editors are held by their derived class.
    for (TPlaneEditor* editor : {fSectionEditor.get(), static_cast<TPlaneEditor*>(fYZEditor.get()),
                                 static_cast<TPlaneEditor*>(fXYEditor.get())})
        if (editor) editor->RefreshLink();
    if (!fExtrusion) return;
    if (scale && oldSize > 0) {
        // Same factor on all three axes, so proportions stay: going from 50 to 75 scales by 1.5.
        // An old size of 0 is kept out by the test above, as it would divide by zero.
        const float factor = newSize / oldSize;
        fExtrusion->ScaleBy({factor, factor, factor});
    }
    if (TExtrusionSection* first = fExtrusion->FirstSection()) {
        SetCurrentEditor(fYZEditor.get(), Force::No);
        SelectSection(first);
    }
}

// The plane editors' commands --------------------------------------------------------------------

void FreeFormModelerModule::ImportPath(const TPathShape& path, int32_t command, bool sidePlane) {
    if (!fExtrusion) return;
    // The view is passed as the target to restore, so keyboard input returns to it after the
    // dialog, cancelled or not.
    const std::optional<bool> asPath = AskImportAsPath(fExtrusion->IsEnvelopeOn(), GetView());
    if (!asPath) return;
    auto* import = new FreeFormImportPathCommand(command, *this, path, sidePlane, *asPath);
    Post(import);
}

void FreeFormModelerModule::MakeSectionManual(int32_t sectionNumber) {
    if (!fExtrusion) return;
    TExtrusionSection* section = fExtrusion->GetSection(sectionNumber);
    // Only an existing automatic section can be made manual; the test here lets callers pass a
    // number such as current + 1 without checking it.
    if (!section || !section->IsAutomatic()) return;
    Post(new FreeFormMakeManualCommand(*this, sectionNumber));
}

void FreeFormModelerModule::MakeSectionAutomatic(TExtrusionSection* section, bool reselect) {
    if (!fExtrusion || !section) return;
    Post(new FreeFormMakeAutomaticCommand(*this, section, reselect));
}

// Shape-number labels ----------------------------------------------------------------------------

FreeFormModelerModule::ShapeNumberLabel FreeFormModelerModule::ShapeNumberLabelAt(Point32 point) {
    // Shapes numbered 0 are included, so a shape without a number can be clicked to give it one.
    // Where labels overlap, the first in the list wins.
    for (const ShapeNumberLabel& label : GetShapeNumberLabels(ZeroLabels::Include))
        if (label.rect.ContainsPoint(Point16{int16_t(point.h), int16_t(point.v)})) return label;
    // An empty label stands for no hit; TrackShapeNumberLabel recognises it by its null shape.
    return {};
}

// Works like a button: pressing inverts the label, leaving and entering it switches the inversion,
// and only a release inside opens the dialog.
bool FreeFormModelerModule::TrackShapeNumberLabel(Point32 point) {
    const ShapeNumberLabel label = ShapeNumberLabelAt(point);
    if (!label.shape) return false;
    EVView* view = GetView();
    const Rect32 area{label.rect.top, label.rect.left, label.rect.bottom, label.rect.right};
    // The label is inverted while the mouse is inside it and the button held.
    auto invert = [&] {
        // Focus comes before each drawing, because the loop below yields between two calls and the
        // port may have been used for something else meanwhile.
        if (!view || !view->Focus(true, nullptr)) return;
        if (KPort* port = view->GetPort()) port->InvertRect(view->ViewToPortRect(area));
    };
    bool inside = true;
    // If the button is already up, tracking is skipped and the click counts as a release inside.
    if (StillDown()) {
        invert();
        while (StillDown()) {
            Point16 where;
            GetGlobalMouse(where);
            if (KWindowPeer* peer = view ? view->GetWindowPeer() : nullptr) peer->GlobalToLocal(where);
            const Point32 mouse = view ? view->PortToViewPoint(where) : point;
            const bool now = label.rect.ContainsPoint(Point16{int16_t(mouse.h), int16_t(mouse.v)});
            // Inverting twice restores the pixels, so it must happen exactly once per crossing;
            // repeating it on each pass would make the label flicker.
            if (now != inside) {
                inside = now;
                invert();
            }
            CoYield(1);
        }
        // Removes the inversion that is left when the button was released inside. After a release
        // outside it is off already.
        if (inside) invert();
    }
    if (inside) RenumberShape(label.shape);
    // True even when the release was outside: the click began on a label and must not go on to the
    // editors.
    return true;
}

void FreeFormModelerModule::RenumberShape(TShape2D* shape) {
    if (!fSection || !shape) return;
    const int32_t old = fSection->GetShapeNumber(shape);
    const std::optional<int32_t> number = AskShapeNumber(old);
    if (!number) return;
    // The command gets the old number along with the new one. It is posted even when both are
    // equal; only a cancelled dialog stops it.
    Post(new ShapeNumberCommand(*this, shape, fSection, old, *number));
}
