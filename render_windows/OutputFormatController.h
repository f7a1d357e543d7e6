// render_windows/OutputFormatController.h - the output format controller of the scene settings
// window's output page (`TGBufferStubShared`): one object driving the controls of two stub views,
// the channels and bits of the G-buffer stub ('GBUV') and the still or movie panel the
// file-format stub ('FFMT') holds; and the popups and channel list those stubs are made of.
// Times are ticks, 1800 a second. Main thread only.
#pragma once

#include "render_windows/OutputFormatPane.h"

#include <array>
#include <cstdint>

class KCheckBox;
class KEditTime;
class KRadio;
class KView;
class TFrameRatePopup;
class TMovieWriter;
class TOutputPage;
class TPlugInRecord;
class TRenderSettings;
class TSceneSettingsSubView;

/// 'FORM' of the stubs: the image format plug-ins. Registered as "MyTGBufferPopup".
class MyTGBufferPopup : public TGBufferPopup {
public:
    /// Selects the first item whose plug-in's first file type is `type`; failing that, and when
    /// `type` is not the default save type, the default's; otherwise the choice stays.
    void SelectFileType(OSType type);
};

/// 'MOVF' of the stubs: the movie formats. Registered as "MyTMovieFormatPopup".
class MyTMovieFormatPopup : public TMovieFormatPopup {
public:
    /// Selects the first item whose file-type record has `type` as key or holds it; failing
    /// that, and when `type` is not the default movie type, the default's; else the choice stays.
    void SelectFileType(OSType type);
    /// The chosen item's format; -1 when none is chosen.
    TMovieWriter* GetMovieFormat() { return GetFormat(); }
};

/// 'CHAN' of the G-buffer stub. Registered as "MyTChannelsListView".
class MyTChannelsListView : public TChannelsListView {
public:
    /// One row per channel component of the flags that are on, in the flags' order.
    void ShowChannels(const TGBufferFlags& flags) { Fill(flags); }
};

/// The output format controller, owned by the output page. Made once the page has its options
/// view, G-buffer stub and file-format stub; it owns the panel that is not in 'FFMT'.
class TGBufferStubShared {
public:
    /// Keeps the page and the three views (none owned); `Bind` finds the controls.
    TGBufferStubShared(TOutputPage& page, TSceneSettingsSubView& optionsView,
                       TSceneSettingsSubView& gBufferStub, TSceneSettingsSubView& fileFormatStub);
    /// Deletes the panel not in use.
    ~TGBufferStubShared();
    TGBufferStubShared(const TGBufferStubShared&) = delete;
    TGBufferStubShared& operator=(const TGBufferStubShared&) = delete;

    /// Finds the controls (-5 for a missing required one), takes both panels out, puts the movie
    /// panel into 'FFMT' when the key-frame engine is available (else the still panel), finds
    /// 'FORM' and 'OPTI' in it, then the panels and the enabling.
    void Bind();
    /// Shows the record: channels, bits, the output file type and its plug-in; with the movie
    /// panel also the movie writer's format and options, still or movie, rate and range; then
    /// the range limits. -1 when the record names a movie writer and no movie format is offered.
    void LoadFromSettings(TRenderSettings& settings);
    /// Writes the shown values (a dimmed box stores off; without the G-buffer interface of the
    /// last loaded record's renderer every channel but colour is off); a movie's format, rate and
    /// range only in movie mode.
    void SaveToSettings(TRenderSettings& settings);
    /// An event from a control of either stub (see the .cpp).
    void HandleEvent(int32_t eventNumber, KObject* source);
    /// The chosen format's options. `insist`: a refusal asks again after alert 6010 until Cancel;
    /// `check`: nothing when the options are there already. Without `insist` alert 6009 follows
    /// when the format has or holds no options.
    void RunOptions(bool insist, bool check);
    /// 'FROM' at most 'TO' less one frame of the rate shown, 'TO' at least 'FROM' plus one.
    void SetRangeLimits();
    /// Dims the boxes the format or the renderer cannot produce and 'RRRR' for a still, then
    /// refreshes the channel list. -1 in movie mode without a movie format.
    void UpdateEnabling();
    /// With the movie panel: 'FORM' shown and enabled only for a still, 'MOVF' only for a movie.
    void UpdatePanels();
    /// Brings the output file type up to date, then the channel list.
    void RefreshChannels();
    /// The movie panel is in 'FFMT' and 'MOVI' is on.
    bool IsMovieMode() const;
    /// The output file type of the chosen format (0 without one); also written into the page's.
    OSType UpdateOutputType();

    bool HasMoviePanel() const { return fMoviePanelShown; }
    KView* GetCurrentPanel() const { return fMoviePanelShown ? fMoviePanel : fStillPanel; }
    MyTGBufferPopup* GetFileFormatPopup() const { return fFileFormat; }
    MyTMovieFormatPopup* GetMovieFormatPopup() const { return fMovieFormat; }

private:
    /// The flags as Save step 1 reads them.
    TGBufferFlags GetShownFlags() const;
    int16_t GetShownBits() const;
    /// Whether the record's renderer lacks the G-buffer interface.
    static bool RendererLacksGBuffers(TRenderSettings& settings);

    TOutputPage& fPage;
    TSceneSettingsSubView& fOptionsView;
    TSceneSettingsSubView& fGBufferStub;
    TSceneSettingsSubView& fFileFormatStub;
    OSType* fOutputType = nullptr;
    std::array<KCheckBox*, kGBufferChannelCount> fBoxes{}; // 'DDDD' to 'SSSS' may be null
    KRadio* fEightBits = nullptr;
    KRadio* fSixteenBits = nullptr;
    MyTChannelsListView* fChannels = nullptr;
    KView* fHolder = nullptr;
    KView* fStillPanel = nullptr;
    KView* fMoviePanel = nullptr;
    bool fMoviePanelShown = false;
    KRadio* fStill = nullptr;
    KRadio* fMovie = nullptr;
    KView* fRange = nullptr;
    KEditTime* fFrom = nullptr;
    KEditTime* fTo = nullptr;
    TFrameRatePopup* fRate = nullptr;
    MyTMovieFormatPopup* fMovieFormat = nullptr;
    MyTGBufferPopup* fFileFormat = nullptr;
    KView* fOptionsButton = nullptr;
    bool fNoGBuffers = false; // the renderer of the record last loaded lacks the G-buffer interface
};

/// Registers the popups and the channel list by name.
void RegisterOutputFormatControllerClasses();
