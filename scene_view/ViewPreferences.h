// scene_view/ViewPreferences.h - the 3D window's preference pages: the interactive preview
// ('3DAc', InteractivePreviewPrefs.h), the motion paths ('MPPn') and the colours ('CPPn'), and
// the render features' page ('RFPn', app/TRFeaturePrefsView.h) registered with them.
//
// Each block is program-wide, zero until the preferences are read, and edited in place by the
// preferences dialog through its parameter map ('pMAP' of the page's id; the 'prfs' of the same
// id holds the defaults). The pages are 'View' 9021 to 9023, titled by item 1 of 'STR#' 9030 to
// 9032. Popups on the pages show a 0-based choice as item choice + 1, except the preview popup,
// whose items are the 1-based presets. Main thread only.
#pragma once

#include "app/PreferencesDialog.h"
#include "controls/KPopupView.h"
#include "foundation/TColor.h"
#include "framework/KView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TDocumentManager;
class TViewParamDialog;
struct TDisplayRecord;

/// The keys, ids (view, map and defaults alike) and title lists of the pages.
constexpr OSType kInteractivePreviewPrefsKey = '3DAc';
constexpr OSType kMotionPathPrefsKey = 'MPPn';
constexpr OSType kViewColorPrefsKey = 'CPPn';
constexpr int16_t kInteractivePreviewPrefsId = 9021;
constexpr int16_t kMotionPathPrefsId = 9022;
constexpr int16_t kViewColorPrefsId = 9023;
constexpr int16_t kInteractivePreviewPrefsTitles = 9030;
constexpr int16_t kMotionPathPrefsTitles = 9031;
constexpr int16_t kViewColorPrefsTitles = 9032;

/// Preference block 'MPPn': how motion paths are drawn.
struct TMotionPathPrefs {
    /// 0: a polyline; otherwise polylines with key marks and time ticks.
    int16_t style;
    /// 0: 300 samples, 1: 100, 2: 33, otherwise 300.
    int32_t sampleMode;
};
static_assert(offsetof(TMotionPathPrefs, sampleMode) == 4 && sizeof(TMotionPathPrefs) == 8);

/// Preference block 'CPPn': the colours of the 3D window, its scene and its renderer.
struct TViewColorPrefs {
    TColor lightColor;     ///< lights drawn in the views
    TColor cameraColor;    ///< cameras drawn in the views; what camera nodes answer
    TColor lightNodeColor; ///< what light nodes answer as their display colour
    TColor gridColor;
    TColor currentGridColor; ///< the current plane's grid
    TColor borderColor;
    TColor productionFrameColor;
    /// The display record the renderer gets before each draw: the previews' background.
    TColor displayRecord;
    TColor tickColor; ///< motion paths' time ticks and key marks
    TColor gizmoColor;
    /// Colour modes: 0 an object node's own colour, 1 the fixed colour, otherwise the default.
    int32_t pathColorMode;
    TColor pathColor;
    int32_t boxColorMode;
    TColor boxColor;
    int32_t shadowColorMode;
    TColor shadowColor;
};
static_assert(sizeof(TColor) == 20);
static_assert(offsetof(TViewColorPrefs, displayRecord) == 140);
static_assert(offsetof(TViewColorPrefs, pathColorMode) == 200 && offsetof(TViewColorPrefs, pathColor) == 204);
static_assert(offsetof(TViewColorPrefs, shadowColor) == 252 && sizeof(TViewColorPrefs) == 272);

/// The program's blocks.
TMotionPathPrefs& GetMotionPathPrefs();
TViewColorPrefs& GetViewColorPrefs();

/// The colour block while it is a preference of the document manager (`RegisterViewPreferences`);
/// null before and without a manager.
const TViewColorPrefs* GetRegisteredViewColorPrefs();

/// The colour as the renderer's display record: the model, then the four components.
TDisplayRecord DisplayRecordOf(const TColor& color);

/// Registers the 3D window's preferences with `manager`, in this order: the planes palette
/// behaviour, '3DAc', 'MPPn' (only when `IsAnimationAvailable`), 'CPPn', the render features'
/// 'RFPn' (`RegisterRenderFeaturePreferences`), then the classes "TShadedPreviewPopup" and
/// "TViewPrefsPage". A key registered before stays as it is. Titles come from the current
/// resource chain. The scene reads the light and camera colours and the geometry value from the
/// blocks from now on (scene/ViewPreferenceValues.h).
void RegisterViewPreferences(TDocumentManager& manager);

/// Shows 'CMNU' `menuId` as the context menu of `view` at `point` (view coordinates), the
/// presets inserted into menu 93 while it is made (`InsertPresetMenuItems`), and answers the
/// chosen command, 0 for none. -5 when the menu is missing.
int32_t PopUpViewContextMenu(KView& view, int16_t menuId, Point32 point);

/// The preview popup of the '3DAc' page: after its own items, the preset names. Registered as
/// "TShadedPreviewPopup".
class TShadedPreviewPopup final : public KPopupView {
public:
    TShadedPreviewPopup() = default;
    ~TShadedPreviewPopup() override;

    /// The popup's post-create (its 'CMNU' items while it has none), then each preset name
    /// appended without redraw.
    void DoPostCreate(KContentHandler* document) override;
};

/// The root view of the pages 9021 to 9023: the parameter exchange finds each field's control by
/// its key; a plain popup shows the 0-based value n as item n + 1. Registered as
/// "TViewPrefsPage".
class TViewPrefsPage final : public KView, public TParamDialogOfView {
public:
    TViewPrefsPage();
    ~TViewPrefsPage() override;

protected:
    TParamControl* FindParamControl(OSType id) override;

private:
    class TChoicePopup;

    std::unique_ptr<TViewParamDialog> fControls;         ///< made on first use
    std::vector<std::unique_ptr<TChoicePopup>> fChoices; ///< one per popup asked for
};
