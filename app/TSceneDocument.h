// app/TSceneDocument.h - the scene document: one scene with its windows (the 3D window, the
// organiser, the module windows opened with every scene), its scene settings window, and the
// commands that render the scene and play its animation.
//
// The document reads and writes its file only through the '3Din' and '3Dou' components of the
// file's type, so native and foreign scene files take the same road; a save hands the exporter a
// 64 x 64 preview rendered by the ray tracer 'abRT'. The document owns its scene and holds one
// reference to it; other holders (a window module's attached object) may keep theirs, and the
// scene stays alive until they let go. Main thread.
#pragma once

#include "app/DocumentWindowKinds.h"
#include "foundation/Rect16.h"
#include "framework/KFileDocument.h"
#include "rendering/TRenderSettingsLibrary.h"

#include <cstdint>

class KWindow;
class TRenderSession;
class TScene;
class TSelection;
class TStoredImage;
class TString;

using OSType = uint32_t;

/// The document's type key.
constexpr OSType kSceneDocumentTypeKey = 'CODE';
/// The window shown after a change stopped a render.
constexpr int16_t kRenderStoppedWindow = 5002;
/// Shown before a save in a type other than the first exporter's; its item 2 cancels.
constexpr int16_t kForeignSaveAlert = 9803;
/// The scene document's texts; item 47 says the file's animation data was not read.
constexpr int16_t kSceneDocumentStrings = 1128;
constexpr int16_t kAnimationDataLostItem = 47;
/// The failures of a type without importer and without exporter.
constexpr int16_t kNoImporterFailure = 1005;
constexpr int16_t kNoExporterFailure = 1006;
/// The view tree of the scene settings window.
constexpr int16_t kSceneSettingsView = 19000;
/// The command the scene settings window gets for 5119.
constexpr int32_t kSceneSettingsCommand = 19002;
/// The document change the scene settings window is not told about.
constexpr int32_t kUntoldDocumentChange = 9480;
/// The thumbnail: its side in pixels, the renderer that draws it.
constexpr int16_t kThumbnailSize = 64;
constexpr OSType kThumbnailRenderer = 'abRT';
/// The time line, the other organiser the document opens (the 3D window's and the hierarchy's
/// families are in the window kinds' table).
constexpr OSType kTimeLineModule = 'tlin';

/// The family the program opens for a document's list window: 'hier' or 'tlin'. The scene
/// document sets it from the hierarchy's stored display mode (`ListWindowFamilyFromPrefs`); the
/// hierarchy and the time line change it when they switch. Main thread only.
inline OSType ListWindowFamily = kHierarchyModule;
/// The key of the hierarchy's display mode (32-bit) in the preference block of its 'hier'
/// descriptor, read here by field so that the shell needs nothing of the hierarchy's own code.
constexpr OSType kHierDisplayModeKey = 'mode';
/// 'hier' when the 'hier' descriptor is registered and its stored display mode is neither 2 nor
/// 3 (a descriptor without preferences counts as the default mode 1); otherwise 'tlin' when the
/// key-frame engine exists, else 'hier'.
OSType ListWindowFamilyFromPrefs();

/// Menu commands of the scene document.
constexpr int32_t kRenderEffectsCommand = 5101;
constexpr int32_t kShowSceneSettingsCommand = 5111;
constexpr int32_t kRenderCommand = 5112, kRenderAgainCommand = 5118;
constexpr int32_t kEnabledOnlyCommand5113 = 5113, kEnabledOnlyCommand401 = 401;
constexpr int32_t kPresetsAnchorCommand = kDeletePresetCommand;
constexpr int32_t kApplyBehaviorsCommand = 5115;
constexpr int32_t kSceneSettingsPassCommand = 5119;
/// Playback: backward, forward, stop, play, to the start, to the end, frame back, frame forward,
/// loop.
constexpr int32_t kPlayBackwardCommand = 5341, kPlayForwardCommand = 5342, kStopPlaybackCommand = 5343,
                  kPlayCommand = 5344, kToStartCommand = 5345, kToEndCommand = 5346, kFrameBackCommand = 5347,
                  kFrameForwardCommand = 5348, kLoopCommand = 5349;
/// The tool-bar buttons of playback: backward, stop, forward, play (the second forward), loop.
constexpr int32_t kPlayBackwardButton = 12053, kStopButton = 12054, kPlayForwardButton = 12055,
                  kPlayButton = 12056, kLoopButton = 12061;

/// The 'Drag' preference: its key, parameter map, pane and defaults ('prfs'), and its name
/// (item 1 of 'STR#' 16001).
constexpr OSType kDragPreferenceKey = 'Drag';
constexpr int16_t kDragPreferenceId = 16000;
constexpr int16_t kDragPreferenceNames = 16001;

/// The 'Drag' preference record: the skip flags of the drops onto scene objects (non-zero: the
/// confirmation is skipped and answered as confirmed). Written and read with the preferences.
struct TDragPreference {
    uint16_t skipApplyToGroup = 0; ///< alert 9321
    uint16_t skipDialog9319 = 0;   ///< dialog 9319
    uint16_t skipReplace = 0;      ///< alert 9318
};
static_assert(sizeof(TDragPreference) == 6, "three 16-bit words");

/// The record the 'Drag' preference entry reads and writes (all 0 at start).
TDragPreference& GetDragPreference();

/// What the playback commands and buttons depend on: the scene time, the animation range (ticks),
/// whether playback runs, in which direction it was started and whether it loops.
struct TPlaybackConditions {
    int32_t now = 0, start = 0, end = 0;
    bool playing = false, forward = true, loop = false;
};
/// Whether a playback command (5341..5349) or tool button (12053..12056, 12061) is enabled and
/// marked (pressed).
struct TPlaybackCommandState {
    bool enabled = false, marked = false;
    friend bool operator==(const TPlaybackCommandState&, const TPlaybackCommandState&) = default;
};
/// The state of `command` in `state`; disabled and unmarked for any other number.
TPlaybackCommandState GetPlaybackCommandState(int32_t command, const TPlaybackConditions& state);

/// Where a scene document's windows open in the frame's document area `area`: the organiser
/// (hierarchy or time line) in a column at the left, `organiser`, and the 3D window beside it
/// over the rest, `scene`, so that both show. The column is a quarter of the area's width, at
/// least kLeastOrganiserWidth and at most kMostOrganiserWidth, and never more than half.
constexpr int16_t kLeastOrganiserWidth = 200, kMostOrganiserWidth = 360;
void SplitDocumentArea(const Rect16& area, Rect16& organiser, Rect16& scene);

/// The full path of the file of the scene document (among the application's documents) that
/// shows `scene` into `path`; false, with `path` untouched, when none shows it or the one that
/// does has no file (new, or read from a foreign file). What the scene interface answers
/// extensions (`THostDocumentHooks::documentPath`).
bool GetSceneDocumentPath(TScene* scene, TString& path);

/// Renders the 64 x 64 thumbnail of `scene` through the renderer 'abRT' into `image` (resized to
/// 64 x 64, 32 bits), seen through the scene's current camera. True when rendered, or when no
/// renderer can be made (nothing rendered); false when the render failed (no current camera, a
/// failure of the renderer): the failure goes no further, and the renderer is released on every
/// path.
bool RenderSceneThumbnail(TScene& scene, TStoredImage& image);

/// The common base of the scene document and of the component documents: a file document that
/// adds nothing of its own.
class TSceneDocumentBase : public KFileDocument {
public:
    /// The file document for `file` (owned from here on; may be null) and `type`.
    TSceneDocumentBase(KFileSpec* file, OSType type);
};

/// The scene document.
/// What the scene document asks of its scene settings window, which lives above this library.
class KSceneSettingsFace {
public:
    /// Shows the document's values again.
    virtual void Reload() = 0;
    /// A change of the document (`message`; every one but 9480).
    virtual void DocumentChanged(int32_t message) = 0;

protected:
    ~KSceneSettingsFace() = default;
};

class TSceneDocument : public TSceneDocumentBase {
public:
    /// The file document for `file` (owned; null: untitled) and `type` (the application passes
    /// 0), with a new empty scene it owns. The name and path are the file's base name and full
    /// path, or the untitled name and an empty path; the scene takes the name and its render
    /// session the path. No settings window; loop playback off.
    TSceneDocument(KFileSpec* file, OSType type);
    /// Releases the scene (`ReleaseScene`), then the file document.
    ~TSceneDocument() override;
    TSceneDocument(const TSceneDocument&) = delete;
    TSceneDocument& operator=(const TSceneDocument&) = delete;

    // Handler and document slots ------------------------------------------------------------------

    /// Tells the settings window (unless 9480), stops a running render, counts the change; when a
    /// render was stopped shows window 5002 modally.
    void Changed(int32_t change, KObject* source) override;
    /// Presets of menu 45, 5101, 5111, 5112, 5115, 5118, 5119, 5341..5349; others to the base.
    bool DoMenuCommand(int32_t command) override;
    /// The base's, then the document's commands and the playback states and tool buttons.
    void DoSetupMenus() override;
    /// While rendering: refused unless the user stops the render (command 1 always refused).
    /// While playing: the playback stops (the scene time not applied again) and it is refused.
    bool AllowsCommand(int32_t command) override;
    /// 'CODE'.
    OSType GetTypeKey() override;
    /// True: opened scene files enter the recent files.
    bool AddsToRecentFiles(int32_t command, OSType type) override;
    /// `ReleaseScene` (before a revert reads the file again).
    void FreeContent() override;
    /// `ResetContents`.
    void InitContent() override;
    /// A new document's first preparation: `ResetContents`, so that a new scene has its default
    /// content (tree root, camera, light) before its windows open.
    void PreparationHookA(intptr_t value) override;
    /// The file document's reading; then, when the file held animation data that could not be
    /// read (no key-frame engine), string 47 of 'STR#' 1128 is shown and the document forgets
    /// the file, counts one change and takes an untitled name.
    void ReadDocument(OSType type, int32_t mode) override;
    /// The base's, then the application's Window menu is rebuilt.
    void OpenDocument(bool reopening) override;
    /// The organiser, the 'cext' module windows and the 3D window, with one shared selection.
    void OpenWindows() override;
    /// Asks about changes, then closes the windows in order (3D windows that are not main, the
    /// settings window, then the others). Cancel: the silent failure.
    void Close() override;
    /// Reopens the file as a new document and closes this one.
    void Revert() override;
    /// The file document's; the scene takes the base name, its render session the full path.
    void SetName(const TString& name) override;
    /// Each window's title as an item of `menu`; each window notes its item's number.
    void AddToWindowMenu(int16_t menu) override;

    // File document slots ------------------------------------------------------------------------

    /// `IsForeignSaveType`: a foreign save leaves the document bound to its own file.
    bool SavesAsCopy(int32_t command, OSType type) override;
    /// `IsForeignReadType`: a foreign file opens as untitled, changed content.
    bool ReadsAsImport(OSType type) override;
    /// `CheckSave`.
    void PrepareSave(KFileSpec& file, int32_t command, bool copy, OSType type) override;
    /// Every file type of the export list, in order, for every command.
    void GetFileTypes(int32_t command, TPointerList& types) override;
    /// The base's; the default is the first exporter's type.
    void GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) override;
    /// Query 1: runs the export options of type `c`, answers 0; 2: whether type `c` has no
    /// export options; negative: -65535; others 1.
    int16_t SaveDialogHook(int16_t query, intptr_t a, intptr_t b, intptr_t c) override;
    /// Always true: reading and writing go through `ReadFile` and `WriteFile`.
    bool ReadsFileItself(bool reading, OSType type) override;
    /// `CalcDiskSpace`.
    void EstimateFileSize(OSType type, int32_t& bytes) override;
    /// Writes through the exporter of `type` (failure 1006 without one), with a preview when it
    /// wants one.
    void WriteFile(KFileSpec& file, OSType type) override;
    /// Reads through the importer of `type` (failure 1005 without one; a declined preparation or
    /// a cancelled option dialog: the silent failure).
    void ReadFile(KFileSpec& file, OSType type) override;

    // The scene document's operations ------------------------------------------------------------

    /// Releases the document's one reference to the scene; references other holders keep leave
    /// the scene alive. The scene pointer becomes null.
    void ReleaseScene();
    /// The scene back to its defaults.
    void ResetContents();
    /// Before a save: alert 9803 for a type that is not the first exporter's (item 2: failure
    /// 0); then each window's module, in window order, gets `PrepareForSave` with the same four
    /// arguments.
    void CheckSave(KFileSpec& file, int32_t command, bool copy, OSType type);
    /// True unless the exporter of `type` is the preferred one.
    bool IsForeignSaveType(OSType type);
    /// True unless the importer of `type` is the preferred one.
    bool IsForeignReadType(OSType type);
    /// Adds both byte counts the exporter of `type` estimates to `total` (failure 1006 without an
    /// exporter).
    void CalcDiskSpace(OSType type, int32_t& total);
    /// The scene's comment (nothing without a scene).
    void SetComment(const TString& text);
    void GetComment(TString& text);

    /// The scene settings window, or null.
    KWindow* GetSceneSettingsWindow() const { return fSceneSettingsWindow; }
    /// The scene settings window's face, or null.
    KSceneSettingsFace* GetSceneSettingsFace() const;
    /// Reloads the scene settings window from the document when it exists.
    void ReloadSceneSettingsWindow();
    /// Releases the old scene and keeps `scene` (its reference is the document's now); the scene
    /// takes the file's base name and its render session the full path.
    void SetScene(TScene* scene);
    TScene* GetScene() const { return fScene; }
    /// Whether the scene's render session runs a render.
    bool IsRendering() const;
    /// `RenderSceneThumbnail` of the document's scene; true without a scene.
    bool MakeThumbnail(TStoredImage& image);
    /// Whether the playback commands loop.
    bool IsLoopingPlayback() const { return fLoopPlayback; }
    /// The selection the document's windows share; null before its windows open.
    TSelection* GetSelection() const { return fSelection; }
    /// The playback state of the scene; false without a render session with time settings.
    bool GetPlaybackState(TPlaybackConditions& state) const;

private:
    /// Sets the playback commands' states and the tool buttons.
    void SetupPlaybackCommands();
    /// Runs a playback command; false when there is no render session with time settings.
    bool DoPlaybackCommand(int32_t command);
    /// The scene's render session; null without scene or session.
    TRenderSession* GetRenderSession() const;
    /// The scene takes the file's base name (the document's name without a file) and its render
    /// session the file's full path.
    void NameScene();
    /// Lets go of the shared selection, which the document manager forgets first: deleted unless a
    /// hierarchy or an editing view holds it (the last of them frees it when it lets go).
    void DeleteSelection();

    KWindow* fSceneSettingsWindow = nullptr; ///< owned
    TScene* fScene = nullptr;                ///< one reference
    bool fLoopPlayback = false;
    /// The direction the last continuous playback was started in.
    bool fPlaysForward = true;
    /// Set by `ReadFile` for `ReadDocument`: the file's animation data was skipped.
    bool fAnimationDataLost = false;
    TSelection* fSelection = nullptr; ///< owned; shared by the document's windows
};
