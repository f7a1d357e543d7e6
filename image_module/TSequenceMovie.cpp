// image_module/TSequenceMovie.cpp
#include "image_module/TSequenceMovie.h"

#include "controls/TProgressTask.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "framework/Alerts.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "image_module/ModuleProcesses.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "image_module/TTessikWindow.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

/// The highest file number whose frame still ends within 32-bit milliseconds.
constexpr int32_t kMostFileNumber = INT32_MAX / kSequenceFrameTime - 1;
/// Frame files are read through a buffer of this size.
constexpr int32_t kFrameBufferSize = 16384;
/// The transfer mode frames are drawn with.
constexpr int32_t kFrameDrawMode = 5;

// The callback type wants a plain function returning `PlugInBoolean`, so the module's test is
// wrapped and its answer turned into 1 or 0. `MovieCallbacks` picks this wrapper for cooperative
// use and `AbortTest` otherwise.
PlugInBoolean AbortAndYield() {
    return ModuleAbortAndYield() ? 1 : 0;
}

PlugInBoolean AbortTest() {
    return ModuleAbortTest() ? 1 : 0;
}

/// Where the trailing digits of the base name of `path` begin and end (0-based, end exclusive).
struct DigitRun {
    // Equal values mean there are no digits; both then mark the place just before the extension,
    // or the end of the path, where `MakeNumberedFileName` inserts its number.
    size_t begin = 0, end = 0;
};

// Scans backwards from the extension's dot, or from the end when there is no extension, and stops
// at the start of the name so that digits of a directory never count. "shot007.tif" gives begin 4
// and end 7.
DigitRun FindDigitRun(std::string_view path) {
    const size_t nameStart = KFileSpec::FindNameOffset(path);
    size_t end = KFileSpec::FindExtensionDot(path);
    if (end == std::string_view::npos) end = path.size();
    size_t begin = end;
    while (begin > nameStart && std::isdigit(static_cast<unsigned char>(path[begin - 1]))) --begin;
    return {begin, end};
}

FileSpecHolder FileSpecOn(const TString& path) {
    FileSpecHolder file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);
    return file;
}

bool FileExists(const TString& path) {
    return FileSpecOn(path)->Exists();
}

/// `copy` replaces `held` when it is another record (a per-use copy that took options).
void TakePlugInCopy(TPlugInRecord*& held, TPlugInRecord* copy) {
    // `Clone` may hand back the record already held; releasing it first would then leave `held`
    // pointing at a released record.
    if (copy == held) return;
    ReleasePlugInCopy(held);
    held = copy;
}

} // namespace

// Numbered names ------------------------------------------------------------------------------------

int32_t GetFirstFileNumber(const TString& path, int16_t* digits) {
    const std::string_view text(path.GetText(), size_t(path.GetByteLength()));
    const DigitRun run = FindDigitRun(text);
    // The length is capped at 255 before it is narrowed to 16 bits; `SetPath` only asks whether it
    // is 0.
    if (digits) *digits = int16_t(std::min<size_t>(run.end - run.begin, 255));
    int32_t number = 0;
    // Nine digits give at most 999999999, which fits 32 bits, so the sum below cannot overflow.
    // With "shot007.tif" the loop starts at index 4 and yields 7.
    for (size_t i = run.end - std::min<size_t>(run.end - run.begin, 9); i < run.end; ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

// Only the digit count of `path` matters, not its number: "shot007.tif" with 12 gives
// "shot012.tif", "shot99.tif" with 100 gives "shot100.tif" and "new.tif" with 7 gives "new7.tif".
// The path is copied into `text` first, so `name` may be the same string as `path`.
void MakeNumberedFileName(const TString& path, int32_t number, TString& name) {
    const std::string text(path.GetText(), size_t(path.GetByteLength()));
    const DigitRun run = FindDigitRun(text);
    std::string digits = std::to_string(number);
    if (digits.size() < run.end - run.begin) digits.insert(0, run.end - run.begin - digits.size(), '0');
    const std::string result = text.substr(0, run.begin) + digits + text.substr(run.end);
    name.SetBytes(result.data(), int32_t(result.size()));
}

bool QueryNumberedFiles(int16_t code, int32_t first, int32_t last,
                        const std::function<void(int32_t number, TString& name)>& nameOf) {
    // Codes other than these two are answered before any name is made, so they touch no file. An
    // empty range (`last` below `first`) skips the loop and answers false for the existence
    // question and true for the replacement.
    if (code != kQueryFilesExist && code != kQueryReplaceFiles) return true;
    TString1023 name;
    for (int32_t number = first; number <= last; ++number) {
        nameOf(number, name);
        FileSpecHolder file = FileSpecOn(name);
        if (code == kQueryFilesExist) {
            if (file->Exists()) return true;
            continue;
        }
        // Replacement changes the disk at once, file by file; when a later file fails, the ones
        // before it are already empty.
        if (file->Exists()) file->Delete();
        file->Create();
    }
    return code == kQueryReplaceFiles;
}

void AddPlugInFileTypes(const TPlugInRecord& plugIn, KFileType& type, bool firstOnly) {
    TString15 extension;
    for (int32_t e = 1; e <= plugIn.CountExtensions() && (!firstOnly || e == 1); ++e) {
        plugIn.GetExtension(e, extension);
        OSType code = 0;
        // The characters fill the code from the top byte down and the lowest byte stays 0, so
        // "tif" becomes 'TIF' plus a zero byte and "jpeg" is cut to 'JPE'. An empty extension
        // leaves the code 0 and adds no type.
        for (int32_t c = 0; c < 3 && c < extension.GetByteLength(); ++c)
            code |= OSType(std::toupper(static_cast<unsigned char>(extension.GetText()[c]))) << (24 - 8 * c);
        if (code) type.AddType(code);
    }
}

void MakeSequenceFileType(const TPlugInRecord& plugIn, KFileType& type) {
    AddPlugInFileTypes(plugIn, type, false);
    TString255 name, part;
    GetIndexedString(name, kSequenceTypeNames, 1);
    name.Append(plugIn.GetFormatName());
    GetIndexedString(part, kSequenceTypeNames, 2);
    name.Append(part);
    type.SetName(name);
    // The mask clears the low byte before '#' goes in; without it the bits of a fourth character
    // would mix with the sign.
    type.SetKey((plugIn.GetFirstFileType() & 0xFFFFFF00u) | '#');
}

// The tests run from the widest ability to the narrowest, because a plug-in may answer yes to
// several and the first yes decides.
int16_t PlugInChannelCapacity(const TPlugInRecord& plugIn) {
    if (plugIn.WritesMultiChannelRGB()) return 16;
    if (plugIn.WritesRGBWithAlpha()) return 4;
    if (plugIn.WritesRGB()) return 3;
    return 1;
}

bool MakesSequences(const TPlugInRecord& plugIn) {
    return plugIn.CanRead() && plugIn.CanWrite() && plugIn.WritesRGB();
}

TPlugInCallbacks MovieCallbacks(bool cooperative) {
    TPlugInCallbacks callbacks;
    callbacks.abortProc = cooperative ? &AbortAndYield : &AbortTest;
    callbacks.progressProc = cooperative ? &ModuleProgressAndYield : &ModuleProgress;
    // The tile memory is a 64-bit amount and `maxData` a 32-bit one, so it is clamped before the
    // cast. Without an application object `maxData` keeps its default.
    if (TTessikApplication* application = GetTessikApplication())
        callbacks.maxData = int32_t(std::min<uint64_t>(application->GetAvailableTileMemory(), INT32_MAX));
    return callbacks;
}

// The movie -----------------------------------------------------------------------------------------

TSequenceMovie::TSequenceMovie(TPlugInRecord* plugIn) : fPlugIn(FailIfNull(plugIn)->Clone()) {
    KFileType type;
    MakeSequenceFileType(*fPlugIn, type);
    SetFileType(type);
}

TSequenceMovie::~TSequenceMovie() {
    FreeFrameCache();
    ReleasePlugInCopy(fPlugIn);
}

// Works in a fixed order: the base takes the path that `GetFrameFile` builds names from, the digit
// count decides `fSingleFile`, the files are probed for the end, and only then is the first frame
// read for size and depth. With files 7 and 8 present and 9 absent, `end` stops at 9 and the times
// are 700 to 900. A single file has start and end 0.
void TSequenceMovie::SetPath(const TString& path) {
    TMovieRef::SetPath(path);
    FreeFrameCache();
    int16_t digits = 0;
    const int32_t first = GetFirstFileNumber(path, &digits);
    // Checked before any multiplication by 100. The limit is 2147483647 / 100 - 1 = 21474835; the
    // probing loop can go one past it, and 21474836 x 100 = 2147483600 still fits 32 bits.
    if (first > kMostFileNumber) Failure(-1);
    fSingleFile = digits == 0;
    int32_t end = first;
    if (!fSingleFile) {
        TString1023 name;
        // The first file is not probed here; the fetch below reads it. The search ends at the
        // first gap, so files after a missing number are not part of the movie.
        do {
            ++end;
            GetFrameFile(end, name);
        } while (end <= kMostFileNumber && FileExists(name));
    }
    SetTimes(first * kSequenceFrameTime, end * kSequenceFrameTime);
    // Must follow `SetTimes`: `FileNumberAt` clamps the time to the movie's range, and with the
    // range of an earlier path it could pick another file.
    FetchFrameCache(GetStartTime());
    SetFormat(uint16_t(fFrameCache->GetWidth()), uint16_t(fFrameCache->GetHeight()), fFrameCache->GetDepth(), 10,
              GetStartTime(), GetEndTime());
}

TMovieRef* TSequenceMovie::NewInstance() {
    // The constructor clones the record again, so each movie releases a copy of its own.
    return new TSequenceMovie(fPlugIn);
}

void TSequenceMovie::GetTargetFile(const TString& path, int32_t number, TString& name) const {
    if (fSingleFile)
        name.Assign(path);
    else
        MakeNumberedFileName(path, number, name);
}

// The destination's path is read once before the loop, since the loop changes `destination` after
// the first copy. Frames keep the movie's numbers whatever number the destination carries: files 7
// and 8 saved to "new001.tif" become "new007.tif" and "new008.tif".
void TSequenceMovie::SaveAs(KFileSpec& destination, TProgressTask* progress, bool) {
    TString1023 target;
    destination.GetPathString(target);
    // A single file is one copy; a run copies start / 100 to end / 100 - 1.
    const int32_t last = fSingleFile ? FirstNumber() : EndNumber() - 1;
    TString1023 from, to;
    for (int32_t number = FirstNumber(); number <= last; ++number) {
        GetFrameFile(number, from);
        GetTargetFile(target, number, to);
        FileSpecHolder source = FileSpecOn(from);
        FileSpecHolder copy = FileSpecOn(to);
        CopyFileContents(*source, *copy);
        if (number == FirstNumber()) destination.SetPath(to.GetText(), false);
        if (progress) progress->SetProgress(number, fSingleFile ? number : EndNumber());
    }
}

int32_t TSequenceMovie::GetSaveSteps() {
    return GetEndTime() - GetStartTime();
}

// The options phase works on a clone, so a failure or a clone without options leaves the movie's
// record as it was. The result is the answer of `AskFormatOptions`, not whether options are held
// afterwards.
bool TSequenceMovie::DoOptions() {
    SetCopyOnSave(false);
    // The options phase needs an image to work on, and the cache is empty when an earlier fetch
    // failed.
    if (!fFrameCache) FetchFrameCache(GetStartTime());
    TPlugInRecord* copy = fPlugIn->Clone();
    bool chosen = false;
    TFailureFrame frame;
    try {
        chosen = AskFormatOptions(*copy, *fFrameCache);
        frame.Remove();
    } catch (const TFailure& failure) {
        if (copy != fPlugIn) ReleasePlugInCopy(copy);
        Failure(failure.Number(), failure.Message());
    }
    // From here `copy` has a single fate: it becomes the movie's record, or it is released unless
    // it is that same record.
    if (copy->HasOptions())
        TakePlugInCopy(fPlugIn, copy);
    else if (copy != fPlugIn)
        ReleasePlugInCopy(copy);
    if (!fPlugIn->HasOptions()) AlertByIDNoParams(kNoFormatOptionsAlert);
    return chosen;
}

void TSequenceMovie::GetFrameFile(int32_t number, TString& path) const {
    if (fSingleFile)
        path.Assign(GetPath());
    else
        MakeNumberedFileName(GetPath(), number, path);
}

// With times 700 to 900, time 0 gives file 7, 850 gives 8, and 900 is clamped to 899 and also
// gives 8. A single file has start and end 0; the outer `max` keeps `last` at 0 instead of -1.
int32_t TSequenceMovie::FileNumberAt(int32_t time) const {
    const int32_t last = std::max(GetStartTime(), GetEndTime() - 1);
    return std::min(std::max(time, GetStartTime()), last) / kSequenceFrameTime;
}

void TSequenceMovie::GetFrame(TTiledImage& image, int32_t time, bool allocate) {
    TString1023 path;
    GetFrameFile(FileNumberAt(time), path);
    // The frame arrives in an image of its own, then goes into the target.
    // FIXME: the frame image takes the target's pixel-map description and the target's
    // cooperative flag chooses the yielding callbacks once palette images expose both; until then
    // a plain palette image is read with the yielding ones.
    auto frameImage = std::make_unique<TPaletteImage>();
    TPlugInRecord* plugIn = fPlugIn->Clone();
    TFailureFrame frame;
    try {
        {
            // The inner block ends the stream's life as soon as the frame is decoded, before any
            // pixels are copied.
            TFileStream stream(path.GetText(), 1, kFrameBufferSize);
            TTessikApplication* application = GetTessikApplication();
            ReadImageWithFormatPlugIn(*plugIn, *frameImage, application ? application->GetSharedStore() : nullptr,
                                      stream, path.GetText(), MovieCallbacks(true));
        }
        const int32_t width = frameImage->GetWidth(), height = frameImage->GetHeight();
        if (allocate) {
            // Resolution and color table are carried over only to a palette image; another tiled
            // image just gets its tiles laid out in the frame's size, depth and channel count.
            if (auto* target = dynamic_cast<TPaletteImage*>(&image)) {
                target->Allocate(target->GetStore(), width, height, RGBColor{}, frameImage->GetDepth(),
                                 frameImage->GetChannelCount());
                float h = 0, v = 0;
                frameImage->GetDPI(h, v);
                target->SetDPI(h, v);
                if (frameImage->GetColorCount() > 0)
                    target->SetColorTable(frameImage->GetColorTable(), frameImage->GetColorCount());
            } else {
                image.LayOutTiles(image.GetStore(), width, height, 0, frameImage->GetDepth(),
                                  frameImage->GetChannelCount());
            }
        } else if (image.GetWidth() != width || image.GetHeight() != height) {
            // Raised inside the `try`, so it takes the same way out as a failed read: the catch
            // block releases the plug-in copy and raises the failure again.
            Failure(-1);
        }
        // Tiles can be copied whole only when both images cut them the same way. Otherwise
        // `CopyScaled` moves the pixels between equal rectangles, which changes the layout but not
        // the size.
        if (image.GetTileWidth() == frameImage->GetTileWidth() &&
            image.GetTileHeight() == frameImage->GetTileHeight() &&
            image.GetRowBytes() == frameImage->GetRowBytes())
            image.CopyTilesFrom(*frameImage);
        else
            TTiledImage::CopyScaled(*frameImage, image, {0, 0, height, width}, {0, 0, height, width});
        frame.Remove();
    } catch (const TFailure& failure) {
        ReleasePlugInCopy(plugIn);
        Failure(failure.Number(), failure.Message());
    }
    ReleasePlugInCopy(plugIn);
    // A negative color count means the movie's table is still unknown, so the first frame read
    // supplies it. `GetColorTable` relies on this side effect.
    if (GetColorCount() < 0) SetColorTable(image.GetColorTable(), image.GetColorCount());
}

int32_t TSequenceMovie::TimeToFrame(int32_t time) {
    // With a start of 700, times 700 to 799 give frame 1 and 800 gives frame 2. Unlike
    // `FileNumberAt`, the time is not clamped to the movie.
    return (time - GetStartTime()) / kSequenceFrameTime + 1;
}

int32_t TSequenceMovie::FrameToTime(int32_t frame) {
    // Gives the frame's first millisecond: with a start of 700, frame 1 gives 700 and frame 3
    // gives 900.
    return frame * kSequenceFrameTime + GetStartTime() - kSequenceFrameTime;
}

int16_t TSequenceMovie::GetColorTable(uint32_t*& table, int16_t& count) {
    if (GetColorCount() < 0) {
        // The image is thrown away; it is read only so that `GetFrame` stores the movie's color
        // table, which the base then returns.
        TPaletteImage first;
        GetFrame(first, GetStartTime(), true);
    }
    return TMovieRef::GetColorTable(table, count);
}

// The old frame goes before the new one is read, so two cached frames are not held at once. When
// the read fails, the cache stays empty with time -1 and the next `DrawFrame` fetches again.
void TSequenceMovie::FetchFrameCache(int32_t time) {
    FreeFrameCache();
    auto image = std::make_unique<TPaletteImage>();
    GetFrame(*image, time, true);
    fFrameCache = image.release();
    fFrameCacheTime = time;
}

void TSequenceMovie::FreeFrameCache() {
    delete fFrameCache;
    fFrameCache = nullptr;
    fFrameCacheTime = -1;
}

void TSequenceMovie::DrawFrame(KView& view, int32_t time) {
    if (!fFrameCache || time < fFrameCacheTime || time >= fFrameCacheTime + kSequenceFrameTime)
        FetchFrameCache(time);
    KWindow* window = view.GetWindow();
    if (auto* imageWindow = dynamic_cast<TTessikWindow*>(window)) {
        TString1023 path;
        GetFrameFile(FileNumberAt(time), path);
        const std::string_view text(path.GetText(), size_t(path.GetByteLength()));
        const std::string_view name = text.substr(KFileSpec::FindNameOffset(text));
        TString255 title(name.data(), int32_t(name.size()));
        imageWindow->SetTitle(title);
    }
    // Remembered because focusing and drawing may change the window's target; it is put back at
    // the end if it differs.
    KView* target = window ? window->GetTarget() : nullptr;
    if (view.Focus(true, nullptr)) {
        if (KPort* port = view.GetPort())
            fFrameCache->Draw(*port, Rect32{0, 0, GetHeight(), GetWidth()}, view.GetPortExtent(), kFrameDrawMode,
                              false);
    }
    if (window && window->GetTarget() != target) window->SetTarget(target);
}

void TSequenceMovie::DeleteFiles(const TString& path) {
    if (fSingleFile) return TMovieRef::DeleteFiles(path);
    TString1023 name;
    // Names are built from the path passed in, with the numbers of this movie. Missing files are
    // skipped, so a gap does not end the deletion.
    for (int32_t number = FirstNumber(); number < EndNumber(); ++number) {
        MakeNumberedFileName(path, number, name);
        FileSpecHolder file = FileSpecOn(name);
        if (file->Exists()) file->Delete();
    }
}

bool TSequenceMovie::FileQuery(int16_t code, const TString& path) {
    // A single file is asked about as a range of one number, for which `GetTargetFile` returns
    // `path` unchanged.
    return QueryNumberedFiles(code, FirstNumber(), fSingleFile ? FirstNumber() : EndNumber() - 1,
                              [&](int32_t number, TString& name) { GetTargetFile(path, number, name); });
}
