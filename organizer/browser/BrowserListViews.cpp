// organizer/browser/BrowserListViews.cpp - the family list and the file list of a browser page:
// the mapping of cells to families and items, drawing, selection, drops and the mouse.
#include "organizer/browser/BrowserListViews.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "components/ModuleBase.h"
#include "components/ModuleInfo.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFontSpec.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserDrags.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "rendering/TRenderSession.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

// Climbs from the parent of `view`, so `view` itself is not tested. The nearest page wins, and
// null means the chain ended without one.
TBrowserPage* PageAbove(KView* view) {
    for (KView* up = view->GetSuperView(); up; up = up->GetSuperView())
        if (auto* page = dynamic_cast<TBrowserPage*>(up)) return page;
    return nullptr;
}

/// The list's cells take text style 18100 (the port's font when the style is missing).
void SetCellFont(KPort& port) {
    KFontSpec font;
    TFailureFrame frame;
    try {
        // When this read fails SetFont is skipped, so the port keeps its font and the caller still
        // draws its text.
        font.ReadTextStyle(kBrowserCellTextStyle);
        frame.Remove();
        port.SetFont(font);
    } catch (const TFailure&) { // no style: the port's font
    }
}

// Rect16 is filled as top, left, bottom, right: {0, 0, 20, 100} inset by 2 gives {2, 2, 18, 98}.
// Nothing is clamped, so a side shorter than twice `by` comes out inverted.
Rect16 Inset(Rect16 rect, int16_t by) {
    return {int16_t(rect.top + by), int16_t(rect.left + by), int16_t(rect.bottom - by),
            int16_t(rect.right - by)};
}

/// The page's drop target for `family`, kept only when it takes one of the offered flavours.
KObject* FamilyDropTarget(TBrowserPage* page, TLibraryFamily* family, const TPointerList& flavors,
                          OSType& out) {
    if (!page || !family) return nullptr;
    // A target that takes none of the flavours is deleted here by the unique_ptr. An accepted one
    // is released to the caller, with `out` passed to ChooseFlavor for the flavour.
    std::unique_ptr<KDropTarget> target(page->MakeFamilyDropTarget(family));
    if (!target || !target->ChooseFlavor(flavors, out)) return nullptr;
    return target.release();
}

/// Whether the scene of the current selection's editing view plays its animation.
bool CurrentScenePlays() {
    // Each step of the chain from manager to session may be null. A gap anywhere makes the answer
    // false, which SelectCell reads as not playing.
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    ModuleBase* view = selection ? selection->GetViewModule() : nullptr;
    KWindow* window = view ? view->GetWindow() : nullptr;
    auto* document = window ? dynamic_cast<TSceneDocument*>(window->GetDocument()) : nullptr;
    TScene* scene = document ? document->GetScene() : nullptr;
    TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
    return session && session->IsPlaying();
}

/// The open shader editor module; a new one in a window of its own when none is open.
ShaderEditorModule* ShaderEditor() {
    // Modules are numbered from 1. Both the class and the module info's ID must match, so an
    // editor without info or with another ID is passed over and the search goes on.
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) return nullptr;
    for (int32_t i = 1; i <= manager->CountOpenModules(); ++i)
        if (auto* editor = dynamic_cast<ShaderEditorModule*>(manager->GetOpenModule(i)))
            if (editor->GetModuleInfo() && editor->GetModuleInfo()->GetID() == kShaderEditorFamily)
                return editor;
    TModuleRequest request;
    request.family = kShaderEditorFamily;
    KWindow* window = manager->OpenModuleWindow(request);
    // From here null is still a possible answer: no window was made, or the window's owner is not
    // a ShaderEditorModule. ShowInShaderEditor checks for it.
    if (!window) return nullptr;
    window->Open();
    return dynamic_cast<ShaderEditorModule*>(TShellWindow::GetOwnerOf(dynamic_cast<TShellWindow*>(window)));
}

/// Hands the shader of `item` to the shader editor (releasing the read reference).
void ShowInShaderEditor(TLibraryItem* item) {
    // The static_cast checks nothing, so the caller must have made sure that the item is a shader;
    // SelectCell does so by testing for kind 'shdr'.
    auto* shader = static_cast<TShaderNode*>(item->GetObject());
    if (!shader) return;
    TComponentHold hold(shader);
    shader->Release(); // the hold keeps it to the end, also when a failure comes first
    if (ShaderEditorModule* editor = ShaderEditor()) editor->SetEditedShader(shader, true);
}

} // namespace

// TBrowserFamilyListView ------------------------------------------------------------------------------

TBrowserPage* TBrowserFamilyListView::GetPage() {
    return PageAbove(this);
}

// Columns count from 1, and one outside 1 to CountFamilies gives null, so callers can pass an
// unchecked column straight from a cell.
TLibraryFamily* TBrowserFamilyListView::GetFamilyOfColumn(int16_t column) {
    if (!fFamilies || column < 1 || column > fFamilies->CountFamilies()) return nullptr;
    return fFamilies->GetFamily(column);
}

TLibraryFamily* TBrowserFamilyListView::GetSelectedFamily() {
    Point16 cell;
    GetFirstSelectedCell(cell);
    return GetFamilyOfColumn(cell.h);
}

void TBrowserFamilyListView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    const Rect16 rect = ViewToPortRect(content);
    // Erasing comes before the family lookup, so a column without a family is left blank instead
    // of keeping old pixels.
    port.EraseRect(rect);
    TLibraryFamily* family = GetFamilyOfColumn(cell.h);
    if (!family) return;
    TString255 name;
    family->GetFolder().GetName(name);
    name.Capitalize();
    SetCellFont(port);
    port.DrawText(Inset(rect, 1), name, 0, 0);
}

void TBrowserFamilyListView::HiliteCells(KPort& port, const KRegion& cells, int32_t oldState,
                                         int32_t newState) {
    // Inverting twice restores the pixels, so it must happen only when the cells enter or leave
    // kHiliteActive. A change between two other states would otherwise leave a plain cell
    // inverted.
    if ((oldState == kHiliteActive) == (newState == kHiliteActive) || cells.IsEmpty() || !Focus(true, &port))
        return;
    KRegion pixels;
    CellsToPortRegion(cells, pixels);
    for (int32_t i = 1; i <= pixels.CountRects(); ++i) port.InvertRect(pixels.GetRect(i));
}

void TBrowserFamilyListView::SelectCell(Point16 cell, bool extend, bool redraw, bool select) {
    // The framework's selection comes first, then the file list is cleared, which also drops its
    // selected item. The apply button comes last, so that it is updated with both lists in their
    // new state.
    KTableView::SelectCell(cell, extend, redraw, select);
    TBrowserPage* page = GetPage();
    if (!page) return;
    if (TBrowserFileListView* files = page->GetFileList()) files->DeselectAll(true);
    page->UpdateApplyButton();
}

KObject* TBrowserFamilyListView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    Point16 cell;
    CellAtPoint(point, cell);
    return FamilyDropTarget(GetPage(), GetFamilyOfColumn(cell.h), flavors, out);
}

// TBrowserFileListView --------------------------------------------------------------------------------

TBrowserPage* TBrowserFileListView::GetPage() {
    return PageAbove(this);
}

// The answer is at least 1, which the divisions and remainders by it in this class depend on. A
// zero or negative column count from the module becomes 1.
int16_t TBrowserFileListView::GetColumnsPerFamily() {
    BrowserModule* module = GetBrowserModule();
    const int16_t columns = module ? module->GetColumnsPerFamily() : int16_t(2);
    return columns > 0 ? columns : int16_t(1);
}

TLibraryFamily* TBrowserFileListView::GetFamilyOfColumn(int16_t column) {
    if (!fFamilies || column < 1) return nullptr;
    // With k = 3, columns 1 to 3 give family 1 and column 4 gives (4 - 1) / 3 + 1 = 2.
    const int32_t family = (column - 1) / GetColumnsPerFamily() + 1;
    return family <= fFamilies->CountFamilies() ? fFamilies->GetFamily(family) : nullptr;
}

TLibraryItem* TBrowserFileListView::GetItemOfCell(Point16 cell) {
    if (cell.v < 1) return nullptr;
    TLibraryFamily* family = GetFamilyOfColumn(cell.h);
    if (!family) return nullptr;
    const int32_t k = GetColumnsPerFamily();
    // Items fill a band row by row. With k = 3, cell (5, 2) gives 1 * 3 + 4 % 3 + 1 = 5, the fifth
    // item of family 2. Cells after the last item give null.
    const int32_t index = (cell.v - 1) * k + (cell.h - 1) % k + 1;
    return index <= family->CountItems() ? family->GetItem(index) : nullptr;
}

// The inverse of GetItemOfCell. With k = 3, item 5 of family 2 gives column 1 * 3 + 4 % 3 + 1 = 5
// and row 4 / 3 + 1 = 2. An index of 0 means not found, for the family as for the item, and leads
// to (0, 0).
Point16 TBrowserFileListView::CellOfItem(TLibraryItem* item) {
    TLibraryFamily* family = item ? item->GetFamily() : nullptr;
    const int32_t familyIndex = fFamilies && family ? fFamilies->IndexOf(family) : 0;
    const int32_t itemIndex = familyIndex ? family->IndexOf(item) : 0;
    if (!itemIndex) return {0, 0};
    const int32_t k = GetColumnsPerFamily();
    return {int16_t((familyIndex - 1) * k + (itemIndex - 1) % k + 1), int16_t((itemIndex - 1) / k + 1)};
}

int16_t TBrowserFileListView::FamilyBoundaryAt(Point32 point) {
    const int32_t total = GetColumnWidths().GetTotal();
    int16_t boundary = 0;
    // The right edge is tested before any cell is looked up, because the strip also covers 2
    // pixels beyond the columns: with a total of 300 it runs from 298 to 302.
    if (point.h >= total - 2 && point.h <= total + 2) {
        boundary = fColumns; // the right edge: after the last column
    } else {
        Point16 cell;
        if (FindCellHit(point, cell) == kCellHitNone || cell.h < 1) return 0;
        // Both sides of a boundary count. For a cell from 100 to 150, a point at 148 or more gives
        // the cell's own column, and one at 101 or less gives the column before it. The left edge
        // of column 1 gives 0, so it is no boundary.
        const int32_t start = GetColumnWidths().GetStart(cell.h);
        const int32_t end = start + GetColumnWidth(cell.h);
        if (point.h >= end - 2)
            boundary = cell.h;
        else if (point.h <= start + 1)
            boundary = int16_t(cell.h - 1);
    }
    const int16_t k = GetColumnsPerFamily();
    // Only boundaries between bands count. With k = 3, boundaries 3 and 6 are kept, while 4 lies
    // inside a band and gives 0.
    return boundary > 0 && boundary % k == 0 ? boundary : int16_t(0);
}

void TBrowserFileListView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    const Rect16 rect = ViewToPortRect(content);
    // Only the icon, name and selection frame depend on an item. The separator below is drawn for
    // empty cells too, so the line runs on through rows where a family has no more files.
    if (TLibraryItem* item = GetItemOfCell(cell)) {
        BrowserModule* module = GetBrowserModule();
        const int16_t mode = module ? module->GetViewMode() : int16_t(1);
        const int16_t iconSize = BrowserCellInfo(mode).iconSize;
        Rect16 text = Inset(rect, 2);
        if (iconSize > 0) {
            Rect16 icon = Inset(rect, 2);
            if (mode == 1) icon.left = int16_t(icon.left + 10);
            icon.right = int16_t(icon.left + iconSize);
            icon.bottom = int16_t(icon.top + iconSize);
            item->DrawIcon(port, icon, mode);
            // The name starts under the icon: in a cell with top 0 and an icon size of 32, the
            // text begins at 2 + 32 = 34.
            text.top = int16_t(text.top + iconSize);
        } else {
            text.left = int16_t(rect.left + 2);
        }
        TString255 name;
        item->GetDisplayName(name);
        SetCellFont(port);
        port.DrawText(text, name, iconSize > 0 ? 1 : 0, 0);
        // A redrawn cell must bring back its own frame. Pen size, colour and inset match those in
        // HiliteCells, so that the white frame drawn there covers this one exactly.
        if (IsCellSelected(cell)) {
            port.SetPen(kPenModeCopy, kPenSolid, 2, 0, 0, 0);
            port.FrameRect(Inset(rect, 1));
            port.SetPenNormal();
        }
    }
    // The separator after each family's band.
    if (cell.h % GetColumnsPerFamily() == 0) {
        const RGBColor16& shadow = GetUIDefaults().shadow;
        port.SetPen(kPenModeCopy, kPenSolid, 1, shadow.red, shadow.green, shadow.blue);
        port.DrawLine(int16_t(rect.right - 1), rect.top, int16_t(rect.right - 1), int16_t(rect.bottom - 1));
        port.SetPenNormal();
    }
}

void TBrowserFileListView::HiliteCells(KPort& port, const KRegion& cells, int32_t, int32_t newState) {
    // The old state is not needed, because a frame is painted in a definite colour and not
    // inverted. States other than none and active leave the pixels as they are.
    if ((newState != kHiliteNone && newState != kHiliteActive) || cells.IsEmpty() || !Focus(true, &port))
        return;
    KRegion pixels;
    CellsToPortRegion(cells, pixels);
    pixels.Inset(1, 1);
    // White paints over the black frame instead of restoring what was beneath it, so this relies
    // on a white cell background.
    const uint16_t level = newState == kHiliteNone ? 0xFFFF : 0;
    port.SetPen(kPenModeCopy, kPenSolid, 2, level, level, level);
    pixels.FrameRects(port);
    port.SetPenNormal();
}

// Rejects the unused cells of a band. With k = 3 and 5 items, the third cell of row 2 would be
// item 6, so it is not valid.
bool TBrowserFileListView::IsValidCell(Point16 cell) {
    return KTableView::IsValidCell(cell) && GetItemOfCell(cell) != nullptr;
}

// fSelectedItem is only read here; SetSelection is where it is taken from the selected cell.
// Clearing the family list goes through DeselectAll and not its SelectCell, which would clear this
// list again.
void TBrowserFileListView::SelectCell(Point16 cell, bool extend, bool redraw, bool select) {
    KTableView::SelectCell(cell, extend, redraw, select);
    TBrowserPage* page = GetPage();
    if (!page) return;
    if (TBrowserFamilyListView* families = page->GetFamilyList()) families->DeselectAll(true);
    page->UpdateApplyButton();
    BrowserModule* module = GetBrowserModule();
    // The kind test guards the unchecked cast in ShowInShaderEditor and has to stay ahead of that
    // call. CurrentScenePlays comes last, so its walk to the session is made only for a shader
    // that would be shown.
    if (fSelectedItem && fSelectedItem->GetKind() == 'shdr' && module &&
        module->GetPrefs().showShaderInEditor && !CurrentScenePlays())
        ShowInShaderEditor(fSelectedItem);
}

// The pointer is not owned, so it is cleared together with the selection and cannot outlast it.
void TBrowserFileListView::DeselectAll(bool redraw) {
    KTableView::DeselectAll(redraw);
    fSelectedItem = nullptr;
}

void TBrowserFileListView::SetSelection(const KRegion& cells, bool extend, bool redraw, bool select) {
    KTableView::SetSelection(cells, extend, redraw, select);
    Point16 first;
    GetFirstSelectedCell(first);
    // The item is worked out afresh from the first selected cell after each change. With several
    // cells selected the first one counts, and a cell without an item gives null.
    fSelectedItem = GetItemOfCell(first);
}

// The qualified call passes over this class's SelectCell, so the family list keeps its selection,
// the apply button is not updated and no shader is sent to the editor.
void TBrowserFileListView::ReselectCell(Point16 cell) {
    KTableView::SelectCell(cell, false, false, true);
}

// Only the column decides the family, so a drop on an empty cell of a band still goes to that
// band's family.
KObject* TBrowserFileListView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    Point16 cell;
    CellAtPoint(point, cell);
    return FamilyDropTarget(GetPage(), GetFamilyOfColumn(cell.h), flavors, out);
}

bool TBrowserFileListView::DoMouseDown(Point32 point, KEvent& event, void*) {
    TBrowserPage* page = GetPage();
    // Answering true uses the click up, so nothing can be opened, dragged or resized while the
    // page is loading.
    if (page && page->IsLoading()) return true;
    // Tested before the trackers are made, so the second click opens the file and starts neither a
    // drag nor a resize.
    if (event.fClickCount == 2) {
        if (BrowserModule* module = GetBrowserModule()) module->DoCommand(BrowserCommand::kOpenFile);
        return true;
    }
    BrowserModule* module = GetBrowserModule();
    const bool iconMode = !module || BrowserCellInfo(module->GetViewMode()).iconSize > 0;
    // The boundary has to be tested before the cell, because its strip lies mostly inside cells
    // and a press there would otherwise start a drag.
    if (iconMode)
        if (const int16_t boundary = FamilyBoundaryAt(point)) {
            PostCommand(new TResizeFamilyTracker(this, boundary, point));
            return true;
        }
    Point16 cell;
    if (FindCellHit(point, cell) == kCellHitNone || !IsValidCell(cell)) return true;
    Rect32 outline;
    GetCellRect(cell, outline);
    // The drag outline is the cell less 3 pixels on each side: {0, 0, 60, 80} becomes {3, 3, 57,
    // 77}.
    outline = {outline.top + 3, outline.left + 3, outline.bottom - 3, outline.right - 3};
    // IsValidCell has just passed for this cell, so GetItemOfCell finds an item here.
    auto* source = new TBrowserItemDragSource(GetItemOfCell(cell), page);
    PostCommand(new TBrowserDragTracker(source, this, cell, point, outline));
    return true;
}

bool TBrowserFileListView::DoSetCursor(Point32 point) {
    BrowserModule* module = GetBrowserModule();
    // The same test as in DoMouseDown, so that the resize cursor shows where a press would resize.
    // The two have to change together.
    const bool iconMode = !module || BrowserCellInfo(module->GetViewMode()).iconSize > 0;
    SetCursorById(iconMode && FamilyBoundaryAt(point) ? kFamilyResizeCursor : kArrowCursor);
    return true;
}
