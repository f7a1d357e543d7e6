// image_module/TAnimatedGIFWriter.cpp
#include "image_module/TAnimatedGIFWriter.h"

#include "controls/KButton.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/EnhanceEngine.h"
#include "image_module/TSequenceMovie.h"
#include "image_module/TTessikApplication.h"
#include "imaging/PlugInCalls.h"
#include "imaging/PlugInSuites.h"
#include "imaging/TDataBlock.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

constexpr int32_t kAnimatedFileBufferSize = 16384;
constexpr int16_t kAnimatedFileNameItem = 3;

/// Releases a loaded library and a per-use record copy at the end of the assembly.
class TAnimationEntry {
public:
    // The library is loaded for a private copy of the record, and the caller's record is left as
    // it is.
    explicit TAnimationEntry(TPlugInRecord& record) : fRecord(record.Clone()) {
        LoadPlugInEntry(*fRecord, fLibrary, fEntry);
    }
    ~TAnimationEntry() {
        // Unloading is done through the record copy, so the copy has to be released last.
        if (fLibrary) fRecord->Unload(fLibrary);
        ReleasePlugInCopy(fRecord);
    }
    TAnimationEntry(const TAnimationEntry&) = delete;
    TAnimationEntry& operator=(const TAnimationEntry&) = delete;

    TPlugInRecord& Record() { return *fRecord; }
    HMODULE Library() const { return fLibrary; }
    PlugInEntryProc Entry() const { return fEntry; }
    /// One private call whose parameter is `value` itself; a failed call raises its result.
    void CallWithValue(int16_t selector, intptr_t value) {
        // Starts at 0, so a call that leaves the result alone counts as a success.
        PlugInResult result = 0;
        // The number travels in the pointer argument itself and must not be dereferenced: a rate
        // of 10 is passed as the pointer value 10.
        fRecord->CallEntry(fLibrary, fEntry, selector, reinterpret_cast<void*>(value), fRecord->GetDataCell(),
                           &result);
        if (result != 0) Failure(result);
    }

private:
    TPlugInRecord* fRecord;
    HMODULE fLibrary = nullptr;
    PlugInEntryProc fEntry = nullptr;
};

} // namespace

// The writer keeps its own clone of the animation record, which the destructor releases. A null
// record raises before it is used.
TAnimatedGIFWriter::TAnimatedGIFWriter(TPlugInRecord* tiffPlugIn, TPlugInRecord* animationPlugIn)
    : TSequenceMovieWriter(tiffPlugIn), fAnimationPlugIn(FailIfNull(animationPlugIn)->Clone()) {
    KFileType type;
    AddPlugInFileTypes(*fAnimationPlugIn, type, false);
    TString255 name;
    GetIndexedString(name, kSequenceTypeNames, kAnimatedFileNameItem);
    type.SetName(name);
    type.SetKey(kAnimatedFileKey);
    SetFileType(type);
}

TAnimatedGIFWriter::~TAnimatedGIFWriter() {
    ReleasePlugInCopy(fAnimationPlugIn);
}

TMovieWriter* TAnimatedGIFWriter::Clone() {
    return new TAnimatedGIFWriter(GetPlugIn(), fAnimationPlugIn);
}

bool TAnimatedGIFWriter::DoOptions(int16_t, int16_t) {
    KWindow* window = GetViewServer().MakeWindow(kAnimatedFileOptionsView, nullptr);
    if (!window) Failure(-5, 0);
    auto* loop = dynamic_cast<KCheckBox*>(window->FindSubView(kLoopCheckBoxId));
    if (loop) loop->SetChecked(fLoop != 0, false);
    const OSType item = window->PoseModally();
    // The check box is read before the window closes, and only after OK, so a cancel keeps the old
    // setting.
    if (item == kOKItem && loop) fLoop = loop->IsChecked() ? 1 : 0;
    window->Close();
    return item == kOKItem;
}

void TAnimatedGIFWriter::Open(const TString& path, int16_t width, int16_t height, int16_t depth,
                              int16_t frameRate, bool reopen) {
    fRate = frameRate;
    // `WriteFrame` narrows this down, so the start value has to lie above any frame number. Both
    // bounds start afresh with each `Open`.
    fLowest = kNoFrameWritten;
    fHighest = 0;
    fFinalPath.Assign(path);
    // The frames go beside the program's other scratch files, named after the final file.
    const std::string_view text(path.GetText(), size_t(path.GetByteLength()));
    std::string_view base = text.substr(KFileSpec::FindNameOffset(text));
    // Only the last extension is cut: "clip.v2.gif" gives "clip.v2", and a name without a dot
    // stays whole.
    base = base.substr(0, base.find_last_of('.') == std::string_view::npos ? base.size() : base.find_last_of('.'));
    TString1023 frames;
    GetImageScratchFolder(frames);
    frames.Append(TString255(base.data(), int32_t(base.size())));
    frames.Append(TString15(".tif"));
    // The base class gets the TIFF name, so `GetOpenedPath` later leads to the scratch frames
    // while `fFinalPath` keeps the real target for `Finish`.
    TSequenceMovieWriter::Open(frames, width, height, depth, frameRate, reopen);
}

void TAnimatedGIFWriter::WriteFrame(TTiledImage& image, int32_t frame) {
    TSequenceMovieWriter::WriteFrame(image, frame);
    // Frames count from 1 but files from the first number: with 5 as first number, frame 1 is file
    // 5 and frame 3 is file 7. The bounds move only after the write has succeeded.
    const int32_t number = frame + GetFirstNumber() - 1;
    if (number < fLowest) fLowest = number;
    if (number > fHighest) fHighest = number;
}

TDataBlock* TAnimatedGIFWriter::GetOptions() {
    const uint8_t loop = fLoop;
    return new TDataBlock(&loop, 1);
}

void TAnimatedGIFWriter::SetOptions(TDataBlock* options) {
    // A null or empty block leaves the current setting; of a longer one only the first byte
    // counts.
    if (options && options->GetSize() >= 1) fLoop = options->GetData()[0];
}

bool TAnimatedGIFWriter::FileQuery(int16_t code, const TString& path) {
    // The animated file is one file: the path itself.
    return QueryNumberedFiles(code, 0, 0, [&](int32_t, TString& name) { name.Assign(path); });
}

void TAnimatedGIFWriter::Finish() {
    const char* finalPath = fFinalPath.GetText();
    // Removes an earlier file of that name. The result is ignored, since there may be none.
    unlink(finalPath);
    TFileStream stream(finalPath, 3, kAnimatedFileBufferSize);
    const TPlugInCallbacks callbacks = MovieCallbacks(true);
    // One loaded library and one record serve both passes, so what the plug-in keeps in the record
    // during the first is there for the second.
    TAnimationEntry animation(*fAnimationPlugIn);
    TPlugInRecord& record = animation.Record();
    // Each pass reads the TIFF files in turn and hands every frame to the plug-in.
    auto pass = [&](FormatPhase phase) {
        TString1023 path;
        // Every number between the bounds is read, including ones this run didn't write, so the
        // files must form an unbroken row.
        for (int32_t number = fLowest; number <= fHighest; ++number) {
            MakeFileName(GetOpenedPath(), number, path);
            TPaletteImage read;
            {
                // Each file is read with a fresh clone of the TIFF record, released both after the
                // read and on failure, before the failure is raised again.
                TPlugInRecord* tiff = GetPlugIn()->Clone();
                TFailureFrame frame;
                try {
                    ReadImageFileWithPlugIn(tiff, read, nullptr, path.GetText(), callbacks);
                    frame.Remove();
                } catch (const TFailure& failure) {
                    ReleasePlugInCopy(tiff);
                    Failure(failure.Number(), failure.Message());
                }
                ReleasePlugInCopy(tiff);
            }
            // A plug-in that writes no RGB (GIF) gets each deep frame reduced to a table of its
            // own, as the module's colour conversion makes it, dithered when the preferences say.
            std::unique_ptr<TPaletteImage> image;
            // Frames of 8 bits or less go on as they are, and a plug-in that writes RGB gets deep
            // frames unreduced.
            if (read.GetDepth() > 8 && !record.WritesRGB()) {
                const TTessikApplication* application = GetTessikApplication();
                image.reset(ReduceImageColors(&read, 8, false, application && application->GetDithering()));
                if (!image) Failure(-1);
            } else {
                image.reset(read.Clone(nullptr));
            }
            // The options phase runs until the record has options, normally on the first frame of
            // the first pass; later frames and the second pass then use the same choice. Host
            // plug-ins skip it.
            if (!record.HasOptions() && !record.IsHostPlugIn()) {
                RunFormatPlugInPhase(record, *image, FormatPhase::Options, nullptr, nullptr, callbacks,
                                     animation.Library(), animation.Entry());
                if (&record != fAnimationPlugIn && record.HasOptions()) {
                    // The working record is released at the end of `Finish`, so the writer's own
                    // record gets the options too. They are duplicated so that the two records
                    // don't own one handle.
                    PlugInHandle options = record.GetOptions();
                    DuplicatePlugInHandle(options);
                    fAnimationPlugIn->SetOptions(options);
                }
            }
            RunFormatPlugInPhase(record, *image, phase, &stream, finalPath, callbacks, animation.Library(),
                                 animation.Entry());
        }
    };
    // The plug-in sees all frames twice, and the rate and loop calls come between the passes,
    // before anything is written in the second. With files 1 to 3 this makes six reads.
    pass(FormatPhase::Estimate);
    animation.CallWithValue(kAnimationRateSelector, fRate);
    animation.CallWithValue(kAnimationLoopSelector, fLoop);
    pass(FormatPhase::Write);
    // FIXME: the file takes the plug-in's first file type once files carry types.
    stream.Close();
}
