// extension_views/TComponentListView.cpp - the multiple chooser's list view, its elements, and the
// drag source and drop target of its instances.
#include "extension_views/TComponentListView.h"

#include "components/TExternalComponent.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "extension_views/TSingleComponentChooser.h"
#include "foundation/KObject.h"

#include <algorithm>

namespace {

/// Where the insertion mark of a drop after item `index` goes: the gap above the next item (or
/// below the last one).
int32_t InsertionMarkPosition(const KCollapsibleListView& list, int32_t index) {
    constexpr int32_t kAboveItem = 2;
    const int32_t top = list.GetItemPosition(index + 1);
    return std::max(0, top - kAboveItem);
}

} // namespace

// TComponentListViewElem Definition

TComponentListViewElem::TComponentListViewElem() {
    PlaceContents(nullptr);
}

TComponentListViewElem::TComponentListViewElem(TComponentListView* list, KView* contents, const TString& title,
                                               int32_t state, TExternalComponent* instance)
    : KSelectableCollapsibleView(nullptr, nullptr, title, state, list, false), fInstance(instance) {
    PlaceContents(contents);
    SetState(state, false);
}

void TComponentListViewElem::PlaceContents(KView* contents) {
    fFrameInset = kChooserFrameInset;
    fFrameTopExtra = kChooserFrameTopExtra;
    fContentsLocation = kChooserContentsLocation;
    if (contents) SetContents(contents, false);
}

void TComponentListViewElem::DoPostCreate(KContentHandler* document) {
    KSelectableCollapsibleView::DoPostCreate(document);
    // Read from a stream the contents sit where the stream put them: at the header's place now.
    SetContents(fContents, false);
}

void TComponentListViewElem::SetState(int32_t state, bool relayout) {
    if (fInstance) fInstance->SetIsEx(state == kCollapsibleExpanded);
    KSelectableCollapsibleView::SetState(state, relayout);
}

// TComponentListView Definition

TComponentListView::TComponentListView() = default;

TComponentListView::~TComponentListView() = default;

KDragSource* TComponentListView::GetDragSource() {
    return MakeDragSource();
}

KDragSource* TComponentListView::MakeDragSource() {
    if (!fChooser) return nullptr;
    TPointerList selected;
    GetSelectedViews(selected);
    std::vector<TExternalComponent*> instances;
    for (int32_t i = 1; i <= selected.Count(); ++i)
        if (auto* element = dynamic_cast<TComponentListViewElem*>(static_cast<KCollapsibleView*>(selected.At(i))))
            if (element->GetInstance()) instances.push_back(element->GetInstance());
    if (instances.empty()) return nullptr;
    // The drag that used the previous source has ended: a new one starts only from a new click.
    fDragSource = std::make_unique<TComponentListDragSource>(this, fChooser->GetFamily(), instances);
    return fDragSource.get();
}

KObject* TComponentListView::MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) {
    if (!fChooser) return nullptr;
    // From the list's coordinates into the chooser's, through the views between them.
    for (KView* view = this; view && view != fChooser; view = view->GetSuperView()) point = view->LocalToSuperPoint(point);
    return fChooser->MakeDropTarget(point, flavors, out);
}

TComponentListViewElem* TComponentListView::GetElementAt(int32_t index) {
    return dynamic_cast<TComponentListViewElem*>(GetViewAt(index));
}

// TComponentListDragSource Definition

TComponentListDragSource::TComponentListDragSource(TComponentListView* list, OSType family,
                                                   const std::vector<TExternalComponent*>& instances)
    : fList(list), fFamily(family) {
    AddFlavor(family);
    for (TExternalComponent* instance : instances) fInstances.Append(instance);
}

TComponentListDragSource::~TComponentListDragSource() = default;

void* TComponentListDragSource::GetData(OSType flavor, int32_t action) {
    if (flavor != fFamily) return nullptr;
    if (action == kDropMove) return &fInstances;
    auto copies = std::make_unique<TPointerList>();
    for (int32_t i = 1; i <= fInstances.Count(); ++i) {
        auto* instance = static_cast<TExternalComponent*>(fInstances.At(i));
        copies->Append(static_cast<TExternalComponent*>(instance->Clone()));
    }
    fCopies.push_back(std::move(copies));
    return fCopies.back().get();
}

KView* TComponentListDragSource::GetSourceView() {
    return fList;
}

// TComponentListDropTarget Definition

TComponentListDropTarget::TComponentListDropTarget(TComponentListView* list, TMultipleComponentChooser* chooser,
                                                   OSType family, int32_t index)
    : KCollapsibleListDropTarget(list, index, InsertionMarkPosition(*list, index)), fChooser(chooser),
      fFamily(family) {}

bool TComponentListDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    if (!KDragSource::HasFlavor(offered, fFamily)) return false;
    flavor = fFamily;
    return true;
}

bool TComponentListDropTarget::IsEqual(KDropTarget* other) {
    auto* same = dynamic_cast<TComponentListDropTarget*>(other);
    return same && same->fChooser == fChooser && same->GetIndex() == GetIndex();
}

void TComponentListDropTarget::Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32) {
    if (!data || flavor != fFamily) return;
    // A single chooser's section carries one clone, which the drop owns.
    if (dynamic_cast<TComponentDragSource*>(source)) {
        auto* instance = static_cast<TExternalComponent*>(data);
        if (fChooser)
            fChooser->InsertComponent(instance, GetIndex(), TMultipleComponentChooser::Notify::Yes);
        else
            instance->Release();
        return;
    }
    // Other drags may offer the family's flavour with data of another kind: only the lists of a
    // component list's drag are read.
    if (!dynamic_cast<TComponentListDragSource*>(source)) return;
    const auto& dropped = *static_cast<const TPointerList*>(data);
    std::vector<TExternalComponent*> inserted;
    int32_t index = GetIndex();
    if (action == kDropMove) {
        // Taken out first, so that the index counts the instances that stay; the chooser's
        // reference to each goes with it.
        for (int32_t i = 1; i <= dropped.Count() && fChooser; ++i) {
            auto* instance = static_cast<TExternalComponent*>(dropped.At(i));
            const int32_t at = fChooser->IndexOfInstance(instance);
            if (at < 1) continue; // not this chooser's: nothing to move
            fChooser->RemoveAt(at);
            if (at <= index) --index;
            inserted.push_back(instance);
        }
    } else {
        for (int32_t i = 1; i <= dropped.Count(); ++i) {
            auto* clone = static_cast<TExternalComponent*>(dropped.At(i));
            if (!fChooser) {
                clone->Release(); // nobody takes the clone
                continue;
            }
            inserted.push_back(clone);
        }
    }
    for (TExternalComponent* instance : inserted)
        fChooser->InsertComponent(instance, index, TMultipleComponentChooser::Notify::Yes);
}

// Registration

void RegisterMultipleChooserClasses() {
    static TRegisteredClass<TMultipleComponentChooser> chooserClass("TMultipleComponentChooser");
    static TRegisteredClass<TComponentListView> listClass("TComponentListView");
    static TRegisteredClass<TComponentListViewElem> elementClass("TComponentListViewElem");
}
