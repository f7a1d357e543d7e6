// rendering/TRenderSettings.cpp
#include "rendering/TRenderSettings.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "image_module/TSequenceMovie.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPlugInRecord.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/TRendererComponent.h"
#include "scene/SceneFileVersion.h"
#include "scene/TTimeSettings.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int16_t kSettingsStringList = 5120;
constexpr int16_t kDefaultNameIndex = 18;
constexpr int16_t kNoRendererFailure = 1023;
/// Scene files below this version hold the tokens twice, under 'PSet' and 'ASet'.
constexpr int16_t kSingleBlockSceneVersion = 4;

// The place of a key here is the index of its flag in `fGBufferFlags` and follows
// `GBufferChannel`. `WriteTokens` and `ReadToken` both go through this table, so a changed order
// would put flags of stored scenes on other channels.
constexpr OSType kGBufferKeys[kGBufferChannelCount] = {'C   ', 'A   ', 'D   ', 'I   ', 'N   ', 'P   ', 'S   '};

/// Owns a file spec of the platform's (-5 when the platform makes none).
std::unique_ptr<KFileSpec> MakeFileSpec() {
    // A null spec becomes a failure here, so callers use the result without testing it, and the
    // pointer frees the spec on every way out, failures included.
    return std::unique_ptr<KFileSpec>(FailIfNull(NewFileSpec()));
}

/// One size in pixels: points x dpi / 72, at most 16384, truncated; nothing below 0.
int16_t PointsToPixels(float points, float dpi) {
    // For example, 216 points at 300 dpi give 216 x 300 / 72 = 900 pixels.
    const double pixels = double(points) * dpi / 72;
    // Written as a negated comparison so that a NaN size or resolution also ends here; converting
    // NaN to an integer is undefined.
    if (!(pixels > 0)) return 0;
    // The limit must be applied before the cast: 40000 pixels, for instance, do not fit into 16
    // bits.
    if (pixels >= kMaxRenderPixels) return kMaxRenderPixels;
    return static_cast<int16_t>(pixels);
}

/// The image module's last-used save type: its application's, or the type it starts with.
OSType LastImageSaveType() {
    const TTessikApplication* application = GetTessikApplication();
    return application ? application->GetLastImageSaveType() : kDefaultImageSaveType;
}

/// The file-type record of a format plug-in, its first type only: named after its format, keyed
/// by that type.
void GetPlugInFileType(const TPlugInRecord& record, KFileType& type) {
    // The record is built in a local and copied over at the end, so a failure while filling it
    // leaves the caller's `type` untouched.
    KFileType filled;
    AddPlugInFileTypes(record, filled, true);
    filled.SetName(record.GetFormatName());
    if (filled.CountTypes() > 0) filled.SetKey(filled.GetType(1));
    type.CopyFrom(filled);
}

/// The first image plug-in with the newer interface that handles `fileType`; null when none.
TPlugInRecord* FindWritingPlugIn(OSType fileType) {
    TPointerList* plugIns = GetImageFormatPlugIns();
    if (!plugIns) return nullptr;
    // The list counts from 1, hence the inclusive bound. When several plug-ins handle the type,
    // the order of the list decides.
    for (int32_t i = 1; i <= plugIns->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(plugIns->At(i));
        if (record && record->HasNewInterface() && record->HandlesFileType(fileType)) return record;
    }
    return nullptr;
}

TRenderSettings* gPreferredSettings = nullptr;

} // namespace

TRenderSettings* GetPreferredRenderSettings() {
    return gPreferredSettings;
}

void SetPreferredRenderSettings(TRenderSettings* settings) {
    // Only the pointer changes hands; the record set before is not deleted. The owner has to set
    // another record, or null, before it deletes this one.
    gPreferredSettings = settings;
}

// Making and copying --------------------------------------------------------------------------

TRenderSettings::TRenderSettings() : fOutputFileType(LastImageSaveType()) {
    GetIndexedString(fName, kSettingsStringList, kDefaultNameIndex);
    // A record without time settings neither writes nor needs 'anim' until it reads one.
    try {
        fTimeSettings = std::make_unique<TTimeSettings>();
    } catch (const TFailure& failure) {
        // Only a lack of memory is tolerated; other failures leave the constructor.
        // `fTimeSettings` can therefore be null, which is why the other methods test it before
        // use, and `Assign` and the 'anim' token make it when needed.
        if (!IsOutOfMemoryFailure(failure)) throw;
    }
}

TRenderSettings::~TRenderSettings() {
    // The renderer is held by a counted reference in a plain pointer, so it has to be given back
    // by hand. The time settings go with their `unique_ptr`, whose deleter needs the complete
    // `TTimeSettings` type, included in this file but only declared in the header.
    if (fRenderer) fRenderer->Release();
}

void TRenderSettings::Assign(const TRenderSettings& other) {
    if (&other == this) return;
    fName.Assign(other.fName);
    fOutputFile.Assign(other.fOutputFile);
    fComment.Assign(other.fComment);
    fWidth = other.fWidth;
    fHeight = other.fHeight;
    fPixelRatio = other.fPixelRatio;
    fResolution = other.fResolution;
    fKeepProportions = other.fKeepProportions;
    fBitsPerChannel = other.fBitsPerChannel;
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) fGBufferFlags[i] = other.fGBufferFlags[i];
    fCameraName.Assign(other.fCameraName);
    fUseSeveralProcessors = other.fUseSeveralProcessors;
    fFields = other.fFields;
    fOutputFileType = other.fOutputFileType;
    // Both records then point to the same plug-in, which neither of them owns.
    fOutputFormat = other.fOutputFormat;
    fOutputOption = other.fOutputOption;
    fAnimation = other.fAnimation;
    fDocumentPath.Assign(other.fDocumentPath);
    fTchf = other.fTchf;
    // Goes through a clone so that the two records never share a renderer, and a change to one
    // cannot reach the other.
    SetRenderer(other.fRenderer);
    // When the other record has no time settings, this one keeps those it has.
    if (other.fTimeSettings) {
        if (!fTimeSettings) fTimeSettings = std::make_unique<TTimeSettings>();
        fTimeSettings->Assign(*other.fTimeSettings);
    }
}

// Renderer ------------------------------------------------------------------------------------

void TRenderSettings::SetRenderer(TRendererComponent* renderer) {
    // The clone is made before anything is given up: if cloning fails, the old renderer stays in
    // place, and passing the renderer already held works too.
    TRendererComponent* copy = renderer ? static_cast<TRendererComponent*>(renderer->Clone()) : nullptr;
    TRendererComponent* old = fRenderer;
    fRenderer = copy;
    if (old) old->Release();
}

TRendererComponent* TRenderSettings::GetRenderer() {
    if (fRenderer) return fRenderer;
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = nullptr;
    if (registry) {
        made = registry->NewComponent(kRendererFamily, GetPreferredRendererID());
        if (made) made = registry->AdaptComponent(kRendererFamily, made);
    }
    // A cast of null gives null, so a missing registry, a component that could not be made and one
    // of another class all meet in the test below.
    fRenderer = dynamic_cast<TRendererComponent*>(made);
    if (!fRenderer) {
        // A component of the wrong class is held by nobody else at this point, so its reference
        // must be given back before the failure leaves the method.
        if (made) made->Release();
        Failure(kNoRendererFailure);
    }
    return fRenderer;
}

// Output --------------------------------------------------------------------------------------

void TRenderSettings::SetOutputFormat(OSType fileType, TPlugInRecord* format) {
    fOutputFileType = fileType;
    fOutputFormat = format;
}

void TRenderSettings::GetOutputFileType(KFileType& type) {
    if (fAnimation) {
        // The movie format's own file-type record, its first type only.
        TMovieServices* movies = GetMovieServices();
        TMovieWriter* format =
            movies && fTimeSettings ? movies->FindMovieFormat(fTimeSettings->GetMovieWriterID()) : nullptr;
        // An animation returns here even without a movie format; it never falls through to the
        // format of a still.
        if (format) GetMovieFormatFileType(*format, type, true);
        return;
    }
    // The plug-in found by the search is not kept in `fOutputFormat`, so the search runs again on
    // each call until `SetOutputFormat` or `Assign` supplies one.
    TPlugInRecord* format = fOutputFormat ? fOutputFormat : FindWritingPlugIn(fOutputFileType);
    if (format) GetPlugInFileType(*format, type);
}

void TRenderSettings::GetOutputPath(TString& path, bool queueMode) {
    switch (fOutputOption) {
    case kOutputNamedAfterDocument: {
        std::unique_ptr<KFileSpec> file = MakeFileSpec();
        file->SetPath(fDocumentPath.GetText(), false);
        if (queueMode) {
            // Beside the document, named with the image module's prefix and suffix.
            if (const TTessikApplication* application = GetTessikApplication()) {
                // With prefix `x_` and suffix `_y`, a document named `scene` gives `x_scene_y` in
                // the same folder.
                file->PrependToName(application->GetPrefix());
                file->AppendToName(application->GetSuffix());
            }
            file->GetPathString(path);
            return;
        }
        TString255 base;
        file->GetBaseName(base);
        // The base name is appended directly, with no separator added, so the folder's path has to
        // end in one already.
        GetImageScratchFolder(path);
        path.Append(base);
        return;
    }
    case kOutputToChosenFile:
        // `queueMode` makes no difference here: the chosen path gets neither prefix nor suffix.
        path.Assign(fOutputFile);
        return;
    default:
        // `ReadToken` and `SetOutputOption` store whatever number they are given, so an unknown
        // option first shows up here.
        Failure(-1);
    }
}

void TRenderSettings::ResetToPreferred() {
    // The copy has to come first, as it would overwrite the three fields set below.
    if (TRenderSettings* preferred = GetPreferredRenderSettings()) Assign(*preferred);
    fCameraName.SetText("");
    fOutputFile.SetText("");
    fOutputOption = kOutputNamedAfterDocument;
}

void TRenderSettings::GetPixelSize(int16_t& width, int16_t& height) const {
    width = PointsToPixels(fWidth, fResolution);
    height = PointsToPixels(fHeight, fResolution);
}

// Tokens --------------------------------------------------------------------------------------

OSType TRenderSettings::GetTokenKey() {
    return 'RSet';
}

// The fields flag, field selector, save-camera flag, document path and format plug-in have no
// token; they last only as long as the record in memory.
void TRenderSettings::WriteTokens(TStream& stream) {
    WriteIntToken(stream, 'pltf', static_cast<int32_t>(kRenderSettingsPlatform));
    WriteStringToken(stream, 'name', fName);
    WriteStringToken(stream, 'comt', fComment);
    WriteFloatToken(stream, 'widt', fWidth);
    WriteFloatToken(stream, 'heig', fHeight);
    WriteFloatToken(stream, 'dpi ', fResolution);
    WriteFloatToken(stream, 'pxlr', fPixelRatio);
    WriteBoolToken(stream, 'kpro', fKeepProportions != 0);
    WriteIntToken(stream, 'dept', fBitsPerChannel);
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) WriteBoolToken(stream, kGBufferKeys[i], fGBufferFlags[i] != 0);
    // Without this token a reading record keeps the camera name it already has.
    if (fSaveCamera) WriteStringToken(stream, 'came', fCameraName);
    WriteIntToken(stream, 'OSTy', static_cast<int32_t>(fOutputFileType));
    WriteIntToken(stream, 'hour', fHours);
    WriteIntToken(stream, 'min ', fMinutes);
    // Writing does not make a renderer: a record never asked for one stores none, and
    // `GetRenderer` makes the preferred type when it is needed after reading.
    if (fRenderer) WriteComponentAsList(stream, 'rbat', fRenderer);
    WriteIntToken(stream, 'oopt', fOutputOption);
    WritePathNameToken(stream, 'Ofil', fOutputFile);
    WriteBoolToken(stream, 'movi', fAnimation != 0);
    WriteBoolToken(stream, 'tchf', fTchf != 0);
    WriteBoolToken(stream, 'ESMP', fUseSeveralProcessors != 0);
    if (fTimeSettings) fTimeSettings->WriteBlock(stream, 'anim');
}

bool TRenderSettings::ReadToken(OSType key, TStream& stream) {
    for (int32_t i = 0; i < kGBufferChannelCount; ++i)
        if (key == kGBufferKeys[i]) {
            fGBufferFlags[i] = ReadBoolToken(stream);
            return true;
        }
    switch (key) {
    case 'pltf':
        fPlatformCode = static_cast<OSType>(ReadIntToken(stream));
        return true;
    case 'dept': {
        const int32_t bits = ReadIntToken(stream);
        // The range is tested before narrowing, because 65544, for example, would be cut to a
        // plausible 8.
        if (bits < std::numeric_limits<int16_t>::min() || bits > std::numeric_limits<int16_t>::max())
            FailBadToken();
        fBitsPerChannel = static_cast<int16_t>(bits);
        return true;
    }
    case 'OSTy':
        fOutputFileType = static_cast<OSType>(ReadIntToken(stream));
        return true;
    case 'hour':
        fHours = ReadIntToken(stream);
        return true;
    case 'min ':
        fMinutes = ReadIntToken(stream);
        return true;
    case 'oopt':
        fOutputOption = ReadIntToken(stream);
        return true;
    case 'name':
        ReadTokenIntoString(stream, fName);
        return true;
    case 'comt':
        ReadTokenIntoString(stream, fComment);
        return true;
    case 'came':
        ReadTokenIntoString(stream, fCameraName);
        return true;
    case 'widt':
        fWidth = ReadFloatToken(stream);
        return true;
    case 'heig':
        fHeight = ReadFloatToken(stream);
        return true;
    case 'pxlr':
        fPixelRatio = ReadFloatToken(stream);
        return true;
    case 'dpi ': {
        const float dpi = ReadFloatToken(stream);
        // The value is taken from the stream in either case; zero, a negative number or NaN leaves
        // the resolution as it was.
        if (dpi > 0) fResolution = dpi;
        return true;
    }
    case 'kpro':
        fKeepProportions = ReadBoolToken(stream);
        return true;
    case 'ESMP':
        fUseSeveralProcessors = ReadBoolToken(stream);
        return true;
    case 'movi':
        fAnimation = ReadBoolToken(stream);
        return true;
    case 'tchf':
        fTchf = ReadBoolToken(stream);
        return true;
    case 'Ofil':
        fOutputFile.Assign(ReadPathNameToken(stream));
        return true;
    case 'ofil':
        ReadTokenIntoString(stream, fOutputFile);
        return true;
    case 'rbat': {
        // The old renderer is released and the field cleared before reading, so that a failure in
        // the read cannot leave a released pointer for the destructor to release again.
        if (fRenderer) fRenderer->Release();
        fRenderer = nullptr;
        TExternalComponent* first = ReadFirstComponent(stream, kRendererFamily);
        fRenderer = dynamic_cast<TRendererComponent*>(first);
        if (!fRenderer && first) first->Release();
        return true;
    }
    case 'anim':
        if (!fTimeSettings) fTimeSettings = std::make_unique<TTimeSettings>();
        fTimeSettings->ReadBlock(stream);
        return true;
    case 'ASet':
        // Calls the base class's version on purpose: the override would clear the 'tchf' flag
        // again and relocate the output file for the nested block, while the outer `ReadBlock`
        // does both once.
        TTokenObject::ReadBlock(stream);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void TRenderSettings::ReadBlock(TStream& stream) {
    // Must precede the read, since the constructor sets this flag. Other fields are not reset, so
    // one whose token is absent keeps its earlier value.
    fTchf = 0;
    TTokenObject::ReadBlock(stream);
    RelocateOutputFile();
}

void TRenderSettings::RelocateOutputFile() {
    if (fOutputFile.GetByteLength() == 0) return;
    std::unique_ptr<KFileSpec> file = MakeFileSpec();
    file->SetPath(fOutputFile.GetText(), false);
    TString1023 folderPath;
    file->GetFolder(folderPath);
    std::unique_ptr<KFileSpec> folder = MakeFileSpec();
    folder->SetPath(folderPath.GetText(), true);
    // Only the folder is tested; the file itself need not exist for its path to be kept.
    if (folder->Exists()) return;
    TString255 name;
    file->GetName(name);
    TString1023 moved;
    FailIfNull(GetApplication())->GetProgramFolder(moved, true);
    moved.Append(name);
    // A program folder too deep for the field leaves the path cut at the field's capacity.
    fOutputFile.SetBytes(moved.GetText(), std::min(moved.GetByteLength(), fOutputFile.GetCapacity()));
}

void TRenderSettings::WriteSceneBlock(TStream& stream, OSType key) {
    if (GetSceneFileVersion() >= kSingleBlockSceneVersion) {
        WriteBlock(stream, key);
        return;
    }
    // The outer block is opened and closed by hand because it holds no tokens of its own, only two
    // complete blocks with the same contents.
    BeginTokenBlock(stream, key);
    WriteBlock(stream, 'PSet');
    WriteBlock(stream, 'ASet');
    EndTokenBlock(stream);
}
