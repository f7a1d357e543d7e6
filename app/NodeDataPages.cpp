// app/NodeDataPages.cpp
#include "app/NodeDataPages.h"

#include "app/TDocumentManager.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "extension_views/TComponentChooserView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr OSType kLinkKindId = 'LINE', kAnchorKindId = 'ANCH';

Vector3 GlobalPosition(TSceneNode* node) {
    TTransform global;
    node->GetGlobalTransform(global);
    return global.GetPosition();
}

/// The current selection when it holds exactly two nodes; null otherwise.
TSelection* PairSelection() {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    return selection && selection->Count() == 2 ? selection : nullptr;
}

} // namespace

// TURLPage Definition -----------------------------------------------------------------------------

void TURLPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fURL = FindRequiredSubView<KEditText>(*this, 'URL ');
    fKind = FindRequiredSubView<KGroupView>(*this, 'URLK');
}

void TURLPage::LoadFromObject(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    if (!object) return;
    TString255 url;
    object->GetURL(url);
    fURL->SetText(url, true);
    // Any nonzero kind shows as 'LINE', but ApplyToObject writes back only 1 or 0, so a kind of 2
    // would return as 1.
    fKind->SelectById(object->GetURLKind() != 0 ? kLinkKindId : kAnchorKindId);
}

void TURLPage::ApplyToObject(TSceneNode* node) {
    auto* object = dynamic_cast<TObjectNode*>(node);
    if (!object) return;
    TString255 url;
    fURL->GetText(url);
    object->SetURL(url);
    object->SetURLKind(fKind->GetSelectedId() != kAnchorKindId ? 1 : 0);
}

// TDistancePage Definition ------------------------------------------------------------------------

void TDistancePage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fFixed = FindRequiredSubView<KPopupView>(*this, 'LOCK');
    fDistance = FindRequiredSubView<TFixedNumberText>(*this, 'DIST');
}

// Item 1 keeps the first node in place, item 2 the second. The default keeps whichever comes first
// in the selection; without a selected pair it is item 1.
int32_t TDistancePage::GetDefaultItem(TSceneNode* first) {
    TSelection* selection = PairSelection();
    if (!selection) return 1;
    return selection->WhichSelected(first) == 1 ? 1 : 2;
}

void TDistancePage::LoadFromNodeAndNode(TSceneNode* first, TSceneNode* second) {
    fFixed->RemoveAllItems(false);
    // The order of the items carries meaning: ApplyToNodeAndNode tells the fixed node by item
    // number, not by name.
    for (TSceneNode* node : {first, second}) {
        TString255 name;
        node->GetName(name);
        fFixed->AppendItem(name, false);
    }
    // The platform's popup is made again for the new items.
    fFixed->RebuildPeer();
    fFixed->SetCurrentItem(GetDefaultItem(first), true);
    fDistance->SetValue(SubtractVector3(GlobalPosition(second), GlobalPosition(first)).Length(), true);
}

void TDistancePage::ApplyToNodeAndNode(TSceneNode* first, TSceneNode* second) {
    const Vector3 a = GlobalPosition(first), b = GlobalPosition(second);
    Vector3 d = SubtractVector3(b, a);
    const float length = d.Length();
    // Two nodes at the same point have no direction between them, so the Z axis stands in and a
    // division by zero is avoided. A distance of 5 then puts the second node 5 along Z from the
    // first.
    d = length == 0 ? Vector3{0, 0, 1} : d / length;
    const int32_t item = fFixed->GetCurrentItem();
    // The default depends on the selection's order, so it is compared before CycleFirst changes
    // that order.
    if (item != GetDefaultItem(first))
        if (TSelection* selection = PairSelection()) selection->CycleFirst(1, false);
    const float distance = fDistance->GetValue();
    TSceneNode* moved = nullptr;
    Vector3 position;
    // The fixed node is the base and the other is placed along d. With the first at x = 0, the
    // second at x = 4 and a distance of 10, item 1 puts the second at x = 10 and item 2 puts the
    // first at x = -6.
    if (item == 1) {
        moved = second;
        position = AddVector3(a, d.Scaled(distance));
    } else if (item == 2) {
        moved = first;
        position = SubtractVector3(b, d.Scaled(distance));
    }
    if (!moved) return;
    TTransform global;
    // The full transform is read and only its position replaced, so the node keeps its
    // orientation.
    moved->GetGlobalTransform(global);
    global.SetPosition(position);
    moved->SetGlobalTransform(global, 0);
    moved->InvalidateSubtree();
}

// TDataCompListView Definition --------------------------------------------------------------------

void TDataCompListView::SetFamilyAndFilter(TComponentFamily* family, OSType filter) {
    const bool filterChanged = filter != fFilter;
    // Stored before SetFamily, because a rebuild in there must already test entries against the
    // new filter.
    fFilter = filter;
    // Must be worked out before SetFamily, while GetFamily still gives the old family. For another
    // family it is false, so the list is not rebuilt twice.
    const bool shown = family == GetFamily() && !GetPlugInList();
    SetFamily(family);
    if (shown && filterChanged) Rebuild(); // the base rebuilds only for another family
}

bool TDataCompListView::Accepts(const TComponentInfo& info) const {
    // CountEntries and GetComponentAt both use this test, which keeps the row count and the rows
    // in step.
    return info.GetName().GetByteLength() > 0 && AcceptsNodeKind(&info, fFilter);
}

int32_t TDataCompListView::CountEntries() const {
    TComponentFamily* family = GetFamily();
    int32_t count = 0;
    // Descriptors are numbered from 1; without a family the loop never starts and the count is 0.
    for (int32_t i = 1; family && i <= family->CountDescriptors(); ++i)
        if (Accepts(*family->GetDescriptor(i))) ++count;
    return count;
}

TComponentInfo* TDataCompListView::GetComponentAt(int16_t row) const {
    TComponentFamily* family = GetFamily();
    if (!family || row < 1) return nullptr;
    for (int32_t i = 1; i <= family->CountDescriptors(); ++i) {
        TComponentInfo* info = family->GetDescriptor(i);
        // The row number drops only at accepted descriptors. If the second of four is rejected,
        // row 2 falls to 1 at the first, skips the second and reaches 0 at the third, which is
        // returned.
        if (Accepts(*info) && --row == 0) return info;
    }
    return nullptr;
}

void TDataCompListView::Rebuild() {
    TCompListView::Rebuild();
    // An empty list has no component to describe, so the three detail texts are blanked.
    if (GetRowCount() > 0) return;
    const TString15 blank(" ");
    for (OSType id : {kFileTextId, kVersionTextId, kCommentTextId}) SetDetailText(id, blank);
}

// TDataComponentChooser Definition ----------------------------------------------------------------

void TDataComponentChooser::SetComponents(OSType family, const TPointerList* list, OSType filter) {
    // Kept for MakeAddWindow, which hands it to the list of the add window.
    fFilter = filter;
    TMultipleComponentChooser::SetComponents(family, list);
}

KWindow* TDataComponentChooser::MakeAddWindow() {
    KWindow* window = GetViewServer().MakeWindow(kAddDataComponentWindow, nullptr);
    if (!window) Failure(-5, 0);
    auto* list = dynamic_cast<TDataCompListView*>(window->FindSubView(kAddWindowListId));
    if (!list) {
        // The window is closed before the failure, since the caller never receives it to close.
        window->Close();
        Failure(-5, 0);
    }
    list->SetFamilyAndFilter(FindRegisteredFamily(GetFamily()), fFilter);
    return window;
}

// TMiscDataPage Definition ------------------------------------------------------------------------

void TMiscDataPage::DoPostCreate(KContentHandler* document) {
    TPropPalPage::DoPostCreate(document);
    fChooser = FindRequiredSubView<TDataComponentChooser>(*this, 'MCCH');
}

void TMiscDataPage::LoadFromObject(TSceneNode* node) {
    TDataComponentList* data = node->GetDataComponents();
    TPointerList shown;
    for (int32_t i = 1; data && i <= data->Count(); ++i) shown.Append(data->ItemAt(i));
    // A node without a component list passes null rather than an empty list. Its token key becomes
    // the filter, so the add window offers components that accept this kind of node.
    fChooser->SetComponents(kDataComponentFamily, data ? &shown : nullptr, node->GetTokenKey());
}

void TMiscDataPage::ApplyToObject(TSceneNode* node) {
    std::unique_ptr<TPointerList> chosen = fChooser->GetComponents();
    // The new list takes over the chooser's clones; freeing it releases them.
    std::unique_ptr<TDataComponentList, void (*)(TDataComponentList*)> list(
        new TDataComponentList, [](TDataComponentList* l) { l->DeletingDestructor(1); });
    for (int32_t i = 1; i <= chosen->Count(); ++i) {
        auto* component = static_cast<TExternalComponent*>(chosen->At(i));
        // A clone of another class goes into no list, so it is released here; otherwise it would
        // leak.
        if (auto* data = dynamic_cast<TPluginDataComponent*>(component))
            list->Append(data);
        else if (component)
            component->Release();
    }
    // Also reached when nothing is chosen, with an empty list. This method still owns the list and
    // frees it on return.
    node->SetDataComponents(list.get());
}

void RegisterNodeDataPages() {
    // Each static is constructed on the first call only, so calling this again has no further
    // effect.
    static TRegisteredClass<TURLPage> urlClass("TURLPage");
    static TRegisteredClass<TDistancePage> distanceClass("TDistancePage");
    static TRegisteredClass<TMiscDataPage> miscClass("TMiscDataPage");
    static TRegisteredClass<TDataComponentChooser> chooserClass("TDataComponentChooser");
    static TRegisteredClass<TDataCompListView> listClass("TDataCompListView");
}
