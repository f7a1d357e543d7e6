// The filter, effects and scene-data pages of the scene settings window: what they show of the
// scene's rendering effects, what an apply writes back, and the list of data components.
#include "render_windows/SceneSettingsPages.h"

#include "controls/KPopupView.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TMultipleComponentChooser.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "render_windows/tests/SceneSettingsTestSupport.h"
#include "scene/TOwningComponentList.h"
#include "scene/TRenderingEffects.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace SceneSettingsPagesTestFile {

namespace {

using namespace scene_settings_test;

/// The window of the scene document, loaded.
class SceneSettingsPagesTest : public SceneSettingsWindowTest {
protected:
    SceneSettingsPagesTest() {
        if (fWindow) fWindow->Reload();
    }

    TRenderingEffects& Effects() { return *fDocument->GetScene()->GetEffects(); }
    template <class Page>
    Page& PageOf(OSType id) {
        return Control<Page>(id);
    }
    /// A data list of (id, level) entries; the caller releases it.
    TDataComponentList* NewDataList(std::initializer_list<std::pair<OSType, int32_t>> entries) {
        auto* list = new TDataComponentList;
        for (const auto& [id, level] : entries) list->Append(fFamilies.NewEffectOf(kDataFamily, id, level));
        return list;
    }
    /// The scene's data list becomes `entries`.
    void SetSceneData(std::initializer_list<std::pair<OSType, int32_t>> entries) {
        TDataComponentList* list = NewDataList(entries);
        Effects().SetDataComponents(list);
        list->Release();
    }
    /// The ids of a component list, as text.
    static std::string Ids(const TComponentList* list) {
        std::string ids;
        for (int32_t i = 1; list && i <= list->Count(); ++i) {
            const OSType id =
                static_cast<TExternalComponent*>(static_cast<TPluginDataComponent*>(list->At(i)))
                    ->GetComponentID();
            ids += std::string{char(id >> 24), char(id >> 16), char(id >> 8), char(id)} + " ";
        }
        return ids;
    }
    /// The last command posted, run.
    TSceneSettingsCommand* LastCommand() {
        fApplication->ProcessQueuedEvents();
        const int32_t count = Handler().CountCommands();
        return count > 0 ? dynamic_cast<TSceneSettingsCommand*>(Handler().GetCommandAt(count)) : nullptr;
    }
};

} // namespace

TEST_F(SceneSettingsPagesTest, RemovingEveryFilterLeavesAnEmptyListThatUndoFills) {
    TPostFilterList* filters = new TPostFilterList;
    for (OSType id : {'glow', 'blur'}) filters->Append(fFamilies.NewEffectOf('post', id));
    Effects().SetPostFilters(filters);
    filters->Release();
    fWindow->Reload();
    auto& chooser = *PageOf<TFilterPage>('FLTP').GetChooser();
    ASSERT_EQ(2, chooser.CountInstances());
    // The user selects both and removes them: the change event applies the page at once.
    for (int32_t i = 1; i <= 2; ++i)
        static_cast<KSelectableCollapsibleView*>(chooser.GetListView()->GetViewAt(i))->SetSelected(true);
    chooser.RemoveSelected();
    TSceneSettingsCommand* command = LastCommand();
    ASSERT_NE(nullptr, command);
    ASSERT_NE(nullptr, Effects().GetPostFilters());
    EXPECT_EQ(0, Effects().GetPostFilters()->Count());
    command->UndoIt();
    EXPECT_EQ("glow blur ", Ids(Effects().GetPostFilters()));
    EXPECT_EQ(2, chooser.CountInstances()) << "the page shows them again";
}

TEST_F(SceneSettingsPagesTest, NoneClearsTheBackdropAndShowsItsViewWhileTheAmbientLightHasNoNone) {
    TPluginDataComponent* picture = fFamilies.NewEffectOf('drop', 'pict', 4);
    Effects().SetBackdrop(picture);
    picture->Release();
    fWindow->Reload();
    auto& page = PageOf<TEffectsPage>('EFFP');
    TSingleComponentChooser& backdrop = *page.GetChooser(4);
    ASSERT_NE(nullptr, backdrop.GetInstance());
    EXPECT_EQ(OSType('pict'), backdrop.GetInstance()->GetComponentID());
    EXPECT_EQ(nullptr, backdrop.FindSubView('NONE'));
    // None: item 1 of 'STR#' 5112 is the popup's first item.
    EXPECT_EQ(Item(kNoBackdropList, kNoBackdropItem), [&] {
        TString255 text;
        backdrop.GetPopup()->GetItemText(1, text);
        return std::string(text.GetText());
    }());
    backdrop.SelectID(NoneComponentID, TSingleComponentChooser::SelectItem::Yes);
    page.ApplyToDocument(fDocument.get());
    EXPECT_EQ(nullptr, Effects().GetBackdrop());
    EXPECT_NE(nullptr, backdrop.FindSubView('NONE')) << "view 5108";
    // The ambient light lists its components only; the none id stands for the first.
    TSingleComponentChooser& ambient = *page.GetChooser(1);
    EXPECT_FALSE(ambient.IsNoneAllowed());
    EXPECT_EQ(1, ambient.GetPopup()->CountItems());
    ambient.SelectID(NoneComponentID, TSingleComponentChooser::SelectItem::Yes);
    page.ApplyToDocument(fDocument.get());
    ASSERT_NE(nullptr, Effects().GetAmbient());
    EXPECT_EQ(OSType('cobr'), Effects().GetAmbient()->GetComponentID());
    // The families of the four sections.
    for (int32_t section = 1; section <= 4; ++section)
        EXPECT_EQ(kEffectFamilies[section - 1], page.GetChooser(section)->GetFamily()) << section;
}

TEST_F(SceneSettingsPagesTest, AChangedParameterReplacesOnlyItsCloneAndAnotherComponentRebuildsTheList) {
    SetSceneData({{'wind', 1}, {'rain', 2}, {'snow', 3}});
    fWindow->Reload();
    TSceneDataCompListView& list = *PageOf<TSceneMiscDataPage>('DATP').GetList();
    ASSERT_EQ(3, list.CountItems());
    std::vector<TExternalComponent*> clones;
    std::vector<KView*> sections, contents;
    for (int32_t i = 1; i <= 3; ++i) {
        auto* clone = static_cast<TExternalComponent*>(list.GetClones().At(i));
        clone->AddRef(); // kept alive, so that a new clone cannot take its address
        clones.push_back(clone);
        sections.push_back(list.GetElementAt(i));
        contents.push_back(list.GetElementAt(i)->GetContents());
        EXPECT_EQ(clone, list.GetElementAt(i)->GetInstance());
        EXPECT_EQ(i, TRenderingFamilies::LevelOf(clone));
    }
    EXPECT_EQ("Rain", std::string(list.GetElementAt(2)->GetTitle().GetText()));

    // The second one's parameter changed: only its clone is new, in the same section.
    TDataComponentList* edited = NewDataList({{'wind', 1}, {'rain', 99}, {'snow', 3}});
    list.SetComponents(edited);
    edited->Release();
    ASSERT_EQ(3, list.CountItems());
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(sections[size_t(i - 1)], list.GetElementAt(i)) << i;
        EXPECT_EQ(contents[size_t(i - 1)], list.GetElementAt(i)->GetContents()) << i;
    }
    EXPECT_EQ(clones[0], list.GetClones().At(1));
    EXPECT_EQ(clones[2], list.GetClones().At(3));
    auto* replaced = static_cast<TExternalComponent*>(list.GetClones().At(2));
    EXPECT_NE(clones[1], replaced);
    EXPECT_EQ(99, TRenderingFamilies::LevelOf(replaced));
    EXPECT_EQ(replaced, list.GetElementAt(2)->GetInstance());
    EXPECT_EQ(1, clones[1]->GetRefCount()) << "the old clone was released";

    // A fourth component: every section and clone is made anew.
    TDataComponentList* longer = NewDataList({{'wind', 1}, {'rain', 99}, {'snow', 3}, {'wind', 4}});
    list.SetComponents(longer);
    longer->Release();
    ASSERT_EQ(4, list.CountItems());
    for (size_t i = 0; i < clones.size(); ++i) {
        EXPECT_NE(clones[i], list.GetClones().At(int32_t(i + 1))) << i;
        EXPECT_EQ(1, clones[i]->GetRefCount()) << "released by the list, " << i;
    }
    EXPECT_EQ(4, TRenderingFamilies::LevelOf(static_cast<TExternalComponent*>(list.GetClones().At(4))));
    for (TExternalComponent* clone : clones) clone->Release();
}

TEST_F(SceneSettingsPagesTest, OnlyAnApplyAfterADataEditRunsTheBehaviours) {
    SetSceneData({{'wind', 1}});
    fWindow->Reload();
    auto& page = PageOf<TSceneMiscDataPage>('DATP');
    TSceneNode* root = fDocument->GetScene()->GetTreeRoot();
    // The behaviours' last pass clears every node's change flags: a set flag that survives tells
    // that they did not run.
    root->SetChangeFlags(0x10);
    Edit('HEIG', 300); // an edit in another page
    EXPECT_EQ(0x10u, root->GetChangeFlags());
    EXPECT_FALSE(page.IsChanged());
    // An edit in the data page (a component's parameters changed).
    page.GetList()->DoEvent(kChooserChangeEvent, page.GetList(), nullptr);
    fApplication->ProcessQueuedEvents();
    EXPECT_EQ(0u, root->GetChangeFlags());
    EXPECT_FALSE(page.IsChanged()) << "the apply clears the mark";
    EXPECT_EQ(0, fDocument->GetScene()->GetBehaviorState());
    EXPECT_EQ("wind ", Ids(Effects().GetDataComponents()));
}

TEST_F(SceneSettingsPagesTest, ASceneWithoutDataLeavesTheListAsItWas) {
    SetSceneData({{'rain', 2}, {'snow', 3}});
    fWindow->Reload();
    TSceneDataCompListView& list = *PageOf<TSceneMiscDataPage>('DATP').GetList();
    ASSERT_EQ(2, list.CountItems());
    KView* first = list.GetElementAt(1);
    Effects().SetDataComponents(nullptr);
    ASSERT_EQ(nullptr, Effects().GetDataComponents());
    fWindow->Reload();
    ASSERT_EQ(2, list.CountItems());
    EXPECT_EQ(first, list.GetElementAt(1));
}

TEST_F(SceneSettingsPagesTest, PagesWithoutADocumentFailAndTheirViewsAreRequired) {
    EXPECT_FAILURE(PageOf<TFilterPage>('FLTP').LoadFromDocument(nullptr), -5);
    EXPECT_FAILURE(PageOf<TEffectsPage>('EFFP').ApplyToDocument(nullptr), -5);
    EXPECT_FAILURE(PageOf<TSceneMiscDataPage>('DATP').LoadFromDocument(nullptr), -5);
    TSceneMiscDataPage bare;
    EXPECT_FAILURE(bare.DoPostCreate(nullptr), -5);
    TEffectsPage noList;
    EXPECT_FAILURE(noList.DoPostCreate(nullptr), -5);
}

} // namespace SceneSettingsPagesTestFile
