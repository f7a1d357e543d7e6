// shader_editor/TMapView.h - the base of the map panels: one image map or movie map shown with its
// option controls (tiling, seams, flips, rotation, inversion, repetitions, interpolation,
// brightness), opened from image and movie files with a choice of how the map is stored, and
// handed to the image module's operations through a temporary map document.
//
// The panel is also the 'mapv' control of parameter dialogs: the parameter block is its owner,
// which gives the map parameters to use ("MINF") and, for movies, the frame ("mtim"). Main
// thread only.
#pragma once

#include "components/ParamDialog.h"
#include "framework/KView.h"

#include <cstdint>

class KCommand;
class KWindow;
class TImageMap;
class TMapDocument;
class TParamBlock;
class TTextureMapParams;

/// The event a panel sends up its handler chain when its map or a map parameter changed.
constexpr int32_t kMapChangedEvent = 1600;
/// The panel's type key, the kind of movie maps, and the file kinds the panels open.
constexpr OSType kMapViewTypeKey = 'mapv';
constexpr OSType kMovieMapKind = 'MMAP';
constexpr OSType kImageFileKind = 'imag', kMovieFileKind = 'movi';

/// The map commands: choose a file (the texture panel's open command), choose a file and tell
/// whether one was chosen (the movie panel's), save the map's image, the image module's acquire,
/// export and filter, and one accepted without anything else.
constexpr int32_t kChooseMapCommand = 22;
constexpr int32_t kOpenMapCommand = 23;
constexpr int32_t kSaveMapImageCommand = 9722;
constexpr int32_t kAcquireMapCommand = 9723;
constexpr int32_t kExportMapCommand = 9724;
constexpr int32_t kAcceptedMapCommand = 9725;
constexpr int32_t kFilterMapCommand = 9726;
/// The image module's commands run for a panel, and its document kind of a new image.
constexpr int32_t kImageAcquireCommand = 6000;
constexpr int32_t kImageExportCommand = 6001;
constexpr int32_t kImageFilterCommand = 6007;
constexpr int32_t kNewImageDocumentKind = 11;
/// The save command of a document.
constexpr int32_t kSaveDocumentCommand = 32;

/// The option controls and the group of the repetition controls.
constexpr OSType kBrightnessId = 'BRIT', kFlipHorizontalId = 'FLPH', kFlipVerticalId = 'FLPV',
                 kRotateId = 'ROTA', kRepeatAcrossId = 'SIZH', kRepeatDownId = 'SIZV',
                 kInterpolateId = 'INTP', kInvertId = 'INVC', kSeamId = 'SEAM', kTileId = 'TILE',
                 kRepeatGroupId = 'TILV';
/// The texts of the image size and depth.
constexpr OSType kImageSizeTextId = 'ISIZ', kImageDepthTextId = 'IDEP';
/// The owner's parameters: the map parameters and the movie frame.
constexpr OSType kMapInfoParam = 'MINF', kMovieTimeParam = 'mtim';
/// 'STR#' 9699: the depth texts (one bit, after a depth) and the texts after the two size numbers.
constexpr int16_t kMapInfoStrings = 9699;
constexpr int16_t kOneBitDepthItem = 1, kDepthItem = 2, kAfterHeightItem = 3, kAfterWidthItem = 4;
/// The storage dialog and its choices; the text shown for a movie type.
constexpr int16_t kStorageDialogId = 6013;
constexpr OSType kInternalStorageId = 'intn', kExternalStorageId = 'extn';
constexpr const char* kMovieStorageText = "No Options.  Rotoscope Maps must be stored externally.";
/// The messages of the map file dialog's options callback.
constexpr intptr_t kStorageOptionsMessage = 1, kFileTypeChangedMessage = 2;

/// The panel base (type key "mapv"). Not registered: the texture and movie panels are.
class TMapView : public KView, public TParamControl {
public:
    TMapView();
    /// Gives up an owned map; a linked document no longer leads to the panel.
    ~TMapView() override;

    /// 'mapv'.
    OSType GetTypeKey() override;
    /// `ApplyMapInfo`; then an event of an option control changes its option (nothing without a
    /// map, a check box only on event 4), clears the scale cache and goes up as 1600 from the
    /// panel, changed or not. Other events go up unchanged.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// `HandleMapCommand`, else the view's.
    bool DoMenuCommand(int32_t command) override;
    /// The view's, then `SetupMapMenus`.
    void DoSetupMenus() override;
    /// `ApplyMapInfo`, then the view's.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;

    // Operations added, in slot order --------------------------------------------------------------

    /// The owner's "MINF" record, when it gives one, becomes the map's active parameters.
    virtual void ApplyMapInfo();
    /// Nothing here.
    virtual void StoreFrame();
    /// Runs map command `command` (see the constants) and answers whether it was handled; the
    /// options set before the command hold for the map after it.
    virtual bool HandleMapCommand(int32_t command);
    /// Shows `map` for `owner` (null: none). A new map takes over tile, seam, invert,
    /// repetitions, interpolation and brightness from the one shown (not flips or rotation).
    /// `owned`: the panel is one of the map's users, and leaves the users of a map it replaces
    /// (the last user's leaving deletes the map). A panel without a usable map is dimmed.
    virtual void SetMap(TImageMap* map, TParamBlock* owner, bool updatePreview, bool owned);
    /// `ApplyMapInfo`, then the map.
    virtual TImageMap* GetMap();
    /// "ISIZ" and "IDEP" show the map's size and depth (0 without a map).
    virtual void UpdateInfo();
    /// 22 and 9723 always; 9722, 9724 and 9726 with a map.
    virtual void SetupMapMenus();
    /// `SetMap` (map, no owner, preview updated, owned), then event 1600 from the panel to
    /// itself.
    virtual void SetMapAndNotify(TImageMap* map);
    /// The preview shows the map; `redraw` redraws it.
    virtual void UpdatePreview(bool redraw) = 0;
    /// A new image document of the application (kind 11) linked to the panel, holding the map
    /// unless `kind` is 6000; null when none was made.
    virtual TMapDocument* MakeImageDocument(int32_t kind);
    /// Saves the map's image through a temporary document's save command.
    virtual void SaveMapImage();
    /// The image module's export (6001, under the number 9724) of the map's image.
    virtual void RunImageCommand6001();
    /// The image module's filter (6007) of the map's image; the result becomes the map.
    virtual void RunImageCommand6007();
    /// The image module's acquire (6000) into an empty document; the result becomes the map.
    virtual void RunImageCommand6000();
    /// The map file dialog; a chosen file is posted to the image module to be opened as the
    /// panel's map. False when cancelled.
    virtual bool ChooseMapFile();
    /// The open command of the file dialog: 22 here.
    virtual int32_t GetOpenCommand();
    /// The file kind opened: "imag" here.
    virtual void GetFileKind(OSType& kind);
    /// The map, else what choosing a file gives (`HandleMapCommand` (22)).
    virtual TImageMap* GetMapOrOpen();

    // Hand-over of the image module's temporary map documents -----------------------------------------

    /// The image-taking operation: the document's image becomes the panel's map (a new image map,
    /// `TMapDocument::MakeImageMap`) through `SetMapAndNotify`.
    virtual void TakeMapImage(TMapDocument& document);
    /// Forgets the map without leaving its users (a document working on it disposes of it).
    void ClearMap();
    /// Empties the map field, leaving the map's users when the panel is one of them (so that the
    /// next `SetMap` neither carries options over from it nor gives it up again).
    void GiveUpMap();
    /// Finishing with a temporary document: it forgets its image (freed unless it is the panel's
    /// map), its change count becomes 0, and unless it is flagged to stay it is closed and freed.
    void ReleaseMapDocument(TMapDocument& document);

    // The parameter dialogs' face -----------------------------------------------------------------------

    /// 'mapv'.
    OSType GetControlKind() override;
    /// Shows the map behind `object` (none for another object) with `block` as owner.
    void SetMapObject(TTokenObject* object, TParamBlock* block, Redraw redraw) override;
    /// The map shown.
    TTokenObject* GetMapObject() override;

    TParamBlock* GetOwner() const { return fOwner; }
    TMapDocument* GetLinkedDocument() const { return fLinkedDocument; }
    bool IsOwned() const { return fOwned != 0; }
    /// Whether `panel` is a panel that still exists (a queued open event may outlive its panel).
    static bool Exists(const TMapView* panel);

protected:
    /// The option controls show the map's active parameters; without a usable map the panel is
    /// dimmed.
    void UpdateOptionControls();
    /// Whether the map can be shown with options: a map that is not a movie map, or a movie map
    /// with a movie.
    bool HasUsableMap() const;
    /// The map field as it stands (no map information applied).
    TImageMap* MapField() const { return fMap; }
    /// The finishing of a temporary document made for an operation, also when it failed.
    void RunOnDocument(int32_t kind, void (*operation)(TMapView&, TMapDocument&));

private:
    /// The option of control `id` for `eventNumber` from `source`.
    void ChangeOption(OSType id, int32_t eventNumber, KObject* source);

    TImageMap* fMap = nullptr;
    TMapDocument* fLinkedDocument = nullptr;
    /// Whether the panel is one of `fMap`'s users.
    uint8_t fOwned = 1;
    TParamBlock* fOwner = nullptr;
};

/// Makes the image module's command `number` (6000, 6001, 6007) that works on `document` for
/// `panel`; null for another number.
using MapImageCommandMaker = KCommand* (*)(int32_t number, TMapDocument* document, TMapView* panel);
/// Replaces the maker of the panels' image commands (null: the hand-over commands again); tests
/// record the calls with it.
void SetMapImageCommandMaker(MapImageCommandMaker maker);

/// The options callback of the map file dialog (a `KFileDialogHook`; `storageFlag` points at the
/// int32_t flag, 0 internal, 1 external): message 1 the options button (a movie type shows that
/// movies are stored externally, another type poses dialog 6013), message 2 a new file type (a
/// movie type makes the flag 1). Always 0.
intptr_t MapStorageOptions(void* storageFlag, intptr_t message, intptr_t fileType, intptr_t, intptr_t);
/// Whether `type` is the key of one of the application's movie file types whose name does not
/// begin with "#".
bool IsMovieFileType(OSType type);
