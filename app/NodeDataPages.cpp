// app/NodeDataPages.cpp
#include "app/NodeDataPages.h"

#include "app/TDocumentManager.h"
#include "components/TComponentRegistry.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TString.h"
#include "scene/TObjectNode.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"

#include <algorithm>
#include <cmath>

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

int32_t TDistancePage::GetDefaultItem(TSceneNode* first) {
    TSelection* selection = PairSelection();
    if (!selection) return 1;
    return selection->WhichSelected(first) == 1 ? 1 : 2;
}

void TDistancePage::LoadFromNodeAndNode(TSceneNode* first, TSceneNode* second) {
    fFixed->RemoveAllItems(false);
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
    d = length == 0 ? Vector3{0, 0, 1} : d / length;
    const int32_t item = fFixed->GetCurrentItem();
    if (item != GetDefaultItem(first))
        if (TSelection* selection = PairSelection()) selection->CycleFirst(1, false);
    const float distance = fDistance->GetValue();
    TSceneNode* moved = nullptr;
    Vector3 position;
    if (item == 1) {
        moved = second;
        position = AddVector3(a, d.Scaled(distance));
    } else if (item == 2) {
        moved = first;
        position = SubtractVector3(b, d.Scaled(distance));
    }
    if (!moved) return;
    TTransform global;
    moved->GetGlobalTransform(global);
    global.SetPosition(position);
    moved->SetGlobalTransform(global, 0);
    moved->InvalidateSubtree();
}

// Acceptance of data components --------------------------------------------------------------------

bool AcceptsNodeKind(const void* data, uint32_t size, OSType kind) {
    if (!data || size < 4) return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto readLong = [bytes](uint32_t offset) {
        return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
               uint32_t(bytes[offset + 2]) << 8 | uint32_t(bytes[offset + 3]);
    };
    // A count larger than the block accepts only the codes present.
    const uint32_t count = std::min(readLong(0), (size - 4) / 4);
    for (uint32_t i = 0; i < count; ++i)
        if (readLong(4 + 4 * i) == kind) return true;
    return false;
}

bool AcceptsNodeKind(const TComponentInfo* info, OSType kind) {
    return info && AcceptsNodeKind(info->GetPrivateData(), info->GetPrivateDataSize(), kind);
}

void RegisterNodeDataPages() {
    static TRegisteredClass<TURLPage> urlClass("TURLPage");
    static TRegisteredClass<TDistancePage> distanceClass("TDistancePage");
}
