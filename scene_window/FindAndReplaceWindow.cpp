// scene_window/FindAndReplaceWindow.cpp - the find window and its search through the scene tree.
#include "scene_window/FindAndReplaceWindow.h"

#include "app/TDocumentManager.h"
#include "components/ModuleBase.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"

namespace {

constexpr int32_t kFindEvent = 3;
/// The hierarchy module's messages: its shown root, and bringing a node into view.
constexpr OSType kHierarchyRoot = 'GetR', kHierarchyJumpTo = 'JmpT';

TRegisteredClass<FindAndReplaceWindow> gFindWindowClass("FindAndReplaceWindow");

} // namespace

int32_t RegisterFindWindowClass() {
    return RegisterClassCreator(&gFindWindowClass);
}

void FindAndReplaceWindow::ReadFields(TStream& stream) {
    ToggleFloatWindow::ReadFields(stream);
    // Cleared after the inherited fields are read, so that nothing in the stream can turn it on.
    fKeptInWorkspace = false;
}

FindAndReplaceWindow::~FindAndReplaceWindow() {
    if (TDocumentManager* manager = GetDocumentManager()) manager->ForgetFloatingWindow(this);
}

// Compares upper-case copies, so case does not count. Find gives positions from 1 and 0 for no
// hit: in "Left Arm" the text "left" is at 1 and "arm" at 6, so both are contained but only "left"
// is a start. An unknown mode matches nothing.
TSceneNode* FindAndReplaceWindow::Matches(TSceneNode* node, const TString& name, const TString& text,
                                          OSType mode) {
    THeapString upperName(name), upperText(text);
    upperName.ToUpper();
    upperText.ToUpper();
    const int32_t at = upperName.Find(upperText, 1);
    bool matches = false;
    switch (mode) {
    case kFindContains:
        matches = at > 0;
        break;
    case kFindStartsWith:
        matches = at == 1;
        break;
    case kFindEndsWith:
        matches = at > 0 && at - 1 + upperText.GetByteLength() == upperName.GetByteLength();
        break;
    case kFindIs:
        matches = name.EqualsIgnoreCase(text);
        break;
    default:
        break;
    }
    return matches ? node : nullptr;
}

// Searches in tree order from the node after start and wraps round to the beginning. With Arm1,
// Leg, Arm2 and the text "arm", starting at Leg finds Arm2 and starting at Arm2 finds Arm1. The
// start node itself is not returned, even as the sole match. Without a start, or with one not in
// the tree, the first match is the result.
TSceneNode* FindAndReplaceWindow::FindNode(TSceneNode* root, TSceneNode* start, const TString& text,
                                           OSType mode) {
    if (!root) return nullptr;
    bool pending = start != nullptr;
    TSceneNode* early = nullptr;
    TTreeIterator it(root);
    for (TTreeItem* item = it.First(); item; item = it.Next()) {
        auto* node = static_cast<TSceneNode*>(item);
        // A node without a parent, such as the tree's root, is no candidate.
        if (!node->Parent()) continue;
        if (pending && node == start) {
            pending = false;
            continue;
        }
        // The first match before start is enough for the wrap, so from here on the loop just looks
        // for start.
        if (pending && early) continue;
        THeapString name;
        node->GetName(name);
        TSceneNode* match = Matches(node, name, text, mode);
        if (!match) continue;
        if (!pending) return match;
        early = match;
    }
    return early;
}

void FindAndReplaceWindow::Find(const TString& text, OSType mode) {
    TDocumentManager* manager = GetDocumentManager();
    TSelection* selection = manager ? manager->GetCurrentSelection() : nullptr;
    ModuleBase* hierarchy = selection ? selection->GetHierarchyModule() : nullptr;
    // The hierarchy's scene: the scene of its shown root.
    auto* shown =
        hierarchy ? reinterpret_cast<TSceneNode*>(hierarchy->HandleMessage(kHierarchyRoot, 0)) : nullptr;
    TScene* scene = shown ? shown->GetScene() : nullptr;
    if (!scene) return;
    // The search covers the scene's whole tree, not just the part below the shown root. Starting
    // at the first selected node lets repeated searches move on once the found node is selected.
    if (TSceneNode* found = FindNode(scene->GetTreeRoot(), selection->First(), text, mode))
        hierarchy->HandleMessage(kHierarchyJumpTo, reinterpret_cast<intptr_t>(found));
}

void FindAndReplaceWindow::Find() {
    THeapString text;
    if (auto* name = dynamic_cast<KStaticText*>(FindSubView('NAME'))) name->GetText(text);
    text.ToUpper();
    auto* modes = dynamic_cast<KGroupView*>(FindSubView('MODE'));
    // Without the mode group the mode is 0, which Matches treats as unknown, so nothing is found.
    Find(text, modes ? modes->GetSelectedId() : 0);
}

void FindAndReplaceWindow::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kFindEvent) {
        Find();
        return;
    }
    if (eventNumber == 4000 || eventNumber == 4001) return;
    ToggleFloatWindow::DoEvent(eventNumber, source, data);
}

bool FindAndReplaceWindow::DoKeyEvent(KEvent& event) {
    // 3 is Enter and 13 is Return. Both count as handled even when the button is disabled or
    // dimmed, in which case no search runs.
    if (event.fCharacter != 3 && event.fCharacter != 13) return ToggleFloatWindow::DoKeyEvent(event);
    auto* button = dynamic_cast<KControl*>(FindSubView('FIND'));
    if (button && button->IsEnabled() && !button->IsDimmed()) {
        button->Flash();
        DoEvent(kFindEvent, button, nullptr);
    }
    return true;
}
