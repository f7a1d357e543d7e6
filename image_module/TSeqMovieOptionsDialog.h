// image_module/TSeqMovieOptionsDialog.h - the naming dialog of the numbered-file movie writer
// ('View' 6100): the naming style ('UPRN' name and 3 digits, 'URAN' 4 characters and 4 digits,
// 'NATF' name and the digits of 'NODI'), the first number 'NUMB' and a preview 'PREV' of the
// names it gives. A push button other than 'help' runs the format plug-in's options; the dialog
// runs them by itself when it opens and the plug-in holds none yet. Main thread only.
#pragma once

#include "framework/KStdDialog.h"

#include <cstdint>

class TPlugInRecord;
class TSequenceMovieWriter;

/// The dialog's 'View'.
constexpr int16_t kSeqMovieOptionsView = 6100;
/// Its subviews.
constexpr OSType kStyleNumberedId = 'UPRN';
constexpr OSType kStyleShortId = 'URAN';
constexpr OSType kStyleDigitsId = 'NATF';
constexpr OSType kFirstNumberId = 'NUMB';
constexpr OSType kDigitsId = 'NODI';
constexpr OSType kPreviewId = 'PREV';

/// The preview of a naming: a blank, the names of `first` and `first` + 1 separated by " , ",
/// then " , ... , ", the name of `first` + 14 and " , ..."; names from `path`.
void MakeNamingPreview(const TString& path, int32_t first, int32_t digits, int16_t style, TString& preview);

/// Registered as "TSeqMovieOptionsDialog".
class TSeqMovieOptionsDialog : public KStdDialog {
public:
    TSeqMovieOptionsDialog() = default;
    /// Frees its copy of the plug-in record.
    ~TSeqMovieOptionsDialog() override;

    /// Takes a copy of the writer's plug-in record, the depth code and bits per code, and shows
    /// the writer's numbering.
    void Setup(TSequenceMovieWriter& writer, int16_t depthCode, int16_t bitsPerCode);
    /// 26: the plug-in's options (once, when the record holds none and is not the host's), then
    /// the base's. 3 from 'help': help topic 153 with the dialog's help id; 3 from another
    /// button: the plug-in's options and alert 6009 when it still holds none. Others: the
    /// base's. The preview follows the controls after every event but the options button's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The naming the controls show: first number, digits and style.
    void GetNaming(int32_t& first, int32_t& digits, int16_t& style);
    /// Shows the preview of the controls' naming in 'PREV'.
    void UpdatePreview();
    /// The plug-in's options phase on a test image of one pixel (the least an image can be) of
    /// the depth code; stored options replace the dialog's record. A failure of the phase is
    /// taken as no options.
    void RunOptionsPhase();

    bool GotOptions() const { return fOptionsObtained != 0; }
    bool TriedOptions() const { return fOptionsTried != 0; }
    TPlugInRecord* GetPlugIn() const { return fPlugIn; }
    /// Hands the record over (the dialog forgets it).
    TPlugInRecord* ReleasePlugIn();

private:
    int16_t fDepthCode = 3;
    int16_t fBitsPerCode = 8;
    TPlugInRecord* fPlugIn = nullptr;
    uint8_t fOptionsObtained = 0;
    uint8_t fOptionsTried = 0;
    TSequenceMovieWriter* fWriter = nullptr;
};

/// Registers the dialog's class (idempotent).
void RegisterSeqMovieOptionsDialogClasses();

/// Poses the naming dialog for `writer`. On 'ok  ' the writer takes the naming (-1 when the
/// first number + frame count passes 99999999) and the dialog's plug-in record when it holds
/// options. True when it ended with 'ok  ' and options were obtained in the dialog or are
/// stored in the writer's record. -5 when the dialog cannot be made.
bool RunSeqMovieOptionsDialog(TSequenceMovieWriter& writer, int16_t depthCode, int16_t bitsPerCode);
