// scene_view/THierDropTarget.cpp - components dropped onto a scene node, and the replace-or-append
// question for behaviours.
#include "scene_view/THierDropTarget.h"

#include "app/TSceneDocument.h"
#include "app/TSelectionPropertiesCommand.h"
#include "components/TComponentRegistry.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "framework/KApplication.h"
#include "framework/KClassicDialog.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "scene/TCameraComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLightNode.h"
#include "scene/TLinkComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

/// Holds the caller's reference on a dropped component until it is handed on or released.
struct TComponentRelease {
    void operator()(TPluginDataComponent* component) const {
        if (component) component->Release();
    }
};
using TComponentRef = std::unique_ptr<TPluginDataComponent, TComponentRelease>;

/// A behaviour list made here; freeing it releases its items.
struct TBehaviorListFree {
    void operator()(TBehaviorList* list) const { list->DeletingDestructor(1); }
};
using TBehaviorListRef = std::unique_ptr<TBehaviorList, TBehaviorListFree>;

/// The flavours tried, in order, and which targets take them.
enum class EAccepts { kAny, kObject, kLight, kCamera };
// Pairs a flavour with the kind of node that may take it. The table below is searched from the top
// and the first offered, accepted row wins, so the row order is the priority when a drag offers
// several flavours.
struct TFlavorRule {
    OSType flavor;
    EAccepts accepts;
};
constexpr TFlavorRule kFlavorOrder[] = {
    {kLinkFlavor, EAccepts::kAny},          {kBehaviorFlavor, EAccepts::kAny},
    {kDeformerFlavor, EAccepts::kObject},   {kReflectionFlavor, EAccepts::kObject},
    {kRefractionFlavor, EAccepts::kObject}, {kShadowFlavor, EAccepts::kLight},
    {kGelFlavor, EAccepts::kLight},         {kLightFlavor, EAccepts::kLight},
    {kCameraFlavor, EAccepts::kCamera},
};

// Groups pass every row of the table. A group may therefore accept a flavour that none of its
// members matches; the members are sorted out later, in DropFeature.
bool IsGroup(TSceneNode* node) {
    return IsGroupNode(node);
}

/// The test of the group members a component of `flavor` applies to.
TTreeIterator::ItemTest MemberTest(OSType flavor) {
    // The default stands for the three light flavours: gel, light component and shadow. A new
    // feature flavour for another node kind needs a case here, or a group drop would pick its
    // lights.
    switch (flavor) {
    case kCameraFlavor:
        return IsVisibleCameraNode;
    case kReflectionFlavor:
    case kRefractionFlavor:
        return IsVisibleObjectNode;
    default:
        return IsVisibleLightNode;
    }
}

bool Accepts(TSceneNode* node, EAccepts accepts) {
    // Groups are let through before the node kind is tested, because the visibility tests below
    // judge a single node and not its members.
    if (accepts == EAccepts::kAny || IsGroup(node)) return true;
    switch (accepts) {
    case EAccepts::kObject:
        return IsVisibleObjectNode(node);
    case EAccepts::kLight:
        return IsVisibleLightNode(node);
    default:
        return IsVisibleCameraNode(node);
    }
}

/// The registered family's name in lower case (empty when the family is unknown).
TString255 FamilyName(OSType family) {
    TString255 name;
    // Without a registry or a record for the family the name stays empty, and the alert is then
    // shown with a blank in its place.
    if (TComponentRegistry* registry = GetComponentRegistry())
        if (TComponentFamily* record = registry->FindFamily(family)) name.SetText(record->name);
    name.ToLower();
    return name;
}

TString255 ComponentName(TPluginDataComponent* component) {
    TString255 name;
    if (component && component->GetDescriptorName()) name.SetText(component->GetDescriptorName());
    return name;
}

/// A skip flag of the 'Drag' preference as the alerts keep it.
class TSkipFlag {
public:
    // The preference field is unsigned while the alerts want an int16_t pointer, so the flag is
    // edited in a signed copy. The reference must outlive this object, which writes through it at
    // the end of its scope.
    explicit TSkipFlag(uint16_t& stored) : fStored(stored), fFlag(int16_t(stored)) {}
    // Writing back in the destructor stores the flag on every way out, including the early returns
    // after a refused confirmation and a thrown failure.
    ~TSkipFlag() { fStored = uint16_t(fFlag); }
    TSkipFlag(const TSkipFlag&) = delete;
    TSkipFlag& operator=(const TSkipFlag&) = delete;
    int16_t* Get() { return &fFlag; }

private:
    uint16_t& fStored;
    int16_t fFlag;
};

/// Clones of the targets before the change, the targets, and the posting of the command.
class TDropChange {
public:
    /// Snapshots `node` (a clone that can be written back) and notes it as a target.
    void Add(TSceneNode* node) {
        // The clone records the state before the change, so a node must be added before any setter
        // touches it. Both lists grow together: clone number i belongs to target number i.
        fBefore->Append(node->Clone(1, nullptr));
        fTargets->Append(node);
    }
    bool IsEmpty() const { return fTargets->Count() == 0; }
    const TPointerList& GetTargets() const { return *fTargets; }
    /// One properties command over the current selection, posted to the application (freed
    /// without one). The command takes both lists over.
    void Post() {
        // Both lists are given up here, which leaves the two members null. Post must be the last
        // use of the object, since GetTargets and IsEmpty would dereference null afterwards.
        auto* command =
            new TSelectionPropertiesCommand(GetCurrentSelection(), fBefore.release(), fTargets.release());
        if (KApplication* application = GetApplication())
            application->PostCommand(command);
        else
            delete command;
    }

private:
    struct TCloneListFree {
        // Runs only when the change is dropped without being posted. The list is handed to a
        // TNodeCopyList, whose end of scope disposes of it; the list of targets needs no such
        // care, as it merely points at nodes of the scene.
        void operator()(TPointerList* list) const { TNodeCopyList disposed(list); }
    };
    std::unique_ptr<TPointerList, TCloneListFree> fBefore{new TPointerList};
    std::unique_ptr<TPointerList> fTargets{new TPointerList};
};

/// Sets `component` in the slot of `flavor` of `node` (each setter keeps a copy or a reference of
/// its own; the caller keeps its reference).
void SetComponent(TSceneNode* node, OSType flavor, TPluginDataComponent* component) {
    // A node of the wrong class fails its dynamic_cast and is left as it is, so the caller need
    // not check the class again. The deformer, link and behaviour flavours don't come through
    // here, because their setters follow other ownership rules.
    switch (flavor) {
    case kCameraFlavor:
        if (auto* camera = dynamic_cast<TCameraNode*>(node))
            camera->SetCameraComponent(dynamic_cast<TCameraComponent*>(component));
        break;
    case kReflectionFlavor:
        if (auto* object = dynamic_cast<TObjectNode*>(node)) object->SetReflectionFeature(component);
        break;
    case kRefractionFlavor:
        if (auto* object = dynamic_cast<TObjectNode*>(node)) object->SetRefractionFeature(component);
        break;
    case kGelFlavor:
        if (auto* light = dynamic_cast<TLightNode*>(node)) light->SetGel(component);
        break;
    case kLightFlavor:
        if (auto* light = dynamic_cast<TLightNode*>(node)) light->SetLightComponent(component);
        break;
    case kShadowFlavor:
        if (auto* light = dynamic_cast<TLightNode*>(node)) light->SetShadowFeature(component);
        break;
    default:
        break;
    }
}

/// 'came', 'fleF', 'fraF', 'gel ', 'lite', 'shdF': the node, or after alert 9321 every matching
/// visible member of the group.
void DropFeature(TSceneNode* node, OSType flavor, TComponentRef component) {
    // Works in two passes: first every target is snapshotted, then the component is set on each.
    // For a gel dropped on a group with three visible lights, that makes three clones, three
    // SetGel calls and a single command.
    TDropChange change;
    if (!IsGroup(node)) {
        change.Add(node);
    } else {
        // Passed as the first text of the alert and left empty, because a group has no one old
        // component to name.
        const TString15 oldName;
        const TString255 newName = ComponentName(component.get());
        const TString255 family = FamilyName(flavor);
        TSkipFlag skip(GetDragPreference().skipApplyToGroup);
        // On refusal the component reference is released by its holder and the skip flag is
        // written back; no node has been changed at this point.
        if (!AlertWithSkip(kApplyToGroupAlert, skip.Get(), &oldName, &newName, &family)) return;
        TTreeIterator it;
        it.InitAccepting(node, MemberTest(flavor));
        // Only collects. Setting the component waits until the walk is over, so the tree is not
        // modified under the iterator.
        for (TTreeItem* item = it.First(); item; item = it.Next()) change.Add(static_cast<TSceneNode*>(item));
    }
    // The list counts from 1, here and in the other loops over lists in this code.
    for (int32_t i = 1; i <= change.GetTargets().Count(); ++i)
        SetComponent(static_cast<TSceneNode*>(change.GetTargets().At(i)), flavor, component.get());
    // The nodes hold copies or references of their own by now, so the dropped reference can go
    // before the command is posted.
    component.reset();
    change.Post();
}

/// 'defo', 'link': after alert 9318 when the node has one already.
void DropReplacing(TSceneNode* node, OSType flavor, TComponentRef component) {
    // The getters return different component classes, so both are cast to the common base to share
    // one variable. The flavour is either the deformer or the link; anything else would be treated
    // as a link.
    TPluginDataComponent* old = flavor == kDeformerFlavor
                                    ? static_cast<TPluginDataComponent*>(node->GetDeformer())
                                    : static_cast<TPluginDataComponent*>(node->GetLink());
    // An empty slot needs no question, as nothing would be lost.
    if (old) {
        const TString255 oldName = ComponentName(old);
        const TString255 family = FamilyName(flavor);
        const TString255 newName = ComponentName(component.get());
        TSkipFlag skip(GetDragPreference().skipReplace);
        if (!AlertWithSkip(kReplaceComponentAlert, skip.Get(), &oldName, &family, &newName)) return;
    }
    TDropChange change;
    // Must come before the setter, or the snapshot would already contain the new component.
    change.Add(node);
    // Both setters take the reference over.
    if (flavor == kDeformerFlavor) {
        // The class is checked while the holder still owns the reference. On a mismatch the return
        // releases the component and the snapshot, and nothing is posted.
        auto* deformer = dynamic_cast<TDeformerComponent*>(component.get());
        if (!deformer) return;
        // Ownership is given up just before the setter takes it; keeping it would release the same
        // reference twice.
        component.release();
        node->SetDeformer(deformer);
    } else {
        auto* link = dynamic_cast<TLinkComponent*>(component.get());
        if (!link) return;
        component.release();
        node->SetLink(link);
    }
    change.Post();
}

/// 'treb': the dropped behaviours replace the node's, replace its duplicates or are appended.
void DropBehaviors(TSceneNode* node, std::vector<TComponentRef> dropped) {
    TBehaviorList* existing = node->GetBehaviors();
    // With no list on the node the question is skipped, and appending to nothing gives just the
    // dropped behaviours.
    int16_t answer = kAppendBehaviors;
    if (existing) {
        // Plain pointer lists, only for the duplicate test: they add no references, and the
        // components stay owned by the vector and by the node's list.
        TPointerList droppedList, existingList;
        for (const TComponentRef& behavior : dropped) droppedList.Append(behavior.get());
        for (int32_t i = 1; i <= existing->Count(); ++i) existingList.Append(existing->ItemAt(i));
        if (!AskReplaceOrAppend(CanReplaceDuplicateBehaviors(droppedList, &existingList), answer)) return;
    }
    TBehaviorListRef list(new TBehaviorList);
    // The new list starts from clones of the existing behaviours, unless all of them are to be
    // replaced. The node's own list stays unchanged until SetBehaviors.
    if (answer != kReplaceBehaviors && existing) {
        for (int32_t i = 1; i <= existing->Count(); ++i) {
            TPluginDataComponent* clone = existing->ItemAt(i)->Clone();
            // When appending, the clones of the old behaviours get new serial numbers and the
            // dropped ones keep theirs. When replacing duplicates the numbers must stay, because
            // the search below matches on them.
            if (answer == kAppendBehaviors) clone->RenewSerialNumber();
            list->Append(clone);
        }
    }
    for (TComponentRef& behavior : dropped) {
        if (answer == kReplaceDuplicateBehaviors) {
            bool replaced = false;
            for (int32_t i = 1; i <= list->Count() && !replaced; ++i) {
                TPluginDataComponent* item = list->ItemAt(i);
                if (item->GetSerialNumber() != behavior->GetSerialNumber()) continue;
                // The newcomer takes the place of the old item, so the order is kept. With serial
                // numbers 5, 7, 9 and a dropped 7, the match is at i = 2; after the removal,
                // InsertAfter(1) puts the new one second again.
                list->Remove(item);
                list->InsertAfter(i - 1, behavior.release());
                // Removed from the list, the clone no longer has an owner there, so its reference
                // is released here. It must come after Remove, which still needs the pointer.
                item->Release();
                replaced = true;
            }
            if (replaced) continue;
        }
        // Reached by each behaviour when replacing all or appending, and by those without a
        // matching serial number when replacing duplicates.
        list->Append(behavior.release());
    }
    TDropChange change;
    change.Add(node);
    // The list is lent, not handed over: its holder still frees it when this function returns.
    node->SetBehaviors(list.get());
    change.Post();
}

} // namespace

// THierDropTarget Definition ----------------------------------------------------------------------

THierDropTarget::THierDropTarget(KView* view, TSceneNode* node) : KDropTarget(view), fNode(node) {}

THierDropTarget::~THierDropTarget() = default;

bool THierDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    for (const TFlavorRule& rule : kFlavorOrder) {
        // Both conditions are needed: an offered flavour that the node can't take must not hide a
        // later one that it can.
        if (!KDragSource::HasFlavor(offered, rule.flavor) || !Accepts(fNode, rule.accepts)) continue;
        flavor = rule.flavor;
        return true;
    }
    // The caller's flavour is left unwritten when nothing fits.
    return false;
}

bool THierDropTarget::IsEqual(KDropTarget* other) {
    auto* target = dynamic_cast<THierDropTarget*>(other);
    // A null or foreign target fails the cast and compares unequal.
    return target && target->GetView() == GetView() && target->fNode == fNode;
}

void THierDropTarget::Drop(KDragSource* /*source*/, OSType& flavor, void* data, int32_t /*action*/,
                           Point32 /*point*/) {
    if (!data) return;
    if (flavor == kBehaviorFlavor) {
        // Behaviours arrive as a list. The container is owned by this pointer and each item's
        // reference moves into the vector, so a refusal later on releases them all.
        std::unique_ptr<TPointerList> list(static_cast<TPointerList*>(data));
        std::vector<TComponentRef> dropped;
        for (int32_t i = 1; i <= list->Count(); ++i)
            if (auto* behavior = static_cast<TPluginDataComponent*>(list->At(i)))
                dropped.emplace_back(behavior);
        list.reset();
        if (!dropped.empty()) DropBehaviors(fNode, std::move(dropped));
        return;
    }
    // Wrapped before the switch, so that a flavour without a case still has its reference
    // released.
    TComponentRef component(static_cast<TPluginDataComponent*>(data));
    switch (flavor) {
    case kCameraFlavor:
    case kReflectionFlavor:
    case kRefractionFlavor:
    case kGelFlavor:
    case kLightFlavor:
    case kShadowFlavor:
        DropFeature(fNode, flavor, std::move(component));
        break;
    case kDeformerFlavor:
    case kLinkFlavor:
        DropReplacing(fNode, flavor, std::move(component));
        break;
    default:
        break;
    }
}

// Behaviour questions -------------------------------------------------------------------------------

bool CanReplaceDuplicateBehaviors(const TPointerList& dropped, const TPointerList* existing) {
    auto serialAt = [](const TPointerList& list, int32_t i) {
        return static_cast<TPluginDataComponent*>(list.At(i))->GetSerialNumber();
    };
    // Dropped 4 and 8 against existing 4, 6 gives true: 4 has one counterpart and 8 has none.
    // Against existing 4, 4, 6 it gives false, because it would be unclear which 4 to replace.
    for (int32_t i = 1; i <= dropped.Count(); ++i) {
        const int32_t serial = serialAt(dropped, i);
        for (int32_t j = i + 1; j <= dropped.Count(); ++j)
            if (serialAt(dropped, j) == serial) return false;
        int32_t inExisting = 0;
        for (int32_t j = 1; existing && j <= existing->Count(); ++j)
            if (serialAt(*existing, j) == serial) ++inExisting;
        if (inExisting > 1) return false;
    }
    return true;
}

namespace {

void CloseDialog(KWindow* window) {
    // Read before closing, because a window that is freed on close can't be asked afterwards.
    const bool freed = window->IsFreedOnClose();
    window->Close();
    if (!freed) delete window;
}

} // namespace

bool AskReplaceOrAppend(bool duplicatesResolvable, int16_t& answer) {
    // Set before the flag is looked at, so that skipping the dialog means replacing.
    answer = kReplaceBehaviors;
    TSkipFlag skip(GetDragPreference().skipDialog9319);
    if (*skip.Get() != 0) return true;
    KWindow* window = GetViewServer().MakeWindow(kReplaceOrAppendDialog, nullptr);
    if (!window) Failure(-5, 0);
    // The modal run closes the window when it fails while the window is shown; the window is
    // closed here after any other failure.
    KView* left = window;
    window->AddWeakReference(&left);
    // Stays 0 until the modal run returns an item's id; 0 matches no button and would count as a
    // cancel.
    OSType dismissed = 0;
    TFailureFrame frame;
    try {
        if (!duplicatesResolvable) {
            if (KView* replaceDuplicates = window->FindSubView(kReplaceDuplicatesButtonId))
                replaceDuplicates->SetDimmed(true, false, true);
            if (KDialogBehavior* dialog = window->GetDialogBehavior())
                dialog->SetItems(kReplaceButtonId, kCancelButtonId);
        }
        if (auto* message = dynamic_cast<KStaticText*>(window->FindSubView(kAlertMessageId))) {
            const TString15 none;
            TString1023 text;
            message->GetText(text);
            ParamTextSubstitute(text, FamilyName(kBehaviorFlavor), none, none, none);
            message->SetText(text, true);
        }
        dismissed = window->PoseModally();
        // The box must be read before the window is closed. Its state is kept even when the dialog
        // was cancelled.
        if (auto* box = dynamic_cast<KCheckBox*>(window->FindSubView(kSkipBoxId)))
            *skip.Get() = box->IsChecked() ? 1 : 0;
        frame.Remove();
    } catch (const TFailure& failure) {
        // The weak reference tells whether the window still exists; closing it again after the
        // modal run has done so would touch freed memory.
        if (left) CloseDialog(window);
        Failure(failure.Number(), failure.Message());
    }
    CloseDialog(window);
    switch (dismissed) {
    case kAppendButtonId:
        answer = kAppendBehaviors;
        return true;
    case kReplaceButtonId:
        answer = kReplaceBehaviors;
        return true;
    case kReplaceDuplicatesButtonId:
        answer = kReplaceDuplicateBehaviors;
        return true;
    // Cancel and any other item end here. The answer then still says replace, so callers must test
    // the result first.
    default:
        return false;
    }
}
