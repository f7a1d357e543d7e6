// Tests of the general pages of the properties palette, made from the program's templates and
// shown in the palette's window inside a view that records the events they send up: loading and
// applying a node's, an object's and a master's values, alert 8553 when animation is switched
// off, and the working box page with and without the perspective module's preference record.
#include "app/GeneralPages.h"

#include "app/TPropertiesPalette.h"
#include "app/tests/SceneApplicationSupport.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "extension_api/ApplicationColors.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/ChangeQueue.h"
#include "scene/TMaster.h"
#include "scene/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GeneralPagesTestFile {

namespace {

/// A view that records the events reaching it.
class TEventRecorder final : public KView {
public:
    // Notes the number first and then hands the event to KView, so recording does not take it out
    // of its normal route.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        events.push_back(eventNumber);
        KView::DoEvent(eventNumber, source, data);
    }
    // Adds each comparison as 0 or 1: with 4, 7, 4 recorded, Count(4) gives 2. The list keeps
    // growing over a test, so a test clears `events` before the step it wants to measure.
    int Count(int32_t eventNumber) const {
        int n = 0;
        for (int32_t event : events) n += event == eventNumber;
        return n;
    }
    std::vector<int32_t> events;
};

// A master that a test makes with new and gives up with Release; it does not go into fNodes, which
// holds scene nodes.
class TNamedMaster final : public TMaster {
public:
    OSType GetTokenKey() override { return 'tmst'; }
};

// Also serves the edit and number fields, which the tests pass as KStaticText. The result is a
// std::string of its own, so it outlives the local buffer.
std::string Text(KStaticText* text) {
    TString255 shown;
    text->GetText(shown);
    return shown.GetText();
}

TString255 Name(const char* text) {
    TString255 name;
    name.SetText(text);
    return name;
}

/// The pages of the program's templates in the palette's window, below a recording view; the
/// module family 'test' (listening modules) and, with `PersPrefs::Yes`, a 'pers' family whose
/// descriptor has the preference record of 'pMAP' 9400.
class GeneralPages : public app_test::SceneApplicationWindows {
protected:
    enum class PersPrefs { No, Yes };

    // The optional 'pers' family has to be in the manager before a working box page is loaded. The
    // page classes are registered and the cache made before MakePage asks for a page, and the
    // palette must exist before the recorder can be placed in it.
    explicit GeneralPages(PersPrefs prefs = PersPrefs::No) : SceneApplicationWindows({'test'}) {
        if (prefs == PersPrefs::Yes) {
            std::vector<uint8_t> record =
                component_test::MakeModuleRecord('modu', 'pers', '****', 0, 0, 9400);
            record[140] = record[141] = 0; // no tool bar
            fManager->AddModuleFamily(AddModuleFromRecord(record, &app_test::NewListeningModule, nullptr, 300,
                                                          nullptr, nullptr, nullptr, 0));
        }
        RegisterGeneralPages();
        MakePropertyPageCache();
        // These preferences are shared state, and one test sets animationAlertSkip to 1. Without
        // this reset the alert would stay away in a later test that waits for it.
        GetPropPalPrefs() = {};
        fPalette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
        EXPECT_NE(nullptr, fPalette);
        fRecorder = new TEventRecorder;
        fRecorder->InitView(nullptr, fPalette, {0, 0}, {260, 220}, kSizeKeepCurrent, kSizeKeepCurrent);
    }
    // Frees the cached pages while the nodes they were loaded from still exist, then disposes of
    // the nodes. The colours are reset because the working box test writes into the application's
    // shared settings.
    ~GeneralPages() override {
        FreePropertyPageCache();
        for (TSceneNode* node : fNodes) node->Dispose(nullptr);
        ResetApplicationColorSettings();
    }

    /// The page of `id`, made from its template and shown in the recording view.
    template <class Page>
    Page* MakePage(int16_t id) {
        // The cast gives null when the id has no page or a page of another class. That is recorded
        // here without ending the test, which is why the callers follow up with ASSERT_NE before
        // they use the page.
        auto* page = dynamic_cast<Page*>(GetPropertyPage(id));
        EXPECT_NE(nullptr, page) << id;
        // The page comes from the cache and may already hang below the recorder, so it is added
        // just once. It must be below the recorder for the events it sends up to be counted.
        if (page && page->GetSuperView() != fRecorder) fRecorder->AddSubView(page);
        return page;
    }
    // The fixture keeps the box in fNodes and disposes of it in its destructor, so a test must not
    // free it.
    node_test::BoxObject* NewBox(const char* name) {
        auto* box = new node_test::BoxObject;
        box->SetName(Name(name));
        fNodes.push_back(box);
        return box;
    }
    template <class Control>
    static Control* Find(KView* page, OSType id) {
        // Looks the control up by its four-character id and checks its class; a failure names the
        // id in hex.
        auto* control = dynamic_cast<Control*>(page->FindSubView(id));
        EXPECT_NE(nullptr, control) << std::hex << id;
        return control;
    }
    /// The user unchecks 'ANIM' of `page`, and alert 8553 is answered with `item`, when it comes.
    bool UncheckAnimated(TPropPalPage* page, OSType item) {
        KApplication& application = Application();
        bool asked = false;
        // Posted before the box is touched, because the alert runs its own modal loop inside the
        // page's DoEvent below and this event has to be waiting there to dismiss it. Posted
        // afterwards, it would come too late and the call would not return.
        application.PostEvent(new window_test::TTestEvent([&application, item, &asked] {
            if (KWindow* dialog = application.GetFrontModalWindow()) {
                asked = true;
                dialog->DismissDialog(item, false);
            }
        }));
        auto* box = Find<KCheckBox>(page, 'ANIM');
        // The control is changed first and the page told second, as the page reads the new state
        // of the box when it handles the event.
        box->SetChecked(false, false);
        page->DoEvent(4, box, nullptr);
        // When no alert came, the posted event is still queued. It has to run before this method
        // returns, since it holds a reference to the local `asked`; finding no modal window, it
        // leaves `asked` false.
        Application().ProcessQueuedEvents();
        return asked;
    }

    KWindow* fPalette = nullptr;
    TEventRecorder* fRecorder = nullptr;
    std::vector<TSceneNode*> fNodes;
};

// TEST_F builds its fixture without arguments, so the choice of PersPrefs::Yes needs a class of
// its own.
class GeneralPagesWithPersPrefs : public GeneralPages {
protected:
    GeneralPagesWithPersPrefs() : GeneralPages(PersPrefs::Yes) {}
};

} // namespace

TEST_F(GeneralPages, ANodesNameAndFlagsLoadAndApplyBackAndTheTitleEventFollows) {
    struct Case {
        bool visible, animated, motionPath;
    };
    const Case cases[] = {{true, true, false}, {false, false, true}, {true, false, true}};
    // One page serves the three cases, so each Load also has to replace what the previous round
    // left in the controls, such as the name "Cube".
    auto* page = MakePage<TGeneralPage>(8600);
    ASSERT_NE(nullptr, page);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.animated << c.motionPath);
        node_test::BoxObject* node = NewBox("Ball");
        node->SetVisible(c.visible);
        node->SetTransformAnimated(c.animated);
        node->SetMotionPathShown(c.motionPath);
        page->Load(node);
        EXPECT_EQ("Ball", Text(Find<KEditText>(page, 'NAME')));
        // 'CLOK' holds the opposite of visibility: a visible node loads unchecked. Toggling it
        // below therefore hides that node, which is why IsVisible is later compared with
        // !c.visible.
        EXPECT_EQ(!c.visible, Find<KCheckBox>(page, 'CLOK')->IsChecked());
        EXPECT_EQ(c.animated, Find<KCheckBox>(page, 'ANIM')->IsChecked());
        EXPECT_EQ(c.motionPath, Find<KCheckBox>(page, 'MOPA')->IsChecked());
        EXPECT_FALSE(page->IsChanged());

        // The user flips the two flags that need no alert and renames the node.
        Find<KEditText>(page, 'NAME')->SetText(Name("Cube"), false);
        Find<KCheckBox>(page, 'CLOK')->Toggle(false);
        Find<KCheckBox>(page, 'MOPA')->Toggle(false);
        // Drops what loading and editing sent up, so that the title event counted below comes from
        // the apply alone.
        fRecorder->events.clear();
        page->ApplyToObject(node);
        TString255 name;
        node->GetName(name);
        EXPECT_STREQ("Cube", name.GetText());
        EXPECT_EQ(!c.visible, node->IsVisible());
        // 'ANIM' was left alone, so its loaded value must come back unchanged, while the two
        // toggled flags come back reversed.
        EXPECT_EQ(c.animated, node->IsTransformAnimated());
        EXPECT_EQ(!c.motionPath, node->IsMotionPathShown());
        EXPECT_EQ(1, fRecorder->Count(kPaletteTitleEvent));
    }
}

TEST_F(GeneralPages, ApplyingAnUnchangedNameStillSetsItAndAsksForTheTitle) {
    auto* page = MakePage<TGeneralPage>(8600);
    ASSERT_NE(nullptr, page);
    node_test::BoxObject* node = NewBox("Ball");
    page->Load(node);
    // Made after the naming and the loading, so the one name message counted below can come just
    // from ApplyToObject.
    node_test::MessageRecorder messages;
    fRecorder->events.clear();
    page->ApplyToObject(node);
    EXPECT_EQ(1, messages.Count(ChangeMessage::kNodeNameChanged)) << "the name is set again";
    EXPECT_EQ(1, fRecorder->Count(kPaletteTitleEvent));
}

TEST_F(GeneralPages, AnObjectShowsItsMastersNameOrNothingAndAppliesShadowCastingOnly) {
    auto* page = MakePage<TPrimitiveGeneralPage>(8601);
    ASSERT_NE(nullptr, page);
    auto* masterName = Find<KStaticText>(page, 'MAST');

    node_test::BoxObject* alone = NewBox("Alone");
    alone->SetCastsShadows(false);
    // The old text is put in on purpose: an empty field after Load then proves that the page
    // cleared it, not that it was empty from the start.
    masterName->SetText(Name("stale"), false);
    page->Load(alone);
    EXPECT_EQ("", Text(masterName)) << "no master: an empty text";
    EXPECT_FALSE(Find<KCheckBox>(page, 'SHDW')->IsChecked());

    auto* master = new TNamedMaster;
    master->SetName(Name("Sphere"));
    node_test::BoxObject* instance = NewBox("Ball");
    instance->SetMaster(master);
    page->Load(instance);
    EXPECT_EQ("Sphere", Text(masterName));
    // No call set shadow casting on this box, so the check shows the default, and also that Load
    // replaced the unchecked state left by the previous object.
    EXPECT_TRUE(Find<KCheckBox>(page, 'SHDW')->IsChecked());
    Find<KCheckBox>(page, 'SHDW')->Toggle(false);
    // Changes the shown master name as well, to prove below that applying does not carry it over
    // to the master, which other objects could share.
    masterName->SetText(Name("Edited"), false);
    page->ApplyToObject(instance);
    EXPECT_FALSE(instance->CastsShadows());
    TString255 name;
    master->GetName(name);
    EXPECT_STREQ("Sphere", name.GetText()) << "the master's name is not written";
    // The instance lives until the fixture's destructor, so it lets go of the master before the
    // test gives up its own reference.
    instance->SetMaster(nullptr);
    master->Release();
}

TEST_F(GeneralPages, SwitchingAnimationOffAsksAndACancelLeavesThePageAsItWas) {
    auto* page = MakePage<TGeneralPage>(8600);
    ASSERT_NE(nullptr, page);
    node_test::BoxObject* node = NewBox("Ball");
    node->SetTransformAnimated(true);
    page->Load(node);

    // The cancelled alert must put the check mark back and leave the page unchanged. The next call
    // relies on this: it unchecks the same box again without a new Load.
    EXPECT_TRUE(UncheckAnimated(page, 'cncl'));
    EXPECT_TRUE(Find<KCheckBox>(page, 'ANIM')->IsChecked()) << "checked again";
    EXPECT_FALSE(page->IsChanged());

    EXPECT_TRUE(UncheckAnimated(page, 'ok  '));
    EXPECT_FALSE(Find<KCheckBox>(page, 'ANIM')->IsChecked());
    EXPECT_TRUE(page->IsChanged());
    page->ApplyToObject(node);
    EXPECT_FALSE(node->IsTransformAnimated());

    // Once skipped, the alert stays away for the run.
    GetPropPalPrefs().animationAlertSkip = 1;
    // The node is no longer animated after the apply above, so Load leaves the box unchecked and
    // the test has to check it by hand before it can be unchecked again. Answering 'cncl' would
    // undo the change if the alert still came; the page ending up changed shows that it did not.
    page->Load(node);
    Find<KCheckBox>(page, 'ANIM')->SetChecked(true, false);
    EXPECT_FALSE(UncheckAnimated(page, 'cncl'));
    EXPECT_TRUE(page->IsChanged());
}

TEST_F(GeneralPages, AMastersNameLoadsAndAppliesWithTheTitleEvent) {
    auto* page = MakePage<TMasterGeneralPage>(8602);
    ASSERT_NE(nullptr, page);
    auto* master = new TNamedMaster;
    master->SetName(Name("Sphere"));
    // Masters go through LoadMaster and ApplyToMaster, where scene nodes use Load and
    // ApplyToObject.
    page->LoadMaster(master);
    EXPECT_EQ("Sphere", Text(Find<KEditText>(page, 'NAME')));
    Find<KEditText>(page, 'NAME')->SetText(Name("Globe"), false);
    fRecorder->events.clear();
    page->ApplyToMaster(master);
    TString255 name;
    master->GetName(name);
    EXPECT_STREQ("Globe", name.GetText());
    EXPECT_EQ(1, fRecorder->Count(kPaletteTitleEvent));
    master->Release();
}

TEST_F(GeneralPages, AMissingControlFailsThePagesCreation) {
    const auto make = [](TPropPalPage* page) {
        // The page is set up directly instead of from its template, so it has no subviews.
        // DoPostCreate then misses the controls it needs and must fail with -5. The page is in
        // neither the cache nor a window, so it is deleted here.
        page->InitView(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent);
        EXPECT_FAILURE(page->DoPostCreate(nullptr), -5);
        delete page;
    };
    make(new TGeneralPage);
    make(new TPrimitiveGeneralPage);
    make(new TMasterGeneralPage);
    make(new TWorkingBoxGeneralPage);
}

TEST_F(GeneralPages, TheWorkingBoxWithoutPerspectivePrefsStillWritesTheColoursAndTellsEveryOpenModule) {
    // Two open modules are needed to show that the message goes to both and does not stop at the
    // first.
    std::vector<app_test::TListeningModule*> modules;
    for (int i = 0; i < 2; ++i) {
        TModuleRequest request;
        request.family = 'test';
        KWindow* window = Keep(fManager->OpenModuleWindow(request));
        ASSERT_NE(nullptr, window);
        modules.push_back(static_cast<app_test::TListeningModule*>(fManager->FindModuleOfWindow(window)));
    }
    auto* page = MakePage<TWorkingBoxGeneralPage>(8603);
    ASSERT_NE(nullptr, page);
    // The order has to match kWorkingBoxColorKinds, because one index picks both the button and
    // the colour setting. The red parts 0, 0.25 and 0.5 differ, so two swapped buttons would be
    // noticed.
    const OSType ids[3] = {'COLI', 'COLA', 'COLB'};
    for (int i = 0; i < 3; ++i)
        GetApplicationColorSetting(kWorkingBoxColorKinds[i])->color.SetRGB(0.25f * i, 0, 1);
    // The working box page takes no node here: its values come from the application's colour
    // settings, and ApplyToObject(nullptr) writes them back there.
    page->Load(nullptr);
    for (int i = 0; i < 3; ++i) {
        TColor shown;
        Find<TColorButton>(page, ids[i])->GetColor(shown);
        EXPECT_TRUE(shown == GetApplicationColorSetting(kWorkingBoxColorKinds[i])->color) << i;
    }
    TColor edited[3];
    for (int i = 0; i < 3; ++i) {
        edited[i].SetRGB(1, 0.5f, 0.125f * i);
        Find<TColorButton>(page, ids[i])->SetColor(edited[i], false, false);
    }
    page->ApplyToObject(nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(edited[i] == GetApplicationColorSetting(kWorkingBoxColorKinds[i])->color) << i;
    for (app_test::TListeningModule* module : modules) {
        // Three colours were changed, yet a module must hear 'PrCh' once for the whole apply, not
        // once for each colour.
        int heard = 0;
        for (const auto& [message, data] : module->fMessages) heard += message == 'PrCh';
        EXPECT_EQ(1, heard);
    }
}

TEST_F(GeneralPagesWithPersPrefs, TheGridIsShownInInternalUnitsAndAppliedIntoThePreferenceRecord) {
    // This component exists because the fixture added the 'pers' family; its preferences are the
    // record that the page reads and writes.
    auto* info = dynamic_cast<TModuleInfo*>(GetComponentRegistry()->FindComponent('modu', 'pers'));
    ASSERT_NE(nullptr, info);
    ASSERT_TRUE(info->HasPreferences());
    const float spacing = 2.5f;
    const int32_t lines = 4;
    info->GetPreferences().SetParam('Valu', &spacing);
    info->GetPreferences().SetParam('Line', &lines);

    auto* page = MakePage<TWorkingBoxGeneralPage>(8603);
    ASSERT_NE(nullptr, page);
    page->Load(nullptr);
    auto* spacingField = Find<TFixedNumberText>(page, 'SPAC');
    EXPECT_FLOAT_EQ(2.5f, spacingField->GetValue());
    EXPECT_EQ("2.50", Text(spacingField)) << "no unit factor";
    EXPECT_EQ(4, Find<KEditNumber>(page, 'LINE')->GetNumber());

    // Both new values differ from the loaded ones, 0.75 against 2.5 and 10 against 4, so a record
    // left untouched cannot pass.
    spacingField->SetValue(0.75f, false);
    Find<KEditNumber>(page, 'LINE')->SetNumber(10, false);
    page->ApplyToObject(nullptr);
    // Both start at zero, so a parameter that is not found cannot pass for a stored value. The
    // spacing is compared with a small tolerance, about 0.000015, and the line count exactly.
    float storedSpacing = 0;
    int32_t storedLines = 0;
    info->GetPreferences().GetParam('Valu', &storedSpacing);
    info->GetPreferences().GetParam('Line', &storedLines);
    EXPECT_NEAR(0.75f, storedSpacing, 1.0f / 65536);
    EXPECT_EQ(10, storedLines);
}

} // namespace GeneralPagesTestFile
