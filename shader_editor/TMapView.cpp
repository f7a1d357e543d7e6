// shader_editor/TMapView.cpp
#include "shader_editor/TMapView.h"

#include "components/TParamBlock.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPlatformControl.h"
#include "controls/KStaticText.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "image_module/TTessikApplication.h"
#include "image_store/TSharedImage.h"
#include "imaging/TMovieRef.h"
#include "imaging/TPaletteImage.h"
#include "shader_editor/TAcquireForMapCommand.h"
#include "shader_editor/TComplexShView.h"
#include "shader_editor/TExportForMapCommand.h"
#include "shader_editor/TFilterForMapCommand.h"
#include "shader_editor/TMapOpenEvent.h"
#include "shading/TImageMap.h"
#include "shading/TMapDocument.h"
#include "shading/TMovieMap.h"
#include "shading/TTextureMapParams.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace {

/// The panels that exist: a queued open event delivers only to one of them.
std::unordered_set<const TMapView*>& LivePanels() {
    // Built on first use, so a panel made during static initialization finds it ready. The set
    // holds bare addresses that are compared and not followed.
    static std::unordered_set<const TMapView*> panels;
    return panels;
}

/// The 16.16 scale of the brightness control.
constexpr double kFixedOne = 65536.0;
/// The check boxes' event.
constexpr int32_t kCheckBoxEvent = 4;
/// The quarter turns of a full turn.
constexpr int16_t kQuarterTurns = 4;
/// Any file type, the storage flag's external value.
constexpr OSType kAnyType = '****';
constexpr int32_t kExternalStorage = 1;

// The ids must match the cases of `ChangeOption`. One missing here goes up as an ordinary event
// and changes no option; one listed only here changes nothing but still reports a map change.
bool IsOptionControl(OSType id) {
    switch (id) {
    case kBrightnessId:
    case kFlipHorizontalId:
    case kFlipVerticalId:
    case kRotateId:
    case kRepeatAcrossId:
    case kRepeatDownId:
    case kInterpolateId:
    case kInvertId:
    case kSeamId:
    case kTileId:
        return true;
    default:
        return false;
    }
}

/// The value of a number field, slider or other control; 0 for another view.
int32_t LongOf(KObject* source) {
    if (auto* number = dynamic_cast<KEditNumber*>(source)) return number->GetNumber();
    if (auto* slider = dynamic_cast<TSlider*>(source)) return slider->GetValue();
    if (auto* box = dynamic_cast<KCheckBox*>(source)) return box->IsChecked() ? 1 : 0;
    // The general control comes last, so it answers only for views that none of the tests above
    // took.
    if (auto* control = dynamic_cast<KPlatformControl*>(source)) return control->GetValue();
    return 0;
}

// Tests the classes in the order of `LongOf`, so a value is written to the same face it is read
// from. A null view matches no class, which lets callers pass `FindSubView` results for controls
// the panel does not have.
void SetLong(KView* view, int32_t value) {
    if (auto* number = dynamic_cast<KEditNumber*>(view))
        number->SetNumber(value, true);
    else if (auto* slider = dynamic_cast<TSlider*>(view))
        slider->SetValue(value, true);
    else if (auto* box = dynamic_cast<KCheckBox*>(view))
        box->SetChecked(value != 0, true);
    else if (auto* control = dynamic_cast<KPlatformControl*>(view))
        control->SetValue(value, true);
}

bool IsMovieMap(const TImageMap* map) {
    return map && map->GetKind() == kMovieMapKind;
}

/// The image module's commands a panel runs on its temporary document.
KCommand* MakeHandOverCommand(int32_t number, TMapDocument* document, TMapView* panel) {
    // Any other number gives null, and `PerformImageCommand` then does nothing.
    switch (number) {
    case kImageAcquireCommand:
        return new TAcquireForMapCommand(document, panel);
    case kImageExportCommand:
        return new TExportForMapCommand(kExportMapCommand, document, panel);
    case kImageFilterCommand:
        return new TFilterForMapCommand(kImageFilterCommand, document, panel);
    default:
        return nullptr;
    }
}

MapImageCommandMaker gMakeImageCommand = &MakeHandOverCommand;

/// Makes and performs the image module's command `number` for `panel` on `document`.
void PerformImageCommand(int32_t number, TMapView& panel, TMapDocument& document) {
    // The command is run directly, not posted, and deleted on return, also when `DoIt` throws.
    std::unique_ptr<KCommand> command(gMakeImageCommand(number, &document, &panel));
    if (command) command->DoIt();
}

} // namespace

void SetMapImageCommandMaker(MapImageCommandMaker maker) {
    // Null brings the default back, so the pointer can be called without a test.
    gMakeImageCommand = maker ? maker : &MakeHandOverCommand;
}

TMapView::TMapView() {
    LivePanels().insert(this);
}

TMapView::~TMapView() {
    LivePanels().erase(this);
    // The document refers back to the panel as its next handler and must not keep a deleted one. A
    // handler that someone else has set since is left alone.
    if (fLinkedDocument && fLinkedDocument->GetNextHandler() == this)
        fLinkedDocument->SetNextHandler(nullptr);
    // Only an owned map has a use registered for this panel; a borrowed one is not released.
    if (fOwned && fMap) TSharedImage::ReleaseUser(fMap, this);
}

bool TMapView::Exists(const TMapView* panel) {
    // Works on the address alone, so a caller may ask about a panel that has been deleted.
    return panel && LivePanels().count(panel) != 0;
}

OSType TMapView::GetTypeKey() {
    return kMapViewTypeKey;
}

// Events, menus and clicks ----------------------------------------------------------------------------

void TMapView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // The owner's options must be the active ones before anything else, because `ChangeOption`
    // writes into the active record.
    ApplyMapInfo();
    const OSType id = GetEventSourceId(source);
    // The panel's own change event, sent by `SetMapAndNotify`, and events of other views go up
    // unchanged.
    if (source == this || !IsOptionControl(id)) {
        KView::DoEvent(eventNumber, source, data);
        return;
    }
    if (fMap) ChangeOption(id, eventNumber, source);
    // Changed or not, the enclosing view hears of a parameter change.
    KView::DoEvent(kMapChangedEvent, this, nullptr);
}

void TMapView::ChangeOption(OSType id, int32_t eventNumber, KObject* source) {
    // Needs a map, which `DoEvent` checks. The active record may be one lent by a parameter block
    // or a node, and then the change lands directly in theirs.
    TTextureMapParams& params = *fMap->GetActiveParams();
    const bool boxEvent = eventNumber == kCheckBoxEvent;
    switch (id) {
    case kBrightnessId:
        // The control holds 16.16 fixed point: 32768 / 65536 gives a brightness of 0.5.
        // `UpdateOptionControls` multiplies by the same factor on the way back.
        params.SetBrightness(static_cast<float>(LongOf(source) / kFixedOne));
        break;
    case kFlipHorizontalId:
        // The flips toggle on each event and do not read the control's state.
        params.SetFlipHorizontal(!params.IsFlippedHorizontally());
        break;
    case kFlipVerticalId:
        params.SetFlipVertical(!params.IsFlippedVertically());
        break;
    case kRotateId:
        // Counts quarter turns from 0 to 3: after 3 comes (3 + 1) % 4 = 0.
        params.SetRotation(static_cast<int16_t>((params.GetRotation() + 1) % kQuarterTurns));
        break;
    case kRepeatAcrossId:
        params.SetRepeatAcross(static_cast<int16_t>(LongOf(source)));
        break;
    case kRepeatDownId:
        params.SetRepeatDown(static_cast<int16_t>(LongOf(source)));
        break;
    case kInterpolateId:
        // The four boxes react to their own event only. Others leave here, before the scale cache
        // is cleared.
        if (!boxEvent) return;
        params.SetInterpolate(LongOf(source) != 0);
        break;
    case kInvertId:
        if (!boxEvent) return;
        // Toggled from the record, while the other three boxes are read for their state.
        params.SetInvert(!params.Inverts());
        break;
    case kSeamId:
        if (!boxEvent) return;
        params.SetSeam(LongOf(source) != 0);
        break;
    case kTileId:
        if (!boxEvent) return;
        params.SetTiled(LongOf(source) != 0);
        // The repeat counts are usable only while the map is tiled, so their group is dimmed along
        // with the option.
        if (KView* group = FindSubView(kRepeatGroupId)) group->SetDimmed(!params.IsTiled(), true, true);
        break;
    default:
        return;
    }
    params.ClearScaleCache();
}

bool TMapView::DoMenuCommand(int32_t command) {
    // A cancelled open command also answers false and so goes on to `KView`, just like a command
    // the panel does not know.
    return HandleMapCommand(command) || KView::DoMenuCommand(command);
}

void TMapView::DoSetupMenus() {
    KView::DoSetupMenus();
    SetupMapMenus();
}

bool TMapView::HandleMouseDown(Point32 point, KEvent& event, void* data) {
    // Done before the click reaches a control, so that whatever it changes is the owner's record.
    ApplyMapInfo();
    return KView::HandleMouseDown(point, event, data);
}

// The map ---------------------------------------------------------------------------------------------

void TMapView::ApplyMapInfo() {
    if (!fOwner || !fMap) return;
    // Starts null, so an owner without options, or with an object of another class, leaves the
    // map's active record in place.
    TTokenObject* info = nullptr;
    fOwner->GetParam(kMapInfoParam, &info);
    if (auto* params = dynamic_cast<TTextureMapParams*>(info)) fMap->SetActiveParams(params);
}

// The base has no frame to store; `TMovieMapView` overrides this.
void TMapView::StoreFrame() {}

bool TMapView::HandleMapCommand(int32_t command) {
    // 1. The options hold through a command that replaces the map: a copy of the map's own
    // record, or the record the map was lent.
    std::unique_ptr<TTextureMapParams> copy;
    TTextureMapParams* kept = nullptr;
    if (fMap) {
        kept = fMap->GetActiveParams();
        // The map's own record goes away with the map, so it is cloned. A lent record belongs to
        // someone else, and its pointer is enough.
        if (kept == &fMap->GetOwnParams()) {
            copy.reset(kept->Clone());
            kept = copy.get();
        }
    }
    // 2.
    bool handled = true;
    switch (command) {
    case kChooseMapCommand:
        // This only posts the open event. The new map arrives later through `SetMapAndNotify`, and
        // `SetMap` then carries the options over.
        ChooseMapFile();
        break;
    case kAcceptedMapCommand:
        // Nothing to run, but the command counts as handled and the options and controls below are
        // still renewed.
        break;
    case kOpenMapCommand:
        // The one command that reports a cancelled dialog: `TMapShView::NodeInserted` needs the
        // false to take a node without a map out again.
        handled = ChooseMapFile();
        break;
    case kSaveMapImageCommand:
        SaveMapImage();
        break;
    case kAcquireMapCommand:
        RunImageCommand6000();
        break;
    case kExportMapCommand:
        RunImageCommand6001();
        break;
    case kFilterMapCommand:
        RunImageCommand6007();
        break;
    default:
        // Leaves before the options are put back, which is fine as nothing has been touched;
        // `copy` frees itself.
        return false;
    }
    // 3.
    if (kept && fMap) {
        // `fMap` may be another map by now. The cloned options are copied by value, because `copy`
        // is freed on return, and the map is then left without a lent record. In the other branch
        // the lent record is simply lent again.
        if (copy) {
            copy->CopyTo(0, *fMap->GetActiveParams());
            fMap->SetActiveParams(nullptr);
        } else {
            fMap->SetActiveParams(kept);
        }
    }
    // 4.
    UpdateOptionControls();
    return handled;
}

void TMapView::SetMap(TImageMap* map, TParamBlock* owner, bool updatePreview, bool owned) {
    // 1.
    fOwner = owner;
    // 2. Maps are shared (the nodes and parameter blocks use them too): the panel is one user.
    TImageMap* old = nullptr;
    // Remembered now because `fOwned` is overwritten before the old map's use is released at the
    // end.
    const bool wasOwned = fOwned != 0;
    if (map != fMap) {
        // A new map takes over the look of the one it replaces: tiling, seam, inversion, repeats,
        // interpolation and brightness. Flips and rotation stay the new map's own. If the new
        // owner has a record, `ApplyMapInfo` below makes that one active instead.
        if (map && fMap) {
            TTextureMapParams& from = *fMap->GetActiveParams();
            TTextureMapParams& to = *map->GetActiveParams();
            to.SetTiled(from.IsTiled());
            to.SetSeam(from.HasSeam());
            to.SetInvert(from.Inverts());
            to.SetRepeatAcross(from.GetRepeatAcross());
            to.SetRepeatDown(from.GetRepeatDown());
            to.SetInterpolate(from.Interpolates());
            to.SetBrightness(from.GetBrightness());
            to.ClearScaleCache();
        }
        old = fMap;
        if (map && owned) map->AddUser(this);
        fMap = map;
    } else if (map && owned && !wasOwned) {
        // The same map again, but owned for the first time: one use is added. If it was owned
        // already, a second one would never be released.
        map->AddUser(this);
    }
    // 3.
    if (fMap) ApplyMapInfo();
    UpdateInfo();
    // The panel is undimmed before the preview is updated, because `TTextureMapView` redraws only
    // when undimmed. `UpdateOptionControls` dims it again when there is no usable map.
    if (IsDimmed()) {
        SetDimmed(false, true, true);
        InvalidateAll();
    }
    UpdatePreview(updatePreview);
    UpdateOptionControls();
    SetupMapMenus();
    // 4.
    fOwned = owned ? 1 : 0;
    // Released last: the options were read from the old map, and the preview pointed to it until
    // `UpdatePreview`. This release may be the one that ends it.
    if (old && wasOwned) TSharedImage::ReleaseUser(old, this);
}

TImageMap* TMapView::GetMap() {
    // Callers get the map with the owner's options already active.
    ApplyMapInfo();
    return fMap;
}

bool TMapView::HasUsableMap() const {
    if (!fMap) return false;
    // A movie map without its movie has nothing to show and counts as unusable. The kind test
    // comes before the cast because only a movie map can be asked for a movie.
    return !IsMovieMap(fMap) || static_cast<TMovieMap*>(fMap)->GetMovie();
}

void TMapView::UpdateOptionControls() {
    if (!HasUsableMap()) {
        // The whole panel is dimmed, and the controls keep their last values.
        SetDimmed(true, true, true);
        return;
    }
    TTextureMapParams& params = *fMap->GetActiveParams();
    SetLong(FindSubView(kTileId), params.IsTiled() ? 1 : 0);
    // Follows the tiling option here as in `ChangeOption`; the two places must stay alike.
    if (KView* group = FindSubView(kRepeatGroupId)) group->SetDimmed(!params.IsTiled(), true, true);
    SetLong(FindSubView(kSeamId), params.HasSeam() ? 1 : 0);
    SetLong(FindSubView(kInvertId), params.Inverts() ? 1 : 0);
    SetLong(FindSubView(kRepeatAcrossId), params.GetRepeatAcross());
    SetLong(FindSubView(kRepeatDownId), params.GetRepeatDown());
    SetLong(FindSubView(kInterpolateId), params.Interpolates() ? 1 : 0);
    // Back to 16.16 fixed point: a brightness of 0.5 becomes 32768.
    SetLong(FindSubView(kBrightnessId), static_cast<int32_t>(params.GetBrightness() * kFixedOne));
}

void TMapView::UpdateInfo() {
    int32_t width = 0, height = 0;
    int16_t depth = 0;
    // Without a map the zeros stay, and the texts show a size and depth of 0.
    if (fMap) fMap->GetSize(width, height, depth);
    const auto item = [](int16_t index) {
        // The words around the numbers come from the string resource, so they can be translated
        // without touching the code.
        TString255 text;
        GetIndexedString(text, kMapInfoStrings, index);
        return std::string(text.GetText());
    };
    TString255 text;
    if (auto* size = dynamic_cast<KStaticText*>(FindSubView(kImageSizeTextId))) {
        text.SetText(
            (std::to_string(width) + item(kAfterWidthItem) + std::to_string(height) + item(kAfterHeightItem))
                .c_str());
        size->SetText(text, true);
    }
    if (auto* shown = dynamic_cast<KStaticText*>(FindSubView(kImageDepthTextId))) {
        // A depth of 1 has a text of its own without a number; other depths put the number before
        // the common text, so 8 gives "8" and that text.
        text.SetText(
            (depth == 1 ? item(kOneBitDepthItem) : std::to_string(depth) + item(kDepthItem)).c_str());
        shown->SetText(text, true);
    }
}

void TMapView::SetupMapMenus() {
    // Choosing and acquiring bring a map in and need none. Saving, exporting and filtering work on
    // the present one.
    const bool withMap = fMap != nullptr;
    EnableCommand(kChooseMapCommand, true);
    EnableCommand(kAcquireMapCommand, true);
    EnableCommand(kSaveMapImageCommand, withMap);
    EnableCommand(kExportMapCommand, withMap);
    EnableCommand(kFilterMapCommand, withMap);
}

void TMapView::SetMapAndNotify(TImageMap* map) {
    SetMap(map, nullptr, true, true);
    // Sent once the map is in place, so a receiver that asks `GetMap` gets the new one.
    HandleEvent(kMapChangedEvent, this, nullptr);
}

// The image module's operations -------------------------------------------------------------------

TMapDocument* TMapView::MakeImageDocument(int32_t kind) {
    KApplication* application = GetApplication();
    TTessikApplication* images = GetTessikApplication();
    if (!application || !images) return nullptr;
    // Cleared first, so that when `DoNew` makes no document the query below finds null and not an
    // earlier document.
    images->SetMostRecentDocument(nullptr);
    application->DoNew(kNewImageDocumentKind);
    auto* document = dynamic_cast<TMapDocument*>(images->GetMostRecentDocument());
    if (!document) return nullptr;
    // Acquiring starts with an empty document. Otherwise the document gets the panel's map itself,
    // not a copy, and `ReleaseMapDocument` has to take it back before the document closes.
    if (kind != kImageAcquireCommand && fMap) document->SetImage(fMap);
    document->SetNextHandler(this);
    // Remembered for the destructor, and as the sign for `RunOnDocument` that the document has not
    // been released yet.
    fLinkedDocument = document;
    return document;
}

void TMapView::RunOnDocument(int32_t kind, void (*operation)(TMapView&, TMapDocument&)) {
    TMapDocument* document = MakeImageDocument(kind);
    // Without an application or a document the command ends quietly.
    if (!document) return;
    TFailureFrame frame;
    try {
        operation(*this, *document);
        frame.Remove();
    } catch (const TFailure& failure) {
        // Only the pointers are compared, as the operation may have released the document already.
        // `ReleaseMapDocument` sets `fLinkedDocument` to null, which prevents a second release.
        if (fLinkedDocument == document) ReleaseMapDocument(*document);
        Failure(failure.Number(), failure.Message());
    }
    // A hand-over command that failed released the document already.
    if (fLinkedDocument == document) ReleaseMapDocument(*document);
}

void TMapView::SaveMapImage() {
    // The kind matters here only in not being the acquire command, so that the document is given
    // the map.
    RunOnDocument(kNewImageDocumentKind,
                  [](TMapView&, TMapDocument& document) { document.DoSaveCommand(kSaveDocumentCommand); });
}

void TMapView::RunImageCommand6000() {
    RunOnDocument(kImageAcquireCommand, [](TMapView& panel, TMapDocument& document) {
        PerformImageCommand(kImageAcquireCommand, panel, document);
    });
}

void TMapView::RunImageCommand6001() {
    RunOnDocument(kNewImageDocumentKind, [](TMapView& panel, TMapDocument& document) {
        PerformImageCommand(kImageExportCommand, panel, document);
    });
}

void TMapView::RunImageCommand6007() {
    RunOnDocument(kNewImageDocumentKind, [](TMapView& panel, TMapDocument& document) {
        PerformImageCommand(kImageFilterCommand, panel, document);
    });
}

// Files -----------------------------------------------------------------------------------------------

bool TMapView::ChooseMapFile() {
    KApplication* application = GetApplication();
    if (!application) return false;
    // 1.-2.
    TPointerList files;
    OSType type = kAnyType;
    // 0 keeps the pixels in the scene. The dialog passes the address on to `MapStorageOptions`,
    // which changes the flag while the dialog is open.
    int32_t storage = 0;
    if (!application->DoOpenDialog(GetOpenCommand(), files, type, &MapStorageOptions, &storage, 0)) {
        // A dialog that was not accepted may still have left file specs in the list, and they are
        // this method's to free.
        for (int32_t i = 1; i <= files.Count(); ++i) DeleteFileSpec(files.At(i));
        return false;
    }
    // 3.-4.
    GetFileKind(type);
    // By now `GetFileKind` has replaced the type from the dialog: the panel's class decides
    // whether the file is opened as an image or a movie.
    TMapOpenEvent* event = nullptr;
    TFailureFrame frame;
    try {
        event = new TMapOpenEvent(this, storage, files, type);
        frame.Remove();
    } catch (const TFailure& failure) {
        // No event has taken the specs over, so they are freed before the failure goes on.
        for (int32_t i = 1; i <= files.Count(); ++i) DeleteFileSpec(files.At(i));
        Failure(failure.Number(), failure.Message());
    }
    // The file is opened later. True means that a file was chosen, not that the panel has its map.
    PostCommand(event);
    return true;
}

int32_t TMapView::GetOpenCommand() {
    return kChooseMapCommand;
}

void TMapView::GetFileKind(OSType& kind) {
    kind = kImageFileKind;
}

TImageMap* TMapView::GetMapOrOpen() {
    if (TImageMap* map = GetMap()) return map;
    HandleMapCommand(kChooseMapCommand);
    // Can still be null after a file was chosen, since the map comes with the posted event.
    return GetMap();
}

// Hand-over -------------------------------------------------------------------------------------------

void TMapView::TakeMapImage(TMapDocument& document) {
    // The panel becomes a user of the new map and tells the enclosing view. The document itself is
    // left for `ReleaseMapDocument`.
    SetMapAndNotify(document.MakeImageMap());
}

void TMapView::ClearMap() {
    // Only forgets the map. Unlike `GiveUpMap` it releases no use, so the caller must account for
    // the one an owned map has.
    fMap = nullptr;
}

void TMapView::GiveUpMap() {
    // With `fMap` null, a following `SetMap` sees no old map: it copies no options and releases
    // nothing twice. `TMapShView::CommitNode` relies on this when it swaps in the node's map.
    TImageMap* map = fMap;
    fMap = nullptr;
    if (map && fOwned) TSharedImage::ReleaseUser(map, this);
}

void TMapView::ReleaseMapDocument(TMapDocument& document) {
    // Both directions of the link are cut, so the closing document no longer reaches the panel.
    if (fLinkedDocument == &document) {
        fLinkedDocument = nullptr;
        document.SetNextHandler(nullptr);
    }
    // Taken out before the document closes, because the image can be the panel's own map, which
    // must live on.
    TPaletteImage* image = document.ForgetImage();
    if (image != fMap) delete image; // an image the map was copied from
    // With no changes counted, the temporary document closes as an unchanged one.
    document.SetChangeCount(0);
    if (!document.StaysOpen()) document.CloseAndFree();
}

// The parameter dialogs' face ----------------------------------------------------------------------

OSType TMapView::GetControlKind() {
    return kMapViewTypeKey;
}

void TMapView::SetMapObject(TTokenObject* object, TParamBlock* block, Redraw redraw) {
    // Null or an object that is not an image map leaves the panel without a map. The block becomes
    // the owner whose options `ApplyMapInfo` reads.
    SetMap(dynamic_cast<TImageMap*>(object), block, redraw == Redraw::Yes, true);
}

TTokenObject* TMapView::GetMapObject() {
    return GetMap();
}

// The map file dialog's storage options ------------------------------------------------------------

bool IsMovieFileType(OSType type) {
    TTessikApplication* application = GetTessikApplication();
    if (!application) return false;
    const TPointerList& kinds = application->GetMovieKinds();
    for (int32_t i = 1; i <= kinds.Count(); ++i) {
        KFileType fileType;
        static_cast<TMovieRef*>(kinds.At(i))->GetFileType(fileType, false);
        TString255 name;
        fileType.GetName(name);
        // A kind whose name begins with '#' does not count, even when its key matches.
        if (name.GetText()[0] != '#' && fileType.GetKey() == type) return true;
    }
    return false;
}

intptr_t MapStorageOptions(void* storageFlag, intptr_t message, intptr_t fileType, intptr_t, intptr_t) {
    auto* flag = static_cast<int32_t*>(storageFlag);
    if (!flag) return 0;
    const auto type = static_cast<OSType>(fileType);
    if (message == kFileTypeChangedMessage) {
        // Movies are stored as a reference only, so picking a movie type sets the flag without
        // asking.
        if (IsMovieFileType(type)) *flag = kExternalStorage;
        return 0;
    }
    if (message != kStorageOptionsMessage) return 0;
    // There is no choice to offer for a movie: the user gets a message and the flag stays.
    if (IsMovieFileType(type)) {
        TString255 text;
        text.SetText(kMovieStorageText);
        AlertMessage(text);
        return 0;
    }
    KWindow* dialog = GetViewServer().MakeWindow(kStorageDialogId, nullptr);
    if (!dialog) Failure(-5);
    TFailureFrame frame;
    try {
        auto* internal = dynamic_cast<KRadio*>(dialog->FindSubView(kInternalStorageId));
        auto* external = dynamic_cast<KRadio*>(dialog->FindSubView(kExternalStorageId));
        // Fails inside the try, so the dialog is closed before the failure goes on.
        if (!internal || !external) Failure(-5);
        // The buttons start from the present flag. It is written only after OK, so cancelling
        // keeps the earlier choice.
        internal->SetOn(*flag == 0, false);
        external->SetOn(*flag != 0, false);
        if (dialog->PoseModally() == kOKItem) {
            if (internal->IsOn())
                *flag = 0;
            else if (external->IsOn())
                *flag = kExternalStorage;
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseDialog(dialog);
        Failure(failure.Number(), failure.Message());
    }
    CloseDialog(dialog);
    return 0;
}
