// extension_views/TMultipleComponentChooser.cpp - the chooser of an ordered list of components.
#include "extension_views/TMultipleComponentChooser.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TResourceGuard.h"
#include "extension_views/TCompListView.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps `fInstances` and the elements of `fListView` in step: instance i belongs to element i,
// counted from 1, while insertion positions count the entries before the new one. Instances come
// in through `InsertComponent`, which takes over one reference and pairs the instance with a new
// element; `RemoveAt` undoes the pair and hands the reference back. `AddComponent` and
// `RemoveSelected` finish with `kChooserChangeEvent`, whereas `SetComponents` and `ClearList` send
// none themselves. `DoPostCreate` has to find the list view first, because an insertion without it
// fails.
constexpr OSType kListId = 'LIST';
constexpr uint16_t kBackspaceKey = 8;
constexpr uint16_t kDeleteKey = 127;

TExternalComponent* InstanceAt(const TPointerList& list, int32_t index) {
    return static_cast<TExternalComponent*>(list.At(index));
}

// The clone comes with a reference that the caller must hand on or release. A null clone raises
// here instead of entering a list.
TExternalComponent* CloneOf(TExternalComponent* instance) {
    return static_cast<TExternalComponent*>(FailIfNull(instance->Clone()));
}

} // namespace

// Compares component ids position by position, so order counts and parameters do not: ids {A, B}
// and {B, A} are unequal. `SetComponents` uses the answer to choose between refreshing in place
// and rebuilding.
bool ComponentListsEqual(const TPointerList* a, const TPointerList* b) {
    // An absent list differs from an empty one; only two absent lists are equal here.
    if (!a || !b) return !a && !b;
    if (a->Count() != b->Count()) return false;
    for (int32_t i = 1; i <= a->Count(); ++i) {
        TExternalComponent* first = InstanceAt(*a, i);
        TExternalComponent* second = InstanceAt(*b, i);
        if (!first || !second) {
            // At least one of the two is null here, so they differ exactly when the other is not.
            if (first != second) return false;
        } else if (first->GetComponentID() != second->GetComponentID()) {
            return false;
        }
    }
    return true;
}

// TMultipleComponentChooser Definition

TMultipleComponentChooser::TMultipleComponentChooser() = default;

TMultipleComponentChooser::~TMultipleComponentChooser() {
    ClearList();
    // The list view is still alive at this point and must not keep a pointer to a chooser that is
    // going away.
    if (fListView) fListView->SetChooser(nullptr);
}

void TMultipleComponentChooser::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fListView = dynamic_cast<TComponentListView*>(FindSubView(kListId));
    if (!fListView) Failure(-5, 0);
    fListView->SetChooser(this);
}

bool TMultipleComponentChooser::DoMenuCommand(int32_t command) {
    switch (command) {
    case kAddComponentCommand: AddComponent(); return true;
    case kRemoveComponentsCommand: RemoveSelected(); return true;
    default: return KView::DoMenuCommand(command);
    }
}

bool TMultipleComponentChooser::DoKeyEvent(KEvent& event) {
    if (event.fCharacter == kBackspaceKey || event.fCharacter == kDeleteKey) {
        // The key counts as handled even when nothing is selected and nothing is removed.
        RemoveSelected();
        return true;
    }
    return KView::DoKeyEvent(event);
}

bool TMultipleComponentChooser::DoMouseDown(Point32, KEvent&, void*) {
    if (fListView) fListView->DeselectAll();
    InvalidateAll();
    return true;
}

KObject* TMultipleComponentChooser::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    if (!fListView) return nullptr;
    Focus(true, nullptr);
    // From the chooser's coordinates into the list's, through the views between them.
    std::vector<KView*> path;
    // Collects the list view and its ancestors from the inside out, stopping before the chooser.
    for (KView* view = fListView; view && view != this; view = view->GetSuperView()) path.push_back(view);
    Point32 inList = point;
    // Runs from the outermost view inwards, because each step expects coordinates of the view's
    // own superview. With the list inside a view V of the chooser, the path is {list, V} and V
    // converts first.
    for (auto view = path.rbegin(); view != path.rend(); ++view) inList = (*view)->SuperToLocalPoint(inList);
    const int32_t index = fListView->FindInsertIndex(inList.v);
    // A target is only made for a drag that offers the family.
    if (!KDragSource::HasFlavor(flavors, fFamily)) return nullptr;
    out = fFamily;
    return new TComponentListDropTarget(fListView, this, fFamily, index);
}

KWindow* TMultipleComponentChooser::MakeAddWindow() {
    KWindow* window = GetViewServer().MakeWindow(kAddComponentWindow, nullptr);
    if (!window) Failure(-5, 0);
    auto* list = dynamic_cast<TCompListView*>(window->FindSubView(kAddWindowListId));
    if (!list) {
        // `Failure` does not return, and the caller would never receive the window, so it has to
        // be closed beforehand.
        window->Close();
        Failure(-5, 0);
    }
    list->SetFamily(FindRegisteredFamily(fFamily));
    return window;
}

void TMultipleComponentChooser::SetComponents(OSType family, const TPointerList* list) {
    fFamily = family;
    if (list && ComponentListsEqual(list, &fInstances)) {
        // The same components: only those whose parameters differ are replaced.
        for (int32_t i = 1; i <= list->Count(); ++i) {
            TExternalComponent* given = InstanceAt(*list, i);
            TExternalComponent* shown = InstanceAt(fInstances, i);
            // Null entries and instances already equal to their counterpart keep their element and
            // view untouched.
            if (!given || !shown || shown->IsEqual(given)) continue;
            TExternalComponent* clone = CloneOf(given);
            fInstances.SetAt(i, clone);
            if (TComponentListViewElem* element = fListView ? fListView->GetElementAt(i) : nullptr) {
                element->SetInstance(clone);
                if (auto* view = dynamic_cast<TComponentView*>(element->GetContents())) {
                    view->SetComponent(clone);
                    view->ParamsToControls(true);
                }
            }
            // The old instance is released last, after the element and the parameter view have
            // been switched to the clone, so neither is left referring to an instance that is
            // gone.
            shown->Release();
        }
        return;
    }
    // Null entries of `list` are skipped, and the clamp in `InsertComponent` closes the gap: for
    // {A, null, C}, C asks for position 2, but only one instance is present, so it goes in at 1.
    ClearList();
    if (list)
        for (int32_t i = 1; i <= list->Count(); ++i)
            if (TExternalComponent* given = InstanceAt(*list, i)) InsertComponent(CloneOf(given), i - 1, Notify::No);
    if (fListView) fListView->Relayout(nullptr);
}

std::unique_ptr<TPointerList> TMultipleComponentChooser::GetComponents() {
    auto copies = std::make_unique<TPointerList>();
    for (int32_t i = 1; i <= fInstances.Count(); ++i) copies->Append(CloneOf(InstanceAt(fInstances, i)));
    return copies;
}

std::unique_ptr<TPointerList> TMultipleComponentChooser::GetSelectedComponents() {
    auto selected = std::make_unique<TPointerList>();
    if (!fListView) return selected;
    for (int32_t i = 1; i <= fListView->CountItems(); ++i) {
        TComponentListViewElem* element = fListView->GetElementAt(i);
        // Appends the shown instance itself without adding a reference, unlike `GetComponents`, so
        // the result is good only while the chooser keeps the instance.
        if (element && element->IsSelected() && element->GetInstance()) selected->Append(element->GetInstance());
    }
    return selected;
}

int32_t TMultipleComponentChooser::GetFirstSelectedIndex() {
    if (!fListView) return -1;
    for (int32_t i = 1; i <= fListView->CountItems(); ++i) {
        auto* element = dynamic_cast<KSelectableCollapsibleView*>(fListView->GetViewAt(i));
        if (element && element->IsSelected()) return i;
    }
    return -1;
}

void TMultipleComponentChooser::InsertComponent(TExternalComponent* instance, int32_t position, Notify notify) {
    if (!instance) return;
    // Out of range positions move to the nearest end: with 3 instances, 9 becomes 3 and -1 becomes
    // 0.
    position = std::clamp(position, 0, fInstances.Count());
    TComponentListViewElem* element = nullptr;
    // The parameter view and the element are made before either list is touched, so a failure in
    // this block leaves the instances and elements paired as they were.
    try {
        if (!fListView) Failure(-5, 0);
        // The parameter view comes from the instance's module (none: an empty area).
        KView* view = MakeParameterView(*instance, nullptr, instance->GetViewResourceID());
        if (auto* componentView = dynamic_cast<TComponentView*>(view)) {
            // The guard covers both calls below, since filling the controls can need the resources
            // of the instance's module.
            TResourceGuard guard(instance);
            componentView->SetComponent(instance);
            componentView->ParamsToControls(true);
        }
        const int32_t state = instance->GetIsEx() ? kCollapsibleExpanded : kCollapsibleCollapsed;
        element = new TComponentListViewElem(fListView, view, instance->GetName(), state, instance);
    } catch (const TFailure&) {
        instance->Release(); // the reference handed over goes with the failure
        throw;
    }
    // The same position goes to both lists, which keeps the pairing: position 0 makes the newcomer
    // instance 1 and element 1.
    fInstances.InsertAfter(position, instance);
    fListView->InsertView(element, position, true);
    if (notify == Notify::Yes) DoEvent(kChooserChangeEvent, this, nullptr);
}

TExternalComponent* TMultipleComponentChooser::RemoveAt(int32_t index) {
    TExternalComponent* instance = GetInstanceAt(index);
    // Also serves as the range check, so an index outside the list changes nothing.
    if (!instance) return nullptr;
    fInstances.DeleteAt(index);
    if (fListView) fListView->RemoveViewAt(index);
    return instance;
}

void TMultipleComponentChooser::RemoveSelected() {
    if (!fListView) return;
    TPointerList selected;
    // Collects the selected views before removing any, so the loop does not walk a selection that
    // shrinks under it.
    fListView->GetSelectedViews(selected);
    if (selected.Count() == 0) return;
    for (int32_t i = 1; i <= selected.Count(); ++i) {
        // The index is looked up afresh each time because earlier removals shift the rest: with
        // elements 2 and 4 selected, removing 2 leaves the other at 3.
        const int32_t index = fListView->IndexOf(static_cast<KCollapsibleView*>(selected.At(i)));
        if (TExternalComponent* instance = RemoveAt(index)) instance->Release();
    }
    // One event covers the whole removal, however many instances went.
    DoEvent(kChooserChangeEvent, this, nullptr);
}

// Elements go before the instances they show are released. Working from the end leaves the indices
// of the remaining elements unchanged.
void TMultipleComponentChooser::ClearList() {
    if (fListView)
        while (fListView->CountItems() > 0) fListView->RemoveViewAt(fListView->CountItems());
    while (fInstances.Count() > 0) static_cast<TExternalComponent*>(fInstances.Pop())->Release();
}

void TMultipleComponentChooser::AddComponent() {
    // A selection at index 3 still gives position 0, not 3; without one the index is -1 and the
    // new instance goes to the end.
    const int32_t position = GetFirstSelectedIndex() > 0 ? 0 : fInstances.Count();
    KWindow* window = MakeAddWindow();
    TExternalComponent* made = nullptr;
    try {
        auto* list = dynamic_cast<TCompListView*>(window->FindSubView(kAddWindowListId));
        if (window->PoseModally() == kChooserOkItem && list && list->GetRowCount() > 0) {
            // A row of 0 or less means that no row is selected, and `made` then stays null.
            const int16_t row = list->GetFirstSelectedRow();
            if (TComponentInfo* info = row > 0 ? list->GetComponentAt(row) : nullptr) made = info->NewInstance();
        }
    } catch (const TFailure&) {
        window->Close(); // the window goes on every path; the failure passes on
        throw;
    }
    window->Close();
    // After a cancel `made` is null, and `InsertComponent` returns without inserting or sending
    // the event.
    InsertComponent(made, position, Notify::Yes);
}

TExternalComponent* TMultipleComponentChooser::GetInstanceAt(int32_t index) const {
    return InstanceAt(fInstances, index);
}

int32_t TMultipleComponentChooser::IndexOfInstance(const TExternalComponent* instance) const {
    const int32_t index = fInstances.IndexOf(instance);
    // Every result below 1 is turned into -1, the answer callers test for.
    return index >= 1 ? index : -1;
}
