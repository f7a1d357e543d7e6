// paint_view/TShadingInfoView.cpp - the paint palette's shading panel and its layer list.
#include "paint_view/TShadingInfoView.h"

#include "controls/AlertWithSkip.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "controls/Toolbars.h"
#include "draw2d/TDrawTransform.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "framework/KApplication.h"
#include "framework/KFontSpec.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "interfaces/FacetRecord.h"
#include "paint/shapes/InitPaint.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintEditCommands.h"
#include "paint_view/PaintViewModule.h"
#include "paint_view/TShMappingViews.h"
#include "scene/TBoundedNode.h"
#include "scene/TMaster.h"
#include "scene/TPrimitive.h"
#include "shading/TShaderNode.h"

#include <cmath>

namespace {

// Edits the shapes of one painted-shape list, the node's own or the master's. SelectList passes
// the chosen list to SetList, which fills the rows and the mapping panel; a click on a row leads
// through SelectCell to SetCurrentShape, which loads the fields. Field edits merely set fModified
// and enable 'APLY'; Apply writes them into the shape, and ConfirmDiscard guards a change of row
// while edits are pending. Mapping changes go into the list at once. Rows count from 1 and match
// list positions, with 0 for no row.
TRegisteredClass<TShadingInfoView> gShadingInfoViewClass("TShadingInfoView");
TRegisteredClass<TShShapeListView> gShapeListViewClass("TShShapeListView");

constexpr int32_t kButtonEvent = 3;
constexpr int32_t kPopupEvent = 11;
constexpr int32_t kEditedEvent = 1500;
constexpr int32_t kSettingsEvent = 1600;
/// The margin by which the fields may pass the UV space: 2^-14.
constexpr float kRangeMargin = 0.00006103515625f;

// One flag per alert, shared by all panels. AlertWithSkip gets the address, and the static
// accessors give out references to the same variables.
int16_t gDiscardSkip = 0;
int16_t gKindSkip = 0;
int16_t gPictureSkip = 0;

/// The kind items of 'SHAP' and the kinds they stand for.
int32_t ItemOfKind(OSType kind) {
    // The default also takes 0, which KindOf answers for no shape, so an empty panel shows item 1.
    switch (kind) {
    case 'sovl':
        return 2;
    case 'sply':
        return 3;
    case 'srgn':
        return 4;
    default:
        return 1;
    }
}

// Must stay the inverse of ItemOfKind for items 1 to 4: ApplyEdits compares the popup's kind with
// the shape's, and a mismatch would replace the shape although nobody chose another kind.
OSType KindOfItem(int32_t item) {
    switch (item) {
    case 2:
        return 'sovl';
    case 3:
        return 'sply';
    case 4:
        return 'srgn';
    default:
        return 'srct';
    }
}

OSType KindOf(TPaintShapeBase* shape) {
    return shape ? shape->GetTokenKey() : 0;
}

int32_t Fixed16(float value) {
    // 16.16 fixed point: 0.5 becomes 32768 and the range margin of 2^-14 becomes 4. The result
    // fits 32 bits for values from -32768 up to just below 32768.
    return int32_t(std::lround(double(value) * 65536.0));
}

} // namespace

// TShShapeListView Definition ----------------------------------------------------------------------

void TShShapeListView::SetList(TPaintShapeList* list) {
    fList = list;
    Refresh();
}

TPaintShapeBase* TShShapeListView::ShapeOfRow(int32_t row) const {
    // The row number is used as the list position unchanged, so rows and list must agree in order
    // and count; a change in the number of shapes needs a Refresh.
    return fList ? fList->GetShape(row) : nullptr;
}

int32_t TShShapeListView::GetSelectedRow() {
    // Starts at row 0, which remains the answer if the lookup finds no selected cell and leaves it
    // alone.
    Point16 cell{0, 0};
    GetFirstSelectedCell(cell);
    return cell.v;
}

void TShShapeListView::SelectRow(int32_t row) {
    // Keeps SelectCell from telling the owner. Code that also wants another current shape calls
    // SetCurrentShape itself.
    fQuiet = true;
    if (row > 0)
        SelectCell({1, int16_t(row)}, false, true, true);
    else
        DeselectAll(true);
    fQuiet = false;
}

void TShShapeListView::Refresh() {
    const int32_t count = fList ? fList->CountShapes() : 0;
    // Read before the rows are deleted, since the selection may go with them.
    const int32_t selected = GetSelectedRow();
    if (GetRowCount() > 0) DeleteRows(1, GetRowCount());
    if (GetColumnCount() == 0) AppendColumns(1, int16_t(GetSize().h));
    if (count > 0) AppendRows(int16_t(count), kShapeRowHeight);
    // Keeps the row number if it still exists, else falls back to row 1, or to none in an empty
    // list. With row 5 selected and 4 shapes left, row 1 is chosen; row 3 would stay.
    SelectRow(count == 0 ? 0 : selected >= 1 && selected <= count ? selected : 1);
    InvalidateAll();
}

void TShShapeListView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    TPaintShapeBase* shape = ShapeOfRow(cell.v);
    if (!shape) return;
    int16_t iconId = kRectRowIcon;
    switch (KindOf(shape)) {
    case 'sovl':
        iconId = kOvalRowIcon;
        break;
    case 'sply':
        iconId = kPolygonRowIcon;
        break;
    case 'srgn':
        iconId = kRegionRowIcon;
        break;
    default:
        break;
    }
    const auto left = int16_t(content.left), top = int16_t(content.top);
    GetIconCache().DrawIconAt(port, {int16_t(left + 2), int16_t(top + 10)},
                              GetIconCache().LoadIcon(iconId, 1));
    // A shape without a shader shows just its kind icon; one whose shader has no image gets a text
    // in place of the picture.
    TShaderNode* shader = shape->GetShader();
    if (!shader) return;
    if (shader->GetImage()) {
        // A square of 32 pixels. Its left edge is fixed in the view, not relative to the cell, and
        // DoMouseDown tests double clicks against the same constant.
        const Rect16 picture{int16_t(top + 2), int16_t(kShaderPictureLeft), int16_t(top + 34),
                             int16_t(kShaderPictureLeft + 32)};
        shader->DrawPreview(picture, nullptr, &port, false);
        return;
    }
    TString255 text;
    GetIndexedString(text, kNoPictureTexts, 1);
    KFontSpec font;
    font.ReadTextStyle(kNoPictureTextStyle);
    port.SetFont(font);
    const Rect16 line{int16_t(top + 4), int16_t(left + 20), int16_t(top + 4 + 16), int16_t(content.right)};
    port.DrawText(line, text, 0, 0);
}

bool TShShapeListView::DoMouseDown(Point32 point, KEvent& event, void*) {
    if (event.fClickCount == 2 && point.h > kShaderPictureLeft) {
        AlertWithSkip(kShaderPictureAlert, &gPictureSkip);
        return true;
    }
    Point16 cell{0, 0};
    CellAtPoint(point, cell);
    // A click on the selected row ends here, so it neither asks about pending edits nor reloads
    // the fields over them.
    if (!IsValidCell(cell) || cell.v == GetSelectedRow()) return true;
    // Asked before selecting, because the selection makes SetCurrentShape overwrite the fields and
    // clear fModified. If the user declines, the old row stays selected.
    if (!fOwner || fOwner->ConfirmDiscard()) {
        SelectCell({1, cell.v}, false, true, true);
        InvalidateAll();
    }
    return true;
}

void TShShapeListView::SelectCell(Point16 cell, bool extend, bool redraw, bool select) {
    KTableView::SelectCell(cell, extend, redraw, select);
    // Runs for selections made by the user, once the table has its new selection; deselecting and
    // quiet selections leave the current shape alone.
    if (select && !fQuiet && fOwner) fOwner->SetCurrentShape(ShapeOfRow(cell.v));
}

// TShadingInfoView Definition ----------------------------------------------------------------------

int16_t& TShadingInfoView::DiscardAlertSkip() {
    return gDiscardSkip;
}
int16_t& TShadingInfoView::KindAlertSkip() {
    return gKindSkip;
}
int16_t& TShadingInfoView::PictureAlertSkip() {
    return gPictureSkip;
}

TShShapeListView* TShadingInfoView::ListView() {
    return dynamic_cast<TShShapeListView*>(FindSubView('LIST'));
}

void TShadingInfoView::SetEnabled(OSType id, bool enabled) {
    if (KView* view = FindSubView(id)) view->SetDimmed(!enabled, true, false);
}

void TShadingInfoView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // The rows need their owner to ask about pending edits and to report a new selection; without
    // one, a click just moves the highlight.
    if (TShShapeListView* list = ListView()) list->SetOwner(this);
}

void TShadingInfoView::SelectList(int32_t which) {
    TPaintShapeList* list = which == kNodeListChoice ? fNodeList : fMasterList;
    // Fails before anything is stored, so the panel keeps its present list and choice.
    if (!list) Failure(-5, 0);
    fListChoice = which;
    SetList(list);
}

void TShadingInfoView::SetList(TPaintShapeList* list) {
    if (list == fList) return;
    fList = list;
    if (TShShapeListView* rows = ListView()) rows->SetList(list);
    // The current shape belongs to the list just left and must not be edited through the new one.
    SetCurrentShape(nullptr);
    const int32_t kind = list ? list->GetMappingKind() : -1;
    if (auto* kinds = dynamic_cast<TToolbarView*>(FindSubView('KIND')))
        kinds->SetSelectedTool(TShMappingKindView::ToolOfKind(kind), true);
    ShowMappingPanel(kind);
    // Needed besides SetCurrentShape, which returns early when there was no current shape.
    SetEnabled('APLY', false);
}

void TShadingInfoView::ShowMappingPanel(int32_t kind) {
    KView* host = FindSubView('HOST');
    if (!host) return;
    // The panel is found again by the id 'EDIT', so the root view of each mapping panel resource
    // needs that id; otherwise old panels would pile up in the host.
    if (KView* old = host->FindSubView('EDIT')) {
        host->RemoveSubView(old);
        delete old;
    }
    try {
        // The resource number is 9841 plus the kind, so the cylindrical mapping, kind 2, loads
        // 9843.
        KView* panel =
            GetViewServer().MakeViewTree(nullptr, nullptr, int16_t(kMappingPanelViews + kind), {0, 0}, true);
        // The list is given before the panel joins the host, so its controls are set when it first
        // appears.
        if (auto* params = dynamic_cast<TMappingParamsView*>(panel)) params->SetList(fList);
        host->AddSubView(panel);
    } catch (const TFailure& failure) {
        // A failure that gets past this call is reported to the user, and the host is left without
        // a parameter panel.
        PassOnAbort(failure);
        if (KApplication* application = GetApplication())
            application->ReportFailure(failure.Number(), failure.Message());
    }
    host->InvalidateAll();
}

void TShadingInfoView::SetCurrentShape(TPaintShapeBase* shape) {
    // Setting the same shape again keeps unapplied field values and fModified.
    if (shape == fShape) return;
    fShape = shape;
    SetEnabled('ELEM', shape != nullptr);
    ShowShape();
    SetEnabled('APLY', false);
    // Cleared after ShowShape, so that filling the fields cannot leave the new shape marked as
    // edited.
    fModified = 0;
    UpdateButtons();
}

void TShadingInfoView::ShowShape() {
    // The limits come first, so that the values below meet those of this shape's UV space and not
    // the previous one's. -1 stands for no shape.
    ShowRanges(fShape ? fShape->GetUVSpace() : -1);
    const UVRect box = fShape ? fShape->GetBounds() : UVRect{};
    auto field = [this](OSType id, float value) {
        if (auto* number = dynamic_cast<TFixedNumberText*>(FindSubView(id))) number->SetValue(value, true);
    };
    field('H   ', box.left);
    field('V   ', box.top);
    field('WDTH', box.right - box.left);
    field('HGTH', box.bottom - box.top);
    // Stays 0 without a transform or when its isRo is not set. Otherwise the angle comes from the
    // matrix, where ApplyEdits puts the cosine and then the sine.
    float angle = 0;
    if (fShape)
        if (const TDrawTransform* transform = fShape->GetTransform(); transform && transform->isRo)
            angle = Atan2Degrees(transform->b, transform->a);
    field('ANGL', angle);
    float opacity = 1.0f;
    // The shape's opacity is brought up to date ('SOPA') as it is read.
    if (fShape) opacity = fShape->GetOpacity();
    field('OPAC', opacity);
    if (auto* kind = dynamic_cast<KPopupView*>(FindSubView('SHAP')))
        kind->SetCurrentItem(ItemOfKind(KindOf(fShape)), true);
}

void TShadingInfoView::GetUVRecord(int32_t uvSpace, UVSpaceRecord& record) const {
    record = {};
    // This maximum serves when there is no shape or no provider of UV spaces, so the ranges do not
    // collapse to zero.
    record.maximum = {1, 1};
    if (uvSpace == -1) return;
    // The node is asked first; the master is tried only if the provider node is not a bounded
    // node.
    if (auto* node = dynamic_cast<TBoundedNode*>(fProviderNode))
        node->GetUVSpace(uvSpace, &record);
    else if (auto* primitive = dynamic_cast<TPrimitive*>(fProviderMaster);
             primitive && primitive->GetNbrUVSpace() > 0)
        primitive->GetUVSpace(uvSpace, record);
}

void TShadingInfoView::ShowRanges(int32_t uvSpace) {
    UVSpaceRecord record;
    GetUVRecord(uvSpace, record);
    const Vector2 low = record.minimum, high = record.maximum;
    const float e = kRangeMargin;
    struct Range {
        OSType field, label;
        float minimum, maximum, shownLow, shownHigh;
    };
    // A shape may start up to one full width or height before the space's origin side. For a space
    // from 0 to 1, H runs from -1 to 1 and WDTH from 0 to 1. The margin widens the accepted
    // values, here to -65540 and 65540 in fixed point for H, but the labels show the plain limits.
    const Range ranges[] = {
        {'H   ', 'LH  ', low.x - high.x - e, high.x + e, low.x - high.x, high.x},
        {'V   ', 'LV  ', low.y - high.y - e, high.y + e, low.y - high.y, high.y},
        {'WDTH', 'LWD ', 0, high.x + e, 0, high.x},
        {'HGTH', 'LHG ', 0, high.y + e, 0, high.y},
    };
    TString255 separator;
    GetIndexedString(separator, kPaletteRangeTexts, 1);
    for (const Range& range : ranges) {
        if (auto* number = dynamic_cast<TFixedNumberText*>(FindSubView(range.field))) {
            number->SetMinimum(Fixed16(range.minimum));
            number->SetMaximum(Fixed16(range.maximum));
        }
        if (auto* label = dynamic_cast<KStaticText*>(FindSubView(range.label))) {
            TString255 text, high;
            text.SetFloat(range.shownLow);
            high.SetFloat(range.shownHigh);
            text.Append(separator);
            text.Append(high);
            label->SetText(text, true);
        }
    }
}

void TShadingInfoView::UpdateButtons() {
    TShShapeListView* rows = ListView();
    const int32_t row = rows ? rows->GetSelectedRow() : 0;
    const int32_t count = rows ? rows->GetRowCount() : 0;
    SetEnabled('NEW ', true);
    SetEnabled('ELEM', row > 0);
    SetEnabled('DEL ', row > 0);
    // Forward means toward row 1, so the first row cannot go further forward and the last cannot
    // go back. In row 3 of 3, 'FWD ' is enabled and 'BACK' is not.
    SetEnabled('FWD ', row > 1);
    SetEnabled('BACK', row > 0 && row < count);
    // Depends on the node's own list even while the master's list is shown.
    SetEnabled('PRIM', fNodeList && fNodeList->GetBaseShape());
}

bool TShadingInfoView::ConfirmDiscard() {
    // True means the caller may go on. fModified is not cleared here; SetCurrentShape does that
    // when the other shape is loaded.
    if (!fModified) return true;
    return AlertWithSkip(kDiscardEditsAlert, &gDiscardSkip);
}

bool TShadingInfoView::ConfirmKindChange(OSType newKind, OSType oldKind) {
    // A rectangle and an oval are both given by their bounds, so switching between them asks
    // nothing. Going from either to a polygon or region asks, as does polygon to region and any
    // change away from a region.
    const bool dropsGeometry =
        ((oldKind == 'srct' || oldKind == 'sovl') && (newKind == 'sply' || newKind == 'srgn')) ||
        (oldKind == 'sply' && newKind == 'srgn') || (oldKind == 'srgn' && newKind != 'srgn');
    return dropsGeometry ? AlertWithSkip(kChangeKindAlert, &gKindSkip) : true;
}

void TShadingInfoView::ChangeKind(OSType kind) {
    if (!fShape || !fList) return;
    const UVRect box = fShape->GetBounds();
    TPaintShapeBase* made = nullptr;
    if (kind == 'sovl') {
        made = new TOvalPaintShape;
    } else if (kind == 'sply') {
        auto* polygon = new TPolygonPaintShape;
        // Traces the old bounds: four corners, then the first one again to close the outline.
        polygon->AddVertex(box.left, box.top);
        polygon->AddVertex(box.right, box.top);
        polygon->AddVertex(box.right, box.bottom);
        polygon->AddVertex(box.left, box.bottom);
        polygon->AddVertex(box.left, box.top);
        made = polygon;
    } else if (kind == 'srgn') {
        auto* region = new TRegionPaintShape;
        region->CreateMask();
        // Checked before the list is touched, so if there is no mask, the new region is released
        // and the old shape stays in place.
        if (!region->GetMask()) {
            region->Release();
            Failure(-5, 0);
        }
        region->SetCoversAll(false);
        made = region;
    } else {
        made = new TRectPaintShape;
    }
    // Carries over bounds, map box, UV space and shader. Opacity and rotation are not copied,
    // because ApplyEdits sets them from the fields right after this call.
    made->SetBoundsRect(box);
    made->SetMapBox(fShape->GetMapBox());
    made->SetUVSpace(fShape->GetUVSpace());
    made->SetShader(fShape->GetShader());
    TPaintShapeBase* old = fShape;
    fList->ReplaceShape(old, made);
    // fShape moves to the new shape before the old one is released, so it does not point to a
    // shape that may be gone.
    fShape = made;
    old->Release();
}

void TShadingInfoView::ApplyEdits() {
    if (!fShape) return;
    auto* popup = dynamic_cast<KPopupView*>(FindSubView('SHAP'));
    // Without the popup the shape keeps its kind.
    const OSType kind = popup ? KindOfItem(popup->GetCurrentItem()) : KindOf(fShape);
    if (kind != KindOf(fShape)) {
        if (!ConfirmKindChange(kind, KindOf(fShape))) {
            if (popup) popup->SetCurrentItem(ItemOfKind(KindOf(fShape)), true);
            // Leaves ApplyEdits with nothing written to the shape; Apply recognises the message
            // and ends quietly.
            Failure(0, kSilentFailureMessage);
        }
        ChangeKind(kind);
        // The row's icon depends on the kind.
        if (KView* rows = FindSubView('LIST')) rows->InvalidateAll();
    }
    auto value = [this](OSType id) {
        // A field that is missing or of another class reads as 0.
        auto* number = dynamic_cast<TFixedNumberText*>(FindSubView(id));
        return number ? number->GetValue() : 0.0f;
    };
    const float h = value('H   '), v = value('V   ');
    // The order is top, left, bottom, right, so V comes before H. H 0.25, V 0.5, width 0.5 and
    // height 0.25 give (0.5, 0.25, 0.75, 0.75).
    fShape->SetBounds(v, h, v + value('HGTH'), h + value('WDTH'), false);
    fShape->SetOpacity(value('OPAC'));
    // Cleared first, so that an angle of 0 leaves the shape without a transform and a new angle
    // replaces the old rotation instead of adding to it.
    fShape->SetTransform(nullptr);
    if (const float angle = value('ANGL'); angle != 0) {
        float sine = 0, cosine = 1;
        SinCosDegrees(angle, sine, cosine);
        TDrawTransform transform;
        // For 90 degrees this is (0, 1, -1, 0) with no offset.
        transform.SetMatrix(cosine, sine, -sine, cosine, {0, 0});
        fShape->SetTransform(&transform);
    }
}

void TShadingInfoView::Apply() {
    try {
        ApplyEdits();
    } catch (const TFailure& failure) {
        fModified = 0;
        // A declined kind change is not an error: the method returns with 'APLY' still enabled.
        // Other failures go on to the caller.
        if (failure.Message() == kSilentFailureMessage) return;
        throw;
    }
    fModified = 0;
    SetEnabled('APLY', false);
}

void TShadingInfoView::NewShape() {
    if (!fList) return;
    UVSpaceRecord record;
    GetUVRecord(0, record);
    const float du = record.maximum.x - record.minimum.x, dv = record.maximum.y - record.minimum.y;
    auto* shape = new TRectPaintShape;
    // Centres the rectangle at half the size of UV space 0: in a space from 0 to 1 it runs from
    // 0.25 to 0.75 both ways.
    const float top = record.minimum.y + dv / 4, left = record.minimum.x + du / 4;
    shape->SetBounds(top, left, top + dv / 2, left + du / 2, false);
    shape->SetShader(GetNewShapeShader());
    fList->AddShape(shape);
    if (TShShapeListView* rows = ListView()) {
        // The new row must exist before it can be selected. Choosing row 1 relies on AddShape
        // putting the shape at the front of the list.
        rows->Refresh();
        rows->SelectRow(1);
    }
    // Needed because SelectRow is quiet and does not tell the panel.
    SetCurrentShape(shape);
    if (auto* kind = dynamic_cast<KPopupView*>(FindSubView('SHAP'))) kind->SetCurrentItem(1, true);
    SetEnabled('ELEM', true);
}

void TShadingInfoView::DeleteShape() {
    if (!fShape || !fList) return;
    // Kept here because fShape moves on below; the release comes last, when the panel no longer
    // points to this shape.
    TPaintShapeBase* shape = fShape;
    fList->RemoveShape(shape);
    TShShapeListView* rows = ListView();
    if (rows) rows->Refresh();
    if (fList->CountShapes() > 0) {
        // Refresh may have kept another row number, so row 1 is selected to match the shape made
        // current next.
        if (rows) rows->SelectRow(1);
        SetCurrentShape(fList->GetShape(1));
    } else {
        SetCurrentShape(nullptr);
    }
    SetEnabled('DEL ', fShape != nullptr);
    // The list's reference came back with the shape: an undo command that holds the shape keeps
    // it alive with its own.
    shape->Release();
}

void TShadingInfoView::MoveShape(Direction direction) {
    if (!fShape) return;
    const bool forward = direction == Direction::Forward;
    KCommand* command =
        forward ? static_cast<KCommand*>(new TShapeForwardCommand(fCommandContext, fList, fShape))
                : static_cast<KCommand*>(new TShapeBackwardCommand(fCommandContext, fList, fShape));
    // Posting hands the command over; without a handler it is deleted here, as nobody else would
    // free it.
    KCommandHandler* handler = fCommandContext ? fCommandContext->GetCommandHandler() : nullptr;
    if (handler)
        handler->PostCommand(command);
    else
        delete command;
    if (TShShapeListView* rows = ListView()) {
        const int32_t row = rows->GetSelectedRow();
        // The highlight follows the moved shape while fShape stays the same: forward from row 3
        // goes to row 2. The quiet SelectRow keeps pending edits from being reloaded.
        const int32_t moved = forward ? row - 1 : row + 1;
        if (moved >= 1 && moved <= rows->GetRowCount()) rows->SelectRow(moved);
        UpdateButtons();
        rows->InvalidateAll();
    }
}

void TShadingInfoView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const OSType id = GetEventSourceId(source);
    if (eventNumber == kButtonEvent) {
        switch (id) {
        case 'APLY':
            Apply();
            break;
        case 'BACK':
            MoveShape(Direction::Back);
            break;
        case 'DEL ':
            DeleteShape();
            break;
        case 'FWD ':
            MoveShape(Direction::Forward);
            break;
        case 'NEW ':
            NewShape();
            break;
        case 'PRIM':
            // Acts on the node's own list whichever list is shown, in line with how UpdateButtons
            // enables 'PRIM'.
            if (fNodeList) fNodeList->RemoveBaseShader();
            SetEnabled('PRIM', false);
            break;
        default:
            break;
        }
    } else if (eventNumber == kPopupEvent && id == 'LAYR') {
        auto* popup = dynamic_cast<KPopupView*>(source);
        // Item 1 is the node's own list and item 2 the master's. If the node has none, the popup
        // is set back to 2 so that it agrees with the list shown.
        if (popup && popup->GetCurrentItem() == 1) {
            if (!fNodeList) {
                AlertWithSkip(kNoOwnListAlert, nullptr);
                popup->SetCurrentItem(2, true);
                SelectList(kMasterListChoice);
            } else {
                SelectList(kNodeListChoice);
            }
        } else if (popup) {
            SelectList(kMasterListChoice);
        }
    } else if (eventNumber == kPopupEvent && id == 'SHAP') {
        // Comes back to this method with the panel as its source, so it skips the 'KIND' part and
        // marks the shape as edited. The kind itself changes in ApplyEdits.
        if (KApplication* application = GetApplication())
            application->PostEvent(new KPostedEvent(kSettingsEvent, this, this));
    } else if (eventNumber == kSettingsEvent || eventNumber == kEditedEvent) {
        if (eventNumber == kSettingsEvent && id == 'KIND' && fList) {
            auto* kinds = dynamic_cast<TToolbarView*>(source);
            const int32_t kind = kinds ? TShMappingKindView::KindOfTool(kinds->GetSelectedTool()) : -1;
            // -1, from a tool that is no mapping kind, is ignored, and an unchanged kind does not
            // rebuild the parameter panel.
            if (kind >= 0 && kind != fList->GetMappingKind()) {
                fList->SetMappingKind(kind);
                ShowMappingPanel(kind);
            }
        }
        if (fShape) {
            // With no current shape there is nothing to apply, so neither the flag nor the button
            // changes.
            fModified = 1;
            SetEnabled('APLY', true);
        }
    }
    KView::DoEvent(eventNumber, source, data);
}

bool TShadingInfoView::Validate() {
    // A hidden panel does not ask; a visible one with pending edits lets the user refuse.
    return !IsVisible() || ConfirmDiscard();
}

void RegisterShadingInfoClasses() {
    RegisterClassCreator(&gShadingInfoViewClass);
    RegisterClassCreator(&gShapeListViewClass);
}
