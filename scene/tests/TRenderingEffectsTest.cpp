/*
 * Checks the object that holds a scene's ambient, atmosphere, background, backdrop, post filters
 * and data components. Setters store copies of what they are given, an animation engine is told
 * the address of each slot at a fixed position, and the whole set can be cloned or written to text
 * and read back. EffectsEnvironment provides the plug-ins and has to exist before effects are
 * made, or they start empty. Ownership is checked through reference counts and the global count of
 * live plug-ins, taken just before the step being tested. The written form follows a global file
 * version, which FileVersionScope sets and puts back.
 */
#include "scene/TRenderingEffects.h"

#include "foundation/TColor.h"
#include "foundation/tests/support/TokenStreams.h"
#include "scene/ParameterName.h"
#include "scene/SceneFileVersion.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/tests/EffectsTestSupport.h"
#include "scene/tests/NativeInterfaceStandIns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace TRenderingEffectsTestFile {

namespace {

using namespace effects_test;

/// Restores the scene file version being written.
class FileVersionScope {
public:
    // The old version is saved in the initialiser, before the body overwrites the global, so
    // nested scopes unwind in order.
    explicit FileVersionScope(int16_t version) : fSaved(GetSceneFileVersion()) {
        SetSceneFileVersion(version);
    }
    ~FileVersionScope() { SetSceneFileVersion(fSaved); }

private:
    int16_t fSaved;
};

// Items are numbered from 1, so the loop runs up to and including Count. A null list gives an
// empty vector, the same as a list without items; tests that care about the difference check the
// pointer itself.
std::vector<OSType> TypesOf(TOwningComponentList* list) {
    std::vector<OSType> types;
    for (int32_t i = 1; list && i <= list->Count(); ++i) types.push_back(list->ItemAt(i)->GetType());
    return types;
}

// A copied component keeps the serial number of its source, so equal sequences show that a list
// was copied item by item and in order.
std::vector<int32_t> SerialsOf(TOwningComponentList* list) {
    std::vector<int32_t> serials;
    for (int32_t i = 1; list && i <= list->Count(); ++i)
        serials.push_back(list->ItemAt(i)->GetSerialNumber());
    return serials;
}

// The engine records addresses as void pointers to the TAnimatableComponent base. Converting to
// that base first matters, because a derived pointer turned straight into void* may hold a
// different address when there are several bases. Null stays null.
TAnimatableComponent* PartOf(TPluginDataComponent* component) {
    return component;
}

/// The effects' block as the scene stores it.
std::string BlockOf(TRenderingEffects& effects) {
    // The text begins with the block's key, which is why ReadBlockInto reads a key and a block
    // rather than a block alone.
    return Written([&](TStream& out) { effects.WriteBlock(out, kRenderingEffectsBlockKey); });
}

void ReadBlockInto(TRenderingEffects& effects, const std::string& text) {
    Reader in(text);
    effects.ReadKeyAndBlock(*in);
}

/// Reads a movie map block into the component's 'MAPV' parameter; answers the map.
TTokenObject* GiveMap(TPluginDataComponent& component, int32_t value) {
    Reader in("{\r\n valu " + std::to_string(value) + "\r\n}\r\n");
    // The parameter is filled through the component's ordinary token reader, from text such as
    // "valu 7" in braces. Both tests that use this keep a param_test::ObjectMakerScope alive
    // meanwhile.
    component.ReadInstanceToken('MAPV', *in);
    return component.GetMovieMapParameter();
}

// Construction ------------------------------------------------------------------------------------

TEST(TRenderingEffects, NewEffectsHoldTheDefaultAmbientAndTheSceneDataComponents) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    TRenderingEffects effects;
    ASSERT_NE(nullptr, effects.GetAmbient());
    EXPECT_EQ('cobr', effects.GetAmbient()->GetType());
    EXPECT_EQ(1, gAmbientsAdapted) << "the ambient goes through the family's adapter";
    EXPECT_EQ(nullptr, effects.GetAtmosphere());
    EXPECT_EQ(nullptr, effects.GetBackground());
    EXPECT_EQ(nullptr, effects.GetBackdrop());
    EXPECT_EQ(nullptr, effects.GetPostFilters());
    // Hidden components, components for other kinds and a private count beyond its block that
    // names no scene are left out.
    EXPECT_EQ(kSceneDataTypes, TypesOf(effects.GetDataComponents()));
    // A count of 1 means the effects are the sole owner: the reference from making the component
    // was handed over, not added to.
    EXPECT_EQ(1, ReferencesOf(effects.GetAmbient()));
    EXPECT_EQ(1, ReferencesOf(effects.GetDataComponents()->ItemAt(1)));
}

TEST(TRenderingEffects, WithoutAMakeableAmbientTheEffectsStartWithout) {
    // Each case runs in its own function, so the first environment is gone before the second case
    // builds effects without any.
    const std::function<void()> cases[] = {
        [] {
            EffectsEnvironment environment(AnimationEnvironment::Engine::None, Families::NoAmbient);
            TRenderingEffects effects;
            EXPECT_EQ(nullptr, effects.GetAmbient());
            EXPECT_EQ(kSceneDataTypes, TypesOf(effects.GetDataComponents()));
            // Version 4 is needed for the check to mean anything, since version 3 writes no
            // ambient even when there is one.
            FileVersionScope version(4);
            EXPECT_EQ(std::string::npos, BlockOf(effects).find("ambi"));
        },
        [] { // no registry at all
            TRenderingEffects effects;
            EXPECT_EQ(nullptr, effects.GetAmbient());
            // The list exists but is empty; null is what SetDataComponents(nullptr) leaves behind.
            EXPECT_EQ(0, effects.GetDataComponents()->Count());
        },
    };
    for (const auto& test : cases) test();
}

// Declarations and setters ---------------------------------------------------------------------

TEST(TRenderingEffects, DeclaresEveryEffectInItsFixedOrder) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    TRenderingEffects effects;
    effects.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(effects);
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(std::vector<OSType>({'REFF'}), engine->fGroups);
    EXPECT_EQ(std::vector<OSType>({'AMBI', 'ATMO', 'BACK', 'DROP', 'post', 'data'}), engine->Keys());
    // New effects have an ambient and data components and nothing else. The empty slots are
    // declared all the same, with a null address, so positions do not shift: post filters stay at
    // index 4 and data components at index 5, which later tests rely on.
    const std::vector<void*> declared = {PartOf(effects.GetAmbient()),
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         static_cast<TAnimatableComponent*>(effects.GetDataComponents())};
    for (size_t i = 0; i < declared.size(); ++i)
        EXPECT_EQ(declared[i], engine->fDeclarations[i].address) << i;
    const int32_t names[] = {30, 29, 28, 27, 32, 63};
    for (size_t i = 0; i < declared.size(); ++i)
        EXPECT_EQ(ParameterName(names[i]), engine->fDeclarations[i].name) << i;
    EXPECT_NE(nullptr, EngineOf(*effects.GetAmbient())) << "the declared effects are animated too";
}

/// A setter, its getter and two component ids of its family.
struct Slot {
    const char* name;
    void (TRenderingEffects::*set)(TPluginDataComponent*);
    TPluginDataComponent* (TRenderingEffects::*get)();
    OSType family, first, second;
    int declaredAt; // 1-based position among the declarations
};
// Lets one test body run over the four single-component slots. Post filters and data components
// are absent because their setters take lists. The two ids in a row differ, so setting the second
// after the first forces a replacement instead of a copy in place.
const Slot kSlots[] = {
    {"ambient", &TRenderingEffects::SetAmbient, &TRenderingEffects::GetAmbient, 'ambi', 'ambx', 'cobr', 1},
    {"atmosphere", &TRenderingEffects::SetAtmosphere, &TRenderingEffects::GetAtmosphere, 'atmo', 'fog ',
     'haze', 2},
    {"background", &TRenderingEffects::SetBackground, &TRenderingEffects::GetBackground, 'back', 'colo',
     'bigr', 3},
    {"backdrop", &TRenderingEffects::SetBackdrop, &TRenderingEffects::GetBackdrop, 'drop', 'pict', 'bmap', 4},
};

TEST(TRenderingEffects, SettersKeepOneReferenceAndReleaseTheOldEffect) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    for (const Slot& s : kSlots) {
        TRenderingEffects effects;
        effects.EnableAnimation(true);
        // The holder keeps the caller's reference and gives it up at the end of the pass, so the
        // effects must not depend on it.
        HeldEffect first(environment.New(s.family, s.first));
        (effects.*s.set)(first.component);
        TPluginDataComponent* held = (effects.*s.get)();
        ASSERT_NE(nullptr, held) << s.name;
        EXPECT_NE(first.component, held) << s.name << ": the effects keep their own copy";
        EXPECT_EQ(s.first, held->GetType()) << s.name;
        EXPECT_EQ(1, ReferencesOf(held)) << s.name;
        EXPECT_EQ(1, ReferencesOf(first.component)) << s.name << ": the caller keeps its reference";
        EXPECT_EQ(PartOf(held), EngineOf(effects)->fDeclarations[s.declaredAt - 1].address) << s.name;

        HeldEffect second(environment.New(s.family, s.second));
        // Taken while the second effect and the old copy are both alive. The setter adds a copy of
        // the second and drops the old one, which leaves the total unchanged; setting null then
        // brings it to live - 1.
        const int live = gLivePlugIns;
        (effects.*s.set)(second.component);
        EXPECT_EQ(s.second, (effects.*s.get)()->GetType()) << s.name;
        EXPECT_EQ(live, gLivePlugIns) << s.name << ": the old effect went as the new copy came";
        EXPECT_EQ(1, ReferencesOf((effects.*s.get)())) << s.name;

        (effects.*s.set)(nullptr);
        EXPECT_EQ(nullptr, (effects.*s.get)()) << s.name;
        EXPECT_EQ(live - 1, gLivePlugIns) << s.name;
        // The declaration stays in place with its address cleared, so the engine is not left
        // pointing at a released effect.
        EXPECT_EQ(nullptr, EngineOf(effects)->fDeclarations[s.declaredAt - 1].address) << s.name;
    }
}

TEST(TRenderingEffects, AnEffectWithAnotherMovieMapIsReplacedRatherThanCopiedInto) {
    param_test::ObjectMakerScope maker;
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    TRenderingEffects effects; // outlives the components it copies
    HeldEffect first(environment.New('back', 'mvbk'));
    HeldEffect second(environment.New('back', 'mvbk'));
    HeldEffect red(environment.New('back', 'colo'));
    HeldEffect blue(environment.New('back', 'colo'));
    effects.EnableAnimation(true);
    RecordingAnimation* engine = EngineOf(effects);

    effects.SetBackground(first.component);
    GiveMap(*effects.GetBackground(), 1);
    TTokenObject* secondMap = GiveMap(*second.component, 2);
    // Two entries must follow this mark: the slot set to null, then the slot set to the new
    // background. Copying values into the existing background would have added none.
    const size_t replaced = engine->fReplaced.size();
    effects.SetBackground(second.component);
    EXPECT_EQ(secondMap, effects.GetBackground()->GetMovieMapParameter());
    ASSERT_EQ(replaced + 2, engine->fReplaced.size());
    EXPECT_EQ(nullptr, engine->fReplaced[replaced].second) << "emptied first";
    EXPECT_EQ(PartOf(effects.GetBackground()), engine->fReplaced[replaced + 1].second);
    // The background shares the second effect's map as one of its users, so the map stays when
    // that effect goes.
    second->Release();
    // The reference was released by hand on the line before, so the holder is emptied to keep it
    // from releasing the same component again.
    second.component = nullptr;
    auto* shared = dynamic_cast<param_test::TTestRecord*>(effects.GetBackground()->GetMovieMapParameter());
    ASSERT_EQ(secondMap, shared);
    // Reading the value back as 2 shows that the map outlived the effect it came from.
    EXPECT_EQ(2, shared->fValue);

    // Without movie maps, an effect of the same type takes the values in place.
    effects.SetBackground(red.component);
    TPluginDataComponent* kept = effects.GetBackground();
    TColor colour;
    colour.SetRGB(0.f, 0.f, 1.f);
    blue->SetParameter('colr', &colour);
    const size_t before = engine->fReplaced.size();
    effects.SetBackground(blue.component);
    // Same pointer, no new replacement entry, yet the blue colour has arrived: the values were
    // copied into the existing component.
    EXPECT_EQ(kept, effects.GetBackground());
    EXPECT_EQ(before, engine->fReplaced.size());
    EXPECT_TRUE(ParamOf<TColor>(*kept, 'colr') == colour);
}

TEST(TRenderingEffects, AnimatedEffectsHearOfTheirParametersBeforeTheyAreAnswered) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    TRenderingEffects effects;
    HeldEffect fog(environment.New('atmo', 'fog '));
    effects.SetAtmosphere(fog.component);
    TPostFilterList filters;
    // Append takes over the reference that New returns, so no HeldEffect is needed for list items.
    filters.Append(environment.New('post', 'glow'));
    filters.Append(environment.New('post', 'blur'));
    effects.SetPostFilters(&filters);
    effects.EnableAnimation(true);
    // The plug-ins are looked up before any count is noted, because the getters are themselves
    // what triggers the notices being counted.
    TTestPlugIn* atmosphere = PlugInOf(*effects.GetAtmosphere());
    TTestPlugIn* blur = PlugInOf(*effects.GetPostFilters()->ItemAt(2));
    TTestPlugIn* glow = PlugInOf(*effects.GetPostFilters()->ItemAt(1));

    const int still = atmosphere->fChanges;
    effects.GetAtmosphere();
    EXPECT_EQ(still, atmosphere->fChanges);
    // Positions in fAnimated count from 1, so 2 is the atmosphere. From now on each call of the
    // getter tells the plug-in of a change once; before, the call left the count alone.
    EngineOf(effects)->fAnimated.insert(2); // the atmosphere's declaration
    effects.GetAtmosphere();
    EXPECT_EQ(still + 1, atmosphere->fChanges);

    // The filter list has an engine of its own, in which the positions are those of its items.
    // Marking 2 concerns blur, so fetching the list must notify blur and leave glow alone.
    EngineOf(*effects.GetPostFilters())->fAnimated.insert(2);
    const int glowChanges = glow->fChanges, blurChanges = blur->fChanges;
    effects.GetPostFilters();
    EXPECT_EQ(glowChanges, glow->fChanges);
    EXPECT_EQ(blurChanges + 1, blur->fChanges);
}

TEST(TRenderingEffects, ListSettersCopyTheGivenListAndNullDropsIt) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    TRenderingEffects effects;
    effects.EnableAnimation(true);
    TPostFilterList filters;
    filters.Append(environment.New('post', 'glow'));
    effects.SetPostFilters(&filters);
    ASSERT_NE(nullptr, effects.GetPostFilters());
    EXPECT_NE(&filters, effects.GetPostFilters());
    // Different list, same serial numbers: the items were copied, not shared.
    EXPECT_EQ(SerialsOf(&filters), SerialsOf(effects.GetPostFilters()));
    EXPECT_EQ(static_cast<TAnimatableComponent*>(effects.GetPostFilters()),
              EngineOf(effects)->fDeclarations[4].address);
    EXPECT_EQ(1, ReferencesOf(filters.ItemAt(1))) << "the caller's list keeps its own items";

    TDataComponentList data;
    data.Append(environment.New('data', 'nddt'));
    effects.SetDataComponents(&data);
    EXPECT_EQ(std::vector<OSType>({'nddt'}), TypesOf(effects.GetDataComponents()));

    // The effects hold one filter and one data component at this point, so dropping both lists
    // must lower the count by exactly 2. The originals in the two local lists stay alive.
    const int live = gLivePlugIns;
    effects.SetPostFilters(nullptr);
    effects.SetDataComponents(nullptr);
    EXPECT_EQ(nullptr, effects.GetPostFilters());
    EXPECT_EQ(nullptr, effects.GetDataComponents());
    EXPECT_EQ(live - 2, gLivePlugIns);
    EXPECT_EQ(nullptr, EngineOf(effects)->fDeclarations[4].address);
    EXPECT_EQ(nullptr, EngineOf(effects)->fDeclarations[5].address);
}

TEST(TRenderingEffects, AnOwnerSceneGivesItsAnimationState) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    for (bool animated : {true, false}) {
        TScene scene;
        scene.EnableAnimation(animated);
        TRenderingEffects effects;
        // The effects start in the opposite state, so taking the scene's state has to switch
        // animation on in one pass and off in the other. The scene is declared first and therefore
        // outlives the effects that point to it.
        effects.EnableAnimation(!animated);
        effects.SetOwnerScene(&scene);
        EXPECT_EQ(&scene, effects.GetOwnerScene());
        EXPECT_EQ(animated, effects.GetAnimation() != nullptr) << animated;
    }
}

// Copies ------------------------------------------------------------------------------------------

/// Effects with every slot set, the atmosphere's density 0.25.
void FillEffects(EffectsEnvironment& environment, TRenderingEffects& effects) {
    // The holders release their components when the function returns, and the effects live on with
    // their own copies.
    HeldEffect fog(environment.New('atmo', 'fog '));
    const float density = 0.25f;
    fog->SetParameter('dens', &density);
    effects.SetAtmosphere(fog.component);
    HeldEffect colour(environment.New('back', 'colo'));
    effects.SetBackground(colour.component);
    HeldEffect picture(environment.New('drop', 'pict'));
    effects.SetBackdrop(picture.component);
    // Both this ambient and the 'nddt' list below differ from what new effects start with ('cobr'
    // and kSceneDataTypes), so a copy or a read that merely kept the defaults would be noticed.
    HeldEffect ambient(environment.New('ambi', 'ambx'));
    effects.SetAmbient(ambient.component);
    TPostFilterList filters;
    filters.Append(environment.New('post', 'glow'));
    filters.Append(environment.New('post', 'blur'));
    effects.SetPostFilters(&filters);
    TDataComponentList data;
    data.Append(environment.New('data', 'nddt'));
    effects.SetDataComponents(&data);
}

TEST(TRenderingEffects, CloneCopiesEverySlot) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    TScene scene;
    TRenderingEffects effects;
    effects.SetOwnerScene(&scene);
    FillEffects(environment, effects);
    // Comes after SetOwnerScene, which imposes the scene's animation state and could undo an
    // earlier call.
    effects.EnableAnimation(true);
    struct Case {
        int16_t mode;
        bool animated;
    };
    // Mode 1 carries the animation over and mode 0 leaves the copy without an engine; the effects
    // themselves must match in both.
    for (const Case c : {Case{1, true}, Case{0, false}}) {
        TRenderingEffects* copy = effects.Clone(c.mode);
        EXPECT_EQ(&scene, copy->GetOwnerScene());
        for (const Slot& s : kSlots) {
            TPluginDataComponent* original = (effects.*s.get)();
            TPluginDataComponent* copied = (copy->*s.get)();
            ASSERT_NE(nullptr, copied) << s.name;
            EXPECT_NE(original, copied) << s.name;
            EXPECT_EQ(original->GetSerialNumber(), copied->GetSerialNumber()) << s.name;
            EXPECT_EQ(1, ReferencesOf(copied)) << s.name;
        }
        // Matching serial numbers alone would not show that parameter values came along, so one
        // value that was set by hand is compared too.
        EXPECT_EQ(0.25f, ParamOf<float>(*copy->GetAtmosphere(), 'dens'));
        EXPECT_NE(effects.GetPostFilters(), copy->GetPostFilters());
        EXPECT_EQ(SerialsOf(effects.GetPostFilters()), SerialsOf(copy->GetPostFilters()));
        EXPECT_EQ(SerialsOf(effects.GetDataComponents()), SerialsOf(copy->GetDataComponents()));
        EXPECT_EQ(c.animated, copy->GetAnimation() != nullptr) << c.mode;
        if (c.animated) {
            EXPECT_EQ(EngineOf(*copy), EngineOf(effects)->fCopiedTo) << "the keys were copied";
            // The copy's engine must point at the copy's own filter list. An address taken over
            // from the original would drive the wrong object and dangle once the original went.
            EXPECT_EQ(static_cast<TAnimatableComponent*>(copy->GetPostFilters()),
                      EngineOf(*copy)->fDeclarations[4].address);
        }
        copy->Release();
    }
    TAnimatableComponent* part = effects.Clone();
    EXPECT_NE(nullptr, part->GetAnimation()) << "the animatable part clones in copy mode 1";
    part->Release();
}

TEST(TRenderingEffects, CopyingOntoItselfKeepsTheEffects) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    TRenderingEffects effects;
    FillEffects(environment, effects);
    TPluginDataComponent* atmosphere = effects.GetAtmosphere();
    TPostFilterList* filters = effects.GetPostFilters();
    // A copy that emptied its target before reading the source would destroy both here, so the
    // pointers must come through unchanged.
    effects.CopyTo(1, &effects);
    EXPECT_EQ(atmosphere, effects.GetAtmosphere());
    EXPECT_EQ(filters, effects.GetPostFilters());
    EXPECT_EQ(1, ReferencesOf(atmosphere));
}

TEST(TRenderingEffects, PostFiltersSeeTheOwnerScenesInterface) {
    // The first 'scen' parameter of a filter, and only the first, is bound to the owner scene's
    // interface, whole, after a set, a read and a copy.
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    native_test::TStandInMakers makers;
    TScene scene;
    IUnknown* expected = scene.GetExtensionInterface();
    ASSERT_NE(nullptr, expected);
    // Reads both scene parameters of a filter as a pair, so one comparison shows that the first is
    // bound and the second was left null.
    auto sceneSlots = [](TPluginDataComponent* filter) {
        return std::make_pair(ParamOf<IUnknown*>(*filter, 'scen'), ParamOf<IUnknown*>(*filter, 'scn2'));
    };
    const std::pair<IUnknown*, IUnknown*> bound = {expected, nullptr};

    TRenderingEffects effects;
    effects.SetOwnerScene(&scene);
    TPostFilterList filters;
    filters.Append(environment.New('post', 'glow'));
    effects.SetPostFilters(&filters);
    EXPECT_EQ(bound, sceneSlots(effects.GetPostFilters()->ItemAt(1))) << "set";

    TRenderingEffects read;
    // The owner is set before the block is read, so the filters have to be bound as they come in;
    // no later call does it for them.
    read.SetOwnerScene(&scene);
    // Post filters are not part of the version 3 form, so version 4 is needed for the block to
    // contain one.
    FileVersionScope version(4);
    ReadBlockInto(read, BlockOf(effects));
    ASSERT_EQ(1, read.GetPostFilters()->Count());
    EXPECT_EQ(bound, sceneSlots(read.GetPostFilters()->ItemAt(1))) << "read";

    TRenderingEffects* copy = effects.Clone(0);
    EXPECT_EQ(bound, sceneSlots(copy->GetPostFilters()->ItemAt(1))) << "copied";
    copy->Release();
}

// Tokens ------------------------------------------------------------------------------------------

TEST(TRenderingEffects, BlocksReadBackAsTheyWereWrittenWithEachSlotSetOrNot) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    FileVersionScope version(4);
    // Bit by bit: atmosphere, background, backdrop, ambient, post filters, data components.
    for (int mask = 0; mask < 64; ++mask) {
        TRenderingEffects full;
        FillEffects(environment, full);
        // All slots are filled first and those with a clear bit are emptied. Mask 5, for example,
        // keeps the atmosphere and the backdrop, so 'fog ' and 'pict' are expected below, 0 for
        // the other single slots and empty lists.
        if (!(mask & 1)) full.SetAtmosphere(nullptr);
        if (!(mask & 2)) full.SetBackground(nullptr);
        if (!(mask & 4)) full.SetBackdrop(nullptr);
        if (!(mask & 8)) full.SetAmbient(nullptr);
        if (!(mask & 16)) full.SetPostFilters(nullptr);
        if (!(mask & 32)) full.SetDataComponents(nullptr);
        const std::string written = BlockOf(full);

        // A reader keeps its own ambient and data components where the block has none, so
        // this one starts without.
        TRenderingEffects read;
        read.SetAmbient(nullptr);
        read.SetDataComponents(nullptr);
        ReadBlockInto(read, written);
        // Writing the read effects again must give the same text, which also covers parameter
        // values that the type checks below do not look at.
        EXPECT_EQ(written, BlockOf(read)) << mask;
        EXPECT_EQ(mask & 1 ? 'fog ' : 0, read.GetAtmosphere() ? read.GetAtmosphere()->GetType() : 0) << mask;
        EXPECT_EQ(mask & 2 ? 'colo' : 0, read.GetBackground() ? read.GetBackground()->GetType() : 0) << mask;
        EXPECT_EQ(mask & 4 ? 'pict' : 0, read.GetBackdrop() ? read.GetBackdrop()->GetType() : 0) << mask;
        EXPECT_EQ(mask & 8 ? 'ambx' : 0, read.GetAmbient() ? read.GetAmbient()->GetType() : 0) << mask;
        EXPECT_EQ(mask & 16 ? std::vector<OSType>({'glow', 'blur'}) : std::vector<OSType>(),
                  TypesOf(read.GetPostFilters()))
            << mask;
        EXPECT_EQ(mask & 32 ? std::vector<OSType>({'nddt'}) : std::vector<OSType>(),
                  TypesOf(read.GetDataComponents()))
            << mask;
        // A count above 1 would mean that reading kept a reference besides the list's own, and the
        // item would outlive its list. A missing list skips the loop.
        for (int32_t i = 1; read.GetPostFilters() && i <= read.GetPostFilters()->Count(); ++i)
            EXPECT_EQ(1, ReferencesOf(read.GetPostFilters()->ItemAt(i))) << mask;
        for (int32_t i = 1; read.GetDataComponents() && i <= read.GetDataComponents()->Count(); ++i)
            EXPECT_EQ(1, ReferencesOf(read.GetDataComponents()->ItemAt(i))) << mask;
    }
}

/// A top-level entry of a written block: its key and, for a component list, the type of its
/// first component and the value of that component's movie map (-1 when it has none).
struct Entry {
    OSType key;
    OSType type = 0;
    int32_t map = -1;
    // Compares all three members, so an expected entry given as a key alone also demands type 0
    // and map -1, as for 'post' and 'data'.
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const std::string& text) {
    std::vector<Entry> entries;
    Reader in(text);
    char token[256];
    // A result other than 0 ends the loop, normally at the end of the text.
    while (ReadNextToken(*in, token, TokenKeep::No) == 0) {
        Entry entry{TextToOSType(token)};
        if (entry.key == 'back' || entry.key == 'drop' || entry.key == 'atmo' || entry.key == 'ambi') {
            TExternalComponent* component = ReadFirstComponent(*in, entry.key);
            auto* data = dynamic_cast<TPluginDataComponent*>(component);
            if (data) {
                entry.type = data->GetType();
                OSType type;
                int32_t offset;
                // FindParam supplies the parameter's offset, and the map pointer is then loaded
                // from that place in the parameter block. A component without the parameter, or
                // with a null map, leaves the entry at -1.
                if (data->GetParams().FindParam('MAPV', type, offset))
                    if (auto* map =
                            LoadParamPointer<param_test::TTestRecord>(data->GetParams().GetBlock() + offset))
                        entry.map = map->fValue;
            }
            // The component was made just for this look and is released even when it is not a
            // plug-in data component.
            if (component) component->Release();
        } else {
            // The value has to be passed over whole, or tokens nested inside it would be taken for
            // top-level entries.
            SkipTokenValue(*in);
        }
        entries.push_back(entry);
    }
    return entries;
}

TEST(TRenderingEffects, WritesTheFormOfTheFileVersion) {
    param_test::ObjectMakerScope maker;
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    struct Case {
        int16_t version;
        OSType background, backdrop;
        std::vector<Entry> expected;
    };
    const Entry fog = {'atmo', 'fog '};
    // Version 3 writes no ambient, post filters or data components, and it leaves out a movie
    // background and a picture backdrop, which makes their rows come down to the fog. Version 4
    // writes every slot in a fixed order, with one 'data' entry for each of the default data
    // components. A 0 leaves that slot unset.
    const Case cases[] = {
        {3, 'colo', 0, {{'back', 'colo'}, fog}},
        {3, 'bigr', 0, {{'back', 'bigr'}, fog}},
        {3, 'mvbk', 0, {fog}},
        // The old form of a bitmap backdrop reads back as a background holding the map.
        {3, 0, 'bmap', {{'back', 'bmap', 7}, fog}},
        {3, 0, 'pict', {fog}},
        {4,
         'mvbk',
         'bmap',
         {{'back', 'mvbk', 5},
          {'drop', 'bmap', 7},
          fog,
          {'ambi', 'cobr'},
          {'post'},
          {'data'},
          {'data'},
          {'data'}}},
    };
    for (const Case& c : cases) {
        TRenderingEffects effects;
        HeldEffect fogEffect(environment.New('atmo', 'fog '));
        effects.SetAtmosphere(fogEffect.component);
        TPostFilterList filters;
        filters.Append(environment.New('post', 'blur'));
        effects.SetPostFilters(&filters);
        if (c.background) {
            HeldEffect background(environment.New('back', c.background));
            effects.SetBackground(background.component);
            // The map goes to the effects' own copy, after the set; 5 here and 7 for the backdrop
            // tell the two apart in the entries read back.
            if (c.background == 'mvbk') GiveMap(*effects.GetBackground(), 5);
        }
        if (c.backdrop) {
            HeldEffect backdrop(environment.New('drop', c.backdrop));
            effects.SetBackdrop(backdrop.component);
            if (c.backdrop == 'bmap') GiveMap(*effects.GetBackdrop(), 7);
        }
        FileVersionScope version(c.version);
        // WriteTokens gives the contents without the block's key and braces, so each effect is a
        // top-level token for EntriesOf.
        const std::string text = Written([&](TStream& out) { effects.WriteTokens(out); });
        EXPECT_EQ(c.expected, EntriesOf(text)) << c.version << " " << text;
    }
}

TEST(TRenderingEffects, ReadingAnEffectReplacesTheCurrentOne) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::Installed);
    TRenderingEffects source;
    HeldEffect haze(environment.New('atmo', 'haze'));
    source.SetAtmosphere(haze.component);
    FileVersionScope version(4);
    const std::string written = BlockOf(source);

    TRenderingEffects effects;
    effects.EnableAnimation(true);
    HeldEffect fog(environment.New('atmo', 'fog '));
    effects.SetAtmosphere(fog.component);
    // The source effects and the two holders stay alive across the read, so a change in this count
    // can come only from the effects being read into.
    const int live = gLivePlugIns;
    ReadBlockInto(effects, written);
    EXPECT_EQ('haze', effects.GetAtmosphere()->GetType());
    EXPECT_EQ(1, ReferencesOf(effects.GetAtmosphere()));
    // Index 1 is the atmosphere's declaration, which must follow the slot to the component just
    // read.
    EXPECT_EQ(PartOf(effects.GetAtmosphere()), EngineOf(effects)->fDeclarations[1].address);
    // The old atmosphere, ambient and data components went as the read ones came.
    EXPECT_EQ(live, gLivePlugIns);
    EXPECT_EQ(kSceneDataTypes, TypesOf(effects.GetDataComponents()));
}

TEST(TRenderingEffects, DataComponentsReadReplaceTheDefaultsOfNewEffects) {
    EffectsEnvironment environment(AnimationEnvironment::Engine::None);
    FileVersionScope version(4);
    struct Case {
        std::vector<OSType> stored; // none: the block holds no data components
        std::vector<OSType> expected;
    };
    // A block without data components leaves the defaults in place. Otherwise the stored ones
    // replace the whole default list, so {'nddt', 'scdt'} must give just these two and not be
    // added to the defaults.
    const Case cases[] = {{{}, kSceneDataTypes}, {{'nddt'}, {'nddt'}}, {{'nddt', 'scdt'}, {'nddt', 'scdt'}}};
    for (const Case& c : cases) {
        TRenderingEffects source;
        TDataComponentList data;
        for (OSType type : c.stored) data.Append(environment.New('data', type));
        // Null is passed for the empty case, so that the source has no list at all; leaving its
        // defaults in place would write those into the block.
        source.SetDataComponents(c.stored.empty() ? nullptr : &data);
        const std::string written = BlockOf(source);
        TRenderingEffects read;
        ReadBlockInto(read, written);
        EXPECT_EQ(c.expected, TypesOf(read.GetDataComponents())) << written;
        // Read twice (a second block into the same effects): still no duplicates.
        ReadBlockInto(read, written);
        EXPECT_EQ(c.expected, TypesOf(read.GetDataComponents())) << written;
    }
}

} // namespace

}  // namespace TRenderingEffectsTestFile
