// render_windows/OutputPage.h - the output page of the scene settings window and its sub-views:
// the base of the sub-views (`TSceneSettingsSubView`), the page itself (`TOutputPage`, 'OUTP'),
// the image size view ('ImSz'), the camera selection view ('TCam') and the output file view
// ('OUTV'). Each sub-view edits a few fields of a render settings record; the sizes and render
// times follow the rules of the render settings dialog's panes. Main thread only.
#pragma once

#include "render_windows/SceneSettingsPage.h"

#include <cstdint>

class KCheckBox;
class KEditNumber;
class KEditText;
class KPopupView;
class KRadio;
class KStaticText;
class TFixedNumberText;
class TRenderSession;
class TRenderSettings;
class TSceneSetView;

/// The notice the image size view broadcasts after saving (the 3D views redraw their frame).
constexpr int32_t kImageSizeSavedNotice = int32_t(0x80000023);
/// The document change the image size view reloads on.
constexpr int32_t kRenderSettingsReloadNotice = 9367;
/// The 16.16 arrow step of the pixel ratio (about 0.01).
constexpr int32_t kPixelRatioStep = 655;
/// The view tree of the G-buffer section and the texts of the page's sections (item 1 the extras
/// section, item 2 the G-buffer section).
constexpr int16_t kGBufferSectionTree = 19052;
constexpr int16_t kSectionTitlesList = 19010;

class TOutputPage;

/// The base of the sub-views. Virtual operations after `KView`'s, in slot order:
/// `LoadFromSettings`, `SaveToSettings` (nothing here), `DocumentChanged` (nothing here) and one
/// that raises -1.
class TSceneSettingsSubView : public KView {
public:
    /// Shows the record's values.
    virtual void LoadFromSettings(TRenderSettings& settings);
    /// Writes the shown values into the record.
    virtual void SaveToSettings(TRenderSettings& settings);
    /// A change of the document (`message`).
    virtual void DocumentChanged(int32_t message);
    /// Raises -1; no sub-view overrides it.
    virtual void Unused();

    /// The view 'OUTP' of the window (null when none).
    TOutputPage* GetOutputPage();
    /// The view 'SSVw' of the window, kept once found; -5 when missing.
    TSceneSetView* GetSetView();
    /// The render session of the scene of the output page's document; -5 when there is none.
    TRenderSession* GetSession();
    /// That session's settings record.
    TRenderSettings& GetCurrentSettings();

private:
    TSceneSetView* fSetView = nullptr;
};

/// The output page ('OUTP'): its sub-views 'ImSz', 'TCam', 'OUTV' and the three of the output
/// format (the options view, the G-buffer stub and the file-format stub), which register
/// themselves. Registered as "TOutputPage".
class TOutputPage : public TSceneSettingsPage {
public:
    /// Finds 'ImSz', 'TCam' and 'OUTV' (-5). When no G-buffer stub registered and the page holds
    /// the section list 'LIST', the tree 19052 is made, wrapped in an open section titled by item
    /// 2 of 'STR#' 19010 at the end of the list, and registered as the G-buffer stub.
    void DoPostCreate(KContentHandler* document) override;
    /// Keeps the document; then `LoadFromSettings` with the settings of its scene's render session
    /// (-5 without scene or session).
    void LoadFromDocument(TSceneDocument* document) override;
    /// `SaveToSettings` into that record.
    void ApplyToDocument(TSceneDocument* document) override;
    /// The options view, 'ImSz', 'TCam', the G-buffer stub, the file-format stub and 'OUTV' load
    /// (-5 when one is missing).
    void LoadFromSettings(TRenderSettings& settings) override;
    /// The same six save.
    void SaveToSettings(TRenderSettings& settings) override;

    /// The first registration of each is kept (null changes nothing).
    /// FIXME(Rendering 7): the page makes the output format controller once all three are present.
    void SetOptionsView(TSceneSettingsSubView* view);
    void SetGBufferStub(TSceneSettingsSubView* view);
    void SetFileFormatStub(TSceneSettingsSubView* view);
    /// The output file type in use; filled from 'OSTy' of the current session's settings while 0.
    OSType* GetOutputFileType();

private:
    /// The six sub-views in their order (-5 when one is missing).
    std::array<TSceneSettingsSubView*, 6> GetSubViews();

    OSType fOutputFileType = 0;
    TSceneSettingsSubView* fOptionsView = nullptr;
    TSceneSettingsSubView* fGBufferStub = nullptr;
    TSceneSettingsSubView* fFileFormatStub = nullptr;
    TSceneSettingsSubView* fImageSize = nullptr;
    TSceneSettingsSubView* fCamera = nullptr;
    TSceneSettingsSubView* fOutputFile = nullptr;
};

/// The image size view ('ImSz'): width 'WIDT', height 'HEIG', resolution 'DPI ', pixel ratio
/// 'PXLR', keep proportions 'KPRO' (with 'LOCK'), the pixels 'SIZH' 'SIZV', the kilobytes 'SIZE',
/// the ratio 'IMGR', the target time 'HOUR' 'MINU' and the estimate 'ESTI' with 'RRES' or 'RTIM'.
/// Registered as "ImageSizeView".
class ImageSizeView : public TSceneSettingsSubView {
public:
    /// The controls (-5); the 'PXLR' step; 'HOUR' and 'MINU' show a time of 0.
    void DoPostCreate(KContentHandler* document) override;
    /// 3 from 'ESTI': fit the resolution ('RRES') or estimate the time ('RTIM'), -5 with neither;
    /// 4 from 'KPRO': 'LOCK'; 1500: proportions and estimates. Then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    void LoadFromSettings(TRenderSettings& settings) override;
    /// Then broadcasts 0x80000023 with no sender.
    void SaveToSettings(TRenderSettings& settings) override;
    /// 9367: the current session settings again (when the page has a document).
    void DocumentChanged(int32_t message) override;

    /// 'SIZH', 'SIZV', 'SIZE' and 'IMGR' from the fields.
    void UpdateEstimates();
    /// A time in sixtieths of a second in 'HOUR' and 'MINU'.
    void ShowTime(int32_t sixtieths);

private:
    void Estimate();

    TFixedNumberText* fWidth = nullptr;
    TFixedNumberText* fHeight = nullptr;
    TFixedNumberText* fResolution = nullptr;
    TFixedNumberText* fPixelRatio = nullptr;
    KCheckBox* fKeepProportions = nullptr;
    KView* fLock = nullptr;
    KStaticText* fPixelWidth = nullptr;
    KStaticText* fPixelHeight = nullptr;
    KStaticText* fKilobytes = nullptr;
    KStaticText* fRatioText = nullptr;
    KEditNumber* fHours = nullptr;
    KEditNumber* fMinutes = nullptr;
    KRadio* fFitResolution = nullptr;
    KRadio* fEstimateTime = nullptr;
    float fAspect = 1.5f;
};

/// The camera selection view ('TCam'): the popup 'CMnu' of the scene's cameras. Registered as
/// "TCameraSelectionView".
class TCameraSelectionView : public TSceneSettingsSubView {
public:
    void DoPostCreate(KContentHandler* document) override;
    /// Fills the popup and selects the last camera named as 'came', item 1 when none is.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// 'came' = the chosen item's text.
    void SaveToSettings(TRenderSettings& settings) override;
    /// 0, 101 to 106, 9323, 9398 and 9447: filled again from the current session settings.
    void DocumentChanged(int32_t message) override;

private:
    void Fill(const TRenderSettings* settings);

    KPopupView* fCameras = nullptr;
};

/// The output file view ('OUTV'): 'DEFT' and 'SAVF' in 'OPTN', the group 'NNNN' with the path
/// 'NAME' and the button 'SETN'. Registered as "MyTOutputFileView".
class MyTOutputFileView : public TSceneSettingsSubView {
public:
    /// The controls (-5), then the dimming.
    void DoPostCreate(KContentHandler* document) override;
    /// 3 from 'SETN': `ChooseFile`; 12: the dimming, and from 'SAVF' with an empty 'NAME'
    /// `ChooseFile`. Then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The output page's file type; 'SAVF' for 'oopt' 2, else 'DEFT'; the dimming; the path shown
    /// before takes the type's extension; then 'NAME' shows 'Ofil'.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// 'oopt' 2 for 'SAVF', else 1; 'Ofil' = 'NAME' unless it is empty.
    void SaveToSettings(TRenderSettings& settings) override;

    /// 'OPTN' enabled; 'NNNN' dimmed unless 'SAVF' is chosen.
    void UpdateDimming();
    /// The save dialog of command 32 with the output file type's record (the whole table when
    /// it has none); a confirmed path goes into 'NAME'.
    void ChooseFile();

private:
    OSType* fOutputType = nullptr;
    KView* fOptions = nullptr;
    KRadio* fNamedAfterDocument = nullptr;
    KRadio* fNamedFile = nullptr;
    KView* fNameGroup = nullptr;
    KEditText* fName = nullptr;
};

/// The sub-views of the output format and the renderer options, in their places so that the
/// output page and the presets have every sub-view: they register with the output page and load
/// and save nothing.
/// FIXME(Rendering 7): the G-buffer stub ('GBUV'), the file-format stub ('FFMT') and the options
/// view ('EXTV') drive the output format controller.
class TGBufferStub : public TSceneSettingsSubView {
public:
    void DoPostCreate(KContentHandler* document) override;
};
class TFileFmtStub : public TSceneSettingsSubView {
public:
    void DoPostCreate(KContentHandler* document) override;
};
class MyTOptionsView : public TSceneSettingsSubView {
public:
    void DoPostCreate(KContentHandler* document) override;
};

/// Registers the output page and its sub-views by name.
void RegisterOutputPageClasses();
