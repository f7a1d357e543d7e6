/*
 * Runs shader nodes backed by plug-in objects and checks how a node combines the plug-in's answers
 * with its own fallbacks. A test fills an Answers; PlugInShaders::New files it in the factory
 * under the component's id, and the factory copies it into the plug-in object it makes for the
 * node. PlugInOf leads from the node back to that object, whose counters show which calls were
 * made. The last test shades one tree of built-in and plug-in nodes on eight workers and compares
 * the records with those of one thread. There the workers share the serial counter, which is
 * atomic, and the set of serials, which a mutex guards.
 */
#include "shading/TExternalShaderNode.h"

#include "components/TPlugInModule.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/Threads.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "foundation/tests/support/WorkerResourceContexts.h"
#include "shading/ShaderOperators.h"
#include "shading/TValueShader.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace TExternalShaderNodeTestFile {

namespace {

using namespace shading_test;

/// What a test shader plug-in answers.
struct Answers {
    // Negative results are failures. The shading entries refuse by default, so a test sets only
    // the entries that should answer and the node has to fall back for the rest.
    HRESULT doShade = E_NOTIMPL;
    HRESULT value = E_NOTIMPL;
    HRESULT color = E_NOTIMPL;
    HRESULT bump = E_NOTIMPL;
    HRESULT depends = S_OK;
    float valueScale = 0; ///< the value answered: valueScale * u + valueOffset
    float valueOffset = 0;
    TColor colorAnswer{1};
    uint32_t flags = kColorKind;
    uint8_t equal = 1;
    uint8_t usesMaps = 0;
    // Clears `constant` in the reported dependencies and makes the colour follow the point's u and
    // v instead of colorAnswer. The value ignores this flag and varies through valueScale alone.
    bool varies = false;
};

/// The objects the plug-ins answered from, by serial (workers record theirs). Serials, not
/// addresses: a worker's clones may be freed when it ends and their blocks handed to another's.
std::mutex gSeenLock;
std::set<int> gSeenObjects;
// Atomic because clones made on different workers draw their serials from it too. Numbers are
// never reused, so the size of gSeenObjects is a true count of objects.
std::atomic<int> gNextPlugInSerial{0};

// Answers each interface call from a fixed Answers and counts the shading calls, so a test can
// tell which way a node took to its result.
class TTestShaderPlugIn final : public component_test::TTestPlugInObject<TTestShaderPlugIn, IShaderMain, 16> {
public:
    explicit TTestShaderPlugIn(const Answers& answers) : fAnswers(answers) {}
    // Names only the base and fAnswers, so the other members run their own initialisers: a clone
    // gets a new serial, counts of zero and no fComparedWith.
    TTestShaderPlugIn(const TTestShaderPlugIn& other) : TTestPlugInObject(other), fAnswers(other.fAnswers) {}
    const int fSerial = ++gNextPlugInSerial;

    // Remembers what it was handed, so a test can check that the host passes the other node's
    // plug-in object and not the node.
    uint8_t IsEqualTo(IUnknown* other) override {
        fComparedWith = other;
        return fAnswers.equal;
    }
    uint8_t UsesMaps() override { return fAnswers.usesMaps; }
    // Leaves `channels` alone, so a change there comes from the node. It only clears `constant`
    // and never sets it, so a record already marked as varying stays that way.
    HRESULT DependsOnShElem(ShElemDependencies* dependencies) override {
        if (fAnswers.varies) dependencies->constant = 0;
        dependencies->Need(11) = 1;
        return fAnswers.depends;
    }
    uint32_t GetShadingFlags() override { return fAnswers.flags; }
    // Writes a single field, and only on success. After a refusal, whatever stands in the record
    // was put there by the node's own shading.
    HRESULT DoShade(ShadeRequest* request, PaintShapeBounds*) override {
        ++fDoShades;
        if (fAnswers.doShade >= 0) request->record->diffuse = 0.9f;
        return fAnswers.doShade;
    }
    // Counts and notes the call before looking at the answer, so refused calls show up too. With
    // valueScale 2 and valueOffset 0, a point at u = 0.25 gives 0.5.
    HRESULT GetValue(float* value, SurfacePoint* point, PaintShapeBounds*) override {
        ++fValues;
        Note();
        *value = -7; // written also on failure: the host must not take it
        if (fAnswers.value < 0) return fAnswers.value;
        *value = fAnswers.valueScale * point->u + fAnswers.valueOffset;
        return fAnswers.value;
    }
    // Unlike GetValue, writes nothing when it fails.
    HRESULT GetColor(TColor* color, SurfacePoint* point, PaintShapeBounds*) override {
        ++fColors;
        Note();
        if (fAnswers.color < 0) return fAnswers.color;
        *color = fAnswers.colorAnswer;
        if (fAnswers.varies) color->SetRGB(point->u, point->v, 0.5f);
        return fAnswers.color;
    }
    // Neither counted nor noted, so a bump answered here leaves no trace in the counters or in
    // gSeenObjects.
    HRESULT ShadeBump(Vector3* bump, SurfacePoint*, PaintShapeBounds*) override {
        if (fAnswers.bump < 0) return fAnswers.bump;
        *bump = {1, 2, 3};
        return fAnswers.bump;
    }

    Answers fAnswers;
    // Plain ints are enough, because the tests that read them shade on one thread.
    int fDoShades = 0, fValues = 0, fColors = 0;
    // Kept for comparing addresses only. No reference is added, so the object may be gone later
    // and must not be called through this pointer.
    IUnknown* fComparedWith = nullptr;

private:
    // Skips the main thread, so shading the reference records there adds nothing. As the serials
    // go into a set, an object that answers many times counts once.
    void Note() {
        if (IsMainOSThread()) return;
        std::lock_guard<std::mutex> lock(gSeenLock);
        gSeenObjects.insert(fSerial);
    }
    // Gives the base class template access to the private destructor, while code outside cannot
    // delete a plug-in object directly.
    friend class component_test::TTestPlugInObject<TTestShaderPlugIn, IShaderMain, 16>;
    ~TTestShaderPlugIn() override = default;
};

/// Makes the plug-ins: the answers are chosen by the interface id (one per component).
class ShaderFactory final : public IClassFactory {
public:
    // Answers itself for any interface id, without counting a reference.
    HRESULT QueryInterface(const IID&, void** object) override {
        *object = this;
        return S_OK;
    }
    // Fixed counts: the factory is a member of PlugInShaders and ends with it, so no Release may
    // delete it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    // Data1 of the interface id carries the component's id, as PlugInShaders sets it up. The
    // answers are copied, so changing the map later does not reach objects already made; an id
    // without an entry gets the refusing defaults. The cast to IShaderMain matters because
    // PlugInOf undoes exactly this conversion from the untyped pointer.
    HRESULT CreateInstance(IUnknown*, const IID& iid, void** object) override {
        *object = static_cast<IShaderMain*>(new TTestShaderPlugIn(answers[iid.Data1]));
        return S_OK;
    }
    HRESULT LockServer(int) override { return S_OK; }
    std::map<uint32_t, Answers> answers;
};

/// The shading environment with plug-in shaders 'plgA' and 'plgB' of a module whose class
/// object is this test's factory.
class PlugInShaders {
public:
    PlugInShaders() {
        // The same path goes to TPlugInModule below. A library opened twice with dlopen is one
        // image in memory, so a class object set through this handle holds for every user of the
        // module.
        fModule = dlopen(TESSERA_FORWARDING_MODULE, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(nullptr, fModule) << dlerror();
        reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(&fFactory);
        auto* module = new TPlugInModule(TESSERA_FORWARDING_MODULE);
        fEnvironment.Registry().AdoptModule(module);
        for (OSType id : {'plgA', 'plgB'}) {
            // Putting the id in Data1 is what lets the factory tell 'plgA' from 'plgB', as both
            // share one class object.
            const GUID iid = {id, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
            fEnvironment.Registry().AddPlugInComponent(kShaderFamily, "Plug-in", id, module, &iid, &iid, nullptr,
                                                       nullptr, 0);
        }
    }
    // Takes the factory out of the module first. Members end in reverse order, so fFactory is gone
    // before fEnvironment, and the module would otherwise point to a dead object in between. Tests
    // declare their PlugInShaders before the nodes they hold, so those are released before this
    // runs.
    ~PlugInShaders() {
        reinterpret_cast<void (*)(IClassFactory*)>(dlsym(fModule, "SetForwardedClassObject"))(nullptr);
        dlclose(fModule);
    }
    PlugInShaders(const PlugInShaders&) = delete;
    PlugInShaders& operator=(const PlugInShaders&) = delete;

    /// A new plug-in node of `id` answering `answers`.
    TExternalShaderNode* New(OSType id, const Answers& answers) {
        // The answers must be in place before the node is made, since the factory copies them when
        // it creates the plug-in object. A later call with the same id replaces the entry but
        // leaves earlier nodes as they are.
        fFactory.answers[id] = answers;
        return static_cast<TExternalShaderNode*>(NewShaderNode(id));
    }
    TComponentRegistry& Registry() { return fEnvironment.Registry(); }

private:
    ShadingEnvironment fEnvironment;
    ShaderFactory fFactory;
    void* fModule = nullptr;
};

// Valid only for nodes made by PlugInShaders::New: the casts check nothing and rely on the object
// being a TTestShaderPlugIn that was handed out as an IShaderMain.
TTestShaderPlugIn* PlugInOf(TExternalShaderNode& node) {
    return static_cast<TTestShaderPlugIn*>(static_cast<IShaderMain*>(node.TExternalObject::GetPlugInObject()));
}

// The refused DoShade sends the node to its base shading, which asks for the value, is refused
// again and falls back on the colour. Pure red then gives a diffuse of 0.25. Counts of one show
// that no step is repeated.
TEST(TExternalShaderNode, ADoShadeNotImplementedShadesThroughTheBaseAskingThePlugIn) {
    PlugInShaders shaders;
    Answers answers;
    answers.color = S_OK; // pure red; no value, no do-shade
    Held<TExternalShaderNode> node(shaders.New('plgA', answers));
    ASSERT_NE(nullptr, node.get());
    node->SetChannel(kDiffuseChannel);
    Call call;
    call.FillRecord(0);
    node->ShadeChannel(call.request, &call.element);
    EXPECT_EQ(0.25f, call.record.diffuse);
    TTestShaderPlugIn* plugIn = PlugInOf(*node);
    EXPECT_EQ(1, plugIn->fDoShades);
    EXPECT_EQ(1, plugIn->fValues);
    EXPECT_EQ(1, plugIn->fColors);
}

TEST(TExternalShaderNode, ASuccessfulDoShadeIsAllThatIsWritten) {
    PlugInShaders shaders;
    Answers answers;
    answers.doShade = S_OK;
    answers.color = S_OK;
    Held<TExternalShaderNode> node(shaders.New('plgA', answers));
    Call call;
    // A non-zero fill makes any extra write visible, even one of zeros. The comparison then covers
    // the whole record, with only `diffuse` changed.
    call.FillRecord(0x66);
    ShadingRecord expected = call.record;
    expected.diffuse = 0.9f; // what the plug-in wrote
    node->ShadeChannel(call.request, &call.element);
    EXPECT_EQ(0, std::memcmp(&expected, &call.record, sizeof expected));
    EXPECT_EQ(0, PlugInOf(*node)->fColors);
}

// Each query falls back on the other exactly once and then gives up, so two failing answers cannot
// call each other for ever. The counts go from 1 and 1 after GetValue to 2 and 2 after GetColor.
TEST(TExternalShaderNode, APlugInFailingValueAndColourGivesNoResult) {
    PlugInShaders shaders;
    Answers answers;
    answers.value = E_FAIL;
    answers.color = E_NOTIMPL;
    // A constant plug-in would get a zero bump, which is a result. Varying, it needs values for
    // the normal channel and finds none.
    answers.varies = true;
    Held<TExternalShaderNode> node(shaders.New('plgA', answers));
    TTestShaderPlugIn* plugIn = PlugInOf(*node);
    Call call;
    float value = 5;
    TColor color(3);
    EXPECT_FALSE(node->GetValue(value, call.request, &call.element));
    EXPECT_EQ(5.0f, value);
    EXPECT_EQ(1, plugIn->fValues);
    EXPECT_EQ(1, plugIn->fColors) << "the value's fallback asked for the colour once";
    EXPECT_FALSE(node->GetColor(color, call.request, &call.element));
    EXPECT_TRUE(color.Equals(TColor(3)));
    EXPECT_EQ(2, plugIn->fValues) << "the colour's fallback asked for the value once";
    EXPECT_EQ(2, plugIn->fColors);
    for (uint32_t channel : {kColorChannel, kDiffuseChannel, kNormalChannel}) {
        node->SetChannel(channel);
        // Tried at full and at half coverage, because a shader without a result must leave the
        // record alone in both cases.
        for (float f : {1.0f, 0.5f}) {
            call.FillRecord(0x17);
            call.element.coverage = f;
            const std::string before = call.Bytes();
            node->ShadeChannel(call.request, &call.element);
            EXPECT_EQ(before, call.Bytes()) << channel << " " << f;
        }
    }
}

TEST(TExternalShaderNode, TheValueAndTheBumpComeFromThePlugInWhenItAnswers) {
    PlugInShaders shaders;
    Answers answers;
    answers.value = S_OK;
    answers.valueScale = 2;
    answers.bump = S_OK;
    Held<TExternalShaderNode> node(shaders.New('plgA', answers));
    Call call;
    float value = 0;
    ASSERT_TRUE(node->GetValue(value, call.request, &call.element));
    EXPECT_EQ(0.5f, value);
    TColor color;
    ASSERT_TRUE(node->GetColor(color, call.request, &call.element)) << "the colour falls back on the value";
    EXPECT_TRUE(color.Equals(TColor(8))) << color;
    Vector3 bump;
    ASSERT_TRUE(node->ShadeBump(bump, call.request, &call.element));
    EXPECT_EQ((Vector3{1, 2, 3}), bump);
    // With default answers the plug-in refuses the bump but stays constant, so the node answers
    // zero by itself. `bump` still holds {1, 2, 3} here, which shows that the zero is really
    // written.
    Held<TExternalShaderNode> fallback(shaders.New('plgB', {}));
    ASSERT_TRUE(fallback->ShadeBump(bump, call.request, &call.element)) << "constant: zero";
    EXPECT_EQ(Vector3(), bump);
}

TEST(TExternalShaderNode, AGlobalPlugInTakesNoChannelAndWritesNone) {
    PlugInShaders shaders;
    Answers answers;
    answers.flags = kColorKind | kGlobalShaderFlag;
    Held<TExternalShaderNode> node(shaders.New('plgA', answers));
    EXPECT_TRUE(node->IsGlobalShader());
    EXPECT_EQ(kColorKind | kGlobalShaderFlag, node->GetShadingFlags());
    node->SetChannelImplied(false);
    EXPECT_EQ(std::string::npos, StoredText(node.get()).find("chnl"));

    Held<TAddShader> add(NewNode<TAddShader>('sadd'));
    add->SetChannel(kDiffuseChannel);
    TShaderNode* slot = node.get();
    // SetSubNode takes over one reference, as NewTree's `put` relies on too. The extra one keeps
    // `node` valid as a holder of its own.
    node->AddRef();
    add->SetSubNode(1, slot, false);
    EXPECT_EQ(kColorChannel, slot->GetChannel()) << "not given the slot's channel";
    EXPECT_TRUE(slot->IsChannelImplied());

    // The counterpart: a plug-in without the global flag does take the slot's channel, and stores
    // a channel once it is no longer implied.
    Held<TExternalShaderNode> plain(shaders.New('plgB', {}));
    EXPECT_FALSE(plain->IsGlobalShader());
    TShaderNode* second = plain.get();
    plain->AddRef();
    add->SetSubNode(2, second, false);
    EXPECT_EQ(kDiffuseChannel, second->GetChannel());
    plain->SetChannelImplied(false);
    plain->SetChannel(kSpecularChannel);
    EXPECT_NE(std::string::npos, StoredText(plain.get()).find("chnl 2"));
}

// Both plug-ins would answer "equal", so the first two refusals can only come from the node
// comparing components before it asks.
TEST(TExternalShaderNode, PlugInNodesOfDifferentComponentsAreNeverEqual) {
    PlugInShaders shaders;
    Answers equal;
    equal.equal = 1;
    Held<TExternalShaderNode> a(shaders.New('plgA', equal));
    Held<TExternalShaderNode> a2(shaders.New('plgA', equal));
    Held<TExternalShaderNode> b(shaders.New('plgB', equal));
    EXPECT_FALSE(a->IsEqualTo(b.get()));
    EXPECT_FALSE(b->IsEqualTo(a.get()));
    EXPECT_TRUE(a->IsEqualTo(a2.get()));
    EXPECT_EQ(a2->TExternalObject::GetPlugInObject(), PlugInOf(*a)->fComparedWith);
    PlugInOf(*a)->fAnswers.equal = 0;
    EXPECT_FALSE(a->IsEqualTo(a2.get())) << "the plug-in decides";
    EXPECT_EQ('plgA', a->GetKind());
    EXPECT_EQ(kPlugInEditorView, a->GetEditorViewID());
}

TEST(TExternalShaderNode, QueriesGoToThePlugIn) {
    PlugInShaders shaders;
    Answers answers;
    answers.varies = true;
    answers.usesMaps = 1;
    Held<TExternalShaderNode> node(shaders.New('plgA', answers));
    node->SetChannel(kSpecularChannel);
    ShElemDependencies dependencies;
    dependencies.channels = kAllChannels;
    node->DependsOnShElem(dependencies);
    // The plug-in never touches `channels`, so it is the node that takes out its own channel.
    EXPECT_EQ(kAllChannels & ~kSpecularChannel, dependencies.channels);
    EXPECT_EQ(0, dependencies.constant);
    EXPECT_EQ(1, dependencies.Need(11));
    EXPECT_TRUE(node->UsesMaps());
    EXPECT_TRUE(node->HasOwnPreview());
    EXPECT_TRUE(node->DrawsAtNaturalSize());

    // Read just before the call, because earlier steps may have counted changes already; one
    // Invalidate must reach the plug-in exactly once.
    const int before = PlugInOf(*node)->fChanges;
    node->Invalidate();
    EXPECT_EQ(before + 1, PlugInOf(*node)->fChanges);

    Held<TShaderNode> copy(node->Duplicate(kCopyValues));
    EXPECT_EQ('plgA', copy->GetKind());
    EXPECT_TRUE(copy->IsEqualTo(node.get()));
    EXPECT_TRUE(node->IsCloningOn());
    EXPECT_TRUE(copy->IsCloningOn()) << "a duplicate is cloned per thread as its source";
}

TEST(TShaderFunctionTable, BindsTheShaderEntriesByName) {
    TShaderFunctionTable table(nullptr);
    const char* expected[] = {"XShInval",    "XShIsEqualTo",       "XShDoShade",        "XShGetQuickFixValue",
                              "XShGetColor", "XShGetShadingFlags", "XShDependsOnShElem"};
    // Static, so that the lambdas below can reach it without a capture; only lambdas without
    // captures convert to plain function pointers.
    static int called[TShaderFunctionTable::kEntryCount];
    const PlugInFunction functions[] = {
        [] { ++called[0]; }, [] { ++called[1]; }, [] { ++called[2]; }, [] { ++called[3]; },
        [] { ++called[4]; }, [] { ++called[5]; }, [] { ++called[6]; }};
    // `expected` and `functions` follow the order of the Entry values, so one index serves all
    // three. One entry is left out on purpose, to show that Resolve keeps the stub for a name
    // nobody registered.
    for (int i = 0; i < TShaderFunctionTable::kEntryCount; ++i) {
        const auto entry = static_cast<TShaderFunctionTable::Entry>(i);
        EXPECT_STREQ(expected[i], TShaderFunctionTable::EntryName(entry));
        EXPECT_EQ(&MissingCallbackStub, table.GetEntry(entry)) << "the stub before resolving";
        if (i != TShaderFunctionTable::kGetQuickFixValue) table.AddFunction(functions[i], expected[i]);
    }
    table.Resolve();
    for (int i = 0; i < TShaderFunctionTable::kEntryCount; ++i) {
        PlugInFunction bound = table.GetEntry(static_cast<TShaderFunctionTable::Entry>(i));
        if (i == TShaderFunctionTable::kGetQuickFixValue) {
            EXPECT_EQ(&MissingCallbackStub, bound) << "not registered";
            continue;
        }
        bound();
        EXPECT_EQ(1, called[i]) << expected[i];
    }
    table.Dispose();
    EXPECT_EQ(&MissingCallbackStub, table.GetEntry(TShaderFunctionTable::kDoShade));
}

// Threads -------------------------------------------------------------------------------------------

/// Runs `body` on `count` workers at once and waits until every one has ended.
void RunOnWorkers(int count, const std::function<void(int)>& body) {
    // The thread function takes a single untyped pointer, so the body and the index travel
    // together in one of these.
    struct Work {
        const std::function<void(int)>* body;
        int index;
    };
    std::vector<Work> work;
    // Filled completely before the first thread starts: a later push_back could move the elements
    // while a worker holds the address of its own. The wait below keeps `work` and `body` alive
    // until the last worker has ended.
    for (int i = 0; i < count; ++i) work.push_back({&body, i});
    std::vector<std::unique_ptr<TCallMarshaller>> marshallers;
    for (int i = 0; i < count; ++i) {
        marshallers.push_back(std::make_unique<TCallMarshaller>());
        StartOSThread(
            0, [](OSThreadId, void* data) {
                auto* w = static_cast<Work*>(data);
                (*w->body)(w->index);
            },
            &work[i], marshallers.back().get());
    }
    // Serves one worker at a time until its end. A later worker that calls the main thread gets no
    // reply until those before it have ended, so a body must not make a worker wait for a later
    // one.
    for (auto& marshaller : marshallers)
        for (;;) {
            TMainThreadCall* call = nullptr;
            if (!marshaller->Receive(call)) continue;
            marshaller->Reply(0);
            if (!call) break; // the worker ended
        }
}

/// A tree that uses every kind of node: a global mixer over two complex shaders, mixed by a
/// value that varies over the surface.
TShaderNode* NewTree(PlugInShaders& shaders) {
    Answers colour;
    colour.color = S_OK;
    colour.varies = true;
    Answers value;
    value.value = S_OK;
    // Over ShadeGrid's u of 0 to 0.875 this gives 0.25 to 0.6875, so as a mixing weight it never
    // reaches either end and both sides count at each point.
    value.valueScale = 0.5f;
    value.valueOffset = 0.25f;
    value.varies = true;
    // Hands the new node's reference to the composite; nothing here releases it afterwards.
    auto put = [](TCompositeShaderNode* composite, int32_t index, TShaderNode* node) {
        composite->SetSubNode(index, node, false);
    };
    auto newValue = [](float v) {
        auto* node = NewNode<TValueShader>('sval');
        node->SetValue(v);
        return node;
    };
    auto newColor = [](int preset) {
        auto* node = NewNode<TPlainColorShader>('sclr');
        node->SetColor(TColor(preset));
        return node;
    };
    auto* first = NewNode<TComplexShader>('scmp');
    auto* add = NewNode<TAddShader>('sadd');
    put(add, 1, newColor(1));
    put(add, 2, shaders.New('plgA', colour));
    put(first, 1, add);
    auto* mix = NewNode<TMixerShader>('smix');
    put(mix, 1, newValue(0.2f));
    put(mix, 2, newColor(3));
    put(mix, 3, shaders.New('plgB', value));
    put(first, 2, mix);
    auto* multiply = NewNode<TMultiplyShader>('smul');
    put(multiply, 1, shaders.New('plgB', value));
    put(multiply, 2, newValue(0.75f));
    put(first, 3, multiply);
    put(first, 4, shaders.New('plgB', value)); // a bump by finite differences
    put(first, 5, newValue(0.4f));
    put(first, 7, shaders.New('plgB', value));
    put(first, 8, shaders.New('plgA', colour));
    first->SetAmplitude(3);

    // The two complex shaders fill different slots, so that between them slots 1 to 8 are all in
    // use.
    auto* second = NewNode<TComplexShader>('scmp');
    auto* subtract = NewNode<TSubtractShader>('smin');
    put(subtract, 1, newColor(10));
    put(subtract, 2, shaders.New('plgA', colour));
    put(second, 1, subtract);
    put(second, 3, shaders.New('plgB', value));
    put(second, 6, newColor(7));

    // The tree holds nine plug-in nodes, three 'plgA' and six 'plgB'. The thread test multiplies
    // by that number, so adding or removing one here means changing it there.
    auto* root = NewNode<TCompositeShaderNode>('sgmx');
    put(root, 1, first);
    put(root, 2, second);
    put(root, 3, shaders.New('plgB', value));
    return root;
}

/// The records of a grid of points (half of them at f = 0.5), each over a record of 0x29.
std::vector<std::string> ShadeGrid(TShaderNode& root) {
    std::vector<std::string> records;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // A new Call for each point, so no record or element state carries over and two runs
            // over the grid can be compared byte for byte.
            Call call;
            call.FillRecord(0x29);
            call.point.u = i / 8.0f;
            call.point.v = j / 8.0f;
            call.point.position = {call.point.u, call.point.v, 0};
            call.element.coverage = (i + j) % 2 ? 0.5f : 1.0f;
            root.ShadeChannel(call.request, &call.element);
            records.push_back(call.Bytes());
        }
    return records;
}

TEST(ShaderTree, EightThreadsShadingOneTreeGetTheRecordsOfOneThread) {
    OSThreadingScope threading("8");
    {
        PlugInShaders shaders;
        // Each worker enters the plug-ins' resources on a chain of its own, as the program's
        // workers do.
        WorkerResourceContexts workerContexts;
        Held<TShaderNode> root(NewTree(shaders));
        ShElemDependencies dependencies;
        root->DependsOnShElem(dependencies);
        const std::vector<std::string> expected = ShadeGrid(*root);
        root->Invalidate(); // the workers fill the caches again, at the same time

        // The set belongs to the whole file, so it has to be emptied before this run is counted.
        gSeenObjects.clear();
        // Sized in advance, with each worker writing only to its own element, so no lock is
        // needed. Every pass replaces the one before, so the records compared are those of the
        // fourth pass.
        std::vector<std::vector<std::string>> results(8);
        RunOnWorkers(8, [&](int index) {
            for (int pass = 0; pass < 4; ++pass) results[index] = ShadeGrid(*root);
        });
        for (int i = 0; i < 8; ++i) EXPECT_EQ(expected, results[i]) << "worker " << i;
        // Every worker used clones of its own of the nine plug-in nodes.
        EXPECT_EQ(8u * 9u, gSeenObjects.size());
    }
}

} // namespace

}  // namespace TExternalShaderNodeTestFile
