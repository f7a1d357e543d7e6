// render_windows/SceneSettingsPages.h - the renderer, filter, effects and scene-data pages of the
// scene settings window. The renderer page only holds the renderer options view; the other three
// edit the scene's rendering effects: the post-render filters ('MCCH'), the ambient light,
// atmosphere, background and backdrop (the sections of 'LIST'), and the scene's data components
// (a `TSceneDataCompListView`). Load and apply raise -5 for a document without scene or effects.
// Main thread only.
#pragma once

#include "extension_views/TComponentListView.h"
#include "extension_views/TSingleCompChooserWithPreview.h"
#include "foundation/TPointerList.h"
#include "render_windows/SceneSettingsPage.h"

#include <array>
#include <cstdint>

class TComponentList;
class TMultipleComponentChooser;
class TRenderingEffects;
class TSingleCompChooserListView;

/// The backdrop chooser's entry for none ('STR#' 5112 item 1) and the view shown for none.
constexpr int16_t kNoBackdropList = 5112;
constexpr int16_t kNoBackdropItem = 1;
constexpr int16_t kNoBackdropView = 5108;
/// The families of the filters and of the four effects, in section order.
constexpr OSType kPostFilterFamily = 'post';
constexpr OSType kEffectFamilies[4] = {'ambi', 'atmo', 'back', 'drop'};

/// The renderer page: the options view 'EXTV' registers with the output page; nothing else.
/// Registered as "TRendererPage".
class TRendererPage : public TSceneSettingsPage {};

/// The post-render filters: the multiple chooser 'MCCH'. Registered as "TFilterPage".
class TFilterPage : public TSceneSettingsPage {
public:
    /// Finds 'MCCH' (-5).
    void DoPostCreate(KContentHandler* document) override;
    /// Keeps the document; the chooser shows family 'post' with the scene's filters.
    void LoadFromDocument(TSceneDocument* document) override;
    /// The scene's filters become clones of the chooser's, in order (none: an empty list).
    void ApplyToDocument(TSceneDocument* document) override;

    TMultipleComponentChooser* GetChooser() const { return fChooser; }

private:
    TMultipleComponentChooser* fChooser = nullptr;
};

/// The backdrop's chooser: none is item 1 of 'STR#' 5112 and shows view 5108. Registered as
/// "MyTBackdropChooserView".
class MyTBackdropChooserView : public TSingleCompChooserWithPreview {
public:
    /// Item 1 of 'STR#' 5112.
    void GetNoneText(TString& text) override;
    /// 5108.
    int16_t GetNoneViewID() override { return kNoBackdropView; }
};

/// The four effects: the sections 1 to 4 of 'LIST' (ambient light without an entry for none,
/// atmosphere, background and backdrop with one). Registered as "TEffectsPage".
class TEffectsPage : public TSceneSettingsPage {
public:
    /// Finds 'LIST' and the choosers of its sections 1 to 4 (-5).
    void DoPostCreate(KContentHandler* document) override;
    /// Keeps the scene's effects and shows the four effects; the first load gives each chooser
    /// its family and none entry and lines up their headers (`SetFamilies`).
    void LoadFromDocument(TSceneDocument* document) override;
    /// Sets the four effects of the document's scene from the choosers (clones; none clears).
    void ApplyToDocument(TSceneDocument* document) override;

    /// The chooser of section `section` (1 to 4).
    TSingleComponentChooser* GetChooser(int32_t section) const { return fChoosers[size_t(section - 1)]; }

private:
    /// Sections 1 to 4 take their families ('ambi' without an entry for none, 'atmo', 'back' and
    /// 'drop' with one); then the headers are lined up.
    void SetFamilies();

    TRenderingEffects* fEffects = nullptr; // of the last load
    bool fFamiliesSet = false;
    TSingleCompChooserListView* fSections = nullptr;
    std::array<TSingleComponentChooser*, 4> fChoosers{};
};

/// The list of the scene's data components, one section per component showing a clone of it.
/// Registered as "TSceneDataCompListView".
class TSceneDataCompListView : public TComponentListView {
public:
    /// Removes the sections and releases the clones.
    ~TSceneDataCompListView() override;

    /// With the same count and component ids in the same order as shown, only the clones whose
    /// parameters differ are replaced (the old released) and their sections show the new ones;
    /// otherwise every section goes and each component gets a new clone and section (its view
    /// made inside the component's resources), then the list lays itself out. `list` (items
    /// `TExternalComponent*`, may be null) stays the caller's.
    void SetComponents(TComponentList* list);

    /// The clones shown (`TExternalComponent*`), one per section, in order.
    const TPointerList& GetClones() const { return fClones; }

private:
    void RemoveAll();

    TPointerList fClones; // one reference each
};

/// The scene's data components: 'LIST'. Registered as "TSceneMiscDataPage".
class TSceneMiscDataPage : public TSceneSettingsPage {
public:
    /// Finds 'LIST' (-5).
    void DoPostCreate(KContentHandler* document) override;
    /// Events 3, 4, 11, 12, 1500, 1600, 1601 and 1602 mark the page changed; then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Keeps the document; a data list that exists and is not empty is shown, else the list
    /// keeps what it shows.
    void LoadFromDocument(TSceneDocument* document) override;
    /// The scene's data list takes the shown clones; after an edit the scene's behaviours run
    /// once (bit 0 of its behaviour state set first) and the mark is cleared.
    void ApplyToDocument(TSceneDocument* document) override;

    TSceneDataCompListView* GetList() const { return fList; }
    bool IsChanged() const { return fChanged; }

private:
    TSceneDataCompListView* fList = nullptr;
    bool fChanged = false;
};

/// Registers the effects, backdrop chooser, scene-data page and its list by name.
void RegisterSceneSettingsPagesClasses();
