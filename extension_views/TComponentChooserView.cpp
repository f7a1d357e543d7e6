// extension_views/TComponentChooserView.cpp - the component choosers, their preview and the list
// chooser.
#include "extension_views/TComponentChooserView.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "extension_views/TCompListView.h"
#include "extension_views/TComponentView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "framework/KPort.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_store/TStoredImage.h"

#include <utility>
#include <vector>

namespace {

/// A list row chosen (double click, or a new row put in).
constexpr int32_t kRowChosenEvent = 46;
/// What the component view's edit buttons hear when a list row is chosen.
constexpr int32_t kEditChosenEvent = 2600;
/// How a preview image is drawn into the view.
constexpr int32_t kPreviewDrawMode = 5;

/// Releases the instance on every exit path unless it was kept.
class ReleaseAtEnd {
public:
    // With `release` false the guard holds null from the start, so neither the destructor nor
    // `Keep` has anything to do.
    ReleaseAtEnd(TExternalComponent* instance, bool release) : fInstance(release ? instance : nullptr) {}
    ~ReleaseAtEnd() {
        // Runs during exception unwinding too, so an instance taken out of a slot is still
        // released when making or showing its successor fails.
        if (fInstance) fInstance->Release();
    }
    // A copy would release the same instance a second time.
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;
    /// The instance is still in use: not released.
    void Keep(TExternalComponent* instance) {
        // Only the guarded instance itself disarms the guard; a different one leaves the old
        // instance due for release.
        if (instance == fInstance) fInstance = nullptr;
    }

private:
    TExternalComponent* fInstance;
};

// Answers the address of the array element, not the instance, so callers can read, fill or swap
// the slot in place. Rows count from 1. The address must not be kept across an insertion or
// deletion in the array.
TExternalComponent** SlotAt(TDynamicArray& slots, int32_t row) {
    return reinterpret_cast<TExternalComponent**>(slots.At(row));
}

} // namespace

// TComponentChooserView Definition

TComponentChooserView::~TComponentChooserView() = default;

void TComponentChooserView::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fPopup = dynamic_cast<KPopupView*>(FindSubView(kChooserPopupId));
}

/// The components the popup lists, in its order: the family's visible components sorted by name,
/// one per name (of equal names the later registered), with a name, accepted by the chooser.
static std::vector<TComponentInfo*> ListedComponents(TComponentChooserView& chooser, OSType family) {
    // `SetFamily`, `GetItemID` and `GetIDItem` all count through this one list, which keeps popup
    // item numbers and component ids in step. `AcceptsComponent` therefore has to give the same
    // answers for as long as the popup keeps its items.
    std::vector<TComponentInfo*> listed;
    TComponentIterator components(FindRegisteredFamily(family), TComponentIterator::Order::ByName);
    // Sorting keeps equal names next to each other in registration order.
    TComponentInfo* info = components.First();
    while (info) {
        TComponentInfo* next = components.Next();
        // Looks one component ahead: an entry is dropped when its successor has the same name,
        // ignoring case. With "Blur" (A), "blur" (B), "Sharpen" (C) in this order, A is dropped
        // and B and C are listed.
        const bool replaced = next && next->GetName().EqualsIgnoreCase(info->GetName());
        // The chooser is asked only about the last of several equal names; if it refuses that one,
        // the earlier ones do not come back.
        if (!replaced && info->GetName().GetCharCount() > 0 && chooser.AcceptsComponent(info))
            listed.push_back(info);
        info = next;
    }
    return listed;
}

void TComponentChooserView::SetFamily(OSType family, int32_t, TExternalComponent* instance, bool noneAllowed) {
    // The family and its name.
    fFamily = family;
    if (auto* name = dynamic_cast<KStaticText*>(FindSubView(kChooserFamilyNameId))) {
        const TComponentFamily* record = FindRegisteredFamily(family);
        name->SetText(TString63(record ? record->name : ""), false);
    }
    // The popup's items, filled once, and the item to show.
    fNoneAllowed = noneAllowed ? 1 : 0;
    if (instance) fCurrentID = instance->GetComponentID();
    if (fPopup) {
        // Decided before anything is appended, because the none item alone would already make the
        // count non-zero and keep the components out.
        const bool fill = fPopup->CountItems() == 0;
        int32_t item = 0, shown = 0;
        if (fNoneAllowed) {
            if (fill) {
                TString255 none;
                GetNoneText(none);
                fPopup->AppendItem(none, false);
            }
            // Counted whether or not the popup is being filled, so that the item to show is also
            // found in a popup filled earlier.
            item = 1;
            if (fCurrentID == NoneComponentID) shown = 1;
        }
        TComponentRegistry* registry = GetComponentRegistry();
        // The popup is matched by real component ids, so an alias is first replaced by the id it
        // stands for.
        const OSType current = registry ? registry->ResolveAlias(family, fCurrentID) : fCurrentID;
        for (TComponentInfo* info : ListedComponents(*this, family)) {
            if (fill) SelectDescriptor(info);
            ++item;
            // With a none item and listed components A, B, C, `item` runs 2, 3, 4; if B is
            // current, item 3 is shown.
            if (shown == 0 && info->GetID() == current) shown = item;
        }
        fPopup->RebuildPeer();
        // An id that matches no item falls back to item 1.
        fPopup->SetCurrentItem(shown > 0 ? shown : 1, true);
    }
    // The instance's view, the none view, or item 1's component.
    if (instance) {
        // The slot must be filled before the view is built, since `ShowComponentView` and
        // `FillComponentView` take the instance from there.
        SetSlotInstance(instance);
        fChanged = 0;
        ShowComponentView(instance->GetViewResourceID());
        FillComponentView();
    } else if (fNoneAllowed) {
        SetSlotInstance(nullptr);
        fChanged = 0;
        ShowComponentView(GetNoneViewID());
    } else {
        // This path goes through `SelectComponent`, which also sets `fCurrentID` and the changed
        // flag, so `GetComponent` answers true although the user has not chosen anything yet.
        SelectComponent(GetItemID(1), nullptr, Release::No, Refresh::Yes);
    }
}

void TComponentChooserView::SelectID(OSType id, TExternalComponent* instance, Release release, SelectItem select) {
    // A given instance is shown even when its id is current: two rows of a list chooser may hold
    // different instances of the same component.
    if (id == fCurrentID && !instance) return;
    // An id the popup cannot show fails before anything changes.
    int32_t item = 0;
    if (select == SelectItem::Yes && fPopup) {
        item = GetIDItem(id);
        if (item == 0) Failure(-50, 0);
    }
    fChanged = 1;
    SelectComponent(id, instance, release, Refresh::No);
    if (item > 0) fPopup->SetCurrentItem(item, true);
}

bool TComponentChooserView::GetComponent(TExternalComponent*& out) {
    // The slot keeps its pointer and the changed flag stays as it is, so asking again gives the
    // same answer.
    out = GetSlotInstance();
    return fChanged != 0;
}

TExternalComponent* TComponentChooserView::NewComponent(OSType family, OSType id) {
    TComponentRegistry* registry = GetComponentRegistry();
    if (!registry) return nullptr;
    TExternalComponent* instance = registry->NewComponent(family, id);
    // The adapter's answer, not the instance first made, is what callers put into the slot.
    return instance ? registry->AdaptComponent(family, instance) : nullptr;
}

void TComponentChooserView::SelectDescriptor(TComponentInfo* descriptor) {
    if (fPopup && descriptor) fPopup->AppendItem(descriptor->GetName(), false);
}

void TComponentChooserView::ShowComponentView(int16_t viewID) {
    // The previous component view goes.
    KView* container = FindSubView(kComponentViewContainerId);
    if (!container) Failure(-5, 0);
    // The old view is looked up by its root id in the container, so a view that `fComponentView`
    // does not point to is removed as well. Its area is invalidated while it still exists.
    if (KView* previous = container->FindSubView(kComponentViewRootId)) {
        if (previous == fComponentView) fComponentView = nullptr;
        previous->InvalidateAll();
        delete previous;
    }
    fComponentView = nullptr;
    // The base's `GetNoneViewID` is -1 and ends here; the next branch serves subclasses that name
    // a view of their own. Without none allowed, -1 gets no special treatment and an instance is
    // required.
    if (fNoneAllowed && viewID == -1) {
        // No component, no view.
    } else if (fNoneAllowed && viewID == GetNoneViewID()) {
        // The chooser's own view for no component, from the current resources.
        fComponentView = FailIfNull(GetViewServer().MakeViewTree(nullptr, container, viewID, {0, 0}, true));
    } else {
        TExternalComponent* instance = FailIfNull(GetSlotInstance());
        // A component without a parameter view shows an empty area.
        fComponentView = MakeParameterView(*instance, container, viewID);
        // The callback runs before the view is given its instance, so it must use the instance
        // passed to it rather than ask the view.
        if (fComponentView && fViewCallback) fViewCallback(instance, fViewCallbackData);
        if (auto* componentView = dynamic_cast<TComponentView*>(fComponentView)) componentView->SetComponent(instance);
        if (KWindow* window = container->GetWindow()) {
            int16_t helpID = kChooserNoHelpID;
            // Climbs from the component view through its superviews to the first help id other
            // than -1. If the component view and the container have -1 and the chooser has 300,
            // the window gets 300. Without a component view it gets -1.
            for (KView* v = fComponentView; v && helpID == kChooserNoHelpID; v = v->GetSuperView()) helpID = v->GetHelpID();
            window->SetHelpID(helpID);
        }
    }
    container->InvalidateAll();
}

void TComponentChooserView::SelectComponent(OSType id, TExternalComponent* instance, Release release,
                                            Refresh refresh) {
    // The order matters: the slot is emptied first, the new instance is stored before its view is
    // built, and the old instance is released only on leaving, after its view has normally been
    // replaced.
    fCurrentID = id;
    TExternalComponent* old = GetSlotInstance();
    // If a later step fails before a new instance is stored, the slot stays empty instead of
    // pointing to an instance that the guard releases.
    SetSlotInstance(nullptr);
    ReleaseAtEnd releaseOld(old, release == Release::Yes);
    fChanged = 1;
    // No controls are filled for the none view; the guard still releases the old instance on this
    // return.
    if (id == NoneComponentID) {
        ShowComponentView(GetNoneViewID());
        return;
    }
    TExternalComponent* chosen = instance ? instance : FailIfNull(NewComponent(fFamily, id));
    // When the instance already in the slot is chosen again, it must survive the guard.
    releaseOld.Keep(chosen);
    SetSlotInstance(chosen);
    ShowComponentView(chosen->GetViewResourceID());
    FillComponentView();
    if (refresh == Refresh::Yes)
        if (auto* componentView = dynamic_cast<TComponentView*>(fComponentView)) componentView->ComponentShown();
}

void TComponentChooserView::GetNoneText(TString& text) {
    GetIndexedString(text, kChooserNoneTexts, 1);
}

int16_t TComponentChooserView::GetNoneViewID() {
    return -1;
}

bool TComponentChooserView::AcceptsComponent(TComponentInfo*) {
    return true;
}

OSType TComponentChooserView::GetItemID(int32_t item) {
    int32_t count = 0;
    // The none item shifts the components by one: with A and B listed, item 1 is the none id, 2 is
    // A, 3 is B, and item 4 gives 0.
    if (fNoneAllowed) {
        if (item == 1) return NoneComponentID;
        count = 1;
    }
    for (TComponentInfo* info : ListedComponents(*this, fFamily))
        if (++count == item) return info->GetID();
    return 0;
}

int32_t TComponentChooserView::GetIDItem(OSType id) {
    int32_t count = 0;
    if (fNoneAllowed) {
        // Tested before aliases are resolved, because the none id is not a registered component.
        if (id == NoneComponentID) return 1;
        count = 1;
    }
    TComponentRegistry* registry = GetComponentRegistry();
    if (registry) id = registry->ResolveAlias(fFamily, id);
    for (TComponentInfo* info : ListedComponents(*this, fFamily)) {
        ++count;
        if (info->GetID() == id) return count;
    }
    return 0;
}

void TComponentChooserView::SetViewCallback(ChooserViewCallback callback, void* data) {
    fViewCallback = callback;
    fViewCallbackData = data;
}

void TComponentChooserView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kChooserPopupEvent && fPopup && GetEventSourceId(source) == kChooserPopupId) {
        const OSType id = GetItemID(fPopup->GetCurrentItem());
        // Picking the current item again keeps the instance, and with it the parameters already
        // set in it. The event counts as handled either way.
        if (id != fCurrentID) SelectComponent(id, nullptr, Release::Yes, Refresh::Yes);
        return;
    }
    KEventHandler::DoEvent(eventNumber, source, data);
}

void TComponentChooserView::FillComponentView() {
    // A view of another class, or no view, is left as it is.
    if (auto* componentView = dynamic_cast<TComponentView*>(fComponentView)) componentView->ParamsToControls(false);
}

// TCoChViewWithPrvw Definition

TCoChPreview* TCoChViewWithPrvw::GetPreview() {
    return dynamic_cast<TCoChPreview*>(FindSubView(kChooserPreviewId));
}

void TCoChViewWithPrvw::ShowComponentView(int16_t viewID) {
    // Goes first because it replaces the component view and may fail; the preview then changes
    // only after a successful switch.
    TComponentChooserView::ShowComponentView(viewID);
    TCoChPreview* preview = GetPreview();
    if (!preview) return;
    if (IsNoneAllowed() && viewID == GetNoneViewID()) {
        preview->SetComponent(nullptr);
        preview->SetImageMode(false);
    } else {
        preview->SetComponent(GetSlotInstance());
        preview->SetImageMode(true);
    }
    // Both steps are needed: `ClearImage` drops the old pixels, while `Invalidate` stops
    // background drawing that may still be running for the previous component.
    preview->ClearImage();
    preview->Invalidate();
    preview->InvalidateAll();
}

void TCoChViewWithPrvw::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    switch (eventNumber) {
    case kChooserCheckBoxEvent:
    case kChooserPopupEvent:
    case kChooserRadioEvent:
    case kChooserChangeEvent:
    case kChooserChangeDoneEvent:
        // This happens before the base handles the event. For a popup choice the base then
        // switches the component, and `ShowComponentView` invalidates the preview once more.
        if (TCoChPreview* preview = GetPreview()) {
            preview->Invalidate();
            preview->DrawNow();
        }
        break;
    default: break;
    }
    TComponentChooserView::DoEvent(eventNumber, source, data);
}

// TCoChPreview Definition

TCoChPreview::TCoChPreview() = default;

// Defined here because deleting the `unique_ptr` member needs the complete `TStoredImage`, which
// the header only declares.
TCoChPreview::~TCoChPreview() = default;

void TCoChPreview::Draw(KPort& port, const Rect32&) {
    if (!fComponent) return;
    const Rect32 extent = GetExtent();
    if (fImageMode) {
        // The flag is set only after `BuildPreview` returns, so a build that fails is tried again
        // at the next draw.
        if (!fBuilt) {
            BuildPreview();
            fBuilt = 1;
        }
        // A `BuildPreview` that makes no image leaves the area undrawn.
        if (fImage) {
            const Point32 size = GetSize();
            fImage->Draw(port, Rect32{0, 0, size.v, size.h}, extent.ToRect16(), kPreviewDrawMode, false);
        }
        return;
    }
    port.FillRectRGB(extent.ToRect16(), 0xFFFF, 0xFFFF, 0xFFFF);
}

void TCoChPreview::SetComponent(TExternalComponent* component) {
    // Does not touch the built flag. Follow it with `SetImageMode`, `Invalidate` or `ClearImage`,
    // or the next draw still shows the previous component's image.
    fComponent = component;
}

void TCoChPreview::BuildPreview() {
    Failure(kNoPreviewFailure, 0);
}

void TCoChPreview::MakePreviewImage(int16_t depth) {
    // The old image is freed before the new one is allocated, so the two never take up memory
    // together.
    fImage.reset();
    fImage.reset(FailIfNull(new TStoredImage));
    const Point32 size = GetSize();
    fImage->Allocate(size.h, size.v, depth);
}

void TCoChPreview::SetImageMode(bool on) {
    // Cleared even when the mode stays the same, so each call forces a new build.
    fBuilt = 0;
    fImageMode = on ? 1 : 0;
}

void TCoChPreview::Invalidate() {
    // The adorner is named by the id its resource gave it.
    for (int32_t i = 1; KDrawer* drawer = GetDrawer(i); ++i) {
        auto* adorner = dynamic_cast<BGAdorner*>(drawer);
        if (adorner && adorner->GetIdField() == kPreviewAdornerId) {
            // Background drawing is stopped before the flag is cleared, so it does not carry on
            // with outdated settings.
            if (adorner->IsRunning()) adorner->Stop();
            break;
        }
    }
    fBuilt = 0;
}

void TCoChPreview::ClearImage() {
    // Keeps the image object itself; only `MakePreviewImage` replaces it, for example after the
    // view's size has changed.
    if (fImage) fImage->DiscardTiles();
    fBuilt = 0;
}

// CoChPreviewBGAdorner Definition

bool CoChPreviewBGAdorner::WantsBackground(KView& view, const Rect32&) {
    auto* preview = dynamic_cast<TCoChPreview*>(&view);
    return preview && !preview->IsBuilt();
}

// ComponentListView Definition

void ComponentListView::GetRowText(int16_t row, TString& text) {
    // Emptied first, so that each early return below leaves an empty text.
    text.SetText("");
    if (!fSlots || row < 1 || row > fSlots->Count()) return;
    if (const TExternalComponent* instance = *SlotAt(*fSlots, row))
        text.Assign(instance->GetName());
    else
        text.SetText("None");
}

// ComponentListChooserView Definition

ComponentListChooserView::ComponentListChooserView() : fSlots(new TDynamicArray(sizeof(TExternalComponent*))) {}

ComponentListChooserView::~ComponentListChooserView() = default;

int16_t ComponentListChooserView::SelectedSlotRow() {
    if (!fListView) return 0;
    const int16_t row = fListView->GetFirstSelectedRow();
    // Guards every slot access of the chooser: with three slots, a selected row 4 counts as no
    // selection.
    return row >= 1 && row <= fSlots->Count() ? row : 0;
}

void ComponentListChooserView::PassToOwner(KObject* value) {
    if (fListView && value == fListView) SelectionChanged();
}

void ComponentListChooserView::SelectionChanged() {
    const int16_t row = SelectedSlotRow();
    if (row == 0) {
        // None is allowed only for the duration of this call. Otherwise `ShowComponentView` would
        // treat -1 as a component's view and fail on the empty slot.
        SetNoneAllowed(true);
        SetInstanceSlot(nullptr);
        ShowComponentView(GetNoneViewID());
        SetNoneAllowed(false);
        return;
    }
    TExternalComponent** slot = SlotAt(*fSlots, row);
    SetInstanceSlot(slot);
    // The new instance goes straight into the array, so the row keeps it when another row is
    // selected.
    if (!*slot) *slot = FailIfNull(NewComponent(GetFamily(), GetItemID(1)));
    // `Release::No` is essential: the instance taken out of the slot is the very one being
    // selected.
    SelectID((*slot)->GetComponentID(), *slot, Release::No, SelectItem::Yes);
}

void ComponentListChooserView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kChooserButtonEvent && fListView) {
        const int16_t row = SelectedSlotRow();
        const int32_t count = fSlots->Count();
        // The second test keeps an event without a source from matching a button that is not set.
        if (source == fAddButton && fAddButton) {
            AddComponent(row);
        } else if (source == fRemoveButton && fRemoveButton && row > 0) {
            fListView->DeselectAll(false);
            // The chooser no longer points into the array that is about to shrink.
            SetInstanceSlot(nullptr);
            SetSlotInstance(nullptr);
            // Must come before `DeleteAt`, after which the array no longer holds the pointer.
            if (TExternalComponent* removed = *SlotAt(*fSlots, row)) removed->Release();
            fSlots->DeleteAt(row);
            fListView->RemoveRows(row, 1);
        } else if ((source == fUpButton && fUpButton && row > 1) ||
                   (source == fDownButton && fDownButton && row > 0 && row < count)) {
            const int16_t neighbour = int16_t(source == fUpButton ? row - 1 : row + 1);
            // Only the pointers change places, and the selection follows the moved instance:
            // moving row 2 of A, B, C up gives B, A, C with row 1 selected. The conditions above
            // keep the neighbour within 1..count.
            std::swap(*SlotAt(*fSlots, row), *SlotAt(*fSlots, neighbour));
            fListView->SelectRow(neighbour, false, false, true);
        }
        fListView->InvalidateAll();
    }
    if (eventNumber == kRowChosenEvent && SelectedSlotRow() > 0)
        if (KView* view = GetComponentView())
            if (KView* buttons = view->FindSubView(kComponentEditButtonsId)) buttons->DoEvent(kEditChosenEvent, this, nullptr);
    // The base must act first on a popup choice: it puts the new instance into the slot, whose
    // name the list redraws afterwards.
    TComponentChooserView::DoEvent(eventNumber, source, data);
    if (eventNumber == kChooserPopupEvent && fListView && GetPopup() && GetEventSourceId(source) == kChooserPopupId)
        fListView->InvalidateAll();
}

void ComponentListChooserView::AddComponent(int16_t row) {
    KWindow* window = GetViewServer().MakeWindow(kAddComponentWindow, nullptr);
    if (!window) Failure(-5, 0);
    // A missing list closes the window before the failure passes on.
    TCompListView* list = nullptr;
    TFailureFrame frame;
    try {
        list = dynamic_cast<TCompListView*>(window->FindSubView(kAddWindowListId));
        if (!list) Failure(-5, 0);
        list->SetFamily(FindRegisteredFamily(fListFamily));
        frame.Remove();
    } catch (const TFailure& failure) {
        window->Close();
        Failure(failure.Number(), failure.Message());
    }
    // A failure of the modal loop closes the window itself.
    TExternalComponent* made = nullptr;
    // `made` stays null when the window is cancelled, the list is empty or the row has no
    // component; the slots are then left alone.
    if (window->PoseModally() == kChooserOkItem && list->GetRowCount() > 0)
        if (TComponentInfo* info = list->GetComponentAt(list->GetFirstSelectedRow())) made = info->NewInstance();
    // Closed only after the component has been read, because `list` belongs to this window.
    window->Close();
    if (!made || !fListView) return;
    // The chooser no longer points into the array that may move as it grows.
    SetInstanceSlot(nullptr);
    SetSlotInstance(nullptr);
    int16_t newRow = 0;
    if (row > 0) {
        // The array grows before the list view gets its row, since `GetRowText` reads the slots.
        // With row 2 selected, the new instance becomes row 3 and later rows move down.
        fSlots->InsertAfter(row, &made);
        newRow = int16_t(row + 1);
        fListView->AddRows(newRow, 1);
    } else {
        // Count + 1 is the place behind the last slot, which is 1 for an empty array.
        fSlots->InsertAt(fSlots->Count() + 1, &made);
        fListView->AppendListRows(1);
        newRow = fListView->GetRowCount();
    }
    fListView->SelectRow(newRow, false, false, true);
    fListView->DoEvent(kRowChosenEvent, fListView, nullptr);
}

// Registration

void RegisterComponentChooserClasses() {
    // Function-local statics are constructed once, so calling this again registers nothing twice.
    static TRegisteredClass<TComponentChooserView> chooserClass("TComponentChooserView");
    static TRegisteredClass<TCoChViewWithPrvw> previewChooserClass("TCoChViewWithPrvw");
    static TRegisteredClass<TCoChPreview> previewClass("TCoChPreview");
    static TRegisteredClass<CoChPreviewBGAdorner> adornerClass("CoChPreviewBGAdorner");
    static TRegisteredClass<ComponentListView> listClass("ComponentListView");
    static TRegisteredClass<ComponentListChooserView> listChooserClass("ComponentListChooserView");
    RegisterBGAdornerClass();
    // `AddComponent` expects a `TCompListView` in its window, so that class has to be registered
    // along with the choosers.
    RegisterCompListClasses();
}
