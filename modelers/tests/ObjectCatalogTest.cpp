/*
 * Checks both halves of the object catalogue: the list of prototype objects with their groups and
 * Insert menu, and the registry that tells which modeler edits which object tag. The first tests
 * build a catalogue from a component registry, a list of wizards and a menu callback, then compare
 * entries and groups, both counted from 1. The later ones share a fixture with a set of registered
 * modelers and query it by tag, by kind and by default. Masters ask the catalogue that was made
 * last, so the order in which catalogues are made and freed matters. The string environment is
 * made before the catalogue, which takes its names from there.
 */
#include "modelers/ObjectCatalog.h"

#include "foundation/tests/support/TokenStreams.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TTextObject3D.h"
#include "modelers/freeform/TWizardExtrusionObject.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginPrimitive.h"
#include "scene/TScene.h"
#include "scene/tests/AnimationTestSupport.h"
#include "scene/tests/PrimitivePlugInTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ObjectCatalogTestFile {

namespace {

constexpr OSType kVisiblePrimitive = 'visP', kHiddenPrimitive = 'hidP', kBrokenPrimitive = 'brkP';

// Plays a component that is registered but cannot be made; the catalogue has to leave it out of
// its list.
TExternalComponent* CreateNothing(TComponentInfo*) {
    return nullptr;
}

/// A registry with the primitive families and the catalogue's names ('STR#' 8000: object names
/// with leading blanks, which the Insert menu drops).
class CatalogEnvironment {
public:
    // Counted from 1, the tests meet the strings 5 and 6 as object names and 9 to 11 as group
    // names. The others are plain numbers, so a wrong index would show up as a number in a name or
    // a group.
    CatalogEnvironment()
        : fAnimation(anim_test::AnimationEnvironment::Engine::None,
                     {{'STR#', kCatalogStrings,
                       resource_test::StringList({"1", "2", "3", "4", "  Text 3D", " Extrusion", "7", "8",
                                                  "Wizards", "Free-form", "Text"})}}) {
        RegisterPrimitiveFamilies(fAnimation.Registry());
    }
    // The options are global to the test primitives; clearing them keeps one test's settings from
    // reaching the next.
    ~CatalogEnvironment() { prim_test::gOptions = {}; }

    TComponentRegistry& Registry() { return fAnimation.Registry(); }
    // The second name becomes the group of the entry: "Torus" with the second name "Basic" is
    // listed under "Basic".
    void AddPrimitive(OSType id, const char* name, const char* secondName, ComponentCreator creator) {
        Registry().AddBuiltInComponent('prim', name, id, creator, secondName, nullptr, 0);
    }

private:
    anim_test::AnimationEnvironment fAnimation;
};

// Gives the name as the master holds it, leading blanks included, whereas MenuItems gives it as
// the menu shows it.
std::string NameOf(TMaster& master) {
    TString31 name;
    master.GetName(name);
    return name.GetText();
}

std::vector<std::string> MenuItems(const ObjectCatalog& catalog) {
    std::vector<std::string> items;
    catalog.FillInsertMenu([&](const TString& name) { items.push_back(name.GetText()); });
    return items;
}

std::vector<std::string> Groups(const ObjectCatalog& catalog) {
    std::vector<std::string> groups;
    for (int32_t i = 1; i <= catalog.CountGroups(); ++i) groups.push_back(catalog.GetGroup(i).GetText());
    return groups;
}

/// A master that edits nothing of its own: it asks the registry.
class TTaggedMaster final : public TMaster {
public:
    explicit TTaggedMaster(OSType tag) : fTag(tag) {}
    // The registry is searched by this key, so the tag given to the constructor decides what
    // CanEdit and GetEditorKind answer.
    OSType GetTokenKey() override { return fTag; }

private:
    OSType fTag;
};

TEST(ObjectCatalog, WithoutPrimitivesAndWizardsHoldsTextThenExtrusionInTwoGroups) {
    CatalogEnvironment environment;
    std::vector<std::string> appended;
    ObjectCatalog catalog(&environment.Registry(), {},
                          [&](const TString& name) { appended.push_back(name.GetText()); });
    ASSERT_EQ(2, catalog.CountEntries());
    EXPECT_NE(nullptr, dynamic_cast<TTextObject3D*>(catalog.GetEntry(1)));
    EXPECT_EQ("  Text 3D", NameOf(*catalog.GetEntry(1)));
    EXPECT_STREQ("Text", catalog.GetEntryGroup(1).GetText());
    // Both casts are needed: the second entry has to be an extrusion and must not be a 3D text.
    EXPECT_EQ(nullptr, dynamic_cast<TTextObject3D*>(catalog.GetEntry(2)));
    EXPECT_NE(nullptr, dynamic_cast<TExtrusionObject*>(catalog.GetEntry(2)));
    EXPECT_EQ(" Extrusion", NameOf(*catalog.GetEntry(2)));
    EXPECT_EQ((std::vector<std::string>{"Text", "Free-form"}), Groups(catalog));
    // The construction fills the menu once; the menu bar's rebuild fills it the same way.
    const std::vector<std::string> kItems{"Text 3D", "Extrusion"};
    EXPECT_EQ(kItems, appended);
    EXPECT_EQ(kItems, MenuItems(catalog));
}

TEST(ObjectCatalog, ListsVisiblePrimitivesThatCanBeMadeThenTheWizards) {
    CatalogEnvironment environment;
    environment.AddPrimitive(kHiddenPrimitive, "Hidden icon", "Hidden", &prim_test::CreateTestPrimitive);
    environment.AddPrimitive(kVisiblePrimitive, "Torus", "Basic", &prim_test::CreateTestPrimitive);
    environment.AddPrimitive(kBrokenPrimitive, "Broken", "Basic", &CreateNothing);
    const TCatalogWizard kWizards[] = {{TString31("Column"), 'colm'}, {TString31("Vase"), 'vase'}};
    ObjectCatalog catalog(&environment.Registry(), kWizards, {});

    // The two fixed entries, Torus and the two wizards make 5. The hidden and the broken primitive
    // leave no gap, so Torus is entry 3 although the hidden one was registered before it.
    ASSERT_EQ(5, catalog.CountEntries());
    auto* primitive = dynamic_cast<TPluginPrimitive*>(catalog.GetEntry(3));
    ASSERT_NE(nullptr, primitive);
    EXPECT_EQ(kVisiblePrimitive, primitive->GetType());
    EXPECT_STREQ("Basic", catalog.GetEntryGroup(3).GetText());
    const OSType kCodes[] = {'colm', 'vase'};
    for (int32_t i = 4; i <= 5; ++i) {
        auto* wizard = dynamic_cast<TWizardExtrusionObject*>(catalog.GetEntry(i));
        ASSERT_NE(nullptr, wizard) << i;
        // Entries 4 and 5 map to the codes at 0 and 1, so the wizards keep the order of the list
        // passed in.
        EXPECT_EQ(kCodes[i - 4], wizard->GetWizardCode());
        EXPECT_FALSE(wizard->IsBuilt());
        EXPECT_STREQ("Wizards", catalog.GetEntryGroup(i).GetText());
    }
    EXPECT_EQ((std::vector<std::string>{"Text 3D", "Extrusion", "Torus", "Column", "Vase"}),
              MenuItems(catalog));
    EXPECT_EQ((std::vector<std::string>{"Text", "Free-form", "Basic", "Wizards"}), Groups(catalog));
    EXPECT_EQ(2, catalog.CountEntriesInGroup(TString31("Wizards")));
    // Group names are compared with regard to case, so the lower-case spelling finds nothing.
    EXPECT_EQ(0, catalog.CountEntriesInGroup(TString31("wizards")));
}

TEST(ObjectCatalog, AddEntryKeepsGroupsDistinctByCase) {
    CatalogEnvironment environment;
    // A null registry is allowed and just means no primitives; the two fixed entries are still
    // made.
    ObjectCatalog catalog(nullptr, {}, {});
    catalog.AddEntry(new TExtrusionObject, TString31("text"));
    catalog.AddEntry(new TExtrusionObject, TString31("Text"));
    EXPECT_EQ(4, catalog.CountEntries());
    // "text" opens a new group at the end, while "Text" joins the group of the fixed 3D text
    // entry, which therefore holds 2.
    EXPECT_EQ((std::vector<std::string>{"Text", "Free-form", "text"}), Groups(catalog));
    EXPECT_EQ(2, catalog.CountEntriesInGroup(TString31("Text")));
}

TEST(ObjectCatalog, AnExtrusionInstancedFromItsPrototypeGetsAMasterOfItsOwn) {
    CatalogEnvironment environment;
    ObjectCatalog catalog(nullptr, {}, {});
    TMaster* prototype = catalog.GetEntry(2);
    // Taken before the instance is made, so that the last comparison can show that the prototype
    // did not change.
    const std::string body = Written([&](TStream& out) { prototype->WriteTokens(out); });
    TObjectNode* node = prototype->MakeInstance();
    ASSERT_NE(nullptr, node);
    TMaster* master = node->GetMaster();
    EXPECT_NE(prototype, master);
    EXPECT_NE(nullptr, dynamic_cast<TExtrusionObject*>(master));
    EXPECT_EQ(body, Written([&](TStream& out) { master->WriteTokens(out); }));
    EXPECT_EQ(body, Written([&](TStream& out) { prototype->WriteTokens(out); }))
        << "the prototype is unchanged";
    // Outside a scene the node's master is the caller's.
    node->Dispose(nullptr);
    master->Release();
}

// The registry ---------------------------------------------------------------------------------

/// A registry of: 'mdlr' native for 'ex  ', 'alt1' converting for 'ex  ', 'xone' alone for
/// 'one ', 'prim' under 'p***', 'anyf' under 'f***' and native for 'fnat'.
class ModelerRegistry : public ::testing::Test {
protected:
    ModelerRegistry() : fCatalog(nullptr, {}, {}) {
        // The generic modeler is kept apart from the entries: it adds one to each count and
        // answers for tags that have no entry of their own.
        fCatalog.SetDefaultModeler('mmin', TString31("Generic"));
        fCatalog.RegisterModeler('mdlr', 'ex  ', TString31("Free-form"), ModelerEntry::kNative);
        fCatalog.RegisterModeler('alt1', 'ex  ', TString31("Other"), ModelerEntry::kConverting);
        fCatalog.RegisterModeler('xone', 'one ', TString31("Only"), ModelerEntry::kConverting);
        fCatalog.RegisterModeler('prmw', kAnyPrimitiveTag, TString31("Prims"), ModelerEntry::kAnyPrimitive);
        fCatalog.RegisterModeler('anyf', kAnyObjectTag, TString31("Any"), ModelerEntry::kAnyObject);
        // The same modeler now has two entries, one for any object and one native, which lets
        // FindNativeTag show that it picks the native one.
        fCatalog.RegisterModeler('anyf', 'fnat', TString31("Any"), ModelerEntry::kNative);
    }

    // Declared ahead of the catalogue so that it is built first and destroyed last.
    CatalogEnvironment fEnvironment;
    ObjectCatalog fCatalog;
};

// For 'ex  ' the count is mdlr, alt1, anyf and the generic modeler, so 4, and prmw makes it 5 when
// primitives are asked for. 'none' has no entry of its own and gets 2 or 3, and 'one ' gets 3
// through xone.
TEST_F(ModelerRegistry, CountsModelersWithTheAnyObjectEntryAlwaysAndThePrimitiveOnesOnRequest) {
    const struct {
        OSType tag;
        bool wildcard;
        int32_t count;
    } kCases[] = {
        {'none', false, 2}, {'none', true, 3}, {'ex  ', false, 4}, {'ex  ', true, 5}, {'one ', false, 3}};
    for (const auto& c : kCases) EXPECT_EQ(c.count, fCatalog.CountModelersFor(c.tag, c.wildcard)) << c.tag;
    ObjectCatalog empty(nullptr, {}, {});
    EXPECT_EQ(1, empty.CountModelersFor('ex  ', true)) << "no entries: only the generic modeler";
}

TEST_F(ModelerRegistry, ModelerForATagIsTheOnlyOneTheFlaggedOneOrTheFirst) {
    // The any-object entry counts as a modeler for this tag but is not chosen for it; the generic
    // one is.
    EXPECT_EQ(OSType('mmin'), fCatalog.GetModelerFor('none'));
    EXPECT_EQ(OSType('xone'), fCatalog.GetModelerFor('one '));
    // No entry is flagged yet, so the first one registered for the tag wins over alt1.
    EXPECT_EQ(OSType('mdlr'), fCatalog.GetModelerFor('ex  '));
    fCatalog.SetDefaultFor('ex  ', 'alt1');
    EXPECT_EQ(OSType('alt1'), fCatalog.GetModelerFor('ex  '));
    EXPECT_EQ(OSType('alt1'), fCatalog.GetDefaultFor('ex  '));
    // No entry of this tag belongs to 'nobd', so none ends up flagged and GetDefaultFor gives 0,
    // yet the single entry still answers GetModelerFor.
    fCatalog.SetDefaultFor('one ', 'nobd');
    EXPECT_EQ(OSType('xone'), fCatalog.GetModelerFor('one ')) << "one entry answers whatever its flag";
    EXPECT_EQ(OSType(0), fCatalog.GetDefaultFor('one '));
    fCatalog.SetDefaultFor('ex  ', 'mdlr');
    EXPECT_EQ(OSType('mdlr'), fCatalog.GetDefaultFor('ex  '));
    const std::span<const ModelerEntry> entries = fCatalog.GetModelers();
    // The entries stand in the order of registration, so 0 is mdlr and 1 is alt1, both for 'ex  '.
    EXPECT_EQ(1, entries[0].isDefault);
    EXPECT_EQ(0, entries[1].isDefault) << "flagging one modeler unflags the others of the tag";
}

TEST_F(ModelerRegistry, KindsNativeTagsAndDefaultsFollowTheEntries) {
    // The kind numbers follow the entries: 1 finds the native mdlr, 2 the converting alt1 and 3
    // the primitive entry. Tags are matched exactly here, so the any-object entry does not count
    // for 'none'.
    const struct {
        OSType tag;
        int32_t kind;
        int32_t count;
    } kKinds[] = {{'ex  ', 1, 1}, {'ex  ', 2, 1}, {'ex  ', 3, 0}, {kAnyPrimitiveTag, 3, 1}, {'none', 1, 0}};
    for (const auto& c : kKinds) EXPECT_EQ(c.count, fCatalog.CountModelersOfKind(c.tag, c.kind)) << c.tag;
    const struct {
        OSType modeler;
        OSType tag;
    } kNative[] = {{'mdlr', 'ex  '}, {'anyf', 'fnat'}, {'prmw', 0}, {'zzzz', 0}};
    // A modeler without a native entry, such as prmw, and one that is not registered at all both
    // give 0.
    for (const auto& c : kNative) EXPECT_EQ(c.tag, fCatalog.FindNativeTag(c.modeler)) << c.modeler;
}

TEST_F(ModelerRegistry, MastersAskTheRegistryWhileTheCatalogueLives) {
    fCatalog.RegisterModeler('pers', 'sc  ', TString31("Scene"), ModelerEntry::kNative);
    auto* plain = new TTaggedMaster('ex  ');
    auto* converted = new TTaggedMaster('one ');
    auto* scene = new TScene;
    EXPECT_TRUE(plain->CanEdit());
    EXPECT_EQ(OSType('mdlr'), plain->GetEditorKind());
    EXPECT_FALSE(converted->CanEdit()) << "only a native entry makes a master editable";
    // A converting entry still names an editor for the master, even though CanEdit says no.
    EXPECT_EQ(OSType('xone'), converted->GetEditorKind());
    EXPECT_EQ(OSType('pers'), scene->GetEditorKind());
    {
        // This empty catalogue takes over the answers as soon as it is made, although the
        // fixture's one is still alive.
        ObjectCatalog later(nullptr, {}, {});
        EXPECT_FALSE(plain->CanEdit()) << "the last catalogue made answers";
    }
    // The answers do not go back to the fixture's catalogue when the later one is freed: from then
    // on no catalogue is asked, and the editor kind is 0.
    EXPECT_FALSE(plain->CanEdit()) << "a freed catalogue takes its answers back";
    EXPECT_EQ(OSType(0), plain->GetEditorKind());
    plain->Release();
    converted->Release();
    scene->Release();
}

TEST_F(ModelerRegistry, ChoosingWithoutAChooserIsCancelled) {
    TModelerChoice choice;
    // Several modelers could edit this tag, but with nobody to ask the call returns false instead
    // of picking one.
    EXPECT_FALSE(fCatalog.ChooseModeler('ex  ', false, choice));
}

} // namespace

} // namespace ObjectCatalogTestFile
