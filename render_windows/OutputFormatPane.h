// render_windows/OutputFormatPane.h - the output format pane of the render settings dialog and its
// companions: the channels the render produces and their bits, still or movie, the file format
// of either, the animation range and rate, and the format's options (`TGBufferView`); the popups
// of the image formats (`TGBufferPopup`) and movie formats (`TMovieFormatPopup`); the list of the
// components the output will hold (`TChannelsListView`), one row per component of the G-buffer
// flags that are on, in the flags' order. Times are ticks, 1800 a second. Main thread only.
#pragma once

#include "controls/KPopupView.h"
#include "controls/KTextTableView.h"
#include "render_windows/RenderSettingsPanes.h"
#include "rendering/GBufferChannels.h"

#include <cstdint>
#include <memory>
#include <vector>

class KCheckBox;
class KEditTime;
class KRadio;
class TFrameRatePopup;
class TMovieWriter;
class TPaletteImage;
class TPlugInRecord;
struct TPlugInCallbacks;

/// The channel boxes, in the flags' order.
constexpr OSType kChannelBoxes[kGBufferChannelCount] = {'CCCC', 'AAAA', 'DDDD', 'IIII',
                                                        'NNNN', 'PPPP', 'SSSS'};
/// A type no movie format has: looking it up selects the default movie format.
constexpr OSType kNoMovieType = '????';
/// The longest component name the list keeps.
constexpr int32_t kChannelNameLength = 27;
/// The alert of a format whose options are still missing (OK asks again, Cancel gives up), and
/// the alert of a format that has no options to set.
constexpr int16_t kOptionsMissingAlert = 6010;
constexpr int16_t kNoOptionsAlert = 6009;
/// The item of alert 6010 that asks again.
constexpr int16_t kAskOptionsAgainItem = 1;
/// The side of the test image a still format's options are asked on.
constexpr int32_t kOptionsTestImageSide = 64;

/// The channel list ('CHAN'): column 1 the component's name, column 2 the row number.
/// Registered as "TChannelsListView" ('View' fields: those of the text table).
class TChannelsListView : public KTextTableView {
public:
    /// Empties the list, then adds the rows of the flags that are on: 3 for colour, then 1, 1, 1,
    /// 3, 3 and 2; the names are those of `GetGBufferChannelNames`, cut to 27 characters.
    void Fill(const TGBufferFlags& flags);
    /// Column 1: the row's name (empty past the names); column 2: the row's number.
    void GetCellText(Point16 cell, TString& text) override;

private:
    std::vector<TString31> fNames;
};

/// The image formats ('FORM'): every format plug-in of the image module that can save with the
/// newer interface, by name, in the module's order. Registered as "TGBufferPopup" ('View'
/// fields: those of the popup; its menu may be empty).
class TGBufferPopup : public KPopupView {
public:
    /// The popup's, then `Fill`.
    void DoPostCreate(KContentHandler* document) override;
    /// Lists the plug-ins and keeps each item's index in the module's plug-in list.
    void Fill();
    /// Selects the first item whose plug-in's first file type is `type`; false when none is.
    bool SelectType(OSType type);
    /// The selected item's plug-in; -1 when none is selected.
    TPlugInRecord* GetPlugIn();
    /// The selected item's plug-in; null when none is.
    TPlugInRecord* FindPlugIn();

private:
    std::vector<int32_t> fIndices; // per item, from 1 in the module's plug-in list
};

/// The movie formats ('MOVF'): the image module's movie formats that write at least RGB, named
/// by their file-type records. Registered as "TMovieFormatPopup".
class TMovieFormatPopup : public KPopupView {
public:
    /// The popup's, then `Fill`.
    void DoPostCreate(KContentHandler* document) override;
    /// Lists the formats and keeps each item's index in the module's movie-format list.
    void Fill();
    /// Selects the first item whose format's file-type record has `type` as key or holds it;
    /// false when none does.
    bool SelectType(OSType type);
    /// The selected item's format; -1 when none is selected.
    TMovieWriter* GetFormat();
    /// The selected item's format; null when none is.
    TMovieWriter* FindFormat();

private:
    std::vector<int32_t> fIndices;
};

/// The file type a movie format writes: the key of its file-type record.
OSType GetMovieFormatType(const TMovieWriter& format);
/// The image module's default still save type and default movie type.
OSType GetDefaultImageSaveType();
OSType GetDefaultMovieType();

/// One options phase of a still format on its test image (the image module's `RunFormatPlugIn`
/// unless replaced). Its failures pass on.
using TFormatOptionsPhase = void (*)(TPlugInRecord& plugIn, TPaletteImage& image,
                                     const TPlugInCallbacks& callbacks);
/// Replaces the options phase (null: the image module's); answers the one before.
TFormatOptionsPhase SetFormatOptionsPhase(TFormatOptionsPhase phase);

/// One options round of a movie format for frames of `components` channels of `bits` each.
/// Nothing when the format has no options, nor, when `quiet`, when its options are set or may
/// wait. When `required`, a refusal shows alert 6010 and asks again on OK, until Cancel. When not
/// `required`, alert 6009 follows when there is no format or it has no options.
void RunMovieFormatOptions(TMovieWriter* format, int16_t components, int16_t bits, bool required, bool quiet);
/// The options phase of a still format plug-in on a white 64 x 64 image of `planes` planes of
/// `bits` (at least 8) each, with the application's target cleared for its duration (restored
/// also after a failure). When `required`, nothing for a plug-in that holds options, and a failed
/// phase shows alert 6010 and runs again on OK, until Cancel. When `quiet`, nothing for the
/// program's own plug-in or one that holds options. When not `required`, alert 6009 follows
/// when there is no plug-in or it holds no options afterwards.
void RunStillFormatOptions(TPlugInRecord* plugIn, int16_t planes, int16_t bits, bool required, bool quiet);
/// Keeps one frame of `rate` frames a second (1800 / rate ticks) between the range's ends: the
/// largest start is the end less one frame, the smallest end the start plus one.
void LimitFrameRange(KEditTime& from, KEditTime& to, int32_t rate);

/// The output format pane (slot 1): the channel boxes 'CCCC' 'AAAA' 'DDDD' 'IIII' 'NNNN' 'PPPP'
/// 'SSSS', the bits '8B  ' and '16B ', the list 'CHAN', the button 'OPTI' and the container
/// 'FFMT', which holds one of two variants: 'WIAX' with the key-frame engine (still 'STIL' or
/// movie 'MOVI', the image format 'FORM', the movie format 'MOVF', 'RRRR' with the range 'FROM'
/// 'TO  ' and the rate 'RATE'), else 'NOAX' (the image format 'FORM' alone). A movie is chosen
/// while 'WIAX' is shown and 'MOVI' is on. Registered as "TGBufferView".
class TGBufferView : public TRenderSettingsPane {
public:
    TGBufferView();
    /// Deletes the variant that was not shown.
    ~TGBufferView() override;

    /// Finds the controls (each must exist, -5), puts 'WIAX' or 'NOAX' into 'FFMT' and finds the
    /// variant's, then the format popups' enabling and `UpdateEnabling`.
    void DoPostCreate(KContentHandler* document) override;
    /// 'OPTI': the options, not required, not quiet (a movie's range then takes the rate); a box:
    /// `UpdateChannels`; 'FORM' or 'MOVF': `UpdateEnabling`, then the options, required and
    /// quiet; 'RATE': the range and the movie take the new rate; 'STIL' or 'MOVI': the popups
    /// and `UpdateEnabling`; 'FROM' or 'TO  ': the range limits. Then the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The base's; shown: `UpdateEnabling`.
    void SetShown(bool shown, bool redraw) override;
    /// The base's, then `UpdateEnabling` (the pane is shown with its window).
    void Open() override;

    int16_t GetPaneIndex() override { return kOutputFormatPaneIndex; }
    /// The boxes show the flags, the bits radio the bits (8 or 16), 'FORM' the output file type;
    /// with 'WIAX': 'MOVF' the movie writer's format (which takes the writer's options; without
    /// a writer the default movie format), still or movie, the rate and the range.
    void LoadFromSettings(TRenderSettings& settings) override;
    /// The flags (a dimmed box stores off), the bits (0 when neither radio is on), the output
    /// type and plug-in, still or movie with the 'tchf' flag cleared; for a movie the movie
    /// format, rate and range.
    bool SaveToSettings(TRenderSettings& settings) override;

    /// The cell the output type is written into (shared with the output file pane; null: none).
    void SetOutputTypeCell(OSType* cell) { fOutputType = cell; }
    /// Writes `type` into the cell and selects it in 'FORM', else the image module's default save
    /// type; `UpdateEnabling` unless a movie is chosen.
    void SetImageFormat(OSType type);
    /// Selects `type` in 'MOVF', else the image module's default movie type; `UpdateEnabling`
    /// when a movie is chosen.
    void SetMovieFormat(OSType type);
    /// The movie format's type when a movie is chosen, else the image format plug-in's first
    /// file type (0 without one); also written into the cell.
    OSType GetOutputType();
    /// The image format's plug-in and the movie format (null when none).
    TPlugInRecord* GetImageFormat();
    TMovieWriter* GetMovieFormat();
    /// Whether 'WIAX' is shown and 'MOVI' on.
    bool IsMovieChosen() const;
    /// Dims the boxes the chosen format cannot write ('AAAA' without coverage, the other five
    /// without all channels), 'RRRR' for a still, then `UpdateChannels`.
    void UpdateEnabling();
    /// Refreshes the output type and fills 'CHAN' with the flags as the boxes show them.
    void UpdateChannels();
    /// The largest start is the end less one frame of 'RATE', the smallest end the start plus one.
    void SetRangeLimits();
    /// Asks the chosen format's options. A quiet call asks only a format that has none and needs
    /// some; a required one asks again after alert 6010 while the format refuses, until Cancel;
    /// a call that is not required shows alert 6009 when the format has no options afterwards.
    void RunFormatOptions(bool required, bool quiet);

private:
    void FindVariantControls();
    /// 'FORM' shown and enabled only for a still and 'MOVF' only for a movie (in 'WIAX').
    void UpdateFormatPopups();
    TGBufferFlags GetShownFlags() const;
    int16_t GetShownBits() const;
    /// The radio `on` goes on and `off` off.
    static void ChooseRadio(KRadio* on, KRadio* off);
    void RunMovieOptions(TMovieWriter* format, bool required, bool quiet);
    void RunStillOptions(TPlugInRecord* plugIn, bool required, bool quiet);

    std::array<KCheckBox*, kGBufferChannelCount> fBoxes{};
    KRadio* fEightBits = nullptr;
    KRadio* fSixteenBits = nullptr;
    TChannelsListView* fChannels = nullptr;
    KView* fFormatArea = nullptr;
    KView* fWithAnimation = nullptr; // in 'FFMT', else owned
    KView* fWithoutAnimation = nullptr;
    bool fAnimationShown = false;
    KRadio* fStill = nullptr;
    KRadio* fMovie = nullptr;
    KView* fRange = nullptr;
    KEditTime* fFrom = nullptr;
    KEditTime* fTo = nullptr;
    TFrameRatePopup* fRate = nullptr;
    TMovieFormatPopup* fMovieFormat = nullptr;
    TGBufferPopup* fImageFormat = nullptr;
    KView* fOptionsButton = nullptr;
    OSType* fOutputType = nullptr;
    TRenderSettings* fSettings = nullptr; // last loaded
};

/// Registers the pane's classes by name.
void RegisterOutputFormatPaneClasses();
