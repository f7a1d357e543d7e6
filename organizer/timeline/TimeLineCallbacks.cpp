// organizer/timeline/TimeLineCallbacks.cpp - the time line's callback table, item iterator and
// event record.
#include "organizer/timeline/TimeLineCallbacks.h"

#include "components/ExtensionInterfaces.h"
#include "foundation/CoThreads.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KTracker.h"
#include "framework/KView.h"
#include "interfaces/IScene.h"
#include "organizer/timeline/TimeLineModule.h"
#include "rendering/TRenderSession.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TMaster.h"
#include "scene/TRenderingEffects.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeZoomTracker.h"
#include "scene/TTreeItem.h"

#include <cstring>
#include <vector>

namespace {

/// The command of the auto-scroll tracker the component starts.
constexpr int32_t kAutoScrollCommand = 9403;

// The component's way back into the module. Entries that need an event, a handler or a scene do
// nothing, or answer 0 or null, when it is absent. The table keeps a plain reference to the
// module, so it must not outlive it.
class TCallbackTable final : public TimeLineCallbacks {
public:
    explicit TCallbackTable(TimeLineModule& module) : fModule(module) {}
    virtual ~TCallbackTable() = default;

    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return 0;
    }
    // Neither call counts, so no Release frees the table; only DeleteTimeLineCallbacks does.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HRESULT MouseDown(const TimeLineEvent* event) override {
        auto* framework = event ? static_cast<KEvent*>(event->frameworkEvent) : nullptr;
        // The two values of `where` change places here, while the tracker entries below pass their
        // points in the order given.
        if (framework) fModule.DoMouseDown({event->where[1], event->where[0]}, *framework);
        return S_OK;
    }
    HRESULT SetupMenus() override {
        // The qualified call skips the module's own SetupMenus, which asks the component first. A
        // virtual call would come straight back to the component and never end.
        fModule.HierModule::SetupMenus();
        return S_OK;
    }
    uint8_t DoKeyEvent(const TimeLineEvent* event) override {
        auto* framework = event ? static_cast<KEvent*>(event->frameworkEvent) : nullptr;
        return framework && fModule.HierModule::DoKeyEvent(framework) ? 1 : 0;
    }
    // Qualified for the same reason: the module's DoCommand hands commands it does not know to the
    // component, so a component passing one on must reach the hierarchy directly.
    uint8_t DoCommand(int32_t command) override { return fModule.HierModule::DoCommand(command) ? 1 : 0; }
    intptr_t HandleMessage(OSType message, intptr_t value) override {
        return fModule.HierModule::HandleMessage(message, value);
    }
    HRESULT Refresh() override {
        fModule.Refresh(nullptr);
        return S_OK;
    }
    ITimeLineItemIterator* NewItemIterator() override { return NewTimeLineItemIterator(fModule); }
    HRESULT StartZoomTracker(const int32_t* point, uint8_t zoomOut) override {
        KView* area = fModule.GetTrackArea();
        KCommandHandler* handler = fModule.GetCommandHandler();
        if (!point || !handler) return S_OK;
        handler->PostCommand(new TTimeZoomingTracker(&fModule, zoomOut != 0, area, {point[0], point[1]}));
        return S_OK;
    }
    HRESULT StartAutoScroll(const int32_t* point) override {
        KView* area = fModule.GetTrackArea();
        KCommandHandler* handler = fModule.GetCommandHandler();
        // The track area is required here because its scroller is asked for at once.
        if (!point || !area || !handler) return S_OK;
        handler->PostCommand(new KAutoScrollTracker(kAutoScrollCommand, handler, area,
                                                    area->GetScroller(true), {point[0], point[1]}));
        return S_OK;
    }
    HRESULT RedrawTrackArea() override {
        fModule.RedrawTimePanes(true, false);
        return S_OK;
    }
    HRESULT RedrawTreePane() override {
        // Draws at once or not at all: a pane that cannot draw now is not invalidated for later.
        if (KView* tree = fModule.GetTreeView(); tree && tree->CanDrawNow()) tree->DrawNow();
        return S_OK;
    }
    HRESULT YieldOrUpdate(uint8_t yield) override {
        if (yield) {
            CoYield(0);
            return S_OK;
        }
        // The scene is evaluated again at its current time.
        TScene* scene = fModule.GetScene();
        if (!scene) return S_OK;
        // Read before the manager is moved, since the scene is put back on this time below.
        const int32_t time = scene->GetTime();
        // The time manager moves off the time, so that the forced run evaluates everything again.
        if (TTimeManager* manager = scene->GetTimeManager()) manager->SetTime(time + 1);
        scene->SetBehaviorState(scene->GetBehaviorState() | kSceneStateChanged);
        // 144 is 0x80 + 0x10, the two bits with which ChangeTime also runs the scene at an
        // unchanged time.
        const TTimeOptions again{144};
        scene->SetTime(time, &again);
        return S_OK;
    }
    HRESULT EmptySelection() override {
        fModule.DeselectAll(true, true, true);
        return S_OK;
    }
    HRESULT SelectNodeParameter(void* node, int32_t parameter) override {
        fModule.SelectNodeParameterOf(static_cast<TSceneNode*>(node), parameter);
        return S_OK;
    }
    HRESULT SelectMasterParameter(void* master, int32_t parameter) override {
        fModule.SelectMasterParameterOf(static_cast<TMaster*>(master), parameter);
        return S_OK;
    }
    uint8_t AskStopRender() override {
        TScene* scene = fModule.GetScene();
        TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
        if (!scene) return 0;
        // A scene without a session has no render to stop, so the answer is 1; without a scene it
        // is 0.
        return !session || session->AskStopRender() ? 1 : 0;
    }
    void* GetEditedObject() override { return fModule.GetEditedObject(); }
    int16_t GetFrameRate() override {
        TScene* scene = fModule.GetScene();
        TRenderSession* session = scene ? scene->GetRenderSession() : nullptr;
        return session ? session->GetFrameRate() : 0;
    }
    int32_t GetCurrentTool() override { return fModule.GetCurrentTool(); }
    IScene* GetSceneInterface() override {
        TScene* scene = fModule.GetScene();
        return scene ? static_cast<IScene*>(scene->GetExtensionInterface()) : nullptr;
    }

private:
    TimeLineModule& fModule;
};

/// The iterator: the items are gathered at reset, so that a change of the tree while the
/// component walks never leaves it on a freed node.
class TItemIterator final : public ITimeLineItemIterator {
public:
    // The module is held for the iterator's whole life, and the first gathering happens here, so
    // Next works without a Reset before it.
    explicit TItemIterator(TimeLineModule& module) : fModule(module) {
        fModule.AddRef();
        Reset();
    }
    virtual ~TItemIterator() { fModule.Release(); }

    HRESULT QueryInterface(const IID&, void** object) override {
        if (object) *object = nullptr;
        return 0;
    }
    ULONG AddRef() override { return ULONG(++fCount); }
    ULONG Release() override {
        if (--fCount > 0) return ULONG(fCount);
        delete this;
        return 0;
    }
    HRESULT Reset() override {
        fItems.clear();
        // `fAt` is one past the item last handed out; 0 means that Next has not been called since
        // the reset.
        fAt = 0;
        TScene* scene = fModule.GetScene();
        switch (ItemKindOf(fModule)) {
        case TimeLineItemKind::kTree: {
            TSceneNode* root = fModule.GetRootNode();
            if (!root) break;
            TTreeIterator it;
            it.InitFiltered(root, TSceneNode::EntersOpenNode, TTreeIterator::DescendFromRoot::Always);
            for (TTreeItem* item = it.First(); item; item = it.Next()) {
                auto* node = static_cast<TSceneNode*>(item);
                // The depth is counted from the root shown: the root has 0, its children 1.
                fItems.push_back({node->GetAnimation(), node, nullptr, DepthOf(node, root)});
            }
            break;
        }
        case TimeLineItemKind::kMasters:
            // Masters are numbered from 1, so the count itself is the last valid index. Without a
            // scene the list stays empty.
            for (int32_t i = 1; scene && i <= scene->GetMasterCount(); ++i) {
                TMaster* master = scene->GetMaster(i);
                fItems.push_back({master->GetAnimation(), nullptr, master, 0});
            }
            break;
        case TimeLineItemKind::kEffects:
            if (TRenderingEffects* effects = fModule.GetSceneEffects())
                fItems.push_back({effects->GetAnimation(), nullptr, nullptr, 0, true});
            break;
        case TimeLineItemKind::kNone:
            break;
        }
        return S_OK;
    }
    IAnimation* Next() override {
        if (fAt >= fItems.size()) {
            // One beyond the end, so that GetInformation fails once the walk is over. With 3 items
            // the third Next leaves 3, which still describes the last item; the fourth sets 4 and
            // answers null. Further calls keep it at 4.
            fAt = fItems.size() + 1;
            return nullptr;
        }
        return fItems[fAt++].animation;
    }
    HRESULT GetInformation(TimeLineItemInfo what, void* out) override {
        // Describes the item the last Next answered, hence index `fAt` - 1; it fails before the
        // first Next and after the end.
        if (!out || fAt == 0 || fAt > fItems.size()) return E_FAIL;
        const Item& item = fItems[fAt - 1];
        switch (what) {
        case TimeLineItemInfo::kName: {
            TString255 name;
            if (item.node)
                item.node->GetName(name);
            else if (item.master)
                item.master->GetName(name);
            else if (item.effects)
                GetIndexedString(name, kParameterNames, 2);
            // One byte more than the name's length is copied, to take the ending zero along. The
            // size of `out` is not passed, so the caller must provide room for the longest name.
            std::memcpy(out, name.GetText(), size_t(name.GetByteLength()) + 1);
            return S_OK;
        }
        case TimeLineItemInfo::kDepth:
            *static_cast<int32_t*>(out) = item.depth;
            return S_OK;
        // Null for a master or the effects, which have no node.
        case TimeLineItemInfo::kNode:
            *static_cast<void**>(out) = item.node;
            return S_OK;
        // Writes a single byte, unlike the depth's four. Asked of the selection now, not at the
        // reset; masters and effects answer 0.
        case TimeLineItemInfo::kSelected: {
            TSelection* selection = fModule.GetSelection();
            *static_cast<uint8_t*>(out) = item.node && selection && selection->IsSelected(item.node) ? 1 : 0;
            return S_OK;
        }
        }
        return E_FAIL;
    }

private:
    struct Item {
        IAnimation* animation;
        TSceneNode* node;
        TMaster* master;
        int32_t depth;
        bool effects = false;
    };
    // Counts the steps up the parents to `root`. A node that is not below it is counted up to the
    // top of its tree instead.
    static int32_t DepthOf(TSceneNode* node, TSceneNode* root) {
        int32_t depth = 0;
        for (TSceneNode* n = node; n && n != root; n = n->GetParentNode()) ++depth;
        return depth;
    }

    TimeLineModule& fModule;
    std::vector<Item> fItems;
    size_t fAt = 0;
    // Starts at the creator's reference, so one Release without an AddRef deletes the iterator and
    // lets go of the module.
    int32_t fCount = 1;
};

} // namespace

TimeLineCallbacks* NewTimeLineCallbacks(TimeLineModule& module) {
    return new TCallbackTable(module);
}

void DeleteTimeLineCallbacks(TimeLineCallbacks* callbacks) {
    // Null is allowed and does nothing, which the module's destructor relies on when no table was
    // ever made.
    delete static_cast<TCallbackTable*>(callbacks);
}

ITimeLineItemIterator* NewTimeLineItemIterator(TimeLineModule& module) {
    return new TItemIterator(module);
}

TimeLineItemKind ItemKindOf(TimeLineModule& module) {
    // The first pane shown decides, in this order; the iterator is empty when none is.
    if (module.IsTreePaneShown()) return TimeLineItemKind::kTree;
    if (module.IsMasterPaneShown()) return TimeLineItemKind::kMasters;
    if (module.IsEffectsPaneShown()) return TimeLineItemKind::kEffects;
    return TimeLineItemKind::kNone;
}

TimeLineEvent MakeTimeLineEvent(KEvent& event) {
    TimeLineEvent record{};
    TExtensionEvent host{};
    MakeExtensionEvent(event, host);
    // The copy below fills the front of the record blindly, so both layouts must agree in size; a
    // change of either stops the build here.
    static_assert(sizeof host.bytes == kTimeLineEventHostBytes);
    std::memcpy(&record, host.bytes, kTimeLineEventHostBytes);
    // Borrowed: the record is good only while `event` lives. MouseDown and DoKeyEvent of the table
    // read the pointer back to reach the original event.
    record.frameworkEvent = &event;
    return record;
}
