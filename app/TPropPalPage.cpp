// app/TPropPalPage.cpp
#include "app/TPropPalPage.h"

#include "app/TPropertiesPalette.h"
#include "controls/KScrollView.h"
#include "controls/TabViews.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

namespace {

/// The events that mark a page changed.
bool IsEditEvent(int32_t eventNumber) {
    return eventNumber == 3 || eventNumber == 4 || eventNumber == 11 || eventNumber == 12 ||
           (eventNumber >= 1500 && eventNumber <= 1503) || eventNumber == 1600;
}

/// The extra left inset of a page's scroll bars, past the palette's label column.
constexpr int32_t kScrollLeftInset = 142;

/// The page cache: one slot per id of `kPropertyPageIds`, in that order.
std::unique_ptr<std::array<TPropPalPage*, std::size(kPropertyPageIds)>> gPageCache;

// The result indexes the cache array, so it is meaningful only while the array has one slot per
// entry of `kPropertyPageIds`. An id outside that list gives -1, which callers must test before
// the cast to `size_t`.
int32_t SlotOf(int16_t id) {
    const auto* found = std::find(std::begin(kPropertyPageIds), std::end(kPropertyPageIds), id);
    return found == std::end(kPropertyPageIds) ? -1 : int32_t(found - std::begin(kPropertyPageIds));
}

} // namespace

// TPropPalPage Definition -------------------------------------------------------------------------

TPropPalPage::TPropPalPage() = default;
TPropPalPage::~TPropPalPage() = default;

void TPropPalPage::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    if (auto* scroller = dynamic_cast<KScrollView*>(FindSubView('SCRL'))) {
        // The inset is added to what the bars already have: a left inset of 0 becomes 142, and a
        // second run on the same page would make it 284. A page with no 'SCRL' scroll view keeps
        // its layout.
        Rect32 insets = scroller->GetBarInsets();
        insets.left += kScrollLeftInset;
        scroller->SetBarInsets(insets);
    }
}

void TPropPalPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Marked before the base class handles the event, so code reached from there already finds the
    // page changed.
    if (IsEditEvent(eventNumber)) fChanged = 1;
    KView::DoEvent(eventNumber, source, data);
}

void TPropPalPage::Load(TSceneNode* node) {
    // Cleared before the hook runs, so an edit event that reaches `DoEvent` during the load marks
    // the page changed again.
    fChanged = 0;
    LoadFromObject(node);
}

void TPropPalPage::LoadMaster(TMaster* master) {
    fChanged = 0;
    LoadFromMaster(master);
}

void TPropPalPage::SetSecondFlag(uint8_t flag) {
    fSecondFlag = flag;
}

uint8_t TPropPalPage::GetSecondFlag() {
    return fSecondFlag;
}

// The base hooks do nothing: on a page that overrides none of them, `Load` only clears the changed
// flag.
void TPropPalPage::LoadFromObject(TSceneNode*) {}
void TPropPalPage::ApplyToObject(TSceneNode*) {}
void TPropPalPage::NoteAppliedObject(TSceneNode*) {}
void TPropPalPage::NoteAppliedMaster(TMaster*) {}
void TPropPalPage::LoadFromMaster(TMaster*) {}
void TPropPalPage::ApplyToMaster(TMaster*) {}

IUnknown* TPropPalPage::GetShownInterface(bool) {
    return nullptr;
}

TExternalComponent* TPropPalPage::GetShownComponent() {
    return nullptr;
}

void TPropPalPage::PageShown() {}
void TPropPalPage::PageHidden() {}

void TPropPalPage::LoadNodeAndNode(TSceneNode* first, TSceneNode* second) {
    fChanged = 0;
    LoadFromNodeAndNode(first, second);
}

void TPropPalPage::LoadFromNodeAndNode(TSceneNode*, TSceneNode*) {}
void TPropPalPage::ApplyToNodeAndNode(TSceneNode*, TSceneNode*) {}

// The page cache ----------------------------------------------------------------------------------

void MakePropertyPageCache() {
    // The slots are raw pointers, so replacing the array alone would leak the pages of an earlier
    // cache.
    FreePropertyPageCache();
    gPageCache = std::make_unique<std::array<TPropPalPage*, std::size(kPropertyPageIds)>>();
    gPageCache->fill(nullptr);
}

// A pure lookup that builds nothing: null means an unknown id, no cache, or a slot not filled yet.
// `GetPropertyPage` fills the slot on demand.
TPropPalPage* FindPropertyPage(int16_t id) {
    const int32_t slot = SlotOf(id);
    return gPageCache && slot >= 0 ? (*gPageCache)[size_t(slot)] : nullptr;
}

TPropPalPage* GetPropertyPage(int16_t id) {
    const int32_t slot = SlotOf(id);
    if (!gPageCache || slot < 0) return nullptr;
    // A reference to the slot, so the assignment below also stores the new page in the cache.
    TPropPalPage*& page = (*gPageCache)[size_t(slot)];
    if (page) return page;
    KView* view = GetViewServer().MakeViewTree(nullptr, nullptr, id, {0, 0}, false);
    page = dynamic_cast<TPropPalPage*>(view);
    // A view of another class is not kept. The slot stays null, so the next request for this id
    // builds the view again.
    if (!page) delete view;
    return page;
}

// After true the cache owns the page and `FreePropertyPageCache` deletes it. After false (no
// cache, unknown id or occupied slot) it stays with the caller.
bool AdoptPropertyPage(int16_t id, TPropPalPage* page) {
    const int32_t slot = SlotOf(id);
    if (!gPageCache || slot < 0 || (*gPageCache)[size_t(slot)]) return false;
    (*gPageCache)[size_t(slot)] = page;
    return true;
}

void FreePropertyPageCache() {
    if (!gPageCache) return;
    for (TPropPalPage*& page : *gPageCache) {
        if (!page) continue;
        // Detached first, so the host view is not left with a pointer to a deleted page. The array
        // itself survives with null slots, and later requests can fill it again.
        if (KView* super = page->GetSuperView()) super->RemoveSubView(page);
        delete page;
        page = nullptr;
    }
}

// TPropPalTabView Definition ----------------------------------------------------------------------

void TPropPalTabView::LoadTabs(int16_t id) {
    // ReadTabsResource frees its stream on failure and raises again.
    std::vector<TTabsResourceEntry> entries;
    if (!ReadTabsResource(id, entries)) return;
    for (const TTabsResourceEntry& entry : entries) {
        TPropPalPage* page = GetPropertyPage(entry.pageViewId);
        // An entry without a page gets no tab, so tab numbers can differ from entry positions: if
        // the second of three entries fails, the third becomes tab 2.
        if (!page) continue;
        fPageIds.push_back(entry.pageViewId);
        AddPage(page, entry.title, entry.iconId, false);
        // Tabs count from 1, so the count is also the number of the tab just added.
        SetTabDimmed(GetTabCount(), false);
    }
}

void TPropPalTabView::TakePages() {
    KView* host = GetHostView();
    if (!host) return;
    for (int32_t number = 1; number <= GetTabCount(); ++number) {
        KView* page = MakePageView(number);
        if (!page) continue;
        if (page->GetSuperView() != host) {
            // Cached pages are shared by id and may still sit in another host, which must let go
            // before this one takes the page.
            if (KView* old = page->GetSuperView()) old->RemoveSubView(page);
            host->AddSubView(page);
        }
        // Every page is switched off first and only the current one back on below, so pages left
        // visible by an earlier host do not overlap.
        page->SetShown(false, false);
        page->SetEnabled(false, false);
    }
    if (KView* current = MakePageView(GetCurrentPageIndex())) {
        current->SetShown(true, false);
        current->SetEnabled(true, false);
    }
}

int32_t TPropPalTabView::FindTabOfPageId(OSType viewId) {
    for (int32_t number = 1; number <= GetTabCount(); ++number) {
        KView* page = MakePageView(number);
        OSType id = 0;
        if (page) page->GetId(id);
        // Without the test for a page, a search for id 0 would match a tab that has none. The
        // result counts from 1, and 0 means not found.
        if (page && id == viewId) return number;
    }
    return 0;
}

TPropPalPage* TPropPalTabView::GetCurrentPropPage() {
    return GetPropPage(GetCurrentPageIndex());
}

TPropPalPage* TPropPalTabView::GetPropPage(int32_t number) {
    return dynamic_cast<TPropPalPage*>(MakePageView(number));
}

void TPropPalTabView::PageShown(int32_t, KView* page) {
    if (auto* palette = dynamic_cast<TPropertiesPalette*>(GetWindow())) palette->UpdateShowInViewControl();
    if (auto* propPage = dynamic_cast<TPropPalPage*>(page)) propPage->PageShown();
}

void TPropPalTabView::PageHiding(int32_t, KView* page) {
    if (auto* propPage = dynamic_cast<TPropPalPage*>(page)) propPage->PageHidden();
}

// TCenteringView Definition -----------------------------------------------------------------------

void TCenteringView::SuperViewResized(const Rect32&, const Rect32& newFrame, bool invalidate) {
    const Point32 size = GetSize();
    // Vertical comes first in both the point and the axis index. A height of 40 in a frame of 100
    // gives 30; a height of 140 gives -20, so an oversized view sticks out equally on both sides.
    const Point32 location{(newFrame.Length(0) - size.v) / 2, (newFrame.Length(1) - size.h) / 2};
    if (location != GetLocation()) SetLocation(location, invalidate);
}

void RegisterPropPalPageClasses() {
    // Function-local statics register each class once, on the first call; further calls change
    // nothing.
    static TRegisteredClass<TPropPalTabView> tabViewClass("TPropPalTabView");
    static TRegisteredClass<TCenteringView> centeringClass("TCenteringView");
}
