/*
 * Exercises the host's thread, factory, menu and command services as a C extension reaches them:
 * the host services are asked for an identity, and the answer is called by position through its
 * table. One fixture needs just the interfaces and a component registry; the other adds a window,
 * a view, menus and a clipboard on a headless platform. Reference counts are the common thread, as
 * many tests check who holds a reference and when it is given back. Commands and trackers are
 * posted first and run when queued events are processed, so those tests post, process the queue
 * and then read what the C records counted.
 */
#include "extension_api/tests/ServiceClient.h"

#include "controls/KClipboardBehavior.h"
#include "controls/StandardControls.h"
#include "controls/tests/ProgramResources.h"
#include "extension_api/InterfaceSupport.h"
#include "extension_api/TExtensionCommand.h"
#include "extension_api/TTreeClipboardData.h"
#include "extension_api/tests/SceneInterfaceTestSupport.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "framework/KView.h"
#include "framework/ModifierKeys.h"
#include "framework/tests/WindowTestSupport.h"
#include "interfaces/ILightNode.h"
#include "scene/TCameraNode.h"
#include "scene/TGroupNode.h"
#include "scene/TLightNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ServiceClientTestFile {

namespace {

using node_test::BoxObject;
using scene_api_test::CountOf;

/// The host services as an extension receives them.
void* Host() {
    // The cast has to happen before the pointer becomes void*: the C side takes the first word at
    // this address for the table of an IUnknown.
    return static_cast<IUnknown*>(GetHostServices());
}

/// A service asked of the host services; the reference is given back at once (services live as
/// long as the host services).
template <class Service>
Service* ServiceOf(SvcIdentity which) {
    auto* service = static_cast<SvcObject*>(SvcQuery(Host(), which));
    // The object can be null when the host does not know the identity, and callers then get null.
    if (service) service->table->Release(service);
    return reinterpret_cast<Service*>(service);
}

// Reads the count without changing it: AddRef raises it by one and Release answers the value it
// falls back to.
uint32_t HostCount() {
    auto* host = static_cast<SvcObject*>(Host());
    host->table->AddRef(host);
    return host->table->Release(host);
}

/// The registry with the scene's families and interfaces, which starts the host services.
class ServiceClient : public testing::Test {
protected:
    // Built before the registry's environment and destroyed after it, because members go in
    // reverse order.
    scene_api_test::TInterfacesInstalled fInstalled;
    scene_api_test::TNodeEnvironment fEnvironment;
};

TEST_F(ServiceClient, TheCTablesHaveThePublishedNumberOfOperations) {
    // Three operations of IUnknown plus the table's own: 3 + 5 for the factory, 3 + 8 for menus, 3
    // + 5 for commands, 3 + 7 for threads, 3 + 2 for section, thread-local and semaphore, 3 + 4
    // for the counter.
    const int32_t operations[] = {8, 11, 8, 10, 5, 5, 5, 7};
    for (int32_t table = 0; table < 8; ++table) EXPECT_EQ(operations[table], SvcOperations(table)) << table;
}

TEST_F(ServiceClient, ThreadServicesAnswerTheHostServicesAndShareTheirCount) {
    auto* threads = static_cast<SvcThreads*>(SvcQuery(Host(), kSvcThreadServices));
    ASSERT_NE(nullptr, threads);
    EXPECT_EQ(2u, HostCount()) << "the answer's reference is the host services'";
    // Asking the service for the host services leads back to the same pointer and adds a third
    // reference.
    void* host = SvcQuery(threads, kSvcHostServices);
    EXPECT_EQ(Host(), host);
    EXPECT_EQ(3u, HostCount());
    EXPECT_EQ(4u, threads->table->AddRef(threads));
    EXPECT_EQ(4u, HostCount());
    // Three references were taken since the start: two by the queries and one by AddRef. Two go
    // back through the service and one through the host pointer, which brings the shared count
    // from 4 to 1.
    threads->table->Release(threads);
    threads->table->Release(threads);
    static_cast<SvcObject*>(host)->table->Release(static_cast<SvcObject*>(host));
    EXPECT_EQ(1u, HostCount());
    EXPECT_EQ(1, threads->table->SupportsThreads(threads));
}

TEST_F(ServiceClient, SynchronisationObjectsAnswerTheirOwnIdentityAndGoAtTheirLastRelease) {
    SvcThreads* threads = ServiceOf<SvcThreads>(kSvcThreadServices);
    struct Made {
        SvcObject* object;
        SvcIdentity identity;
    };
    // Each object is made with one reference, which the loop below has to account for.
    const Made made[] = {
        {reinterpret_cast<SvcObject*>(threads->table->NewCriticalSection(threads)), kSvcCriticalSection},
        {reinterpret_cast<SvcObject*>(threads->table->NewThreadLocal(threads)), kSvcThreadLocal},
        {reinterpret_cast<SvcObject*>(threads->table->NewReleasingThreadLocal(threads)), kSvcThreadLocal},
        {reinterpret_cast<SvcObject*>(threads->table->NewSemaphore(threads, 1, 1)), kSvcSemaphore},
        {reinterpret_cast<SvcObject*>(threads->table->NewSharedCounter(threads)), kSvcSharedCounter},
    };
    for (const Made& m : made) {
        SCOPED_TRACE(m.identity);
        ASSERT_NE(nullptr, m.object);
        // This query and the next succeed and add a reference each, taking the count from 1 to 3.
        // The refused ones after them must add none, or the releases below would not answer 2, 1
        // and 0.
        EXPECT_EQ(static_cast<void*>(m.object), SvcQuery(m.object, m.identity));
        EXPECT_EQ(static_cast<void*>(m.object), SvcQuery(m.object, kSvcUnknown));
        EXPECT_EQ(nullptr, SvcQuery(m.object, kSvcHostServices));
        for (SvcIdentity other : {kSvcCriticalSection, kSvcThreadLocal, kSvcSemaphore, kSvcSharedCounter})
            if (other != m.identity) {
                EXPECT_EQ(nullptr, SvcQuery(m.object, other));
            }
        EXPECT_EQ(2u, m.object->table->Release(m.object));
        EXPECT_EQ(1u, m.object->table->Release(m.object));
        EXPECT_EQ(0u, m.object->table->Release(m.object)) << "freed here (the sanitizer checks)";
    }
    // The made objects keep counts of their own; none of them leaves a reference on the host
    // services.
    EXPECT_EQ(1u, HostCount());
}

TEST_F(ServiceClient, ASharedCounterCountsUpAndDown) {
    SvcThreads* threads = ServiceOf<SvcThreads>(kSvcThreadServices);
    SvcCounter* counter = threads->table->NewSharedCounter(threads);
    // A new counter starts at 0; two increments and one decrement then leave 1.
    EXPECT_EQ(0, counter->table->GetValue(counter));
    counter->table->Increment(counter);
    counter->table->Increment(counter);
    counter->table->Decrement(counter);
    EXPECT_EQ(1, counter->table->GetValue(counter));
    // SetValue replaces the value instead of adding to it, and counting goes on below zero: -41
    // becomes -42.
    counter->table->SetValue(counter, -41);
    counter->table->Decrement(counter);
    EXPECT_EQ(-42, counter->table->GetValue(counter));
    counter->table->Release(counter);
}

TEST_F(ServiceClient, EightThreadsAddUnderOneCriticalSection) {
    // The setting decides what GetProcessorCount answers: 8 here.
    OSThreadingScope threading("8");
    SvcThreads* threads = ServiceOf<SvcThreads>(kSvcThreadServices);
    EXPECT_EQ(8, threads->table->GetProcessorCount(threads));
    SvcSection* section = threads->table->NewCriticalSection(threads);
    int32_t sum = 0; // a plain read-modify-write: only the section keeps the adds apart
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                section->table->Enter(section);
                section->table->Enter(section); // recursive, as on Windows
                const int32_t seen = sum;
                // Yielding between the read and the write invites another worker in. Without the
                // lock, two workers would read the same value and one add would be lost.
                std::this_thread::yield();
                sum = seen + 1;
                // Needs as many leaves as enters; after just one the section would still be held
                // and the other workers would wait.
                section->table->Leave(section);
                section->table->Leave(section);
            }
        });
    // The workers use sum and section by reference, so they must have ended before the sum is read
    // and the section released. Eight workers with 10000 adds each make 80000.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(80000, sum);
    section->table->Release(section);
}

TEST_F(ServiceClient, ASemaphoreIsTakenAndGivenBack) {
    OSThreadingScope threading("4");
    SvcThreads* threads = ServiceOf<SvcThreads>(kSvcThreadServices);
    // Maximum 1 and initial count 1, so a single Wait succeeds before a Signal is needed.
    SvcSemaphore* semaphore = threads->table->NewSemaphore(threads, 1, 1);
    EXPECT_EQ(1, semaphore->table->Wait(semaphore, 1));
    EXPECT_EQ(0, semaphore->table->Wait(semaphore, 0)) << "the only count is taken";
    semaphore->table->Signal(semaphore);
    semaphore->table->Signal(semaphore); // beyond the maximum: dropped
    // If the second Signal had been kept, both this Wait and the next would succeed; the 0 that
    // follows proves that the count stopped at 1.
    EXPECT_EQ(1, semaphore->table->Wait(semaphore, 1));
    EXPECT_EQ(0, semaphore->table->Wait(semaphore, 0));
    semaphore->table->Release(semaphore);
}

TEST_F(ServiceClient, WithThreadingOffLocksDoNothingAndTheValueLivesInTheHandle) {
    // A start-up that did not ask for operating-system threads.
    struct TThreadingOff {
        // Paired in a constructor and destructor so that threading is shut down even when an
        // ASSERT leaves the test early.
        TThreadingOff() { InitThreading(OSThreadsAllowed::No); }
        ~TThreadingOff() { DisposeThreading(); }
    } off;
    SvcThreads* threads = ServiceOf<SvcThreads>(kSvcThreadServices);
    ASSERT_FALSE(IsOSThreadingOn());
    EXPECT_EQ(0, threads->table->GetProcessorCount(threads));
    // Starts with no count, so with threading on there would be nothing to take.
    SvcSemaphore* semaphore = threads->table->NewSemaphore(threads, 1, 0);
    EXPECT_EQ(1, semaphore->table->Wait(semaphore, 0)) << "no count, yet taken";
    EXPECT_EQ(1, semaphore->table->Wait(semaphore, 1));
    SvcSection* section = threads->table->NewCriticalSection(threads);
    EXPECT_EQ(0, section->table->Enter(section));
    bool entered = false;
    // The main thread is still inside the section here. A real second thread must get through it
    // all the same, or the join would never return.
    std::thread([&] { // a real lock held by the main thread would keep this thread waiting
        section->table->Enter(section);
        entered = true;
        section->table->Leave(section);
    }).join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(0, section->table->Leave(section));
    SvcLocal* local = threads->table->NewThreadLocal(threads);
    int value = 0;
    EXPECT_EQ(0, local->table->Get(local));
    // Set and Get still work as a pair without threads.
    local->table->Set(local, reinterpret_cast<intptr_t>(&value));
    EXPECT_EQ(reinterpret_cast<intptr_t>(&value), local->table->Get(local));
    // Each object still has just the reference it was made with, so one Release answers 0.
    for (SvcObject* object : {reinterpret_cast<SvcObject*>(semaphore), reinterpret_cast<SvcObject*>(section),
                              reinterpret_cast<SvcObject*>(local)})
        EXPECT_EQ(0u, object->table->Release(object));
}

/// An object an extension keeps in a per-thread value: counts its releases.
class TCountedValue final : public IUnknown {
public:
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    // Never deletes: the instances here are a local and a global. Releases are counted apart from
    // the reference count, so a test can tell one release from two.
    ULONG Release() override {
        ++releases;
        return --count;
    }
    ULONG count = 1;
    int releases = 0;
};

struct TWorkerJob {
    SvcLocal* local;
    TCountedValue* value;
    // Starts at -1, which differs both from an unset thread-local, 0, and from the address stored,
    // so a worker that never ran is noticed.
    intptr_t seen = -1;
};

void SetOnWorker(OSThreadId, void* data) {
    auto* job = static_cast<TWorkerJob*>(data);
    // What is stored is the address of the IUnknown face, as a releasing thread-local has to call
    // Release through the bare integer. The test compares with the same cast.
    job->local->table->Set(job->local, reinterpret_cast<intptr_t>(static_cast<IUnknown*>(job->value)));
    job->seen = job->local->table->Get(job->local);
}

// Serves the marshaller until its one worker has ended.
void RunWorker(TWorkerJob& job) {
    TCallMarshaller marshaller;
    // The worker gets a pointer to the caller's job. That holds because this function returns only
    // after the worker has ended.
    StartOSThread(0, SetOnWorker, &job, &marshaller);
    for (;;) {
        TMainThreadCall* call = nullptr;
        // Nothing was received this time, so ask again.
        if (!marshaller.Receive(call)) continue;
        // A null call announces the end of the worker. It is answered with 0 like the others
        // before the loop is left.
        marshaller.Reply(call ? call->Perform(TMainThreadCall::Marshal::No) : 0);
        if (!call) return;
    }
}

TEST_F(ServiceClient, AReleasingThreadLocalReleasesAWorkersValueOnceAsTheWorkerEnds) {
    OSThreadingScope threading("4");
    SvcThreads* threads = ServiceOf<SvcThreads>(kSvcThreadServices);
    // The plain thread-local goes through the same steps as a control: it must leave the value's
    // releases at 0 where the releasing one shows 1.
    for (bool releasing : {false, true}) {
        SCOPED_TRACE(releasing);
        SvcLocal* local = releasing ? threads->table->NewReleasingThreadLocal(threads)
                                    : threads->table->NewThreadLocal(threads);
        TCountedValue value;
        TWorkerJob job{local, &value};
        RunWorker(job);
        EXPECT_EQ(reinterpret_cast<intptr_t>(static_cast<IUnknown*>(&value)), job.seen);
        EXPECT_EQ(0, local->table->Get(local)) << "the main thread's value is its own";
        // Checked before the thread-local itself is released, so the one release can only have
        // come from the end of the worker.
        EXPECT_EQ(releasing ? 1 : 0, value.releases);
        local->table->Release(local);
        EXPECT_EQ(releasing ? 1 : 0, value.releases) << "nothing more when the value goes";
    }
}

// Factory -------------------------------------------------------------------------------------------

/// The extension's own object behind the plug-in gels.
TCountedValue gGelPlugIn;

TExternalComponent* CreatePlugInGel(TComponentInfo*) {
    auto* gel = new TGelComponent;
    // Takes a reference on behalf of the gel, which gives it back when it is destroyed. The
    // global's own first reference stays, so its count does not reach 0 through a gel.
    gGelPlugIn.AddRef();
    gel->SetPlugInObject(&gGelPlugIn);
    return gel;
}

TEST_F(ServiceClient, NewComponentHandsOutOnlyPlugInComponentsWithTheirOnlyReference) {
    // Adds a gel with a plug-in object beside the environment's 'tint', which is created without
    // one; the factory must tell the two apart.
    fEnvironment.Registry().AddBuiltInComponent(kGelFamily, "Plug-in gel", 'plug', &CreatePlugInGel, nullptr,
                                                 nullptr, 0);
    SvcFactory* factory = ServiceOf<SvcFactory>(kSvcFactoryServices);
    EXPECT_EQ(E_INVALIDARG, factory->table->NewComponent(factory, kGelFamily, 'plug', nullptr));

    // Points at itself to be anything but null, so the null seen after the failed call was written
    // by the factory.
    void* out = &out;
    EXPECT_EQ(E_FAIL, factory->table->NewComponent(factory, kGelFamily, 'tint', &out)) << "built in";
    EXPECT_EQ(nullptr, out);
    // Next an unknown id in a known family, then a known id in an unknown family; both fail like
    // the built-in gel.
    EXPECT_EQ(E_FAIL, factory->table->NewComponent(factory, kGelFamily, 'none', &out));
    EXPECT_EQ(E_FAIL, factory->table->NewComponent(factory, 'nofm', 'plug', &out));

    ASSERT_EQ(S_OK, factory->table->NewComponent(factory, kGelFamily, 'plug', &out));
    ASSERT_NE(nullptr, out);
    // Goes from the interface to the native component behind it, whose reference count and plug-in
    // object the C table does not show.
    auto* gel = HostComponentBehind(static_cast<IUnknown*>(out), IID_IGel);
    ASSERT_NE(nullptr, gel);
    EXPECT_EQ(1u, CountOf(gel));
    EXPECT_NE(nullptr, gel->GetPlugInObject());
    // Read before the release and compared as a difference, so the test does not depend on the
    // number of references the global already had.
    const ULONG plugInCount = gGelPlugIn.count;
    EXPECT_EQ(0u, static_cast<SvcObject*>(out)->table->Release(static_cast<SvcObject*>(out)))
        << "the component goes with it (the sanitizer checks)";
    EXPECT_EQ(plugInCount - 1, gGelPlugIn.count) << "and gives back its plug-in object";
}

TEST_F(ServiceClient, NewLightGivesALightNodeThatGoesWithItsRelease) {
    SvcFactory* factory = ServiceOf<SvcFactory>(kSvcFactoryServices);
    void* out = nullptr;
    ASSERT_EQ(S_OK, factory->table->NewLight(factory, 'spot', &out));
    ASSERT_NE(nullptr, out);
    auto* node = dynamic_cast<TLightNode*>(NodeBehind(static_cast<IUnknown*>(out)));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(OSType('spot'), node->GetLightType());
    // The reference that came with out is the sole one, so nothing else keeps the node alive.
    EXPECT_EQ(1u, CountOf(node));
    void* scene = SvcQuery(out, kSvcSceneNode);
    EXPECT_NE(nullptr, scene) << "an ILightNode, with the other faces of the node";
    // Gives back the query's reference first; otherwise the last Release would answer 1 and the
    // node would stay.
    static_cast<SvcObject*>(scene)->table->Release(static_cast<SvcObject*>(scene));
    EXPECT_EQ(0u, static_cast<SvcObject*>(out)->table->Release(static_cast<SvcObject*>(out)));
}

// Menus, clipboard and commands ------------------------------------------------------------------------

/// A view that counts how often it is invalidated whole.
class TCountingView final : public KView {
public:
    void InvalidateAll() override {
        // Counts and then passes the call on, so the view is still invalidated as usual.
        ++invalidated;
        KView::InvalidateAll();
    }
    int invalidated = 0;
};

/// The application on the headless platform with the program's resources, menus, controls and
/// clipboard, and the registry that starts the host services.
class CommandClient : public testing::Test {
protected:
    // The registry has to exist before a test asks for a service, since creating it starts the
    // host services. The window is opened last, with the counting view already in it.
    CommandClient() {
        RegisterStandardControls();
        InstallClipboard();
        CreateComponentRegistry();
        fWindow = window_test::NewListedWindow({100, 100, 300, 400}, "Commands");
        fView = new TCountingView;
        fView->SetFrame({10, 10, 110, 210}, false, false);
        fWindow->AddSubView(fView);
        fWindow->Open();
    }
    ~CommandClient() override {
        // The window and its view go first, while the registry and the application are still
        // there. The members are destroyed after this body, in reverse order of declaration.
        fWindow.reset();
        DeleteComponentRegistry();
        SetClipboardServices({});
        fWorld.Application().SetTarget(nullptr);
    }

    TProgramResources fResources;
    window_test::TWindowWorld fWorld;
    scene_api_test::TInterfacesInstalled fInstalled;
    std::unique_ptr<KWindow> fWindow;
    TCountingView* fView = nullptr;
};

TEST_F(CommandClient, MenuServicesEditTheApplicationsMenus) {
    fWorld.Application().InitMenus();
    int16_t edit = 0, undoItem = 0;
    // Finds the edit menu by its undo item, so the test needs no fixed menu number.
    ASSERT_TRUE(CommandToMenuItem(kUndoCommand, edit, undoItem));
    const int16_t items = CountMenuItems(edit);
    SvcMenu* menu = ServiceOf<SvcMenu>(kSvcMenuServices);
    const std::string longText(300, 'x');
    // The position is the present number of items, which puts the new one after the last. The text
    // is longer than the 255 characters that are kept.
    EXPECT_EQ(0, menu->table->InsertMenuItem(menu, edit, longText.c_str(), items, 7777));
    EXPECT_EQ(items + 1, CountMenuItems(edit));
    TString255 text;
    ASSERT_TRUE(GetCommandText(7777, text));
    EXPECT_EQ(std::string(255, 'x'), std::string(text.GetText())) << "at most 255 characters";

    EXPECT_EQ(0, menu->table->EnableCommand(menu, 7777, 1));
    EXPECT_TRUE(IsCommandEnabled(7777));
    // The flags are enable, then check. Opposite values in this call and the next would show it if
    // the two were exchanged.
    EXPECT_EQ(0, menu->table->EnableCheckCommand(menu, 7777, 0, 1));
    EXPECT_FALSE(IsCommandEnabled(7777));
    EXPECT_EQ(0, menu->table->EnableCheckCommand(menu, 7777, 1, 0));
    EXPECT_TRUE(IsCommandEnabled(7777));

    // The menu has grown by one, so items + 1 again means the end.
    EXPECT_EQ(0, menu->table->AddSubmenu(menu, edit, "More", -1, items + 1));
    EXPECT_EQ(items + 2, CountMenuItems(edit));
    int16_t inMenu = 0, at = 0;
    ASSERT_TRUE(CommandToMenuItem(7777, inMenu, at));
    EXPECT_EQ(edit, inMenu);
    // Deletes from the given item to the end of the menu. If the item is sixth of seven, the
    // submenu behind it goes too and 5 remain, which is at - 1.
    EXPECT_EQ(0, menu->table->DeleteMenuItems(menu, edit, at));
    EXPECT_EQ(at - 1, CountMenuItems(edit));
    EXPECT_FALSE(GetCommandText(7777, text));
}

// Global because the release callback gets the data pointer and nothing else. The list shows both
// how often it ran and with which data. The pointers are compared and must not be read through, as
// they may refer to locals of a finished test.
std::vector<void*> gReleased;
void RecordRelease(void* data) {
    gReleased.push_back(data);
}

constexpr uint32_t kTestKind = 'xtst';

TEST_F(CommandClient, ClipboardDataOfAnExtensionComesBackUnchangedAndIsReleasedOnceWhenReplaced) {
    SvcMenu* menu = ServiceOf<SvcMenu>(kSvcMenuServices);
    // Entries left by an earlier test would spoil the comparisons below.
    gReleased.clear();
    int first = 1, second = 2;
    EXPECT_EQ(0, menu->table->SetClipboard(menu, kTestKind, &first, &RecordRelease));
    void* out = &out;
    EXPECT_EQ(0, menu->table->GetClipboard(menu, kTestKind, &out));
    EXPECT_EQ(static_cast<void*>(&first), out);
    // Made non-null again, so that the null answer for the other kind is seen to be written. A
    // kind that is not on the clipboard is no error: the result is still 0.
    out = &out;
    EXPECT_EQ(0, menu->table->GetClipboard(menu, kTreeClipboardKind, &out));
    EXPECT_EQ(nullptr, out) << "another kind leaves null";
    // Looks at the same contents from the host's side: they carry the extension's kind.
    EXPECT_EQ(OSType(kTestKind), GetClipboardBehavior()->GetContents()->GetKind());
    EXPECT_TRUE(gReleased.empty());

    EXPECT_EQ(0, menu->table->SetClipboard(menu, kTestKind, &second, nullptr));
    EXPECT_EQ(std::vector<void*>{&first}, gReleased) << "the first contents' callback, once, with its data";
    EXPECT_EQ(0, menu->table->GetClipboard(menu, kTestKind, &out));
    EXPECT_EQ(static_cast<void*>(&second), out);
    // Replaces the contents that had no callback. The list must still hold the single entry from
    // the first replacement.
    EXPECT_EQ(0, menu->table->SetClipboard(menu, 'next', &first, &RecordRelease));
    EXPECT_EQ(std::vector<void*>{&first}, gReleased) << "contents without callback release nothing";
}

TEST_F(CommandClient, CopiedNodesComeOffTheClipboardAsADifferentCloneEachTime) {
    // A group with two boxes, copied as the hierarchy copies them.
    TGroupNode* group = NewGroupNode();
    TTreeItem::InsertChild(group, new BoxObject);
    TTreeItem::InsertChild(group, new BoxObject);
    // The group itself becomes the clipboard's contents; the test goes on using it only to compare
    // addresses with the clones.
    GetClipboardBehavior()->SetContents(new TTreeClipboardData(group), 0, false);

    SvcMenu* menu = ServiceOf<SvcMenu>(kSvcMenuServices);
    void* clones[2] = {};
    // A reference to the array element, so each answer is stored in clones.
    for (void*& clone : clones) {
        EXPECT_EQ(0, menu->table->GetClipboard(menu, kTreeClipboardKind, &clone));
        ASSERT_NE(nullptr, clone);
    }
    void* other = &other;
    EXPECT_EQ(0, menu->table->GetClipboard(menu, kTestKind, &other));
    EXPECT_EQ(nullptr, other);
    TSceneNode* trees[2] = {NodeBehind(static_cast<IUnknown*>(clones[0])),
                            NodeBehind(static_cast<IUnknown*>(clones[1]))};
    ASSERT_NE(nullptr, trees[0]);
    EXPECT_NE(trees[0], trees[1]);
    for (TSceneNode* tree : trees) {
        EXPECT_NE(static_cast<TSceneNode*>(group), tree);
        EXPECT_NE(nullptr, dynamic_cast<TGroupNode*>(tree));
        int children = 0;
        for (TTreeItem* child = tree->FirstChild(); child; child = child->NextSibling()) {
            EXPECT_NE(nullptr, dynamic_cast<BoxObject*>(child));
            // The original has exactly two boxes, its first and last child, so these two
            // comparisons rule out that a clone shares either of them.
            EXPECT_NE(group->FirstChild(), child);
            EXPECT_NE(group->LastChild(), child);
            ++children;
        }
        EXPECT_EQ(2, children);
    }
    EXPECT_NE(trees[0]->FirstChild(), trees[1]->FirstChild());
    // The Release gives back the interface's reference and the tree is disposed of separately.
    // This differs from a node made by the factory, which goes with its release.
    for (int i = 0; i < 2; ++i) {
        static_cast<SvcObject*>(clones[i])->table->Release(static_cast<SvcObject*>(clones[i]));
        TTreeItem::DisposeSubtree(trees[i], nullptr);
    }
}

TEST_F(CommandClient, APostedCommandIsDoneUndoneAndRedoneAndNamesTheUndoItem) {
    SvcCommands* commands = ServiceOf<SvcCommands>(kSvcCommandServices);
    SvcCommand command;
    // The record lives on the stack with one reference, which passes to the host when it is
    // posted.
    SvcInitCommand(&command, "Bend Spline", fView);
    EXPECT_EQ(0, commands->table->PostCommand(commands, &command, 5000, fView));
    EXPECT_EQ(1, command.getName) << "named as it is made";
    EXPECT_EQ(0, command.doIt) << "posted, not done";
    // Runs the posted command; until then only its name has been asked for.
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(1, command.doIt);
    EXPECT_EQ(1, fView->invalidated) << "the view it names is redrawn";
    ASSERT_EQ(1, fView->CountCommands());
    // Commands are numbered from 1 in the view's list.
    auto* made = dynamic_cast<TExtensionCommand*>(fView->GetCommandAt(1));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(5000, made->GetCommandNumber());

    fWorld.Application().InitMenus();
    // The undo item's text is set between the begin and the end of a menu setup, and is read back
    // only afterwards.
    BeginMenuSetup();
    fView->SetupUndoMenus();
    EndMenuSetup();
    TString255 undoText;
    ASSERT_TRUE(GetCommandText(kUndoCommand, undoText));
    EXPECT_NE(std::string::npos, std::string(undoText.GetText()).find("Bend Spline")) << undoText.GetText();

    // Doing, undoing and redoing each invalidate the view once more, so its count goes 1, 2, 3,
    // while the extension's reference stays with the undo list throughout.
    EXPECT_NE(nullptr, fView->UndoRedo(kUndoCommand));
    EXPECT_EQ(1, command.undoIt);
    EXPECT_EQ(2, fView->invalidated);
    EXPECT_NE(nullptr, fView->UndoRedo(kRedoCommand));
    EXPECT_EQ(1, command.redoIt);
    EXPECT_EQ(3, fView->invalidated);
    EXPECT_EQ(0, command.released);

    // Must happen before the test returns, because the undo list still refers to the command on
    // this stack.
    fView->FreeUndoList();
    EXPECT_EQ(1, command.released) << "the undo list gives the extension's reference back once";
    EXPECT_EQ(0u, command.count);
}

TEST_F(CommandClient, ACommandThatCannotBeMadePostsNothingAndGivesTheReferenceBack) {
    SvcCommand command;
    SvcInitCommand(&command, "Lost", nullptr);
    // Without a host command to post, the extension's reference still has to be given back. The C
    // record can pass as the interface because its first word points at a table in the interface's
    // order.
    PostExtensionCommand(nullptr, reinterpret_cast<IExtensionCommand*>(&command));
    EXPECT_EQ(1, command.released);
    // Processes the queue so that a command posted by mistake would show up in doIt.
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(0, command.doIt);
}

/// The drag a tracker written in C drives: each step moves the mouse on; the third releases it.
void DragOn(SvcTracker* tracker, int32_t step) {
    auto* platform = static_cast<THeadlessPlatform*>(tracker->hookData);
    // Step 1 moves the mouse to (140, 135), step 2 to (150, 140) and step 3 to (160, 145), so the
    // point changes at each step.
    platform->SetMouse({int16_t(130 + 10 * step), int16_t(130 + 5 * step)});
    if (step >= 3) platform->SetButtonsDown(false, false);
}

TEST_F(CommandClient, ATrackerFollowsTheDragThroughItsViewsDrawingPort) {
    SvcCommands* commands = ServiceOf<SvcCommands>(kSvcCommandServices);
    KPort* port = fView->GetPort();
    ASSERT_NE(nullptr, port);
    // First a drag that runs to its end, then one that the tracker aborts at its second step.
    for (int32_t abortAt : {0, 2}) {
        SCOPED_TRACE(abortAt);
        SvcTracker tracker;
        SvcInitTracker(&tracker, &DragOn, &fWorld.Platform());
        tracker.abortAtStep = abortAt;
        fWorld.Platform().SetMouse({130, 130});
        // The button has to be down before the queue is processed, as the tracker follows a drag
        // already under way.
        fWorld.Platform().SetButtonsDown(true, false);
        // The mouse position in the view's coordinates: 130 less the window's 100 and the view's
        // 10 is 20, both ways.
        const int32_t start[2] = {20, 20};
        EXPECT_EQ(0, commands->table->PostTracker(commands, &tracker, 5001, nullptr, fView, start));
        fWorld.Application().ProcessQueuedEvents();
        // An aborted drag never reaches the third step, where DragOn releases the button, so it is
        // released here for both runs.
        fWorld.Platform().SetButtonsDown(false, false);

        // DragOn lets go of the button during step 3, so the end arrives as step 4. Aborted at
        // step 2, the drag gets no end step and its last phase is a continuing one.
        ASSERT_EQ(abortAt ? 2 : 4, tracker.steps) << "E_ABORT ends the drag at once";
        EXPECT_EQ(kTrackBegin, tracker.step[0].phase);
        EXPECT_EQ(abortAt ? kTrackContinue : kTrackEnd, tracker.step[tracker.steps - 1].phase);
        for (int32_t i = 0; i < tracker.steps; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(nullptr, tracker.step[i].port);
            EXPECT_EQ(static_cast<void*>(port), QueryNativeObject(static_cast<IUnknown*>(tracker.step[i].port)))
                << "the view's own port";
            if (tracker.step[i].phase != kTrackEnd) { // the end takes the last point as it is
                // The stored number is a running total, so it must grow from one step to the next,
                // and be above 0 at the first.
                EXPECT_GT(tracker.step[i].constrainedBefore, i == 0 ? 0 : tracker.step[i - 1].constrainedBefore)
                    << "every tracked point passes through TrackConstrain";
            }
        }
        // An aborted tracker is not done, but its reference is given back just the same.
        EXPECT_EQ(abortAt ? 0 : 1, tracker.doIt);
        EXPECT_EQ(1, tracker.released) << "the tracker gives the reference back when it goes";
    }
}

TEST_F(CommandClient, ATrackerWithoutAViewIsRefused) {
    SvcCommands* commands = ServiceOf<SvcCommands>(kSvcCommandServices);
    SvcTracker tracker;
    SvcInitTracker(&tracker, nullptr, nullptr);
    const int32_t start[2] = {0, 0};
    // A nonzero result means refused. Unlike a command that cannot be made, a refused tracker is
    // not released: its reference stays with the caller.
    EXPECT_EQ(1, commands->table->PostTracker(commands, &tracker, 5001, nullptr, nullptr, start));
    fWorld.Application().ProcessQueuedEvents();
    EXPECT_EQ(0, tracker.steps);
    EXPECT_EQ(0, tracker.released);
}

TEST_F(CommandClient, ModifierKeysAreThePlatformsNow) {
    SvcCommands* commands = ServiceOf<SvcCommands>(kSvcCommandServices);
    struct Case {
        uint32_t mask;
        uint8_t alt, shift, ctrl;
    };
    // Each key alone shows that an answer follows its own bit and no other; the last case holds
    // all three down together.
    const Case cases[] = {{0, 0, 0, 0},
                          {kAltKeyMask, 1, 0, 0},
                          {kShiftKeyMask, 0, 1, 0},
                          {kCtrlKeyMask, 0, 0, 1},
                          {kAltKeyMask | kShiftKeyMask | kCtrlKeyMask, 1, 1, 1}};
    for (const Case& c : cases) {
        // No events are processed between setting the keys and asking, so the answers must come
        // from the platform's state at the time of the call.
        fWorld.Platform().SetModifierKeys(c.mask);
        // Compared with exactly 1, so the raw bit of the mask would not do as an answer.
        EXPECT_EQ(c.alt, commands->table->IsAltKeyDown(commands)) << c.mask;
        EXPECT_EQ(c.shift, commands->table->IsShiftKeyDown(commands)) << c.mask;
        EXPECT_EQ(c.ctrl, commands->table->IsCtrlKeyDown(commands)) << c.mask;
    }
    fWorld.Platform().SetModifierKeys(0);
}

TEST_F(ServiceClient, NewPluginPrimitiveGivesAPrimitiveOfThatComponentThatGoesWithItsRelease) {
    SvcFactory* factory = ServiceOf<SvcFactory>(kSvcFactoryServices);
    void* out = nullptr;
    ASSERT_EQ(S_OK, factory->table->NewPluginPrimitive(factory, 'lens', &out));
    ASSERT_NE(nullptr, out);
    // Goes from the interface to the native object, to check its class, its type and its count.
    auto* primitive = dynamic_cast<TPluginPrimitive*>(MasterBehind(static_cast<IUnknown*>(out)));
    ASSERT_NE(nullptr, primitive);
    EXPECT_EQ(OSType('lens'), primitive->GetType());
    EXPECT_EQ(1u, CountOf(primitive)) << "the creation reference was given back";
    EXPECT_EQ(0u, static_cast<SvcObject*>(out)->table->Release(static_cast<SvcObject*>(out)));
}

TEST_F(ServiceClient, NewCameraGivesACameraNodeThatGoesWithItsRelease) {
    SvcFactory* factory = ServiceOf<SvcFactory>(kSvcFactoryServices);
    void* out = nullptr;
    ASSERT_EQ(S_OK, factory->table->NewCamera(factory, 'orth', &out));
    ASSERT_NE(nullptr, out);
    void* camera = nullptr;
    // Uses the C++ interface identity, because the client's list of identities has none for
    // cameras.
    ASSERT_EQ(S_OK, static_cast<IUnknown*>(out)->QueryInterface(IID_ICameraNode, &camera));
    EXPECT_EQ(out, camera) << "the answer is the camera interface";
    // Gives back the query's reference, so that the count of 1 below is the factory's alone.
    static_cast<IUnknown*>(camera)->Release();
    auto* node = dynamic_cast<TCameraNode*>(NodeBehind(static_cast<IUnknown*>(out)));
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(OSType('orth'), node->GetCameraType());
    EXPECT_EQ(1u, CountOf(node));
    EXPECT_EQ(0u, static_cast<SvcObject*>(out)->table->Release(static_cast<SvcObject*>(out)));
}

} // namespace

}  // namespace ServiceClientTestFile
