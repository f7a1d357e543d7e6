// Tests of component instances: their parameter face, copies, comparison, events, and how they
// are stored alone and in lists.
#include "components/TExternalComponent.h"

#include "components/ExtensionInterfaces.h"
#include "components/TComponentRegistry.h"
#include "components/tests/ParamTestSupport.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/AppContext.h"
#include "foundation/KEventHandler.h"
#include "foundation/Matrix.h"
#include "foundation/TColor.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/Vector.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "interfaces/ComponentInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace TExternalComponentTestFile {

namespace {

using namespace param_test;

// The test plug-in ---------------------------------------------------------------------------

int gLivePlugIns = 0;

/// A plug-in object with a parameter buffer and, by choice, the clone and persistence
/// interfaces. Its destructor lets go of the objects its pointer parameters hold.
class TTestPlugIn final
    : public component_test::TTestPlugInObject<TTestPlugIn, IComponentMain, 1024, IComponentPersist> {
public:
    // A test sets these through gOptions before it makes a component. CreateTestComponent copies
    // them into the new plug-in, and Clone passes the same set on to the copy.
    struct Options {
        bool clones = false;
        bool persists = false;
        bool ownBuffer = true; ///< answers its buffer; else null (its own data is the block)
    };
    explicit TTestPlugIn(Options options) : TTestPlugInObject(&gLivePlugIns), fOptions(options) {}

    bool OffersClone() const { return fOptions.clones; }
    // The cast picks the IComponentPersist part of the object, whose address can differ from that
    // of the object itself. A null answer means the interface is not offered, which is the case
    // unless a test sets persists.
    void* FindOtherInterface(const IID& iid) {
        return IsEqualGUID(iid, IID_IComponentPersist) && fOptions.persists
                   ? static_cast<IComponentPersist*>(this)
                   : nullptr;
    }
    void* GetParameterBuffer() override { return fOptions.ownBuffer ? fBuffer : nullptr; }
    // The answer is fHandles, which starts at 0 for "not handled".
    // UnhandledViewEventComesBackAs1600 sets it to 1 to show that a handled event is not sent
    // back.
    int32_t HandleEvent(uint32_t senderID) override {
        fEvents.push_back(static_cast<int32_t>(senderID));
        return fHandles;
    }
    // At 0, its starting value, the instance falls back to the resource ID of its descriptor;
    // another value such as 3000 takes precedence.
    int16_t GetViewResourceID() override { return fViewID; }
    /// A new object with a heap string of its own and nothing else of this one's: the host
    /// copies the parameters after cloning.
    IUnknown* Clone() override {
        auto* copy = new TTestPlugIn(fOptions);
        // Tells an object made here from one made by CreateTestComponent, where the mark stays
        // false.
        copy->fCloned = true;
        // The string must exist before the host copies the parameters, because the text goes into
        // it. fOwner stays null in the copy, which works as long as its 'imag' and 'movi' slots
        // stay empty: the destructor then has no use to release.
        if (fEveryType) copy->MakeEveryTypeBuffer();
        // The way through IComponentMain matters, since PlugInOf goes back from IUnknown along the
        // same path.
        return static_cast<IComponentMain*>(copy);
    }
    /// Marks the buffer as laid out by every type and gives it its heap string.
    void MakeEveryTypeBuffer();
    HRESULT Load(IUnknown* stream) override;
    HRESULT Save(IUnknown* stream) override;

    Options fOptions;
    int32_t fHandles = 0;
    int16_t fViewID = 0;
    bool fCloned = false;
    // Data outside the parameter map: it reaches a stream through Save and comes back through
    // Load, not through the parameter block.
    int32_t fExtra = 0;
    std::vector<int32_t> fEvents;
    bool fEveryType = false;       ///< the buffer has the every-type layout
    TParamBlock* fOwner = nullptr; ///< the face that is a user of its maps

private:
    // Private, so that a test can neither put the object on the stack nor delete it directly, and
    // has to go through the instance that holds it.
    ~TTestPlugIn();
};

/// The token stream interface a host stream answers while it is lent to a plug-in (the test's
/// own, so that the plug-in can reach the stream).
class TTestTokenStream final : public IUnknown {
public:
    // Keeps a reference, so the wrapper may be used only while the host stream exists.
    explicit TTestTokenStream(TStream& stream) : fStream(stream) {}
    // The out pointer is cleared first, so that a refused interface leaves null behind. No
    // reference is added on success, because the tests keep this object on the stack and its
    // lifetime does not depend on a count.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        *object = nullptr;
        if (IsEqualGUID(iid, IID_ITokenStream) || IsEqualGUID(iid, IID_IUnknown)) {
            *object = this;
            return S_OK;
        }
        // This request is answered with the wrapped stream itself and not with the wrapper.
        if (IsEqualGUID(iid, IID_TStream)) {
            *object = static_cast<IUnknown*>(&fStream);
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    // Fixed counts: neither call changes anything, and Release must not delete an object that
    // lives on the stack.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    TStream& fStream;
};

// The cast is unchecked, so the stream must be a TTestTokenStream, as the tests lend it with
// SetOuter. Load takes the whole block with both braces: from { extr 99 } it keeps 99 and leaves
// the stream after the closing brace.
HRESULT TTestPlugIn::Load(IUnknown* stream) {
    TStream& host = static_cast<TTestTokenStream*>(stream)->fStream;
    ExpectOpenBrace(host);
    ReadOSTypeToken(host); // 'extr'
    fExtra = ReadIntToken(host);
    ExpectCloseBrace(host);
    return S_OK;
}

// Writes just the key and the number, such as extr 99. The braces that Load expects come from the
// host, which puts this data in a block under 'xdat'.
HRESULT TTestPlugIn::Save(IUnknown* stream) {
    WriteIntToken(static_cast<TTestTokenStream*>(stream)->fStream, 'extr', fExtra);
    return S_OK;
}

// One parameter of every storable type, in this order.
const std::vector<Param> kEveryType = {
    {'flag', 'bool'}, {'shor', 'shrt'}, {'numb', 'long'}, {'real', 'qfix'}, {'r16 ', 'qf16'},
    {'pair', 'qfv2'}, {'vect', 'qfv3'}, {'dirn', 'dire'}, {'colr', 'colo'}, {'rota', 'ROTA'},
    {'text', 'c255'}, {'name', 'cstr'}, {'list', 'str#'}, {'minf', 'minf'}, {'imag', 'mptr'},
    {'movi', 'mvtr'}, {'ptr ', 'ptr '}, {'scen', 'scen'}, {'tree', 'tree'}, {'view', 'view'}};

// The options of the next plug-in to be made. A test must change them before NewTest, because the
// plug-in keeps its own copy; SetUp puts the defaults back.
TTestPlugIn::Options gOptions;

// Finds an offset by building a throwaway block with the same map and measuring from 'flag', the
// first parameter, at offset 0. So 'shor' is at 2 and 'numb' at 4. The result holds for any buffer
// laid out by kEveryType, which is how the plug-in finds its way in fBuffer.
int32_t EveryTypeOffset(OSType key) {
    TTestBlock layout(kEveryType);
    return static_cast<int32_t>(layout.Slot(key) - layout.Slot('flag'));
}

void TTestPlugIn::MakeEveryTypeBuffer() {
    fEveryType = true;
    // FillEveryType and the token reader both put text into the string they find in this slot.
    // With null there, the text would have nowhere to go.
    StoreParamPointer(fBuffer + EveryTypeOffset('name'), new THeapString);
}

TTestPlugIn::~TTestPlugIn() {
    // The buffer of 'numb' holds one long and has no pointers at these offsets, so nothing may be
    // read from it as a pointer.
    if (!fEveryType) return;
    // What a plug-in data component does with the objects its parameters hold.
    auto slot = [&](OSType key) { return fBuffer + EveryTypeOffset(key); };
    // These three have a single owner and are deleted outright. A slot can still be null, as
    // 'list' is in a clone, and then delete does nothing.
    delete LoadParamPointer<THeapString>(slot('name'));
    delete LoadParamPointer<TDynamicArray>(slot('list'));
    delete LoadParamPointer<TTokenObject>(slot('minf'));
    // Maps are shared through a list of users, so they are not deleted here. Giving up the use
    // held under fOwner leaves a map alive for its other users. An empty slot gives null from the
    // dynamic_cast and is passed over.
    for (OSType key : {'imag', 'movi'})
        if (auto* users = dynamic_cast<TSharedObjectUsers*>(LoadParamPointer<TTokenObject>(slot(key))))
            users->ReleaseUser(fOwner);
}

// Valid only for instances whose plug-in is a TTestPlugIn, since neither cast is checked. An
// instance without a plug-in gives null, so tests that may meet one look at GetPlugInObject first.
TTestPlugIn* PlugInOf(TExternalComponent* instance) {
    return static_cast<TTestPlugIn*>(static_cast<IComponentMain*>(instance->GetPlugInObject()));
}

// A built-in component whose instances hold a test plug-in.
TExternalComponent* CreateTestComponent(TComponentInfo* info) {
    auto* instance = new TExternalComponent;
    auto* plugIn = new TTestPlugIn(gOptions);
    // Maps record the address of the parameter block as their user, so the plug-in must know that
    // same address to release them in its destructor.
    plugIn->fOwner = &instance->GetParams();
    // Only 'test' has the kEveryType map. Marking the buffer of 'numb' this way would make the
    // destructor look for pointers in a block of one long.
    if (info->GetID() == 'test') plugIn->MakeEveryTypeBuffer();
    // No Release follows, so the object is left to the instance. The check for 0 live plug-ins in
    // TearDown holds only if the instance lets it go.
    instance->SetPlugInObject(static_cast<IComponentMain*>(plugIn));
    return instance;
}

/// A registry with family 'lite' holding 'test' (every type) and 'numb' (one long), whose maps
/// come from a resource file of the current chain.
class ExternalComponentTest : public testing::Test {
protected:
    void SetUp() override {
        // Options and counters are globals that outlast a test, so they are reset here; otherwise
        // one test's choices would reach the next.
        gOptions = {};
        gLivePlugIns = 0;
        gLiveObjects = 0;
        InitAppContext(new KAppContext);
        // The registry reads the program's version and replacement list from the chain too.
        std::vector<resource_test::Resource> resources = component_test::DefaultProgramResources();
        // Nothing in a 'pMAP' resource names its component. The IDs 200 and 201 are tied to 'test'
        // and 'numb' by the SetResourceID calls below.
        resources.push_back({'pMAP', 200, PMapBytes(kEveryType)});
        resources.push_back({'pMAP', 201, PMapBytes({{'numb', 'long'}})});
        const std::string path =
            resource_test::WriteTempFile(resource_test::BuildResourceFile(resources), "component.DTA");
        fFile = OpenResourceFile(path.c_str());
        ASSERT_NE(nullptr, fFile);
        // The file has to be current before the registry is created, because the registry already
        // reads from the chain at that point.
        fScope.Switch(fFile);
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Lights", 'lite', nullptr, nullptr, 'void', nullptr);
        fRegistry->AddBuiltInComponent('lite', "Test", 'test', &CreateTestComponent, nullptr, nullptr, 0);
        fRegistry->AddBuiltInComponent('lite', "Number", 'numb', &CreateTestComponent, nullptr, nullptr, 0);
        // The ID leads to the parameter map and also serves as the view ID when the plug-in gives
        // none, so 'numb' answers 201 in the view test.
        fRegistry->FindComponent('lite', 'test')->SetResourceID(200);
        fRegistry->FindComponent('lite', 'numb')->SetResourceID(201);
    }
    // Undoes SetUp backwards: the registry goes before the file it read from, and the file stops
    // being current before it is closed. The counters are checked last, so that an instance or map
    // a test forgot to release shows as a number above 0.
    void TearDown() override {
        DeleteComponentRegistry();
        fScope.Restore();
        CloseResourceFile(fFile);
        FreeAppContext();
        EXPECT_EQ(0, gLivePlugIns);
        EXPECT_EQ(0, gLiveObjects);
    }

    // The caller owns a reference and must call Release, or the counts in TearDown are not 0.
    TExternalComponent* NewTest(OSType id = 'test') { return fRegistry->NewComponent('lite', id); }

    KResourceFile* fFile = nullptr;
    KResourceFileScope fScope;
    TComponentRegistry* fRegistry = nullptr;
};

// Fills every storable parameter with a value the token form keeps exactly.
void FillEveryType(TExternalComponent* instance, TStream& maps) {
    TParamBlock& params = instance->GetParams();
    const uint8_t flag = 1;
    // -300 needs more than 8 bits and 70000 more than 16, so a value cut to a narrower type would
    // show. The fractions here are sums of powers of two, which a float and a short decimal text
    // both hold exactly.
    const int16_t shor = -300;
    const int32_t numb = 70000;
    const float real = 1.25f, r16 = -0.5f;
    const Vector2 pair{0.5f, -8};
    const Vector3 vect{1, -2, 3.5f}, dirn{0, 1, 0};
    TColor colr;
    colr.SetRGB(0.25f, 0.5f, 0.75f);
    Matrix3 rota;
    // Nine different values from 0 to 1, so that swapped rows and columns or a lost element would
    // make the matrices differ.
    for (int i = 0; i < 9; ++i) rota.m[i] = 0.125f * static_cast<float>(i);
    // The quotes and the backslash test that writing and reading agree on escapes. The array has
    // the full 256 bytes of a 'c255' slot because SetParam is given an address and no length.
    char text[256] = "a \"quoted\" \\ text";
    params.SetParam('flag', &flag);
    params.SetParam('shor', &shor);
    params.SetParam('numb', &numb);
    params.SetParam('real', &real);
    params.SetParam('r16 ', &r16);
    params.SetParam('pair', &pair);
    params.SetParam('vect', &vect);
    params.SetParam('dirn', &dirn);
    params.SetParam('colr', &colr);
    params.SetParam('rota', &rota);
    params.SetParam('text', text);
    // The string is fetched and filled in place. Storing another pointer in the slot would take
    // away the one the plug-in deletes.
    THeapString* name;
    params.GetParam('name', &name);
    name->SetText("a heap string");
    // The pointer parameters read their objects, as from a file.
    params.ReadBlock(maps);
}

template <class T>
T ParamOf(TExternalComponent* instance, OSType key) {
    // GetParam leaves its target alone when the key is missing, so the empty start value makes
    // that case come out as 0 or null. T must match the stored type, as GetParam sees just an
    // address. A pointer result still belongs to the block.
    T value{};
    instance->GetParams().GetParam(key, &value);
    return value;
}

TEST_F(ExternalComponentTest, EveryStorableTypeRoundTripsThroughTokenText) {
    // Must be in place before any map is read: without an object maker the values of 'minf',
    // 'imag' and 'movi' are skipped and their slots stay null.
    ObjectMakerScope maker;
    TExternalComponent* original = NewTest();
    ASSERT_NE(nullptr, original);
    Reader maps("{ list { s \"one\" s \"two\" } minf { valu 7 } imag { valu 8 } movi { valu 9 } }");
    FillEveryType(original, *maps);
    const std::string text = Written([&](TStream& out) { WriteComponentRef(out, original); });
    EXPECT_EQ(0u, text.find("lite {\r\n test {\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("colr 0.25,0.5,0.75")) << text;
    EXPECT_NE(std::string::npos, text.find("isEx 1")) << text;

    // The extra key shows that the reader stops right after the component's closing brace; if it
    // took too little or too much, the next token would not be 'next'.
    Reader in(text + "next 1");
    TExternalComponent* copy = ReadComponentRef(*in);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ('next', ReadOSTypeToken(*in));
    EXPECT_GT(PlugInOf(copy)->fChanges, 0);
    EXPECT_TRUE(original->IsEqual(copy));
    EXPECT_TRUE(copy->IsEqual(original));

    // The types the comparison leaves out, field by field.
    EXPECT_EQ(-0.5f, ParamOf<float>(copy, 'r16 '));
    EXPECT_EQ((Vector3{0, 1, 0}), ParamOf<Vector3>(copy, 'dirn'));
    EXPECT_EQ(ParamOf<Matrix3>(original, 'rota'), ParamOf<Matrix3>(copy, 'rota'));
    auto* list = ParamOf<TDynamicArray*>(copy, 'list');
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(2, list->Count());
    // Lists count from 1, so the two strings are at 1 and 2.
    EXPECT_STREQ("one", reinterpret_cast<const char*>(list->Get(1)));
    EXPECT_STREQ("two", reinterpret_cast<const char*>(list->Get(2)));
    auto* record = dynamic_cast<TTestRecord*>(ParamOf<TTokenObject*>(copy, 'minf'));
    auto* image = dynamic_cast<TTestMap*>(ParamOf<TTokenObject*>(copy, 'imag'));
    auto* movie = dynamic_cast<TTestMap*>(ParamOf<TTokenObject*>(copy, 'movi'));
    ASSERT_TRUE(record && image && movie);
    EXPECT_EQ(7, record->fValue);
    EXPECT_EQ(8, image->fValue);
    // The map was made under the type of its parameter, 'mvtr', and not under the key 'movi'.
    EXPECT_EQ('mvtr', movie->fType);
    EXPECT_EQ(9, movie->fValue);
    // The user is the copy's own block. Its plug-in releases the map under this address, so any
    // other user here would keep the map alive past the test.
    EXPECT_EQ(&copy->GetParams(), image->GetUser(1));
    EXPECT_NE(ParamOf<TTokenObject*>(original, 'imag'), ParamOf<TTokenObject*>(copy, 'imag'));

    // A change in a compared parameter shows.
    const int32_t other = 1;
    copy->GetParams().SetParam('numb', &other);
    EXPECT_FALSE(original->IsEqual(copy));
    original->Release();
    copy->Release();
}

TEST_F(ExternalComponentTest, AbsentComponentIsVoidAndReadsAsNull) {
    const std::string text = Written([](TStream& out) { WriteComponentRef(out, nullptr); });
    EXPECT_EQ("void 0\r\n", text);
    // If the reader took 'void' but left its 0 behind, the next key would not be 'numb'.
    Reader in(text + "numb 3");
    EXPECT_EQ(nullptr, ReadComponentRef(*in));
    EXPECT_EQ('numb', ReadOSTypeToken(*in));
}

TEST_F(ExternalComponentTest, UninstalledComponentIsSkippedAloneAndInAList) {
    TExternalComponent* number = NewTest('numb');
    const int32_t value = 41;
    number->GetParams().SetParam('numb', &value);
    TPointerList list;
    // The same instance stands in the list twice without a further reference, as the list holds
    // plain pointers; the one Release at the end is enough for it.
    list.Append(number);
    list.Append(nullptr);
    list.Append(number);
    std::string text = Written([&](TStream& out) {
        WriteComponentRef(out, number);
        WriteComponentList(out, 'elts', &list);
    });
    // Rename the second stored component to one that is not installed.
    const size_t second = text.find("numb {", text.find("elts"));
    text.replace(second, 4, "gone");

    Reader in(text + "tail 5");
    TExternalComponent* alone = ReadComponentRef(*in);
    ASSERT_NE(nullptr, alone);
    EXPECT_EQ(41, ParamOf<int32_t>(alone, 'numb'));
    EXPECT_EQ('elts', ReadOSTypeToken(*in));
    std::unique_ptr<TPointerList> read = ReadComponentList(*in, 'lite');
    ASSERT_NE(nullptr, read);
    // Three elements were written: one now unknown, one absent and one 'numb'. The unknown one
    // leaves no entry, while the absent one is kept as null, which gives null at 1 and the
    // component at 2.
    ASSERT_EQ(2, read->Count());
    EXPECT_EQ(nullptr, read->At(1));
    auto* kept = static_cast<TExternalComponent*>(read->At(2));
    EXPECT_EQ(41, ParamOf<int32_t>(kept, 'numb'));
    EXPECT_EQ('tail', ReadOSTypeToken(*in));
    EXPECT_EQ(5, ReadIntToken(*in));

    Reader gone("lite { gone { numb 3 } } after 1");
    EXPECT_EQ(nullptr, ReadComponentRef(*gone));
    // A key holds four characters, so the word "after" is read as 'afte'.
    EXPECT_EQ('afte', ReadOSTypeToken(*gone));
    number->Release();
    alone->Release();
    // The smart pointer frees the list but not the components in it, so the one that was read
    // needs its own Release.
    kept->Release();
}

TEST_F(ExternalComponentTest, FirstComponentOfAListIsKeptAndTheOthersReleased) {
    TExternalComponent* number = NewTest('numb');
    TPointerList list;
    list.Append(number);
    list.Append(number);
    const std::string text = Written([&](TStream& out) { WriteComponentList(out, 'elts', &list); });
    // Released before reading, so that the live count below covers just the instances made from
    // the text.
    number->Release();
    // Drops the key 'elts', as the reader starts at the opening brace of the list.
    Reader in(text.substr(text.find('{')));
    TExternalComponent* first = ReadFirstComponent(*in, 'lite');
    ASSERT_NE(nullptr, first);
    // Two components were stored, so a count of 1 means that the second was released, plug-in
    // included.
    EXPECT_EQ(1, gLivePlugIns);
    first->Release();
    const std::string one = Written([&](TStream& out) { WriteComponentAsList(out, 'elts', nullptr); });
    EXPECT_NE(std::string::npos, one.find("void {")) << one;
}

TEST_F(ExternalComponentTest, ExtraDataGoesThroughThePersistenceInterface) {
    gOptions.persists = true;
    TExternalComponent* number = NewTest('numb');
    PlugInOf(number)->fExtra = 99;
    TMemoryStream out(TMemoryStream::Growing::Yes, 0);
    TTestTokenStream lent(out);
    out.SetOuter(&lent);
    ResetTokenFormat(true);
    WriteComponentRef(out, number);
    // The wrapper is declared after the stream and so destroyed before it; the stream must not
    // keep a pointer to it.
    out.SetOuter(nullptr);
    // The bytes in the stream need not end in a zero, so the length is taken from the offset
    // reached by writing.
    const std::string text(reinterpret_cast<const char*>(out.GetStart()), static_cast<size_t>(out.Offset()));
    EXPECT_NE(std::string::npos, text.find("xdat {")) << text;

    Reader in(text);
    TTestTokenStream lentIn(*in);
    in->SetOuter(&lentIn);
    TExternalComponent* copy = ReadComponentRef(*in);
    in->SetOuter(nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(99, PlugInOf(copy)->fExtra);

    // A stream that cannot be lent skips the block and goes on with the next key.
    Reader plain("lite { numb { xdat { extr 5 } numb 6 isEx 0 } }");
    TExternalComponent* third = ReadComponentRef(*plain);
    ASSERT_NE(nullptr, third);
    // The plug-in does offer persistence here, so 0 shows that Load was not reached. That 'numb'
    // still reads as 6 shows that the nested block was skipped up to its matching brace.
    EXPECT_EQ(0, PlugInOf(third)->fExtra);
    EXPECT_EQ(6, ParamOf<int32_t>(third, 'numb'));
    EXPECT_FALSE(third->GetIsEx());
    number->Release();
    copy->Release();
    third->Release();
}

TEST_F(ExternalComponentTest, CopyWithoutCloneDropsTheObjectOfAnotherComponent) {
    TExternalComponent* source = NewTest('numb');
    TExternalComponent* target = NewTest('test');
    const int32_t value = 12;
    source->GetParams().SetParam('numb', &value);
    // A new instance has this set, as the stored text of the round trip shows with isEx 1.
    // Clearing it makes the copied value differ from the default.
    source->SetIsEx(false);
    ASSERT_NE(nullptr, target->GetPlugInObject());
    EXPECT_EQ(2, gLivePlugIns);
    // The plug-in cannot clone and the components differ: the target's object is dropped and
    // the target gets a new object of the source's component. Built-in components make none.
    source->CopyTo(target);
    EXPECT_EQ(nullptr, target->GetPlugInObject());
    EXPECT_EQ(source->GetComponentInfo(), target->GetComponentInfo());
    EXPECT_FALSE(target->GetIsEx());
    // The one left is the source's plug-in; the target's was freed during the copy and not at its
    // Release.
    EXPECT_EQ(1, gLivePlugIns);
    source->Release();
    target->Release();
}

TEST_F(ExternalComponentTest, CloneCopiesTheValueParametersIncludingQf16) {
    gOptions.clones = true;
    ObjectMakerScope maker;
    TExternalComponent* source = NewTest();
    Reader maps("{ list { s \"x\" } imag { valu 8 } }");
    FillEveryType(source, *maps);
    auto* clone = static_cast<TExternalComponent*>(source->Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_TRUE(PlugInOf(clone)->fCloned);
    EXPECT_TRUE(source->IsEqual(clone));
    // IsEqual leaves out 'r16 ', 'dirn' and 'rota', so its answer above says nothing about them
    // and they are checked one by one.
    EXPECT_EQ(-0.5f, ParamOf<float>(clone, 'r16 '));
    EXPECT_EQ((Vector3{0, 1, 0}), ParamOf<Vector3>(clone, 'dirn'));
    EXPECT_EQ(ParamOf<Matrix3>(source, 'rota'), ParamOf<Matrix3>(clone, 'rota'));
    // Pointer parameters other than heap strings are not copied.
    EXPECT_EQ(nullptr, ParamOf<TDynamicArray*>(clone, 'list'));
    EXPECT_EQ(nullptr, ParamOf<TTokenObject*>(clone, 'imag'));
    source->Release();
    clone->Release();
}

TEST_F(ExternalComponentTest, InterfaceParametersAreCopiedAndComparedWhole) {
    gOptions.clones = true;
    TExternalComponent* source = NewTest();
    // Interface pointers as 64-bit addresses; the others below differ only in the high half.
    void* const scene = reinterpret_cast<void*>(uintptr_t{0x00007FFF00001000});
    void* const node = reinterpret_cast<void*>(uintptr_t{0x0000600000002000});
    void* const view = reinterpret_cast<void*>(uintptr_t{0x0000100000003000});
    source->GetParams().SetParam('scen', &scene);
    source->GetParams().SetParam('tree', &node);
    source->GetParams().SetParam('view', &view);
    auto* clone = static_cast<TExternalComponent*>(source->Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(scene, ParamOf<void*>(clone, 'scen'));
    EXPECT_EQ(node, ParamOf<void*>(clone, 'tree'));
    EXPECT_EQ(nullptr, ParamOf<void*>(clone, 'view')) << "the view's object is not copied";
    EXPECT_TRUE(source->IsEqual(clone));

    struct Case {
        OSType key;
        uintptr_t other;
    };
    // The low 32 bits match the originals: 0x00007FFF00001000 and 0x0000000100001000 both end in
    // 00001000. A comparison of just 32 bits would call them equal.
    const Case cases[] = {{'scen', 0x0000000100001000}, {'tree', 0x0000000200002000}};
    for (const Case& c : cases) {
        void* const kept = ParamOf<void*>(clone, c.key);
        void* const other = reinterpret_cast<void*>(c.other);
        clone->GetParams().SetParam(c.key, &other);
        EXPECT_FALSE(source->IsEqual(clone)) << std::hex << c.other;
        // The old value goes back, so that the next case differs from the source in one parameter
        // only.
        clone->GetParams().SetParam(c.key, &kept);
    }
    void* const otherView = reinterpret_cast<void*>(uintptr_t{0x40});
    clone->GetParams().SetParam('view', &otherView);
    EXPECT_TRUE(source->IsEqual(clone)) << "'view' takes no part";
    source->Release();
    clone->Release();
}

TEST_F(ExternalComponentTest, WithoutABufferTheObjectsOwnDataIsTheBlock) {
    gOptions.ownBuffer = false;
    TExternalComponent* number = NewTest('numb');
    IUnknown* object = number->GetPlugInObject();
    // The block starts one pointer past the object's address, just behind the pointer to its
    // virtual table that comes first in the usual object layout.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(object) + sizeof(void*), number->GetParams().GetBlock());
    number->Release();
}

/// An event handler that records the events it is made to handle.
class TRecordingHandler final : public KEventHandler {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void*) override {
        events.push_back(eventNumber);
        sources.push_back(source);
    }
    std::vector<int32_t> events;
    std::vector<KObject*> sources;
};

TEST_F(ExternalComponentTest, UnhandledViewEventComesBackAs1600) {
    TExternalComponent* number = NewTest('numb');
    TRecordingHandler sender;
    number->HandleEvent('sndr', &sender, 2600);
    number->HandleEvent('sndr', &sender, 5);
    // One entry for two events: the plug-in was asked about 2600 but not about 5. It is given the
    // sender's ID and not the event number.
    EXPECT_EQ(std::vector<int32_t>{int32_t('sndr')}, PlugInOf(number)->fEvents);
    // The 1600 answers event 2600, which the plug-in left unhandled. Event 5 brought nothing back.
    EXPECT_EQ(std::vector<int32_t>{1600}, sender.events);
    EXPECT_EQ(&sender, sender.sources.at(0));
    PlugInOf(number)->fHandles = 1;
    number->HandleEvent('sndr', &sender, 2600);
    // Now that the plug-in answers 1, the second 2600 adds nothing to the one event recorded
    // before.
    EXPECT_EQ(1u, sender.events.size());
    EXPECT_FALSE(IsInComponentEvent());
    number->Release();
}

TEST_F(ExternalComponentTest, ViewResourceIdFallsBackToTheDescriptors) {
    TExternalComponent* number = NewTest('numb');
    EXPECT_EQ(201, number->GetViewResourceID());
    PlugInOf(number)->fViewID = 3000;
    EXPECT_EQ(3000, number->GetViewResourceID());
    EXPECT_TRUE(number->RunParamsDialog());
    // An instance without a component has no descriptor to ask and answers -1. It lives on the
    // stack, so it gets no Release.
    TExternalComponent bare;
    EXPECT_EQ(-1, bare.GetResourceID());
    number->Release();
}

TEST_F(ExternalComponentTest, EveryNewInstanceRegistersTheComponentViews) {
    // Static, because the hook is a lambda without captures and can reach no ordinary local
    // variable. It is set to 0 apart from its declaration, since a static keeps its value if the
    // test runs again in the same process.
    static int registrations;
    registrations = 0;
    TExtensionInterfaceHooks hooks;
    hooks.registerComponentViewClass = [] { ++registrations; };
    SetExtensionInterfaceHooks(hooks);
    TExternalComponent* made = NewTest();
    EXPECT_EQ(1, registrations);
    // The clones option is off here, so an instance is made, and counted, even when its plug-in
    // offers no clone.
    TExternalObject* copy = made->Clone();
    EXPECT_EQ(2, registrations) << "a clone is a new instance too";
    copy->Release();
    made->Release();
    // The hooks are global and would go on counting in later tests if they were left in place.
    SetExtensionInterfaceHooks({});
}

TEST(TExternalObject, AnswersItselfForIUnknownOnly) {
    // On the heap, as the last Release deletes it.
    auto* holder = new TExternalObject;
    void* answer = nullptr;
    EXPECT_EQ(E_NOTIMPL, holder->QueryInterface(IID_IComponentMain, &answer));
    EXPECT_EQ(nullptr, answer);
    EXPECT_EQ(S_OK, holder->QueryInterface(IID_IUnknown, &answer));
    EXPECT_EQ(static_cast<IUnknown*>(holder), answer);
    // The query that succeeded added a reference to the first one, so two Release calls are due.
    // The refused query added none.
    EXPECT_EQ(2, holder->GetRefCount());
    EXPECT_EQ(1u, holder->Release());
    EXPECT_EQ(0u, holder->Release()); // deleted
}

} // namespace

}  // namespace TExternalComponentTestFile
