// Tests of the node drop target: which offered flavour a node takes, components dropped onto a
// group after one confirmation, the replace question of deformers and links, and dropped
// behaviours replacing, replacing duplicates or appended, with their dialog and skip flags.
#include "scene/TSelection.h"
#include "scene_view/THierDropTarget.h"
#include "app/ShellRegistrations.h"
#include "app/TSceneDocument.h"
#include "app/TSelectionPropertiesCommand.h"
#include "controls/KButton.h"
#include "controls/KStaticText.h"
#include "foundation/TMemoryStream.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TOwningComponentList.h"
#include "scene/tests/NodeTestSupport.h"
#include "scene_view/tests/ViewModuleTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace THierDropTargetTestFile {

namespace {

using namespace view_module_test;
using node_test::BoxObject;

// Runs drops against a live scene document: a test hangs nodes under the tree root, queues button
// answers with Answer, calls Drop, then reads the node, fAsked and Posted. Answers have to be
// queued before the drop, because a modal question holds up the test until a queued event
// dismisses it. The drag preference is global state holding the skip flags, so it is cleared
// before and after each test. Nodes and components are compared mostly by serial number, since a
// dropped object belongs to the drop once it is handed over.
class THierDropTargetTest : public ::testing::Test {
protected:
    THierDropTargetTest() : fModule(fWorld.Open()) {
        fSelection.SetViewModule(&fModule); // the properties command goes to this module
        fModule.SetSelection(&fSelection);
        SetCurrentSelection(&fSelection);
        GetDragPreference() = {};
    }
    // The queue is emptied first because Answer's events hold a pointer to this fixture and must
    // run while it still exists. The selection pointers are then cleared, as fSelection is
    // destroyed before fWorld and the module would otherwise keep a dangling pointer to it.
    ~THierDropTargetTest() override {
        fWorld.Application().ProcessQueuedEvents();
        SetCurrentSelection(nullptr);
        fModule.SetSelection(nullptr);
        GetDragPreference() = {};
    }

    TSceneNode* Root() { return fWorld.Scene().GetTreeRoot(); }
    template <class Node>
    Node* Add(Node* node, TSceneNode* parent = nullptr) {
        // A null parent means the tree root, so tests name a parent just for nodes inside a group.
        TTreeItem::InsertChild(parent ? parent : Root(), node);
        return node;
    }
    TCameraNode* AddCamera(TSceneNode* parent) {
        auto* camera = new TCameraNode;
        auto* component = NewCameraComponent();
        camera->SetCameraComponent(component);
        // The creator's reference is given up after the node has received the component; from here
        // on the tests reach it through the node.
        component->Release();
        return Add(camera, parent);
    }
    static TCameraComponent* NewCameraComponent() {
        auto* component = new TCameraComponent;
        component->SetPlugInObject(static_cast<ICameraMain*>(new view_camera_test::OrthoCamera));
        return component;
    }

    /// Drops `data` in `flavor` onto `node` and performs what the drop posted.
    void Drop(TSceneNode* node, OSType flavor, void* data) {
        // The drop posts its command instead of running it, so the queue must be processed before
        // a test looks at the node. The same pass uses up answers that met no dialog, which is why
        // each later drop that may ask needs its own Answer call.
        THierDropTarget target(nullptr, node);
        target.Drop(nullptr, flavor, data, kDropCopy, {});
        fWorld.Application().ProcessQueuedEvents();
    }
    /// The properties command the last drop posted, performed; null when none was.
    TSelectionPropertiesCommand* Posted() {
        // The cast also gives null when the last command is of another type. The handler keeps its
        // last command between drops, so a null result means something just as long as no earlier
        // drop in the test posted one.
        return dynamic_cast<TSelectionPropertiesCommand*>(fModule.GetCommandHandler()->GetLastCommand());
    }
    /// Up to two modal dialogs are answered with `item` (`fill` runs first); each counts in
    /// `fAsked`. A dialog that is not shown leaves the answers unused.
    void Answer(OSType item, std::function<void(KWindow&)> fill = {}) {
        // Two events are queued so that a drop asking twice is answered both times and shows up as
        // fAsked 2, rather than waiting on an unanswered dialog.
        for (int i = 0; i < 2; ++i) {
            // The item and fill are captured by value because the event runs after Answer has
            // returned.
            fWorld.Application().PostEvent(new window_test::TTestEvent([this, item, fill] {
                KWindow* dialog = fWorld.Application().GetFrontModalWindow();
                if (!dialog) return;
                ++fAsked;
                // fill runs before the dismissal, while the dialog's controls can still be read or
                // changed.
                if (fill) fill(*dialog);
                dialog->DismissDialog(item, false);
            }));
        }
    }
    static void TickSkip(KWindow& dialog) {
        auto* box = dynamic_cast<KCheckBox*>(dialog.FindSubView('SKIP'));
        // A failed assertion leaves just this helper; Answer still dismisses the dialog, so the
        // test does not hang.
        ASSERT_NE(nullptr, box);
        box->SetValue(1, false);
    }

    // Must stay declared before fModule, which the constructor initialises from fWorld.Open();
    // members are initialised in declaration order.
    TModuleWorld fWorld;
    TTestViewModule& fModule;
    TSelection fSelection;
    // Answer does not reset this count, so a test with several drops sets it back to 0 itself.
    int fAsked = 0;
};

// Flavours -----------------------------------------------------------------------------------------

TEST_F(THierDropTargetTest, TheTargetTakesTheFirstOfferedFlavourItsKindAcceptsInTheFixedOrder) {
    BoxObject* cube = Add(new BoxObject);
    auto* hidden = Add(new BoxObject);
    hidden->SetVisible(false);
    auto* light = Add(new TLightNode);
    TCameraNode* camera = AddCamera(nullptr);
    TGroupNode* group = Add(NewGroupNode());
    struct Case {
        TSceneNode* node;
        std::vector<OSType> offered;
        OSType chosen; ///< 0: none
    };
    // The target's order decides, not the order offered: the cube is offered came, defo, treb and
    // takes treb, the last one. Kind and visibility narrow the choice: the hidden box refuses defo
    // but takes link, and the group prefers lite to came yet takes came when shdr is the other
    // offer.
    const Case cases[] = {
        {cube, {'came', 'defo', 'treb'}, 'treb'}, {cube, {'came', 'fraF', 'defo'}, 'defo'},
        {cube, {'came', 'lite', 'shdF'}, 0},      {hidden, {'defo', 'fleF'}, 0},
        {hidden, {'came', 'link'}, 'link'},       {light, {'defo', 'came', 'gel ', 'shdF'}, 'shdF'},
        {light, {'fleF', 'lite'}, 'lite'},        {camera, {'lite', 'came', 'fraF'}, 'came'},
        {group, {'came', 'lite'}, 'lite'},        {group, {'came', 'shdr'}, 'came'},
        {group, {'fraF', 'defo'}, 'defo'},        {camera, {'shdr', 'obj '}, 0},
    };
    for (const Case& c : cases) {
        TPointerList offered;
        // The list holds plain pointers, so each four-byte code travels as a pointer value,
        // widened through uintptr_t first.
        for (OSType flavor : c.offered) offered.Append(reinterpret_cast<void*>(uintptr_t(flavor)));
        THierDropTarget target(nullptr, c.node);
        OSType flavor = 0;
        SCOPED_TRACE(window_test::IdText(c.chosen));
        EXPECT_EQ(c.chosen != 0, target.ChooseFlavor(offered, flavor));
        // The flavour is compared just when one is expected; what a refusal leaves in it is not
        // part of the check.
        if (c.chosen) EXPECT_EQ(window_test::IdText(c.chosen), window_test::IdText(flavor));
    }
    // Equality follows the node: two separate target objects on the same cube are equal.
    THierDropTarget a(nullptr, cube), same(nullptr, cube), other(nullptr, light);
    EXPECT_TRUE(a.IsEqual(&same));
    EXPECT_FALSE(a.IsEqual(&other));
}

// Components onto a group ------------------------------------------------------------------------

TEST_F(THierDropTargetTest,
       ACameraOnAGroupAsksOnceGoesToEveryVisibleCameraAndItsSkipBoxHoldsThroughThePreferences) {
    // Registered up front so that the preference entry can be looked up by its key further down.
    RegisterDragPreference();
    TGroupNode* group = Add(NewGroupNode());
    TCameraNode* first = AddCamera(group);
    TGroupNode* inner = Add(NewGroupNode(), group);
    TCameraNode* second = AddCamera(inner);
    TCameraNode* hidden = AddCamera(group);
    hidden->SetVisible(false);
    // A visible node that is not a camera; the command must still count 2, for first and second.
    BoxObject* cube = Add(new BoxObject, group);
    TCameraComponent* hiddenBefore = hidden->GetCameraComponent();

    Answer(kOKItem, [](KWindow& dialog) {
        DumpScreen("alert9321.png");
        TickSkip(dialog);
    });
    TCameraComponent* dropped = NewCameraComponent();
    // Read before the drop, which takes the component over. Comparing serials rather than pointers
    // also lets several cameras match the one dropped component.
    const int32_t serial = dropped->GetSerialNumber();
    Drop(group, 'came', dropped);
    EXPECT_EQ(1, fAsked) << "one question for the whole group";
    EXPECT_EQ(serial, first->GetCameraComponent()->GetSerialNumber());
    EXPECT_EQ(serial, second->GetCameraComponent()->GetSerialNumber()) << "inside an inner group too";
    EXPECT_EQ(hiddenBefore, hidden->GetCameraComponent()) << "a hidden camera keeps its own";
    ASSERT_NE(nullptr, Posted());
    EXPECT_EQ(2, Posted()->CountAfterCopies()) << "one command over both cameras";
    EXPECT_EQ(1, GetDragPreference().skipApplyToGroup);
    (void)cube;

    // The ticked box goes out with the preferences and comes back with them.
    TPreferenceEntry* entry = fWorld.Manager().FindPreferenceEntry(kDragPreferenceKey);
    ASSERT_NE(nullptr, entry);
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    entry->WritePrefs(stream);
    // Cleared between writing and reading, so the 1 found afterwards can come from nowhere but the
    // stream.
    GetDragPreference() = {};
    TMemoryStream in(stream.GetStart(), static_cast<int32_t>(stream.Offset()), kStreamReadable);
    entry->ReadKeyAndBlock(in);
    ASSERT_EQ(1, GetDragPreference().skipApplyToGroup);

    fAsked = 0;
    // Cancel is queued on purpose: if the question did appear, it would be counted and refused,
    // and the serial checks below would fail as well.
    Answer('cncl');
    TCameraComponent* again = NewCameraComponent();
    const int32_t againSerial = again->GetSerialNumber();
    Drop(group, 'came', again);
    EXPECT_EQ(0, fAsked) << "not asked again";
    EXPECT_EQ(againSerial, first->GetCameraComponent()->GetSerialNumber());
    EXPECT_EQ(againSerial, second->GetCameraComponent()->GetSerialNumber());
}

TEST_F(THierDropTargetTest, ARefusedGroupQuestionChangesNothingAndPostsNothing) {
    TGroupNode* group = Add(NewGroupNode());
    TCameraNode* camera = AddCamera(group);
    TCameraComponent* before = camera->GetCameraComponent();
    Answer('cncl');
    Drop(group, 'came', NewCameraComponent());
    EXPECT_EQ(1, fAsked);
    // Compares pointers, so the camera must still hold the very same component and not a copy with
    // an equal serial.
    EXPECT_EQ(before, camera->GetCameraComponent());
    EXPECT_EQ(nullptr, Posted());
    EXPECT_EQ(0, GetDragPreference().skipApplyToGroup);
}

// Deformers and links ----------------------------------------------------------------------------------

TEST_F(THierDropTargetTest, ADeformerReplacesTheTargetsOnlyWhenTheQuestionIsConfirmed) {
    struct Case {
        OSType answer;
        bool replaced;
    };
    // The refusal has to come first: Posted reads the last command, and one left by a confirmed
    // drop would make the check for null fail.
    for (const Case& c : {Case{'cncl', false}, Case{kOKItem, true}}) {
        SCOPED_TRACE(window_test::IdText(c.answer));
        BoxObject* cube = Add(new BoxObject);
        auto* old = new TDeformerComponent;
        cube->SetDeformer(old);
        fAsked = 0;
        Answer(c.answer, [](KWindow&) { DumpScreen("alert9318.png"); });
        auto* dropped = new TDeformerComponent;
        const int32_t serial = dropped->GetSerialNumber();
        Drop(cube, 'defo', dropped);
        EXPECT_EQ(1, fAsked);
        // The conditional reads old in the refused case alone; after a replacement the pointer may
        // no longer be valid.
        EXPECT_EQ(c.replaced ? serial : old->GetSerialNumber(), cube->GetDeformer()->GetSerialNumber());
        if (!c.replaced) EXPECT_EQ(old, cube->GetDeformer());
        EXPECT_EQ(c.replaced, Posted() != nullptr) << "a refusal posts nothing";
    }
    // Without a deformer there is nothing to ask.
    BoxObject* bare = Add(new BoxObject);
    fAsked = 0;
    Answer('cncl');
    Drop(bare, 'defo', new TDeformerComponent);
    EXPECT_EQ(0, fAsked);
    EXPECT_NE(nullptr, bare->GetDeformer());
}

// Behaviours -------------------------------------------------------------------------------------

class TBehaviorDrops : public THierDropTargetTest {
protected:
    /// A node with `count` behaviours; their serial numbers in `serials`.
    BoxObject* NodeWithBehaviors(int count, std::vector<int32_t>& serials) {
        BoxObject* cube = Add(new BoxObject);
        for (int i = 0; i < count; ++i) {
            auto* behavior = new TBehaviorComponent;
            // Serials are added to the end of the caller's vector in list order, so before[0]
            // belongs to the first behaviour.
            serials.push_back(behavior->GetSerialNumber());
            cube->AddBehavior(behavior);
        }
        return cube;
    }
    static std::vector<int32_t> Serials(TSceneNode* node) {
        std::vector<int32_t> serials;
        // The list counts from 1, and a node without a list gives an empty vector.
        TBehaviorList* list = node->GetBehaviors();
        for (int32_t i = 1; list && i <= list->Count(); ++i)
            serials.push_back(list->ItemAt(i)->GetSerialNumber());
        return serials;
    }
    /// A dropped list of the behaviours (taken over by the drop).
    static TPointerList* List(std::initializer_list<TPluginDataComponent*> behaviors) {
        // Keeps the order given, which the append and replace tests rely on.
        auto* list = new TPointerList;
        for (TPluginDataComponent* behavior : behaviors) list->Append(behavior);
        return list;
    }
};

TEST_F(TBehaviorDrops, AppendingRenumbersTheExistingOnesAndKeepsTheDroppedOnesAfterThem) {
    std::vector<int32_t> before;
    BoxObject* cube = NodeWithBehaviors(2, before);
    auto* c = new TBehaviorComponent;
    auto* d = new TBehaviorComponent;
    const int32_t cs = c->GetSerialNumber(), ds = d->GetSerialNumber();
    Answer(kAppendButtonId);
    Drop(cube, 'treb', List({c, d}));
    EXPECT_EQ(1, fAsked);
    const std::vector<int32_t> after = Serials(cube);
    ASSERT_EQ(4u, after.size());
    // Both existing behaviours must have serials found nowhere in the old list; checking each
    // against both old values also catches a mere swap. The result reads x, y, cs, ds with x and y
    // new and, by the next check, different from each other.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(before[0], after[size_t(i)]) << i;
        EXPECT_NE(before[1], after[size_t(i)]) << i;
    }
    EXPECT_NE(after[0], after[1]);
    EXPECT_EQ(cs, after[2]);
    EXPECT_EQ(ds, after[3]);
    EXPECT_NE(nullptr, Posted());
}

TEST_F(TBehaviorDrops, ReplacingDuplicatesKeepsTheExistingOrderAndAppendsTheNewOnes) {
    std::vector<int32_t> before;
    BoxObject* cube = NodeWithBehaviors(3, before);
    // The second behaviour dropped again, and a new one.
    TPluginDataComponent* again = cube->GetBehaviors()->ItemAt(2)->Clone();
    auto* fresh = new TBehaviorComponent;
    const int32_t freshSerial = fresh->GetSerialNumber();
    Answer(kReplaceDuplicatesButtonId,
           [](KWindow& dialog) { EXPECT_FALSE(dialog.FindSubView(kReplaceDuplicatesButtonId)->IsDimmed()); });
    // The new one is dropped first, yet ends up last: again carries the serial of the second
    // behaviour and so matches that place, while fresh matches none and goes to the end, giving
    // before[0], before[1], before[2], freshSerial.
    Drop(cube, 'treb', List({fresh, again}));
    EXPECT_EQ(1, fAsked);
    EXPECT_EQ((std::vector<int32_t>{before[0], before[1], before[2], freshSerial}), Serials(cube));
}

TEST_F(TBehaviorDrops, ReplacingPutsTheDroppedListInPlaceOfTheNodes) {
    std::vector<int32_t> before;
    BoxObject* cube = NodeWithBehaviors(2, before);
    auto* c = new TBehaviorComponent;
    const int32_t cs = c->GetSerialNumber();
    Answer(kReplaceButtonId);
    Drop(cube, 'treb', List({c}));
    EXPECT_EQ(std::vector<int32_t>{cs}, Serials(cube));
    // Without behaviours the dropped ones are appended without a question.
    BoxObject* bare = Add(new BoxObject);
    auto* d = new TBehaviorComponent;
    const int32_t ds = d->GetSerialNumber();
    fAsked = 0;
    // A cancel waits here too, so an unexpected question would leave the node without the
    // behaviour and raise fAsked.
    Answer('CANC');
    Drop(bare, 'treb', List({d}));
    EXPECT_EQ(0, fAsked);
    EXPECT_EQ(std::vector<int32_t>{ds}, Serials(bare));
}

TEST_F(TBehaviorDrops, ADuplicateAmongTheDroppedOnesDimsReplaceDuplicatesAndCancelDropsNothing) {
    std::vector<int32_t> before;
    RegisterBehaviorFamily(*GetComponentRegistry()); // the message names the family
    BoxObject* cube = NodeWithBehaviors(1, before);
    auto* c = new TBehaviorComponent;
    // The clone keeps the serial of c, which makes the dropped list contain the same behaviour
    // twice.
    TPluginDataComponent* twin = c->Clone();
    bool dimmed = false;
    OSType defaultItem = 0;
    TString255 message;
    // Capturing the locals by reference works because Drop processes the queue before it returns,
    // so the answers run while they are still in scope.
    Answer(kCancelButtonId, [&](KWindow& dialog) {
        dimmed = dialog.FindSubView(kReplaceDuplicatesButtonId)->IsDimmed();
        defaultItem = dialog.GetDialogBehavior()->GetDefaultItem();
        dynamic_cast<KStaticText&>(*dialog.FindSubView('MESS')).GetText(message);
        DumpScreen("dialog9319.png");
    });
    Drop(cube, 'treb', List({c, twin}));
    EXPECT_EQ(1, fAsked);
    EXPECT_TRUE(dimmed);
    TString255 family;
    family.SetText(GetComponentRegistry()->FindFamily('treb')->name);
    // The message carries the family name in lower case, so the registry's name is lowered before
    // the search.
    family.ToLower();
    // An empty name would make the search below prove nothing.
    ASSERT_GT(family.GetByteLength(), 0);
    // Positions count from 1, so a result above 0 means the name was found.
    EXPECT_GT(message.Find(family, 1), 0) << message.GetText();
    EXPECT_EQ(window_test::IdText(kReplaceButtonId), window_test::IdText(defaultItem));
    EXPECT_EQ(before, Serials(cube)) << "cancelled";
    EXPECT_EQ(nullptr, Posted());
}

// The lists hold bare pointers to objects on the stack and take nothing over. With dropped = a, b,
// an existing list of b alone is accepted, but b, a2, a is refused because a2 shares a's serial
// and the dropped a would match two places. A null existing list is allowed and leaves just the
// dropped list to check.
TEST(CanReplaceDuplicateBehaviors, NoIdTwiceAmongTheDroppedAndNoneOfThemTwiceInTheExistingList) {
    TBehaviorComponent a, b;
    auto serialTwin = [](TBehaviorComponent& of) { return of.Clone(); };
    TPluginDataComponent* a2 = serialTwin(a);
    TPointerList dropped, droppedTwice, existing, existingTwice;
    dropped.Append(&a);
    dropped.Append(&b);
    droppedTwice.Append(&a);
    droppedTwice.Append(a2);
    existing.Append(&b);
    existingTwice.Append(&b);
    existingTwice.Append(a2);
    existingTwice.Append(&a);
    EXPECT_TRUE(CanReplaceDuplicateBehaviors(dropped, nullptr));
    EXPECT_TRUE(CanReplaceDuplicateBehaviors(dropped, &existing));
    EXPECT_FALSE(CanReplaceDuplicateBehaviors(droppedTwice, nullptr));
    EXPECT_FALSE(CanReplaceDuplicateBehaviors(dropped, &existingTwice));
    // Just the clone was made on the heap and needs releasing; a and b end with the scope.
    a2->Release();
}

TEST_F(THierDropTargetTest, TheBehaviourQuestionWithItsSkipFlagSetAnswersReplaceWithoutAsking) {
    GetDragPreference().skipDialog9319 = 1;
    // Append is queued so that a question shown after all would give a different answer from the
    // expected replace.
    Answer(kAppendButtonId);
    // Starts at -1 so that the check proves the call wrote its answer.
    int16_t answer = -1;
    EXPECT_TRUE(AskReplaceOrAppend(true, answer));
    EXPECT_EQ(kReplaceBehaviors, answer);
    // Runs the unused answers now, with no dialog open, so that fAsked staying 0 is a real result
    // and not just events still waiting.
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(0, fAsked);
}

} // namespace

} // namespace THierDropTargetTestFile
