// shape_editor/TShapeEditor.cpp - the 2D editing pane's controller: drawing, menus, keys, the
// mouse tools and the factories of its commands and trackers.
#include "shape_editor/TShapeEditor.h"

#include "controls/Toolbars.h"
#include "draw2d/TDrawStyle.h"
#include "draw2d/TDrawingPort.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KEditPeer.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "shape_editor/TCreateShapeTracker.h"
#include "shape_editor/THandleTracker.h"
#include "shape_editor/TShapeListCommands.h"
#include "shape_editor/TShapeTracker.h"
#include "shape_editor/TextCommands.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

namespace {

/// The failure of the hooks that ask the user and that only host editors provide.
constexpr int16_t kNoDialogFailure = 1022;
/// The fill colours of new paths (grey 0.75) and new text (black).
constexpr int32_t kNewPathFillPreset = 7;
constexpr int32_t kNewTextFillPreset = 0;

/// The number of the trackers the mouse tools post.
constexpr int32_t kTrackerNumber = 1550;

/// The look flag that turns on the editor's extra keys (Home, End, Tab, '+').
constexpr uint8_t kExtraKeysLook = 2;

/// Keys: Home, End, Backspace, Tab, '+', Delete.
constexpr uint16_t kHomeKey = 1, kEndKey = 4, kBackspaceKey = 8, kTabKey = 9, kPlusKey = '+',
                   kDeleteKey = 127;

/// The hit masks of the tools (`ShapePart` bits).
constexpr uint32_t kArrowFirstMask = kShapePartPoint | kShapePartHandle | kShapePartBoundsCorner; // 44
// Tried after the first mask finds nothing, so a point or handle lying on a segment wins over the
// segment.
constexpr uint32_t kArrowSecondMask = kShapePartSegment;                                          // 2
// The last resort of an arrow click: a body or inside covers the largest area and would otherwise
// hide the smaller parts in it.
constexpr uint32_t kArrowThirdMask = kShapePartInside | kShapePartWhole;                          // 17
constexpr uint32_t kEveryPartMask = 63;
constexpr uint32_t kConvertPointMask = kShapePartPoint | kShapePartHandle; // 12
constexpr uint32_t kDeleteMask = kShapePartSegment | kShapePartPoint;      // 6
// The masks above give segment 2, point 4, handle 8 and bounds corner 32. 55 is 63 - 8, so a
// rotate click can hit every part except a handle.
constexpr uint32_t kRotateMask = 55;

/// The drawing's bounds are stored within +-32767; a scaled selection must stay inside.
constexpr float kCoordinateLimit = 32767;
/// The 16.16 hit parameter of a segment.
constexpr float kFixedOne = 65536;
/// Pixels added around a shape's device rectangle.
constexpr int16_t kInvalidMargin = 2;

/// The drawing is going: the controller lets go of it.
void DetachFromDrawing(TShapeDrawing*, void* watcher) {
    // The watcher must have been registered as a TShapeEditor pointer, since a cast from void*
    // cannot adjust for another base; SetDocument passes `this`. Afterwards fDrawing is null,
    // which the menu, key, mouse and drawing methods test before they work.
    static_cast<TShapeEditor*>(watcher)->SetDocument(nullptr, nullptr);
}

/// The event's modifier bytes in the order of the event record, as the shapes' clicks read
/// them (TShape2D.h).
TShapeSelectFilter ClickFilter(const KEvent& event) {
    // The pairs below do not match by name: the right button feeds countAll and Caps Lock feeds
    // byPoints. Change them only together with the code that reads the filter.
    TShapeSelectFilter filter;
    filter.descend = event.fLeftButton;
    filter.countAll = event.fRightButton;
    filter.excludePaths = event.fCommandModifier;
    filter.compoundOnly = event.fShift;
    filter.byPoints = event.fCapsLock;
    filter.noPathCollect = event.fOptionModifier;
    return filter;
}

/// A path counts as selected by its points or as a whole.
bool IsShapeSelected(const TShape2D& shape) {
    // A path may have selected points without being path-selected, or the reverse, so both flags
    // are asked. The other kinds have a single selection flag.
    if (shape.GetKind() == kShapePath) {
        const auto& path = static_cast<const TPathShape&>(shape);
        return path.IsSelected() || path.IsPathSelected();
    }
    return shape.IsSelected();
}

/// The list of the (top-level) shape `shape`.
std::unique_ptr<TPointerList> ListOf(TShape2D* shape) {
    auto list = std::make_unique<TPointerList>();
    list->Append(shape);
    return list;
}

/// Deletes the shapes of a list of clones that no command took: it keeps its own copy of the
/// pointers, since the list goes with the command that fails to be made.
class TCloneGuard {
public:
    // Null gives an empty guard, which TransformedClones then fills one clone at a time.
    explicit TCloneGuard(const TPointerList* clones) {
        if (clones)
            for (int32_t i = 1; i <= clones->Count(); ++i)
                fClones.push_back(static_cast<TShape2D*>(clones->At(i)));
    }
    ~TCloneGuard() {
        // After Release the vector is empty and nothing is deleted. Callers must release as soon
        // as a command has taken the clones, or both would delete them.
        for (TShape2D* clone : fClones) delete clone;
    }
    TCloneGuard(const TCloneGuard&) = delete;
    TCloneGuard& operator=(const TCloneGuard&) = delete;
    void Add(TShape2D* clone) { fClones.push_back(clone); }
    /// A command took them.
    void Release() { fClones.clear(); }

private:
    std::vector<TShape2D*> fClones;
};

/// The half of the widest stroke among the shape's paths.
void WidestStroke(TPathShape* path, void* data) {
    // Called once per path with `data` pointing at a running float that starts at 0. Paths with
    // widths 1 and 6 leave 3, the distance by which the widest line reaches beyond its geometry.
    TDrawStyle style;
    path->GetStyle(style);
    float& widest = *static_cast<float*>(data);
    widest = std::max(widest, style.width / 2);
}

} // namespace

TShapeEditor::TShapeEditor(KView* paneView, TDrawingPort* port)
    : fPaneView(FailIfNull(paneView)), fPort(FailIfNull(port)),
      fExcludedShapes(std::make_unique<TPointerList>()) {
    // The look is read once, at construction; a later change of the defaults does not alter the
    // keys of an existing editor.
    fExtraKeys = (GetUIDefaults().nativeLook & kExtraKeysLook) != 0 ? 1 : 0;
}

TShapeEditor::~TShapeEditor() {
    // Without this the drawing would call DetachFromDrawing with a pointer to a destroyed
    // controller.
    if (fDrawing) UnregisterDrawingWatcher(fDrawing, this);
}

void TShapeEditor::UpdateView(bool) {}

// Drawing -----------------------------------------------------------------------------------------

void TShapeEditor::Invalidate(TShape2D* shape) {
    // The rectangle is in pane device coordinates, ordered top, left, bottom, right; it goes
    // through the view's port mapping before it is invalidated.
    const Rect16 device = GetInvalidRect(shape);
    fPaneView->InvalidatePortRect(
        fPaneView->ViewToPortRect({device.top, device.left, device.bottom, device.right}));
}

Rect16 TShapeEditor::GetInvalidRect(TShape2D* shape) {
    // Without a shape, a drawing or a link there is nothing to map, so the result is the empty
    // rectangle. Empty bounds end the same way just below.
    if (!shape || !fDrawing || !GetLink()) return Rect16{};
    const TShapeBounds bounds = shape->GetBounds();
    if (bounds.IsEmpty()) return Rect16{};
    float grow = 0;
    shape->ForEachPath(WidestStroke, &grow);
    // Starts inside out, so the first mapped corner sets all four sides through min and max.
    Rect32 device{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (Vector2 corner :
         {Vector2{bounds.minX - grow, bounds.minY - grow}, Vector2{bounds.maxX + grow, bounds.minY - grow},
          Vector2{bounds.minX - grow, bounds.maxY + grow}, Vector2{bounds.maxX + grow, bounds.maxY + grow}}) {
        // All four corners are mapped rather than two, because the mapping may turn or flip the
        // drawing, and then a different corner becomes the top left. The stroke allowance is added
        // before the mapping since it is in drawing units and must scale with the zoom.
        const Point32 p = TShapeTracker::ToDevice(*this, corner);
        device.top = std::min(device.top, p.v);
        device.left = std::min(device.left, p.h);
        device.bottom = std::max(device.bottom, p.v);
        device.right = std::max(device.right, p.h);
    }
    // The margin is added after the mapping, so it stays 2 pixels at every zoom. Device corners
    // from 10 to 50 give 8 to 52.
    return Rect16{int16_t(device.top - kInvalidMargin), int16_t(device.left - kInvalidMargin),
                  int16_t(device.bottom + kInvalidMargin), int16_t(device.right + kInvalidMargin)};
}

void TShapeEditor::Draw(bool withSelection) {
    if (!fDrawing) return;
    // Shapes on the excluded list are left out here and in the selection feedback, so a shape on
    // it vanishes from the pane altogether until it is taken off the list.
    fDrawing->DrawExcept(*fPort, fExcludedShapes.get(), false);
    if (withSelection) DrawSelectionFeedback();
}

void TShapeEditor::DrawSelectionFeedback() {
    if (!fDrawing) return;
    // Each top-level shape draws its own feedback (a selected group its bounds box). The root
    // group's feedback would be its own bounds box only, which it never shows: it is never
    // selected.
    TShapeGroup& root = fDrawing->GetRoot();
    for (int32_t i = 1; i <= root.CountChildren(); ++i) {
        TShape2D* shape = root.GetChild(i);
        // IndexOf is 1-based and answers 0 for a shape that is not on the list.
        if (fExcludedShapes->IndexOf(shape) == 0) shape->DrawSelection(*fPort, true, nullptr);
    }
}

int16_t TShapeEditor::GetCursorID() {
    switch (GetToolMode()) {
    case kNoTool:
        return kNoEditorCursor;
    case kPenTool:
    case kRectangleTool:
    case kOvalTool:
    case kPolygonTool:
    case kRoundRectTool:
        return kCrossCursor;
    case kTextTool:
        return kTextCursor;
    case kSplitTool:
        return kSplitCursor;
    case kDeleteTool:
        return kDeleteCursor;
    case kRotateTool:
        return kRotateCursor;
    default:
        // The arrow and convert-point tools have no case of their own and get this cursor.
        return kArrowCursor;
    }
}

TTextShape* TShapeEditor::GetTextSelection(bool& applies) {
    applies = false;
    if (!fDrawing) return nullptr;
    uint8_t single = 0;
    TTextShape* text = fDrawing->GetSingleSelectedText(single);
    // Two results are combined: `applies` says whether text commands make sense at all, and a null
    // text with `applies` true means they act on the style for new text. SetupTextMenus and
    // DoTextCommand both rely on this split.
    applies = single != 0;
    return text;
}

KCommandHandler* TShapeEditor::GetCommandHandler() {
    return fPaneView->GetCommandHandler();
}

// Menus -------------------------------------------------------------------------------------------

void TShapeEditor::SetupTextMenus() {
    bool applies = false;
    TTextShape* text = GetTextSelection(applies);
    // The text items are left untouched when the selection is neither a single text nor one for
    // which the default style applies.
    if (!applies) return;
    TTextStyle style;
    TDrawParagraph paragraph;
    TTextChange change;
    if (text) {
        // Fills the style and a flag per attribute; a flag of 0 means the runs of the text
        // disagree, and the value in `style` must then not be shown as a check mark.
        text->CommonStyle(paragraph, style, change);
    } else {
        GetTextStyle(style);
        // The default style is a single style, so every attribute counts as uniform.
        for (uint8_t& flag : change.flags) flag = 1;
    }
    const bool fontUniform = change.flags[kFontChange] != 0;
    const bool styleUniform = change.flags[kStyleChange] != 0;
    const bool sizeUniform = change.flags[kSizeChange] != 0;
    const bool leadingUniform = change.flags[kLeadingChange] != 0;
    const bool alignmentUniform = change.flags[kJustificationChange] != 0;

    EnableCommand(kTextDialogCommand, text != nullptr);
    for (int32_t command = kFirstTextSubmenuCommand; command <= kLastTextSubmenuCommand; ++command)
        EnableCommand(command, true);

    // The font menu: the first 16 fonts, and "Other…" when there are more.
    TFontList& fonts = GetFontList();
    const int32_t shown = std::min(fonts.GetCount(), kFontMenuFonts);
    const bool hasOther = fonts.GetCount() > kFontMenuFonts;
    // The item count decides whether the menu is rebuilt. With 20 fonts and a limit of 16 it
    // expects 17 items, with 10 fonts it expects 10.
    if (CountMenuItems(kFontMenuId) != shown + (hasOther ? 1 : 0)) {
        DeleteMenuItems(kFontMenuId, 1);
        // Each item is inserted after position i - 1, so the fonts keep their order. This order
        // also links item i to font i in the marking loop below.
        for (int32_t i = 1; i <= shown; ++i)
            InsertMenuItem(kFontMenuId, fonts.GetFont(i)->fFontName, int16_t(i - 1), -1, 0);
        if (hasOther) {
            TString255 other;
            GetIndexedString(other, kOtherFontList, 1);
            InsertMenuItem(kFontMenuId, other, int16_t(shown), -1, 0);
        }
    }
    bool fontMarked = false;
    for (int32_t i = 1; i <= shown; ++i) {
        // The first font with a matching number gets the mark, and fontMarked keeps a second entry
        // with the same number from getting one too.
        const bool mark = fontUniform && !fontMarked && fonts.GetFont(i)->fFontNumber == style.fFontNumber;
        fontMarked = fontMarked || mark;
        EnableCheckCommand(MenuItemToCommand(kFontMenuId, int16_t(i)), true, mark);
    }
    // Marked when the text has one font and that font is not among those shown. With mixed fonts
    // neither this item nor a listed font is marked.
    if (hasOther)
        EnableCheckCommand(MenuItemToCommand(kFontMenuId, int16_t(shown + 1)), true,
                           fontUniform && !fontMarked);

    // Sizes.
    bool sizeMarked = false;
    for (int32_t k = 0; k <= kLastSizeCommand - kFirstSizeCommand; ++k) {
        // The size is the offset from the first size command: kFirstSizeCommand + 12 stands for
        // size 12. A fractional size such as 12.5 matches none of them.
        const bool mark = sizeUniform && style.fSize == float(k);
        sizeMarked = sizeMarked || mark;
        EnableCheckCommand(kFirstSizeCommand + k, true, mark);
    }
    EnableCheckCommand(kOtherSizeCommand, true, !sizeMarked);

    // Styles: those the font offers (all when the font differs among the runs).
    TTextStyle probe(style);
    // The four styles are the consecutive commands from kPlainCommand on. With mixed fonts
    // HasStyle would answer for one font only, so they all stay enabled.
    for (int16_t s = 0; s <= 3; ++s)
        EnableCheckCommand(kPlainCommand + s, !fontUniform || probe.HasStyle(s),
                           styleUniform && style.fStyle == s);

    // Justification.
    EnableCheckCommand(kAlignLeftCommand, true, !text || (alignmentUniform && paragraph.alignment == 0));
    EnableCheckCommand(kAlignRightCommand, true, alignmentUniform && paragraph.alignment == 2);
    EnableCheckCommand(kAlignCentreCommand, true, alignmentUniform && paragraph.alignment == 1);

    // Leading: exactly the float 1.2, exactly 1.0, or another.
    const bool leading12 = std::bit_cast<uint32_t>(style.fLeading) == 0x3f99999au;
    const bool leading10 = style.fLeading == 1.0f;
    // The three marks exclude each other: a uniform leading of 1.25 fails both exact tests and
    // marks the third item, while mixed leadings mark none.
    EnableCheckCommand(kLeading12Command, true, leadingUniform && leading12);
    EnableCheckCommand(kLeading10Command, true, leadingUniform && leading10);
    EnableCheckCommand(kOtherLeadingCommand, true, leadingUniform && !leading12 && !leading10);
}

void TShapeEditor::SetupMenus() {
    if (!fDrawing) return;
    TShapeSelectFilter all;
    TShapeSelectFilter groupsAndTexts;
    groupsAndTexts.excludePaths = 1;
    TShapeSelectFilter compound;
    compound.excludePaths = 1;
    compound.compoundOnly = 1;
    // Three counts of the same selection through narrower filters: `a` counts everything, `b`
    // leaves out paths, and `c` also asks for compounds. Comparing them shows what is selected
    // without walking the shapes again.
    const int32_t a = fDrawing->CountSelected(all);
    const int32_t b = fDrawing->CountSelected(groupsAndTexts);
    const int32_t c = fDrawing->CountSelected(compound);
    const bool groupSelected = fDrawing->GetSelectedGroup() != nullptr;

    EnableCommand(kEditCutCommand, a > 0);
    EnableCommand(kEditCopyCommand, a > 0);
    bool clear = a > 0;
    if (a == 1) {
        const auto selected = fDrawing->CollectSelected(all);
        auto* shape = static_cast<TShape2D*>(selected->At(1));
        if (shape && shape->GetKind() == kShapePath) {
            const auto* path = static_cast<TPathShape*>(shape);
            const int32_t points = path->CountPoints(), chosen = path->CountSelectedPoints();
            // For a path of 4 points, 1 or 4 selected points enable Clear, while 2 or 3 disable
            // it. A path with a single point passes through the second test. The command either
            // deletes one point or the whole shape.
            clear = (chosen == 1 && points > 1) || chosen == points;
        }
    }
    EnableCommand(kEditClearCommand, clear);
    SetupPasteMenu();
    // In single-shape mode several shapes must not be selected together, so the item is off as
    // soon as the drawing has a second top-level shape. DoMenuCommand tests the same condition.
    EnableCommand(kSelectAllCommand, !(fSingleShape && fDrawing->GetRoot().CountChildren() > 1));
    // a == b means that no path is selected beside it, and c == 0 leaves compounds to their own
    // command below.
    const bool ungroup = b == 1 && a == b && c == 0 && groupSelected;
    EnableCommand(kGroupCommand, a > 0);
    EnableCommand(kUngroupCommand, ungroup);
    EnableCommand(kGroupOrUngroupCommand, a > 0);
    SetToolState(kGroupTool, a > 0, ungroup);
    EnableCommand(kFillGroupCommand, a > 1);
    EnableCommand(kUngroupCompoundCommand, b == 1 && a == b && c == 1);
    EnableCommand(kTextToOutlinesCommand, b == 1 && fDrawing->GetSelectedText() != nullptr);
    EnableCommand(kBringToFrontCommand, a == 1);
    EnableCommand(kSendToBackCommand, a == 1);
    EnableCommand(kScaleCommand, a > 0);
    EnableCommand(kRotateCommand, a > 0);
    EnableCommand(kCenterDrawingCommand, true);
}

void TShapeEditor::Post(KCommand* command) {
    // Null is a normal argument: NewScaleCommand, for one, answers null when the result would be
    // too large.
    if (!command) return;
    // Holds the command until PostCommand has returned, so a missing handler or a failed post
    // deletes it. From release on the command belongs to the handler.
    std::unique_ptr<KCommand> owned(command);
    KCommandHandler* handler = FailIfNull(GetCommandHandler());
    handler->PostCommand(owned.get());
    owned.release();
}

bool TShapeEditor::DoMenuCommand(int32_t command) {
    if (!fDrawing) return false;
    // Text commands are taken out first and do not reach the switch, whatever their outcome.
    if (IsTextCommand(command)) return DoTextCommand(command);
    KCommandHandler* handler = GetCommandHandler();
    const TShapeSelectFilter all;
    switch (command) {
    case kEditCutCommand:
    case kEditCopyCommand:
        Post(new TClipboardCommand(command, handler, this, fDrawing->CollectSelected(all)));
        return true;
    case kEditPasteCommand:
        if (auto shapes = GetClipboardShapes()) {
            // The clipboard list moves into the factory and may be destroyed with a command that
            // fails to be made, so the guard keeps its own copy of the pointers.
            TCloneGuard guard(shapes.get());
            KCommand* made = NewReplaceShapesCommand(command, handler, nullptr, std::move(shapes), true);
            // Must come right after the command is made and before Post: if posting fails, Post
            // deletes the command, and the guard must no longer claim the shapes.
            guard.Release();
            Post(made);
        }
        return true;
    case kEditClearCommand: {
        auto selected = fDrawing->CollectSelected(all);
        if (selected->Count() == 0) return false;
        if (selected->Count() == 1 && static_cast<TShape2D*>(selected->At(1))->GetKind() == kShapePath) {
            auto* path = static_cast<TPathShape*>(selected->At(1));
            const int32_t points = path->CountPoints(), chosen = path->CountSelectedPoints();
            // One selected point of several is deleted by itself, under the number
            // kDeleteShapeCommand instead of the Clear number. The path stays.
            if (chosen == 1 && points > 1) {
                Post(
                    NewDeletePointCommand(kDeleteShapeCommand, handler, path, path->GetFirstSelectedPoint()));
                return true;
            }
            // Some but not all points are selected, for example 2 of 4. Returning false leaves the
            // command undone; DoKeyEvent relies on it to go on to the extra keys.
            if (chosen > 0 && chosen < points) return false;
        }
        // No new shapes are given, so replacing the selection amounts to removing it.
        Post(NewReplaceShapesCommand(command, handler, std::move(selected), nullptr, true));
        return true;
    }
    case kSelectAllCommand:
        if (fSingleShape && fDrawing->GetRoot().CountChildren() > 1) return false;
        // Selection changes are bracketed by UpdateView(false) before and UpdateView(true) after,
        // which lets a host that overrides it refresh the old and the new feedback. Keep the pair
        // around the change.
        UpdateView(false);
        fDrawing->SetSelected(true, nullptr);
        UpdateView(true);
        fSelectionChanged = 1;
        return true;
    case kGroupCommand:
        Post(NewGroupCommand(command, handler));
        return true;
    case kUngroupCommand:
    case kUngroupCompoundCommand:
        // Fails rather than posting a command without a group, in case the selection no longer
        // matches the menu state.
        Post(NewUngroupCommand(command, handler, FailIfNull(fDrawing->GetSelectedGroup())));
        return true;
    case kGroupOrUngroupCommand:
        // Runs the method again with the resolved number, so the posted command carries the group
        // or ungroup number and not the toggle's.
        return DoMenuCommand(fDrawing->GetSelectedGroup() ? kUngroupCommand : kGroupCommand);
    case kTextDialogCommand: {
        TTextShape* text = fDrawing->GetSelectedText();
        if (!text) return false;
        TTextStyle style;
        GetTextStyle(style);
        TTextShape* made = nullptr;
        // A false answer from the dialog means there is no new text and nothing is posted, yet the
        // command counts as handled.
        if (RunTextDialog(text, made, style, {})) PostTextReplacement(text, made);
        return true;
    }
    case kFillGroupCommand:
        Post(NewFillGroupCommand(command, handler));
        return true;
    case kTextToOutlinesCommand: {
        TTextShape* text = fDrawing->GetSelectedText();
        if (!text) return false;
        // Copies are made, so the text itself stays unchanged and can return on undo.
        auto outlines = TShapeDocument::CollectCubicCopies(*text);
        TCloneGuard guard(outlines.get());
        KCommand* made = NewReplaceShapesCommand(command, handler, ListOf(text), std::move(outlines), true);
        guard.Release();
        Post(made);
        return true;
    }
    case kBringToFrontCommand:
    case kSendToBackCommand: {
        auto selected = fDrawing->CollectSelected(all);
        if (selected->Count() == 0) return false;
        // The last shape of the collected list is the one that moves. SetupMenus enables both
        // items for exactly one selected shape, where it is also the first.
        Post(NewReorderCommand(command, handler, static_cast<TShape2D*>(selected->At(selected->Count())),
                               command == kBringToFrontCommand));
        return true;
    }
    case kScaleCommand: {
        Vector2 factors{1.0f, 1.0f};
        // The factors start at 1, so a dialog that leaves one untouched keeps that axis as it is.
        if (AskScale(factors)) Post(NewScaleCommand(command, handler, factors, true));
        return true;
    }
    case kRotateCommand: {
        float angle = 0;
        bool aboutCentre = false;
        if (AskRotation(angle, aboutCentre)) Post(NewRotateCommand(command, handler, angle, aboutCentre));
        return true;
    }
    case kCenterDrawingCommand:
        Post(NewCenterDrawingCommand(command, handler));
        return true;
    default:
        return false;
    }
}

void TShapeEditor::PostTextReplacement(TTextShape* oldText, TTextShape* newText) {
    // The new text is the command's once it is made.
    std::unique_ptr<TTextShape> owned(newText);
    // The list made from `owned` does not own the text, so `owned` still deletes it if the command
    // cannot be made. A null old text makes this an insertion.
    KCommand* command =
        NewReplaceShapesCommand(kReplaceTextCommand, GetCommandHandler(), oldText ? ListOf(oldText) : nullptr,
                                ListOf(owned.get()), true);
    owned.release();
    Post(command);
}

bool TShapeEditor::DoTextCommand(int32_t command) {
    TTextStyle style;
    GetTextStyle(style);
    TDrawParagraph paragraph;
    TTextChange change;
    bool applies = false;
    TTextShape* text = GetTextSelection(applies);
    if (!applies) return false;
    if (text) {
        // False means that the command changed nothing, for instance because it was cancelled. The
        // method still answers true since the command was meant for the text.
        if (ApplyTextCommand(command, paragraph, style, change, text)) {
            // The text is not edited in place: Rebuild makes a second text with the changes, and
            // the replace command swaps the two, which is what makes the change undoable.
            PostTextReplacement(text, text->Rebuild(paragraph, style, change));
        }
        return true;
    }
    // With no text selected the command changes the style for new text. This posts no command, so
    // it cannot be undone.
    if (ApplyTextCommand(command, paragraph, style, change, nullptr)) SetTextStyle(style);
    return true;
}

// Keys --------------------------------------------------------------------------------------------

bool TShapeEditor::DoExtraKey(KEvent& event) {
    if (!fDrawing) return false;
    // The keys below work on one selected path. Without one the key is left to the caller.
    TPathShape* path = fDrawing->GetSelectedPath(false);
    if (!path) return false;
    switch (event.fCharacter) {
    case kHomeKey:
    case kEndKey: {
        UpdateView(false);
        // Clears the point selection first so that the chosen end is the sole selected point. The
        // pen tool can continue an open path from such an end.
        path->SelectAll(false, false);
        TControlPoint* point = event.fCharacter == kHomeKey ? path->GetFirstPoint() : path->GetLastPoint();
        if (point) point->selected = 1;
        UpdateView(true);
        Invalidate(path);
        return true;
    }
    case kTabKey:
        // Shift is handed on as the argument that chooses the direction of the move.
        path->ShiftSelection(event.fShift);
        Invalidate(path);
        return true;
    case kPlusKey:
        Post(NewSubdivideCommand(kSubdivideCommand, GetCommandHandler(), path));
        return true;
    default:
        return false;
    }
}

bool TShapeEditor::DoKeyEvent(KEvent& event) {
    // Both keys act as Clear. If Clear refuses, for instance with 2 of 4 points selected, the
    // event goes on to the extra keys when those are turned on.
    if ((event.fCharacter == kBackspaceKey || event.fCharacter == kDeleteKey) &&
        DoMenuCommand(kEditClearCommand))
        return true;
    return fExtraKeys != 0 && DoExtraKey(event);
}

bool TShapeEditor::DoKeyUp(KEvent&) {
    return false;
}

// Links and hooks ---------------------------------------------------------------------------------

void TShapeEditor::SetLink(TPointMapper* link) {
    // The link is kept in the drawing, not in the controller. Without a drawing the call has no
    // effect, so SetDocument assigns the drawing first.
    if (fDrawing) fDrawing->SetLink(link);
}

TPointMapper* TShapeEditor::GetLink() {
    return fDrawing ? fDrawing->GetLink() : nullptr;
}

TPathShape* TShapeEditor::GetOpenPathEnd(uint8_t& atEnd) {
    // Zeroed before the drawing is asked, so the caller reads a defined value when there is no
    // path to extend.
    atEnd = 0;
    return fDrawing ? fDrawing->GetPathToExtend(atEnd) : nullptr;
}

bool TShapeEditor::AskSize(Vector2&) {
    // A host that offers the command must override this method; its answer false then means the
    // user cancelled.
    Failure(kNoDialogFailure, 0);
    return false;
}

bool TShapeEditor::AskRotation(float&, bool&) {
    Failure(kNoDialogFailure, 0);
    return false;
}

bool TShapeEditor::AskScale(Vector2&) {
    Failure(kNoDialogFailure, 0);
    return false;
}

void TShapeEditor::SelectionChanged() {}

int16_t TShapeEditor::GetToolMode() {
    // With this default DoMouseCommand ignores clicks and GetCursorID answers kNoEditorCursor. A
    // host must override it for the tools to work.
    return kNoTool;
}

void TShapeEditor::SetToolMode(int16_t) {}

void TShapeEditor::GetTextStyle(TTextStyle& style) {
    // DoTextCommand reads the default through here and stores the changed style with SetTextStyle,
    // so a host that wants to keep the change must override both.
    style = TTextStyle{};
}

void TShapeEditor::SetTextStyle(const TTextStyle&) {}

void TShapeEditor::GetPathStyle(TDrawStyle& style) {
    // Starts from a reset style, so nothing left in the caller's record shows through. New paths
    // get a stroke of width 1 and a preset fill.
    style = TDrawStyle{};
    style.hasStroke = 1;
    style.hasFill = 1;
    style.width = 1.0f;
    style.fillColor.SetPreset(kNewPathFillPreset);
}

void TShapeEditor::SetPathStyle(const TDrawStyle&) {}

void TShapeEditor::GetTextFillStyle(TDrawStyle& style) {
    style = TDrawStyle{};
    // Text is filled and not given a stroke here, unlike the paths of GetPathStyle.
    style.hasFill = 1;
    style.fillColor.SetPreset(kNewTextFillPreset);
}

void TShapeEditor::ReservedHook() {}
void TShapeEditor::CommandDone(int32_t) {}
void TShapeEditor::CommandUndone(int32_t) {}
void TShapeEditor::CommandRedone(int32_t) {}
void TShapeEditor::CommandAbandoned(int32_t) {}
void TShapeEditor::CopyToClipboard(int32_t, const TPointerList&) {}

void TShapeEditor::SetupPasteMenu() {
    EnableCommand(kEditPasteCommand, true);
}

std::unique_ptr<TPointerList> TShapeEditor::GetClipboardShapes() {
    // Null means nothing to paste, and DoMenuCommand then posts nothing. A host returns a list
    // whose shapes pass to the paste command.
    return nullptr;
}

void TShapeEditor::PrepareNewText(TTextShape*) {}

// Factories ---------------------------------------------------------------------------------------

KCommand* TShapeEditor::NewReplaceShapesCommand(int32_t number, KCommandHandler* handler,
                                                std::unique_ptr<TPointerList> oldShapes,
                                                std::unique_ptr<TPointerList> newShapes, bool select) {
    // All text replacements, pastes and deletions pass through this factory, so a host can
    // substitute its own command in one place.
    return new TReplaceShapesCommand(number, handler, this, std::move(oldShapes), std::move(newShapes),
                                     select ? TReplaceShapesEdit::Select::Yes
                                            : TReplaceShapesEdit::Select::No);
}

KCommand* TShapeEditor::NewGroupCommand(int32_t number, KCommandHandler* handler) {
    return new TGroupCommand(number, handler, this);
}

KCommand* TShapeEditor::NewUngroupCommand(int32_t number, KCommandHandler* handler, TShapeGroup* group) {
    return new TUngroupCommand(number, handler, this, group);
}

KCommand* TShapeEditor::NewFillGroupCommand(int32_t number, KCommandHandler* handler) {
    return new TFillGroupCommand(number, handler, this);
}

KCommand* TShapeEditor::NewReorderCommand(int32_t number, KCommandHandler* handler, TShape2D* shape,
                                          bool toFront) {
    return new TReorderCommand(number, handler, this, shape,
                               toFront ? TReorderEdit::Direction::ToFront : TReorderEdit::Direction::ToBack);
}

KCommand* TShapeEditor::NewMoveTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                       std::unique_ptr<TPointerList> shapes, TControlPoint* point) {
    // The tracker gets the raw list and takes it over once it is made. Releasing afterwards, not
    // in the call, lets the list be freed if the constructor fails.
    auto* tracker = new TMoveTracker(number, handler, start, this, shapes.get(), point);
    shapes.release();
    return tracker;
}

KCommand* TShapeEditor::NewHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TPathShape* path, TControlPoint* handle, int16_t mode) {
    return new THandleTracker(number, handler, start, this, path, handle, mode);
}

KCommand* TShapeEditor::NewResizeTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TShape2D* shape, Vector2 dragged, Vector2 opposite) {
    return new TResizeTracker(number, handler, start, this, shape, dragged, opposite);
}

KCommand* TShapeEditor::NewRotateTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                         TShape2D* shape) {
    return new TRotateTracker(number, handler, start, this, shape);
}

KCommand* TShapeEditor::NewCenterDrawingCommand(int32_t number, KCommandHandler* handler) {
    return new TCenterDrawingCommand(number, handler, this);
}

namespace {

/// The selected top-level shapes and the union of their bounds.
std::unique_ptr<TPointerList> SelectedWithBounds(TShapeDrawing& drawing, TShapeBounds& bounds) {
    auto selected = drawing.CollectSelected(TShapeSelectFilter{});
    for (int32_t i = 1; i <= selected->Count(); ++i) {
        const TShapeBounds& own = static_cast<TShape2D*>(selected->At(i))->GetBounds();
        // An empty shape has no usable extent, so it is left out of the union, though it stays in
        // the list and is transformed with the others.
        if (own.IsEmpty()) continue;
        // Two opposite corners are enough to stretch an axis-aligned box around the shape.
        bounds.AddPoint(own.minX, own.minY);
        bounds.AddPoint(own.maxX, own.maxY);
    }
    return selected;
}

/// Clones of the shapes, each mapped by `transform` (owned by the caller).
std::unique_ptr<TPointerList> TransformedClones(const TPointerList& shapes, const TDrawTransform& transform) {
    auto clones = std::make_unique<TPointerList>();
    TCloneGuard guard(nullptr);
    for (int32_t i = 1; i <= shapes.Count(); ++i) {
        TShape2D* clone = static_cast<TShape2D*>(shapes.At(i))->Clone();
        // Guarded before it is appended and transformed, so a failure in either step frees this
        // clone and the earlier ones.
        guard.Add(clone);
        clones->Append(clone);
        clone->ApplyTransform(transform, false);
    }
    // From here the caller is responsible for the clones; it sets up its own guard around them
    // because the list does not delete its shapes.
    guard.Release();
    return clones;
}

} // namespace

KCommand* TShapeEditor::NewScaleCommand(int32_t number, KCommandHandler* handler, Vector2 factors,
                                        bool aboutCentre) {
    if (!fDrawing) return nullptr;
    TShapeBounds bounds;
    auto selected = SelectedWithBounds(*fDrawing, bounds);
    // Nothing selected, or only shapes without an extent, gives null, which Post ignores.
    if (bounds.IsEmpty()) return nullptr;
    // Beyond the coordinate limit the shapes could not be stored.
    const auto tooLarge = [](float factor, float extent) {
        // Factors up to 1 pass unchecked because they do not enlarge. For a factor of 2 the limit
        // is 32767 / 2 / 2 = 8191.75: an extent of 8000 is accepted, one of 9000 refused. The
        // scaled extent thus stays within half the coordinate limit.
        return factor > 1 && extent > kCoordinateLimit / factor / 2;
    };
    if (tooLarge(factors.x, bounds.maxX - bounds.minX) || tooLarge(factors.y, bounds.maxY - bounds.minY)) {
        TString255 message;
        GetIndexedString(message, kShapeEditorMessages, 1);
        AlertMessage(message);
        return nullptr;
    }
    const Vector2 centre = aboutCentre
                               ? Vector2{(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2}
                               : Vector2{0, 0};
    TDrawTransform transform;
    // The translation keeps the centre in place. With factor 2 and centre x 10 it is -10, so x =
    // 10 maps to 20 - 10 = 10 and x = 14 to 18.
    transform.SetMatrix(factors.x, 0, 0, factors.y, {(1 - factors.x) * centre.x, (1 - factors.y) * centre.y});
    auto clones = TransformedClones(*selected, transform);
    // The clones move into the command's argument next. If its constructor fails, the guard
    // deletes them from its own pointer copies.
    TCloneGuard guard(clones.get());
    auto* command = new TReplaceShapesCommand(number, handler, this, std::move(selected), std::move(clones),
                                              TReplaceShapesEdit::Select::No);
    guard.Release();
    return command;
}

KCommand* TShapeEditor::NewRotateCommand(int32_t number, KCommandHandler* handler, float angle,
                                         bool aboutCentre) {
    if (!fDrawing) return nullptr;
    TShapeBounds bounds;
    auto selected = SelectedWithBounds(*fDrawing, bounds);
    if (selected->Count() == 0) return nullptr;
    // Unlike scaling, which falls back to (0, 0), a rotation that is not about the centre turns
    // about the grid origin.
    const Vector2 centre = aboutCentre
                               ? Vector2{(bounds.minX + bounds.maxX) / 2, (bounds.minY + bounds.maxY) / 2}
                               : Vector2{fGridOrigin[0], fGridOrigin[1]};
    const float c = std::cos(angle), s = std::sin(angle);
    TDrawTransform transform;
    // With x' = c*x + s*y and y' = -s*x + c*y, this translation leaves the centre fixed. For a
    // quarter turn about (10, 20), c is 0 and s is 1, so it is (-10, 30): x' = 20 - 10 = 10 and y'
    // = -10 + 30 = 20.
    transform.SetMatrix(c, s, -s, c, {(1 - c) * centre.x - s * centre.y, s * centre.x + (1 - c) * centre.y});
    auto clones = TransformedClones(*selected, transform);
    TCloneGuard guard(clones.get());
    auto* command = new TReplaceShapesCommand(number, handler, this, std::move(selected), std::move(clones),
                                              TReplaceShapesEdit::Select::No);
    guard.Release();
    return command;
}

KCommand* TShapeEditor::NewPenTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return MakePenTracker(number, handler, start, this);
}

KCommand* TShapeEditor::NewConvertPointTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                               TPathShape* path, TControlPoint* point) {
    return MakeConvertPointTracker(number, handler, start, this, path, point);
}

KCommand* TShapeEditor::NewBreakHandleTracker(int32_t number, KCommandHandler* handler, Point32 start,
                                              TPathShape* path, TControlPoint* handle) {
    return new TBreakHandleTracker(number, handler, start, this, path, handle);
}

KCommand* TShapeEditor::NewSplitSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                               TSegment* segment, float t) {
    return new TSplitSegmentCommand(number, handler, this, path, segment, t);
}

KCommand* TShapeEditor::NewDeletePointCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                              TControlPoint* point) {
    return new TDeletePointCommand(number, handler, this, path, point);
}

KCommand* TShapeEditor::NewSubdivideCommand(int32_t number, KCommandHandler* handler, TPathShape* path) {
    return new TSubdivideCommand(number, handler, this, path);
}

KCommand* TShapeEditor::NewOpenAtSegmentCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                                TSegment* segment) {
    return new TOpenAtSegmentCommand(number, handler, this, path, segment);
}

KCommand* TShapeEditor::NewCutPathCommand(int32_t number, KCommandHandler* handler, TPathShape* path,
                                          TSegment* segment) {
    return FailIfNull(MakeCutPathCommand(number, handler, this, path, segment));
}

namespace {

/// A creation tracker, set up once made.
template <class Tracker>
KCommand* NewCreationTracker(int32_t number, KCommandHandler* handler, Point32 start, TShapeEditor* editor) {
    auto tracker = std::make_unique<Tracker>(number, handler, start, editor);
    // Setup runs after the constructor has finished, when the tracker's own overrides are in
    // effect. The unique_ptr frees the tracker if Setup fails.
    tracker->Setup();
    return tracker.release();
}

} // namespace

KCommand* TShapeEditor::NewRectangleTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return NewCreationTracker<TRectangleTracker>(number, handler, start, this);
}

KCommand* TShapeEditor::NewOvalTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return NewCreationTracker<TOvalTracker>(number, handler, start, this);
}

KCommand* TShapeEditor::NewPolygonTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return NewCreationTracker<TPolygonTracker>(number, handler, start, this);
}

KCommand* TShapeEditor::NewRoundRectTracker(int32_t number, KCommandHandler* handler, Point32 start) {
    return NewCreationTracker<TRoundRectTracker>(number, handler, start, this);
}

void TShapeEditor::NewMarqueeTracker(Point32 start, bool extend) {
    // Posted directly with the number 0; this method returns nothing, so an override must post its
    // own tracker.
    Post(new TMarqueeTracker(0, GetCommandHandler(), start, this, extend));
}

// Mouse -------------------------------------------------------------------------------------------

namespace {

/// One hit of the drawing's hit test.
struct THit {
    TShape2D* shape = nullptr;
    int16_t part = 0;
    intptr_t detail1 = 0;
    intptr_t detail2 = 0;
};

/// The drawing's hit test at the pane point with the mask; false when nothing is hit.
bool HitTest(TShapeEditor& editor, Point32 point, uint32_t mask, THit& hit) {
    TShapeHitRequest request;
    request.Set(*editor.GetPort(), int16_t(point.h), int16_t(point.v), editor.GetLink());
    // Cleared for each call, so DoArrowClick can run several masks on one record without keeping
    // details from an earlier pass.
    hit = THit{};
    return editor.GetDrawing()->HitTest(*editor.GetPort(), request, mask, hit.shape, hit.part, hit.detail1,
                                        hit.detail2, editor.GetPaneView()) &&
           hit.shape;
}

TControlPoint* HitPoint(const THit& hit) {
    // Valid for point and handle hits only. For a segment detail1 is the segment, and for a bounds
    // corner it is a flag, so the part must be tested before the result is dereferenced.
    return reinterpret_cast<TControlPoint*>(hit.detail1);
}

} // namespace

void TShapeEditor::Deselect(TShape2D* except) {
    fDrawing->SetSelected(false, except);
}

bool TShapeEditor::DoMouseCommand(Point32 point, KEvent& event, bool& hit) {
    // Set to true by the arrow and text tools when something was hit; the other tools leave it
    // false even when they post a command.
    hit = false;
    // The hit tests and the feedback need the pane's port in focus, so a pane that cannot be
    // focused ends the click here.
    if (!fDrawing || !fPaneView->Focus(true, nullptr)) return false;
    switch (GetToolMode()) {
    case kArrowTool:
        return DoArrowClick(point, event, hit);
    case kPenTool:
        return DoPenClick(point, event);
    case kTextTool:
        return DoTextClick(point, event, hit);
    case kConvertPointTool:
        return DoConvertPointClick(point, event);
    case kSplitTool:
        return DoSplitClick(point, event);
    case kDeleteTool:
        return DoDeleteClick(point, event);
    case kRectangleTool:
        // The creation trackers are posted with the number 0, in contrast to kTrackerNumber of the
        // editing trackers.
        Post(NewRectangleTracker(0, GetCommandHandler(), point));
        return true;
    case kOvalTool:
        Post(NewOvalTracker(0, GetCommandHandler(), point));
        return true;
    case kPolygonTool:
        Post(NewPolygonTracker(0, GetCommandHandler(), point));
        return true;
    case kRoundRectTool:
        Post(NewRoundRectTracker(0, GetCommandHandler(), point));
        return true;
    case kRotateTool:
        return DoRotateClick(point, event);
    default:
        return false;
    }
}

bool TShapeEditor::DoArrowClick(Point32 point, KEvent& event, bool& hit) {
    const TShapeSelectFilter filter = ClickFilter(event);
    const bool shift = event.fShift;
    THit h;
    // 1. Points, handles and corners first, then segments, then insides and bodies.
    if (!HitTest(*this, point, kArrowFirstMask, h) && !HitTest(*this, point, kArrowSecondMask, h))
        HitTest(*this, point, kArrowThirdMask, h);
    if (!h.shape) {
        // 6. Empty space.
        if (fDrawing->CountSelected(TShapeSelectFilter{}) > 0 && (fSingleShape || !shift)) {
            UpdateView(false);
            Deselect(nullptr);
            UpdateView(true);
            fSelectionChanged = 1;
        }
        return false;
    }
    hit = true;
    // 2. The extra modifier on a group's body brings the child under the mouse to the group's
    // front and makes the group show it (not undoable).
    if (h.part == kShapePartWhole && event.IsExtraModifierDown() && h.shape->GetKind() == kShapeGroup) {
        auto* group = static_cast<TShapeGroup*>(h.shape);
        TShapeHitRequest request;
        request.Set(*fPort, int16_t(point.h), int16_t(point.v), GetLink());
        TShape2D* child = nullptr;
        int16_t part = 0;
        intptr_t detail1 = 0, detail2 = 0;
        if (group->HitTest(*fPort, request, false, kEveryPartMask, child, part, detail1, detail2,
                           fPaneView) &&
            child && child != group) {
            // The mode is read, changed and written back, so its other fields are kept.
            TDrawFillMode mode = group->GetFillMode();
            mode.type = 2;
            group->SetFillMode(mode);
            group->RemoveChild(child);
            group->InsertFirst(child);
            fPaneView->InvalidateAll();
        }
        return false;
    }
    // 3. A click off the selection replaces it, unless it extends it or takes a handle.
    const bool isPoint = h.part == kShapePartPoint;
    const bool already = isPoint ? HitPoint(h)->selected != 0 : IsShapeSelected(*h.shape);
    // A click on something already selected keeps the whole selection, so that a drag can move
    // several shapes together. In single-shape mode Shift does not extend the selection.
    const bool replace = !already && h.part != kShapePartHandle && (fSingleShape || !shift);
    if (replace) {
        UpdateView(false);
        // The hit shape is spared, since its own state is settled by ClickSelect below, which may
        // depend on what was selected in it.
        Deselect(h.shape);
    }
    // 4. The part.
    h.shape->ClickSelect(h.part, reinterpret_cast<void*>(h.detail1), reinterpret_cast<void*>(h.detail2),
                         filter);
    if (replace) UpdateView(true);
    // 5. A drag of what the click selected.
    KCommandHandler* handler = GetCommandHandler();
    switch (h.part) {
    case kShapePartInside:
    case kShapePartSegment:
    case kShapePartPoint:
    case kShapePartWhole: {
        // ClickSelect may also have switched the hit off, as when Shift is used on a selected
        // shape. Then there is nothing to drag.
        if (isPoint ? HitPoint(h)->selected == 0 : !IsShapeSelected(*h.shape)) return false;
        auto moved = std::make_unique<TPointerList>();
        TShapeGroup& root = fDrawing->GetRoot();
        for (int32_t i = 1; i <= root.CountChildren(); ++i)
            if (IsShapeSelected(*root.GetChild(i))) moved->Append(root.GetChild(i));
        if (moved->Count() == 0) return false;
        // The list goes over to the tracker. The point is passed for a point hit alone; otherwise
        // the tracker gets null.
        Post(NewMoveTracker(kTrackerNumber, handler, point, std::move(moved),
                            isPoint ? HitPoint(h) : nullptr));
        return true;
    }
    case kShapePartHandle:
        if (h.shape->GetKind() != kShapePath || !HitPoint(h)) return false;
        Post(NewHandleTracker(kTrackerNumber, handler, point, static_cast<TPathShape*>(h.shape), HitPoint(h),
                              0));
        return true;
    case kShapePartBoundsCorner: {
        const TShapeBounds bounds = h.shape->GetBounds();
        // A nonzero detail picks the maximum side and the opposite corner takes the other one.
        // Details 1 and 0 drag (maxX, minY) against (minX, maxY).
        const Vector2 dragged{h.detail1 ? bounds.maxX : bounds.minX, h.detail2 ? bounds.maxY : bounds.minY};
        const Vector2 opposite{h.detail1 ? bounds.minX : bounds.maxX, h.detail2 ? bounds.minY : bounds.maxY};
        Post(NewResizeTracker(kTrackerNumber, handler, point, h.shape, dragged, opposite));
        return true;
    }
    default:
        return false;
    }
}

bool TShapeEditor::DoPenClick(Point32 point, KEvent&) {
    THit h;
    // This branch is for an end point of an open path that is not yet the one being extended. A
    // click on an end of the current path goes on to the tracker, which may close it.
    if (HitTest(*this, point, kShapePartPoint, h) && h.shape->GetKind() == kShapePath) {
        auto* path = static_cast<TPathShape*>(h.shape);
        TControlPoint* end = HitPoint(h);
        uint8_t atEnd = 0;
        if (!path->IsClosed() && (end == path->GetFirstPoint() || end == path->GetLastPoint()) &&
            path != GetOpenPathEnd(atEnd)) {
            // The click picks the end to continue from.
            UpdateView(false);
            Deselect(path);
            path->SelectAll(false, false);
            end->selected = 1;
            path->SetPathSelected(true);
            UpdateView(true);
            path->DrawSelection(*fPort, false, GetLink());
            // The click just chose an end and posted no command; the next click extends the path
            // from there.
            return false;
        }
    }
    Post(NewPenTracker(kTrackerNumber, GetCommandHandler(), point));
    return true;
}

bool TShapeEditor::DoTextClick(Point32 point, KEvent&, bool& hit) {
    THit h;
    TTextStyle style;
    GetTextStyle(style);
    if (HitTest(*this, point, kEveryPartMask, h)) {
        // Reported for any part that was hit, also when the click goes on to make a new text over
        // another shape.
        hit = true;
        if (h.part == kShapePartWhole && h.shape->GetKind() == kShapeText) {
            auto* text = static_cast<TTextShape*>(h.shape);
            TTextShape* made = nullptr;
            if (!RunTextDialog(text, made, style, {})) return false;
            PostTextReplacement(text, made);
            return true;
        }
    }
    // New text, only in the host's active main pane.
    TDrawStyle fill;
    // Fetched before the dialog is opened, though it is applied only after a text has been made.
    GetTextFillStyle(fill);
    if (fHostModule && fHostModule->GetMainPaneEditor() != fHostModule->GetActivePaneEditor()) {
        AlertByIDNoParams(kMainPaneOnlyAlert);
        FailSilently();
        return false;
    }
    TTextShape* made = nullptr;
    if (!RunTextDialog(nullptr, made, style, TShapeTracker::ToDrawing(*this, point, TShapeTracker::Snap::No)))
        return false;
    // The unique_ptr covers the steps up to PostTextReplacement, which takes over the released
    // text and frees it if its command cannot be made.
    std::unique_ptr<TTextShape> owned(made);
    UpdateView(false);
    Deselect(nullptr);
    UpdateView(true);
    // The style is set before PrepareNewText, so a host's override sees the filled text and may
    // still change it before the command is posted.
    owned->SetStyle(fill);
    PrepareNewText(owned.get());
    PostTextReplacement(nullptr, owned.release());
    return true;
}

bool TShapeEditor::DoConvertPointClick(Point32 point, KEvent& event) {
    THit h;
    if (!HitTest(*this, point, kConvertPointMask, h) || h.shape->GetKind() != kShapePath) {
        // A click beside the points and handles ends the tool: the selection is dropped and the
        // arrow becomes the tool. With Shift both are kept.
        if (!event.fShift) {
            Deselect(nullptr);
            SetToolMode(kArrowTool);
        }
        return false;
    }
    auto* path = static_cast<TPathShape*>(h.shape);
    TControlPoint* hitPoint = HitPoint(h);
    if (!hitPoint) return false;
    if (h.part == kShapePartPoint) {
        // A point that is already selected keeps the rest of the selection. Deselect spares the
        // path itself, whose points are left to ClickSelect.
        if (hitPoint->selected == 0) Deselect(path);
        path->ClickSelect(h.part, hitPoint, reinterpret_cast<void*>(h.detail2), TShapeSelectFilter{});
        Post(NewConvertPointTracker(kTrackerNumber, GetCommandHandler(), point, path, hitPoint));
        return true;
    }
    // A handle goes to the tracker that switches between corner and smooth, without any change of
    // the selection here.
    Post(NewBreakHandleTracker(kTrackerNumber, GetCommandHandler(), point, path, hitPoint));
    return true;
}

bool TShapeEditor::DoSplitClick(Point32 point, KEvent&) {
    THit h;
    if (!HitTest(*this, point, kShapePartSegment, h) || h.shape->GetKind() != kShapePath) return false;
    // The hit test gives the place on the segment as 16.16 fixed point: a detail2 of 32768 divided
    // by 65536 is t = 0.5, the middle.
    Post(NewSplitSegmentCommand(kSplitSegmentCommand, GetCommandHandler(), static_cast<TPathShape*>(h.shape),
                                reinterpret_cast<TSegment*>(h.detail1), float(h.detail2) / kFixedOne));
    return true;
}

bool TShapeEditor::DoDeleteClick(Point32 point, KEvent&) {
    THit h;
    // Segments and points only, so a click on the inside of a filled path deletes nothing.
    if (!HitTest(*this, point, kDeleteMask, h) || h.shape->GetKind() != kShapePath) return false;
    auto* path = static_cast<TPathShape*>(h.shape);
    KCommandHandler* handler = GetCommandHandler();
    const int32_t segments = path->CountSegments();
    // 1. Nothing would be left of the path: it goes.
    if ((path->IsClosed() && segments == 1) || (!path->IsClosed() && segments == 0)) {
        Post(NewReplaceShapesCommand(kEditClearCommand, handler, ListOf(path), nullptr, true));
        return true;
    }
    if (h.part == kShapePartSegment) {
        // 2. An inner segment of an open path cuts it in two; another segment opens the path.
        auto* segment = reinterpret_cast<TSegment*>(h.detail1);
        const int32_t index = path->IndexOfSegment(segment);
        // With 4 segments in an open path, indices 2 and 3 cut it in two, while 1 and 4 take off
        // an end. In a closed path any index opens it.
        if (!path->IsClosed() && index > 1 && index < segments)
            Post(NewCutPathCommand(kDeleteShapeCommand, handler, path, segment));
        else
            Post(NewOpenAtSegmentCommand(kDeleteShapeCommand, handler, path, segment));
        return true;
    }
    // 3. A point.
    Post(NewDeletePointCommand(kDeleteShapeCommand, handler, path, HitPoint(h)));
    return true;
}

bool TShapeEditor::DoRotateClick(Point32 point, KEvent& event) {
    THit h;
    if (!HitTest(*this, point, kRotateMask, h)) {
        // Shift protects the selection on a miss. On a hit the other shapes are deselected even
        // with Shift, because the tracker turns a single shape.
        if (!event.fShift) Deselect(nullptr);
        return false;
    }
    UpdateView(false);
    Deselect(h.shape);
    h.shape->ClickSelect(h.part, reinterpret_cast<void*>(h.detail1), reinterpret_cast<void*>(h.detail2),
                         ClickFilter(event));
    UpdateView(true);
    h.shape->DrawSelection(*fPort, false, GetLink());
    Post(NewRotateTracker(kTrackerNumber, GetCommandHandler(), point, h.shape));
    return true;
}

// Non-virtual operations --------------------------------------------------------------------------

void TShapeEditor::GetGrid(Vector2& origin, Vector2& spacing) const {
    origin = {fGridOrigin[0], fGridOrigin[1]};
    spacing = {fGridSpacing[0], fGridSpacing[1]};
}

Vector2 TShapeEditor::SnapPoint(Vector2 point) const {
    // Equal values mean no snapping: grid on with the modifier down, or grid off without it. The
    // modifier therefore inverts the setting for as long as it is held.
    if ((fSnap != 0) == IsExtraModifierDown()) return point;
    const auto snap = [](float p, float origin, float spacing) {
        // Rounds to the nearest grid line, halfway cases upwards; floor keeps this right for
        // negative positions as well. With origin 0 and spacing 8, 11 gives floor(15 / 8) = 1 and
        // so 8, 12 gives 16, and -3 gives 0.
        return origin + spacing * std::floor((p - origin + spacing / 2) / spacing);
    };
    return {snap(point.x, fGridOrigin[0], fGridSpacing[0]), snap(point.y, fGridOrigin[1], fGridSpacing[1])};
}

void TShapeEditor::SetDocument(TShapeDrawing* drawing, TPointMapper* link) {
    // Leaves the old drawing first, so it cannot call back into a controller that now shows
    // another one. This also runs when the old drawing itself is going, through DetachFromDrawing.
    if (fDrawing) UnregisterDrawingWatcher(fDrawing, this);
    fDrawing = drawing;
    // After the assignment, because SetLink passes the link to fDrawing. With a null drawing it
    // does nothing, and no watcher is registered.
    SetLink(link);
    if (fDrawing) RegisterDrawingWatcher(fDrawing, this, DetachFromDrawing);
}
