// render_windows/OutputPage.h - the output page of the scene settings window and its sub-views:
// the base of the sub-views (`TSceneSettingsSubView`), the page itself (`TOutputPage`, 'OUTP'),
// the image size view ('ImSz'), the camera selection view ('TCam') and the output file view
// ('OUTV'). Each sub-view edits a few fields of a render settings record; the sizes and render
// times follow the rules of the render settings dialog's panes. Main thread only.
#pragma once

#include "render_windows/SceneSettingsPage.h"

#include <cstdint>
#include <memory>

class KCheckBox;
class KCollapsibleListView;
class KEditNumber;
class KEditText;
class KPopupView;
class KRadio;
class KStaticText;
class TFixedNumberText;
class TGBufferStubShared;
class TRenderSession;
class TSingleComponentChooser;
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
/// The view tree of the renderer options' extras section.
constexpr int16_t kExtrasSectionTree = 19062;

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

    TOutputPage();
    /// Deletes the output format controller.
    ~TOutputPage() override;

    /// The first registration of each is kept (null changes nothing); once all three are
    /// present the page makes the output format controller, binds the stubs to it and lets it
    /// find its controls.
    void SetOptionsView(TSceneSettingsSubView* view);
    void SetGBufferStub(TSceneSettingsSubView* view);
    void SetFileFormatStub(TSceneSettingsSubView* view);
    /// The output file type in use; filled from 'OSTy' of the current session's settings while 0.
    OSType* GetOutputFileType();
    /// The output format controller; null until the three sub-views are present.
    TGBufferStubShared* GetController() const { return fController.get(); }

private:
    /// The six sub-views in their order (-5 when one is missing).
    std::array<TSceneSettingsSubView*, 6> GetSubViews();
    void MakeController();

    OSType fOutputFileType = 0;
    TSceneSettingsSubView* fOptionsView = nullptr;
    TSceneSettingsSubView* fGBufferStub = nullptr;
    TSceneSettingsSubView* fFileFormatStub = nullptr;
    TSceneSettingsSubView* fImageSize = nullptr;
    TSceneSettingsSubView* fCamera = nullptr;
    TSceneSettingsSubView* fOutputFile = nullptr;
    std::unique_ptr<TGBufferStubShared> fController;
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

/// The G-buffer stub ('GBUV', the root of view tree 19052): the channel boxes, the bits and the
/// channel list of the output format controller. Registered as "TGBufferStub".
class TGBufferStub : public TSceneSettingsSubView {
public:
    /// Registers with the output page when it has a window and no controller yet.
    void DoPostCreate(KContentHandler* document) override;
    /// The controller's first, then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The controller's (-5 without one).
    void LoadFromSettings(TRenderSettings& settings) override;
    void SaveToSettings(TRenderSettings& settings) override;

    void SetController(TGBufferStubShared* controller) { fController = controller; }
    TGBufferStubShared* GetController() const { return fController; }

private:
    TGBufferStubShared* fController = nullptr; // the output page's
};

/// The file-format stub ('FFMT'): holds the still panel 'NOAX' or the movie panel 'WIAX' of the
/// output format controller. Registered as "TFileFmtStub".
class TFileFmtStub : public TSceneSettingsSubView {
public:
    /// Registers with the output page when it has a window and no controller yet.
    void DoPostCreate(KContentHandler* document) override;
    /// The controller's first, then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The controller's (-5 without one).
    void LoadFromSettings(TRenderSettings& settings) override;
    void SaveToSettings(TRenderSettings& settings) override;
    /// Any change: the controller loads the current session settings.
    void DocumentChanged(int32_t message) override;

    void SetController(TGBufferStubShared* controller) { fController = controller; }
    TGBufferStubShared* GetController() const { return fController; }

private:
    TGBufferStubShared* fController = nullptr; // the output page's
};

/// The renderer options ('EXTV'): the section list 'LIST' whose section 1 chooses the renderer
/// (family 'rend', no entry for none) and, when the list has no other section, the extras
/// section of view tree 19062. Registered as "MyTOptionsView".
class MyTOptionsView : public TSceneSettingsSubView {
public:
    /// Finds 'LIST' and its section 1's chooser (-5 for either); adds the extras section (open,
    /// titled by item 1 of 'STR#' 19010) when 'LIST' has one section; registers with the output
    /// page when it has a window.
    void DoPostCreate(KContentHandler* document) override;
    /// 1600: the renderer is linked to the scene again; then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The chooser shows the record's renderer, which is linked to the scene; the extras load.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// The record's renderer becomes a clone of the chosen one (none clears it); the extras save.
    void SaveToSettings(TRenderSettings& settings) override;
    /// With a document whose scene exists and a chosen renderer whose plug-in object answers the
    /// scene settings interface: the interface is handed the scene's extension interface.
    void LinkRendererToScene();

    TSingleComponentChooser* GetChooser() const { return fChooser; }
    TSceneSettingsSubView* GetExtras() const { return fExtras; }

private:
    KCollapsibleListView* fSections = nullptr;
    TSingleComponentChooser* fChooser = nullptr;
    TSceneSettingsSubView* fExtras = nullptr; // in the list; null when not made
};

/// The extras ('View' 19062): several processors 'ESMP' and fields 'FRND'. Registered as
/// "TRenderTidbitsView".
class TRenderTidbitsView : public TSceneSettingsSubView {
public:
    /// Finds 'ESMP' and 'FRND' (-5).
    void DoPostCreate(KContentHandler* document) override;
    /// 'ESMP' dimmed below two processors and on only with the record's flag and two or more;
    /// 'FRND' the fields flag.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// With two processors or more the record's 'ESMP' takes the box; the fields flag 'FRND'.
    void SaveToSettings(TRenderSettings& settings) override;

private:
    KCheckBox* fSeveralProcessors = nullptr;
    KCheckBox* fFields = nullptr;
};

/// Registers the output page and its sub-views by name.
void RegisterOutputPageClasses();
