// render_windows/RenderSettingsPanes.h - the panes of the render settings dialog: the pane protocol
// (`TRenderSettingsPane`: a slot in the dialog's pane table, loading and storing its part of a
// settings record, its title), the image size pane, the renderer, output file and camera panes,
// and the small colour view. Each is made from a view resource by its registered name. Sizes are
// in points (1/72 inch); render times in sixtieths of a second (216000 an hour). Main thread only.
#pragma once

#include "foundation/Failure.h"
#include "framework/KView.h"

#include <array>
#include <cstdint>
#include <functional>

class KCheckBox;
class KEditNumber;
class KEditText;
class KPopupView;
class KRadio;
class KStaticText;
class TComponentChooserView;
class TRenderSettings;
class TRendererComponent;
class TScene;
class TString;

/// The panes of the dialog, by their slot in its pane table.
constexpr int16_t kImageSizePaneIndex = 0;
constexpr int16_t kOutputFormatPaneIndex = 1;
constexpr int16_t kRendererPaneIndex = 2;
constexpr int16_t kOutputFilePaneIndex = 3;
constexpr int16_t kCameraPaneIndex = 4;
constexpr int16_t kRenderSettingsPaneCount = 5;
/// Item of 'STR#' 5120 of the first pane's title; pane i has item i + 12.
constexpr int16_t kFirstPaneTitleItem = 12;
/// The sixtieths of a second of an hour and of a minute.
constexpr int32_t kSixtiethsPerHour = 216000;
constexpr int32_t kSixtiethsPerMinute = 3600;

class TRenderSettingsPane;
/// The dialog's pane table: one pane per slot, null where none.
using TRenderSettingsPaneTable = std::array<TRenderSettingsPane*, kRenderSettingsPaneCount>;
/// The render time estimate of a settings record in sixtieths of a second (0: nothing measured).
using TRenderTimeEstimator = std::function<int32_t(TRenderSettings&)>;
/// Stores every pane of `table` into `settings` (index order, empty slots skipped).
void SavePaneTable(const TRenderSettingsPaneTable& table, TRenderSettings& settings);

/// The base of the panes. Virtual operations after those of `KView`, in slot order:
/// `GetPaneIndex`, `LoadFromSettings`, `SaveToSettings`, `GetPaneTitle`; the first three raise
/// -3 here.
class TRenderSettingsPane : public KView {
public:
    /// The pane's slot in the dialog's pane table (0 to 4).
    virtual int16_t GetPaneIndex();
    /// Shows the settings' values.
    virtual void LoadFromSettings(TRenderSettings& settings);
    /// Writes the shown values into the settings; false when a value could not be stored.
    virtual bool SaveToSettings(TRenderSettings& settings);
    /// String (index + 12) of 'STR#' 5120.
    virtual void GetPaneTitle(TString& title);
};

/// The hours and minutes shown for a time of `sixtieths`: minutes rounded up from 30 seconds, and
/// from any second at all when hours and minutes are both 0; 60 minutes carry into an hour.
void SplitRenderTime(int32_t sixtieths, int32_t& hours, int32_t& minutes);
/// The resolution that makes a render taking `estimate` take `wanted` instead: with q the integer
/// quotient of the larger by the smaller (16 bits), `resolution` times the square root of q when
/// the estimate is below the wanted time, divided by it otherwise; unchanged when either is 0.
double FitResolution(double resolution, int32_t wanted, int32_t estimate);
/// The pixel count of `points` at `resolution` dots per inch: limited to 16384, then truncated.
int16_t PointsToPixels(double points, double resolution);

/// The image size pane (slot 0): width 'WIDT', height 'HEIG' (points), resolution 'DPI ', keep
/// proportions 'KPRO' (with the view 'LOCK' shown while on), the pixel sizes 'SIZH', 'SIZV' and
/// kilobytes 'SIZE', the wanted render time 'HOUR' and 'MINU', and 'ESTI' with the radios 'RTIM'
/// (estimate the time) and 'RRES' (fit the resolution to the time). Registered as "TPaperView".
class TPaperView : public TRenderSettingsPane {
public:
    /// The controls (each must exist, -5).
    void DoPostCreate(KContentHandler* document) override;
    /// Number changes (1500, 1501) keep the proportions and refresh the sizes; 'KPRO' shows or
    /// hides 'LOCK'; 'ESTI' estimates (-5 with neither radio on). Then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    int16_t GetPaneIndex() override { return kImageSizePaneIndex; }
    void LoadFromSettings(TRenderSettings& settings) override;
    bool SaveToSettings(TRenderSettings& settings) override;

    /// The panes that store into the estimated record, and what estimates it (null: no session,
    /// 'ESTI' does nothing).
    void SetLinks(const TRenderSettingsPaneTable* panes, TRenderTimeEstimator estimator);
    /// 'SIZH', 'SIZV' and 'SIZE' from the number fields.
    void UpdateSizeTexts();
    /// Shows a time in sixtieths of a second in 'HOUR' and 'MINU' (`SplitRenderTime`).
    void ShowTime(int32_t sixtieths);

private:
    void Estimate();

    const TRenderSettingsPaneTable* fPanes = nullptr;
    TRenderTimeEstimator fEstimator;
    KEditNumber* fHeight = nullptr;
    KEditNumber* fWidth = nullptr;
    KEditNumber* fResolution = nullptr;
    KCheckBox* fKeepProportions = nullptr;
    KView* fLock = nullptr;
    KStaticText* fPixelWidth = nullptr;
    KStaticText* fPixelHeight = nullptr;
    KStaticText* fKilobytes = nullptr;
    KEditNumber* fHours = nullptr;
    KEditNumber* fMinutes = nullptr;
    KRadio* fFitResolution = nullptr;
    KRadio* fEstimateTime = nullptr;
    float fRatio = 1.5f;
};

/// The renderer pane (slot 2): the component chooser 'COCH' of family 'rend'. Registered as
/// "TOptionsView".
class TOptionsView : public TRenderSettingsPane {
public:
    /// Releases the chooser's component.
    ~TOptionsView() override;
    /// The chooser (must exist, -5).
    void DoPostCreate(KContentHandler* document) override;
    int16_t GetPaneIndex() override { return kRendererPaneIndex; }
    /// The chooser shows a clone of the settings' renderer (`TRenderSettings::GetRenderer` makes
    /// one when there is none); the clone it held before is released.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// The settings keep a clone of the chooser's renderer (none: unchanged).
    bool SaveToSettings(TRenderSettings& settings) override;

private:
    TComponentChooserView* fChooser = nullptr;
};

/// The output file pane (slot 3): the radios 'DEFT' (named after the document) and 'SAVF' (the
/// named file) in the cluster 'OPTN', the group 'NNNN' with the path 'NAME' and the button 'SETN'
/// that chooses it. Registered as "TOutputFileView".
class TOutputFileView : public TRenderSettingsPane {
public:
    /// The controls (each must exist, -5).
    void DoPostCreate(KContentHandler* document) override;
    /// 'SETN', or 'SAVF' turned on while 'NAME' is empty: `ChooseFile`; the radios update the
    /// enabling. Then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The base's; shown: `FollowOutputType`.
    void SetShown(bool shown, bool redraw) override;
    /// The base's, then `FollowOutputType` (the pane is shown with its window).
    void Open() override;
    int16_t GetPaneIndex() override { return kOutputFilePaneIndex; }
    /// 'SAVF' for option 2, else 'DEFT'; 'NAME' shows the output file.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// Option 2 for 'SAVF', else 1; the output file becomes 'NAME' unless that is empty, which
    /// answers false and keeps the file.
    bool SaveToSettings(TRenderSettings& settings) override;

    /// The output-type cell shared with the output format pane (null: none).
    void SetOutputTypeCell(OSType* cell) { fOutputType = cell; }
    /// Whether the pane can be changed at all ('OPTN' dimmed when not).
    void SetPaneEnabled(bool enabled);
    /// 'OPTN' dimmed while the pane is disabled; otherwise 'NNNN' dimmed unless 'SAVF' is on.
    void UpdateEnabling();
    /// The application's save dialog of command 32 offering the cell's file type (the whole
    /// file-type table when the table has no record of it); a chosen path goes into 'NAME'.
    void ChooseFile();
    /// Gives the path in 'NAME' the document type of the cell (its extension follows the type).
    void FollowOutputType();

private:
    OSType* fOutputType = nullptr;
    KView* fOptions = nullptr;
    KRadio* fNamedAfterDocument = nullptr;
    KRadio* fNamedFile = nullptr;
    KView* fNameGroup = nullptr;
    KEditText* fName = nullptr;
    bool fEnabled = true;
};

/// The camera pane (slot 4): the popup 'CAME' of the scene's cameras. Registered as
/// "TCameraView".
class TCameraView : public TRenderSettingsPane {
public:
    /// The popup (must exist, -5).
    void DoPostCreate(KContentHandler* document) override;
    int16_t GetPaneIndex() override { return kCameraPaneIndex; }
    /// Lists the scene's cameras in its order and selects the last one named as the settings'
    /// camera (an empty name: the default camera's), item 1 when none is.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// The settings' camera name becomes the selected item's text.
    bool SaveToSettings(TRenderSettings& settings) override;

    /// The scene whose cameras are listed (null: none).
    void SetScene(TScene* scene) { fScene = scene; }

private:
    KPopupView* fCameras = nullptr;
    TScene* fScene = nullptr;
};

/// A small view holding the slider 'BSLI' that passes every event on with itself as the source.
/// Registered as "TColorView".
class TColorView : public KView {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Registers the panes' classes by name.
void RegisterRenderSettingsPaneClasses();
