// organizer/browser/BrowserDrags.cpp - drags out of a page's file list and drops onto its
// families.
#include "organizer/browser/BrowserDrags.h"

#include "controls/FileNameDialogs.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"

namespace {

/// The pen that frames a family's band.
constexpr int16_t kBandPenWidth = 3;

/// The page of `family`, else the page that holds `view`; null when neither is known.
TBrowserPage* PageOf(TLibraryFamily* family, KView* view) {
    // The family's own list is asked first. The walk up through the enclosing views serves a
    // family that is null or not tied to a page.
    if (family && family->GetList())
        if (TBrowserPage* page = family->GetList()->GetPage()) return page;
    for (KView* at = view; at; at = at->GetSuperView())
        if (auto* page = dynamic_cast<TBrowserPage*>(at)) return page;
    return nullptr;
}

// Hands the command over to the application. With no application nobody would take it, so it is
// deleted here; callers must not touch it afterwards in either case.
void Post(KCommand* command) {
    if (KApplication* application = GetApplication())
        application->PostCommand(command);
    else
        delete command;
}

} // namespace

// TBrowserItemDragSource ---------------------------------------------------------------------------

TBrowserItemDragSource::TBrowserItemDragSource(TLibraryItem* item, TBrowserPage* page)
    : fItem(item), fPage(page) {
    AddFlavor(item->GetKind());
    AddFlavor(kBrowserItemFlavor);
}

void* TBrowserItemDragSource::GetData(OSType flavor, int32_t action) {
    // Hands out the item pointer itself, which `Drop` casts back to `TLibraryItem`. The item must
    // therefore stay alive until the drop is handled.
    if (flavor == kBrowserItemFlavor) return fItem;
    if (flavor == fItem->GetKind()) return fItem->GetObject();
    return KDragSource::GetData(flavor, action);
}

KView* TBrowserItemDragSource::GetSourceView() {
    return fPage ? static_cast<KView*>(fPage->GetFileList()) : nullptr;
}

// TBrowserFamilyDropTarget -------------------------------------------------------------------------

TBrowserFamilyDropTarget::TBrowserFamilyDropTarget(TBrowserFileListView* view, OSType pageKind,
                                                   TLibraryFamily* family)
    : KDropTarget(view), fFileList(view), fPageKind(pageKind), fFamily(family) {}

bool TBrowserFamilyDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    // The page's kind is required even when a browser item is offered, so an item of one kind
    // cannot land on a page of another. When both are offered the item wins, since a move needs
    // the item and not its object.
    if (!KDragSource::HasFlavor(offered, fPageKind)) return false;
    flavor = KDragSource::HasFlavor(offered, kBrowserItemFlavor) ? kBrowserItemFlavor : fPageKind;
    return true;
}

// The flag for showing or hiding is not needed: the frame inverts, so drawing it a second time in
// the same place removes it.
void TBrowserFamilyDropTarget::DrawFeedback(KPort& port, bool) {
    KView* view = GetView();
    TBrowserPage* page = PageOf(fFamily, view);
    if (!view || !page) return;
    const Rect32 band = page->GetFamilyBandRect(fFamily);
    if (band.IsEmpty()) return;
    port.SetPenNormal();
    port.SetPen(kPenModeInvert, kPenSolid, kBandPenWidth, 0, 0, 0);
    // The band is in the view's coordinates, while the port draws in its own.
    port.FrameRect(view->ViewToPortRect(band));
    // Without this, later drawing in the port would go on inverting with the wide pen.
    port.SetPenNormal();
}

// Compares family and view rather than the objects, so two targets made separately for one band
// count as the same. A null `other` fails the cast and is unequal.
bool TBrowserFamilyDropTarget::IsEqual(KDropTarget* other) {
    auto* target = dynamic_cast<TBrowserFamilyDropTarget*>(other);
    return target && target->fFamily == fFamily && target->GetView() == GetView();
}

void TBrowserFamilyDropTarget::Drop(KDragSource*, OSType& flavor, void* data, int32_t action, Point32) {
    if (action == kDropMove) {
        // Only under this flavour is `data` a `TLibraryItem`; the cast below would be wrong for
        // any other.
        if (flavor != kBrowserItemFlavor || !data) return;
        Post(new TMoveLibraryItemCommand(static_cast<TLibraryItem*>(data), fFamily, GetBrowserModule()));
        return;
    }
    TString255 name;
    // Cancelling the name question ends the drop with nothing posted.
    if (!AskNewName(name)) return;
    TBrowserPage* page = PageOf(fFamily, GetView());
    // The type is 0 only when no page was found. The command then finds no page through the family
    // either and writes nothing.
    Post(new TSaveToLibraryCommand(fFamily, data, name, page ? page->GetWrittenType() : 0));
}

// TBrowserDragTracker ------------------------------------------------------------------------------

TBrowserDragTracker::TBrowserDragTracker(TBrowserItemDragSource* source, TBrowserFileListView* view,
                                         Point16 cell, Point32 start, const Rect32& outline)
    : KDragTracker(source, view, start, outline, view ? view->ViewToPortRect(outline) : Rect16{}, false,
                   false, false),
      fSource(source), fFileList(view), fCell(cell) {}

TBrowserDragTracker::~TBrowserDragTracker() = default;

// A plain click ends up here instead of in a drop, and the cell remembered at the press is
// selected, provided the source has a page.
void TBrowserDragTracker::ClickOnSource(Point32) {
    if (TBrowserPage* page = fSource->GetPage()) page->SelectFileCell(fCell);
}
