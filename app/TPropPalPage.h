// app/TPropPalPage.h - the pages of the properties palette: the page base `TPropPalPage`, the
// cache of the twenty page views shared by every tab set, the tab view of a tab set
// (`TPropPalTabView`) and the view that keeps itself centred (`TCenteringView`). Main thread only.
#pragma once

#include "controls/KTabsView.h"
#include "framework/KView.h"

#include <cstdint>
#include <vector>

class TExternalComponent;
class TMaster;
class TSceneNode;
class IUnknown;

/// The page base: a view that shows one aspect of a node, a pair of nodes or a master, and
/// writes its edits back when the palette applies. Events 3, 4, 11, 12, 1500 to 1503 and 1600
/// mark the page changed and travel on to the palette.
class TPropPalPage : public KView {
public:
    TPropPalPage();
    ~TPropPalPage() override;

    /// The view's step, then a scroll view 'SCRL' (when there is one) gets 142 more on the left
    /// inset of its scroll bars.
    void DoPostCreate(KContentHandler* document) override;
    /// Marks the page changed for the edit events above, then the view's handling.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    // Page operations, in slot order -------------------------------------------------------------

    /// Clears the changed flag, then `LoadFromObject`.
    virtual void Load(TSceneNode* node);
    /// Clears the changed flag, then `LoadFromMaster`.
    virtual void LoadMaster(TMaster* master);
    /// The page's own flag (0 at creation); the palette touches neither.
    virtual void SetSecondFlag(uint8_t flag);
    virtual uint8_t GetSecondFlag();
    /// Fill the page from `node`, write it into `node`. Nothing here.
    virtual void LoadFromObject(TSceneNode* node);
    virtual void ApplyToObject(TSceneNode* node);
    /// Told after an apply of the node or master. Nothing here.
    virtual void NoteAppliedObject(TSceneNode* node);
    virtual void NoteAppliedMaster(TMaster* master);
    /// The same for a master. Nothing here.
    virtual void LoadFromMaster(TMaster* master);
    virtual void ApplyToMaster(TMaster* master);
    /// What the page wants the 3D view to show: with `loaded` for what it has loaded, without
    /// for what it shows before it is applied. None here; not owned.
    virtual IUnknown* GetShownInterface(bool loaded);
    virtual TExternalComponent* GetShownComponent();
    /// Its tab became current; is being left. Nothing here.
    virtual void PageShown();
    virtual void PageHidden();
    /// The pair operations of the pages of the pair tab set: `LoadNodeAndNode` clears the
    /// changed flag, then `LoadFromNodeAndNode`; the other two do nothing here.
    virtual void LoadNodeAndNode(TSceneNode* first, TSceneNode* second);
    virtual void LoadFromNodeAndNode(TSceneNode* first, TSceneNode* second);
    virtual void ApplyToNodeAndNode(TSceneNode* first, TSceneNode* second);

    bool IsChanged() const { return fChanged != 0; }
    void SetChanged(bool changed) { fChanged = changed ? 1 : 0; }

private:
    uint8_t fChanged = 0;
    uint8_t fSecondFlag = 0;
};

/// The page view ids of the cache, in order.
constexpr int16_t kPropertyPageIds[20] = {8600, 8601, 8602, 8603, 8606, 8607, 8610, 8620, 8621, 8622,
                                          8630, 8640, 8650, 8660, 8670, 8680, 8690, 8691, 8692, 8693};
/// The transform page (told of new 3D units by the preferences dialog).
constexpr int16_t kTransformPageView = 8610;

/// Makes the cache with its twenty empty slots (again empty when it exists).
void MakePropertyPageCache();
/// The page of view id `id`, made from its 'View' on first use and kept; null for an id outside
/// the cache, before `MakePropertyPageCache`, or when its resource is missing or is no page. The
/// cache owns the page; a tab set holds it only as a subview.
TPropPalPage* GetPropertyPage(int16_t id);
/// The page of `id` when it is made already; null otherwise.
TPropPalPage* FindPropertyPage(int16_t id);
/// Puts `page`, made elsewhere, into the empty slot of `id`; the cache owns it from then on.
/// False (nothing taken) for an id outside the cache, a made slot or no cache.
bool AdoptPropertyPage(int16_t id, TPropPalPage* page);
/// Takes every made page out of its superview and deletes it; the slots stay, empty.
void FreePropertyPageCache();

/// The tab view 'TABV' of a tab set: its tabs are pages of the cache, listed by view id.
/// Registered as "TPropPalTabView".
class TPropPalTabView : public KShowHideTabView {
public:
    /// A tab per entry of 'TABS' `id` whose page the cache has: the page, its id, its title and
    /// icon. A resource that cannot be read raises after its stream is released.
    void LoadTabs(int16_t id) override;
    /// The shared pages become the host's subviews in tab order, hidden; the current tab's page
    /// is shown.
    void TakePages();
    /// The tab (1-based) whose page has view id `viewId` ('TRNS', ...); 0 when none.
    int32_t FindTabOfPageId(OSType viewId);
    /// The current tab's page; null when none.
    TPropPalPage* GetCurrentPropPage();
    /// The page of tab `number`; null outside.
    TPropPalPage* GetPropPage(int32_t number);
    const std::vector<int16_t>& GetPageIds() const { return fPageIds; }

protected:
    /// The palette updates its show-in-view control, then the page hears `PageShown`.
    void PageShown(int32_t number, KView* page) override;
    /// The page hears `PageHidden`.
    void PageHiding(int32_t number, KView* page) override;

private:
    std::vector<int16_t> fPageIds;
};

/// A view that stays centred in its superview when that is resized; its size does not change.
/// Registered as "TCenteringView".
class TCenteringView : public KView {
public:
    void SuperViewResized(const Rect32& oldFrame, const Rect32& newFrame, bool invalidate) override;
};

/// Registers "TPropPalTabView" and "TCenteringView".
void RegisterPropPalPageClasses();
