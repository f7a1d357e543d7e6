// rendering/TRenderSettings.h - the render settings record: how a scene is to be rendered (image
// size and resolution, extra channels, camera, renderer, still or animation, where the result
// goes and in which file format).
//
// Sizes are in points (1/72 inch); the pixel size is points x resolution / 72, at most 16384
// (`GetPixelSize`). A scene keeps one in its render session and stores it in the scene file; the
// render queue keeps one per job, the presets store named ones, the preferences the preferred
// one, and the settings dialogs edit copies. Copies move between owners only through `Assign`.
//
// Stored form, under 'RSet' (or a key the caller gives), in this order:
//   pltf (the writer's platform, 'WINr') name comt widt heig dpi  pxlr kpro dept
//   'C   ' 'A   ' 'D   ' 'I   ' 'N   ' 'P   ' 'S   ' [came] OSTy hour min  [rbat {renderer}]
//   oopt Ofil movi tchf ESMP [anim {time settings}]
// Scene files older than version 4 hold the tokens twice: 'RSet' { 'PSet' {...} 'ASet' {...} };
// reading skips 'PSet' and reads 'ASet' into the record, so both forms give the same record.
//
// Main thread; render workers only read the getters while the record does not change.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <memory>

class KFileType;
class TPlugInRecord;
class TRendererComponent;
class TTimeSettings;

/// The extra channels a render can produce besides colour, by their place in the flags.
enum class GBufferChannel : int16_t {
    Colour = 0,
    Coverage,
    Distance,
    ObjectNumber,
    Normal,
    Position,
    SurfaceCoordinates,
};
constexpr int32_t kGBufferChannelCount = 7;

/// Where the output of a render goes (`TRenderSettings::GetOutputOption`).
constexpr int32_t kOutputNamedAfterDocument = 1;
constexpr int32_t kOutputToChosenFile = 2;

/// The largest pixel width or height of a render.
constexpr int16_t kMaxRenderPixels = 16384;

class TRenderSettings : public TTokenObject {
public:
    /// Every field at its default: 216 x 144 points at 72 dpi, 8 bits per channel, colour only,
    /// several processors, output named after the document, a still, the image module's
    /// last-used save type, no renderer yet, new time settings, the name string 18 of the string
    /// list 5120.
    TRenderSettings();
    /// Deletes the time settings and releases the renderer.
    ~TRenderSettings() override;
    TRenderSettings(const TRenderSettings&) = delete;
    TRenderSettings& operator=(const TRenderSettings&) = delete;

    /// Copies another record into this one (nothing for itself): name, output file, comment,
    /// sizes, pixel ratio, resolution, keep proportions, bits per channel, the channel flags,
    /// camera name, several processors, fields, output file type and format, output option,
    /// animation flag, document path and the 'tchf' flag; a clone of its renderer
    /// (`SetRenderer`); its time settings (made first when this record has none). The platform
    /// code, the hours and minutes, the save-camera flag and the field selector stay.
    void Assign(const TRenderSettings& other);

    // Renderer ---------------------------------------------------------------------------------

    /// Keeps a clone of `renderer` (none for null), then releases the renderer held before.
    void SetRenderer(TRendererComponent* renderer);
    /// The renderer held; without one, makes one of the preferred renderer type
    /// (`GetPreferredRendererID`) through the registry and keeps it. 1023 when none can be made.
    /// The record keeps its reference.
    TRendererComponent* GetRenderer();

    // Output -----------------------------------------------------------------------------------

    /// Stores the output file type and the format plug-in that writes stills (not owned).
    void SetOutputFormat(OSType fileType, TPlugInRecord* format);
    /// The file type that names the output, its name included: for an animation the movie
    /// format's of the time settings' movie writer (first type only); for a still the output
    /// format's, or without one that of the first image plug-in with the newer interface that
    /// handles the output file type. `type` is left as it is when there is none.
    void GetOutputFileType(KFileType& type);
    /// The full path of the output file. Output option 1: the document path, in `queueMode`
    /// with the image module's name prefix before and suffix after the file's name, otherwise
    /// the document's base name in the image module's scratch folder. Option 2: the chosen
    /// output file. Any other option raises -1.
    void GetOutputPath(TString& path, bool queueMode);

    /// Copies the application's preferred settings into this record (nothing when there are
    /// none), then clears the camera name and the output file and sets output option 1.
    void ResetToPreferred();

    /// The pixel size: each of width and height in points x resolution / 72, at most 16384,
    /// truncated; a negative size gives 0.
    void GetPixelSize(int16_t& width, int16_t& height) const;

    // Tokens -----------------------------------------------------------------------------------

    /// 'RSet'.
    OSType GetTokenKey() override;
    /// The tokens in the order of the stored form; 'pltf' is always the running platform's.
    void WriteTokens(TStream& stream) override;
    /// Each key of the stored form into its field ('ofil' too); 'dpi ' only above 0; 'rbat'
    /// replaces the renderer by the first of the stored list (none for an empty list or one that
    /// is not a renderer); 'ASet' reads a nested block into this record. 'dept' outside the
    /// 16-bit range raises -36. Other keys go to the base class.
    bool ReadToken(OSType key, TStream& stream) override;
    /// Clears the 'tchf' flag, reads the block, then moves an output file whose folder does not
    /// exist into the program's folder (same file name).
    void ReadBlock(TStream& stream) override;
    /// Writes the record under `key` as a scene file of the version being written stores it
    /// (`GetSceneFileVersion`): below 4, key { PSet {tokens} ASet {tokens} }; else key {tokens}.
    void WriteSceneBlock(TStream& stream, OSType key);

    // Fields -------------------------------------------------------------------------------------

    /// The platform of the writer, as read; the render code never consults it.
    OSType GetPlatformCode() const { return fPlatformCode; }
    const TString31& GetName() const { return fName; }
    void SetName(const TString& name) { fName.Assign(name); }
    float GetWidth() const { return fWidth; }
    float GetHeight() const { return fHeight; }
    /// Width and height in points.
    void SetSize(float width, float height) { fWidth = width, fHeight = height; }
    bool GetKeepProportions() const { return fKeepProportions != 0; }
    void SetKeepProportions(bool keep) { fKeepProportions = keep; }
    float GetPixelRatio() const { return fPixelRatio; }
    void SetPixelRatio(float ratio) { fPixelRatio = ratio; }
    /// Pixels per inch.
    float GetResolution() const { return fResolution; }
    void SetResolution(float dpi) { fResolution = dpi; }
    int16_t GetBitsPerChannel() const { return fBitsPerChannel; }
    void SetBitsPerChannel(int16_t bits) { fBitsPerChannel = bits; }
    bool GetGBufferFlag(GBufferChannel channel) const { return fGBufferFlags[int(channel)] != 0; }
    void SetGBufferFlag(GBufferChannel channel, bool on) { fGBufferFlags[int(channel)] = on; }
    /// Animations as two interlaced fields per frame.
    bool GetFields() const { return fFields != 0; }
    void SetFields(bool fields) { fFields = fields; }
    /// Tiles may be rendered on worker threads ('ESMP').
    bool GetUseSeveralProcessors() const { return fUseSeveralProcessors != 0; }
    void SetUseSeveralProcessors(bool use) { fUseSeveralProcessors = use; }
    int16_t GetFieldSelector() const { return fFieldSelector; }
    void SetFieldSelector(int16_t selector) { fFieldSelector = selector; }
    /// The camera that renders; empty or unknown: the scene's current camera.
    const TString31& GetCameraName() const { return fCameraName; }
    void SetCameraName(const TString& name) { fCameraName.Assign(name); }
    /// The target render time the settings editors fit the resolution to.
    int32_t GetHours() const { return fHours; }
    int32_t GetMinutes() const { return fMinutes; }
    void SetTargetTime(int32_t hours, int32_t minutes) { fHours = hours, fMinutes = minutes; }
    int32_t GetOutputOption() const { return fOutputOption; }
    void SetOutputOption(int32_t option) { fOutputOption = option; }
    /// The chosen output file of output option 2.
    const TString255& GetOutputFile() const { return fOutputFile; }
    void SetOutputFile(const TString& path) { fOutputFile.Assign(path); }
    const TString255& GetComment() const { return fComment; }
    void SetComment(const TString& comment) { fComment.Assign(comment); }
    /// A movie of the animation range (true) or a still.
    bool GetAnimation() const { return fAnimation != 0; }
    void SetAnimation(bool animation) { fAnimation = animation; }
    /// True in a new record, false after reading a block without 'tchf'; kept and stored only.
    bool GetTchfFlag() const { return fTchf != 0; }
    void SetTchfFlag(bool on) { fTchf = on; }
    /// 'came' is written only while this is true.
    bool GetSaveCamera() const { return fSaveCamera != 0; }
    void SetSaveCamera(bool save) { fSaveCamera = save; }
    /// The animation range, frame rate, frame mode and movie writer; null when they could not
    /// be made.
    TTimeSettings* GetTimeSettings() const { return fTimeSettings.get(); }
    /// The file type of a still's output file.
    OSType GetOutputFileTypeCode() const { return fOutputFileType; }
    /// The format plug-in that writes stills (the image module's); null until resolved.
    TPlugInRecord* GetOutputFormat() const { return fOutputFormat; }
    /// The path (or name) of the document the settings belong to.
    const TString255& GetDocumentPath() const { return fDocumentPath; }
    void SetDocumentPath(const TString& path) { fDocumentPath.Assign(path); }

private:
    /// Moves an output file whose folder does not exist into the program's folder.
    void RelocateOutputFile();

    OSType fPlatformCode = 0;
    TString31 fName;
    float fWidth = 216;
    float fHeight = 144;
    uint8_t fKeepProportions = 0;
    float fPixelRatio = 1;
    float fResolution = 72;
    int16_t fBitsPerChannel = 8;
    uint8_t fGBufferFlags[kGBufferChannelCount] = {1, 0, 0, 0, 0, 0, 0};
    uint8_t fFields = 0;
    uint8_t fUseSeveralProcessors = 1;
    int16_t fFieldSelector = 0;
    TString31 fCameraName;
    int32_t fHours = 1;
    int32_t fMinutes = 0;
    int32_t fOutputOption = kOutputNamedAfterDocument;
    TString255 fOutputFile;
    TString255 fComment;
    uint8_t fAnimation = 0;
    uint8_t fTchf = 1;
    uint8_t fSaveCamera = 1;
    std::unique_ptr<TTimeSettings> fTimeSettings;
    OSType fOutputFileType = 0;
    TPlugInRecord* fOutputFormat = nullptr;
    TRendererComponent* fRenderer = nullptr;
    TString255 fDocumentPath;
};

/// The platform code a record writes: 'WINr'.
constexpr OSType kRenderSettingsPlatform = 'WINr';

/// The application's preferred render settings (the preferences' 'PRSt'); null when there are
/// none. Not owned: the application's document manager owns them and sets them here.
TRenderSettings* GetPreferredRenderSettings();
void SetPreferredRenderSettings(TRenderSettings* settings);
