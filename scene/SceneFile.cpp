// scene/SceneFile.cpp - the scene stream: the header block '3DC ', the rendering effects, the
// preview block and the scene body 'sc  ' with its masters, tree, camera positions,
// shared-object table and time manager, written in versions 3 to 5 and read back.
//
// Every count and index met while reading comes from the file: lists grow one element at a
// time, versions are compared as numbers, and a value nobody knows is skipped.
#include "scene/TScene.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TColor.h"
#include "foundation/TCountingStream.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TStream.h"
#include "scene/ChangeQueue.h"
#include "scene/NewMaster.h"
#include "scene/NodePersistence.h"
#include "scene/RenderSessionHooks.h"
#include "scene/SceneFileVersion.h"
#include "scene/TAnimatableComponent.h"
#include "scene/TCameraNode.h"
#include "scene/TCameraPosition.h"
#include "scene/TGroupNode.h"
#include "scene/TObjectNode.h"
#include "scene/TPluginDataComponent.h"
#include "scene/TRenderingEffects.h"
#include "scene/TSharedObjectRegistry.h"
#include "scene/TTimeManager.h"
#include "scene/TTreeItem.h"

#include <cstring>

namespace {

/// Failure of a file newer than this reader.
constexpr int16_t kErrorNewerSceneFile = 1009;
/// Failure of a top-level value that cannot be skipped.
constexpr int16_t kErrorUnreadableValue = -30009;

/// The editor kind of a nested scene: written as a scene body.
constexpr OSType kNestedSceneEditorKind = 'pers';

/// The document kinds a header names.
struct DocumentKindCode {
    int16_t kind;
    OSType code;
};
constexpr DocumentKindCode kDocumentKindCodes[] = {{1, 'scn '}, {2, 'obj '}, {3, 'litd'}, {4, 'camd'}};

/// What a filtered block of the scene holds; handed to `ReadFilteredToken` as its context.
enum class SceneBlock : uint8_t { Masters, Tree, CameraPositions, ShadingOverrides, CameraNames };

void* SceneBlockContext(const SceneBlock& block) {
    return const_cast<SceneBlock*>(&block);
}

/// Parses a version text ("5.0", "4", " 3.1") into a number scaled by 1000 (5.0 gives 5000).
/// Answers false for a text that holds no number, or one too large to hold.
bool ParseSceneVersion(const TString& text, int64_t& scaled) {
    const char* p = text.GetText();
    while (*p == ' ') ++p;
    int64_t whole = 0;
    int32_t digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
        if (whole > 1000000) return false;
        whole = whole * 10 + (*p - '0');
    }
    int64_t fraction = 0;
    if (*p == '.') {
        ++p;
        int64_t place = 100;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
            fraction += (*p - '0') * place;
            place /= 10;
        }
    }
    if (digits == 0) return false;
    scaled = whole * 1000 + fraction;
    return true;
}

/// Reads "{" entries "}" after a key, handing each key to `entry`.
template <class Entry>
void ReadSceneEntries(TStream& stream, Entry&& entry) {
    ExpectOpenBrace(stream);
    char token[256];
    for (;;) {
        if (ReadNextToken(stream, token, TokenKeep::No) == -1) FailEndOfStream();
        if (IsCloseBraceToken(token)) return;
        entry(TextToOSType(token));
    }
}

/// The components of the colour held in a 'colo' parameter.
enum class AmbientColorPart : uint8_t { Red, Green, Blue };

/// Replaces one RGB component of the ambient's 'colo' parameter.
void SetAmbientColorPart(TPluginDataComponent* ambient, AmbientColorPart part, float value) {
    OSType type = 0;
    int32_t offset = 0;
    if (!ambient->GetParams().FindParam('colo', type, offset) || type != 'colo') return;
    TColor color;
    ambient->GetTemplateParameter('colo', &color);
    float rgb[3] = {0, 0, 0};
    color.GetRGB(rgb[0], rgb[1], rgb[2]);
    rgb[static_cast<int>(part)] = value;
    color.SetRGB(rgb[0], rgb[1], rgb[2]);
    ambient->SetParameter('colo', &color);
}

/// Whether the component's template has a parameter `key` of `type`.
bool HasComponentParameter(TExternalComponent* component, OSType key, OSType type) {
    OSType found = 0;
    int32_t offset = 0;
    return component->GetParams().FindParam(key, found, offset) && found == type;
}

/// Whether the component's template has a float parameter `key`.
bool HasComponentFloatParameter(TExternalComponent* component, OSType key) {
    return HasComponentParameter(component, key, 'qfix') || HasComponentParameter(component, key, 'qf16');
}

/// Gives up a stream's pass on every exit path.
class ScenePassGuard {
public:
    enum class Direction : uint8_t { Read, Write };
    ScenePassGuard(TStream& stream, Direction direction) : fStream(stream), fDirection(direction) {}
    ~ScenePassGuard() {
        if (fDirection == Direction::Read)
            GetSharedObjectRegistry().EndRead(fStream, false);
        else
            GetSharedObjectRegistry().EndWrite(fStream, false);
    }
    ScenePassGuard(const ScenePassGuard&) = delete;
    ScenePassGuard& operator=(const ScenePassGuard&) = delete;

private:
    TStream& fStream;
    Direction fDirection;
};

} // namespace

// Writing ----------------------------------------------------------------------------------------

void TScene::WriteFile(TSceneNode* writeRoot, TStream& stream, TTokenObject* preview, bool writeCounters,
                       const char* passName, int16_t version, int32_t optionA, float optionB) {
    if (version == 0) version = 5;
    if (version < 3 || version > 5) return;
    SetSceneFileVersion(version);
    GetSharedObjectRegistry().WriteReferenceName(stream, passName);
    ScenePassGuard pass(stream, ScenePassGuard::Direction::Write);
    // FIXME: a failure also lets the extension host end its progress task once the extension
    // interfaces are built.
    WriteHeaderPart(stream, preview);
    ResetTokenFormat(IsNativeTokenText()); // the body starts at the outer level
    WriteBodyPart(stream, writeRoot, writeCounters, optionA, optionB);
}

void TScene::WriteHeaderPart(TStream& stream, TTokenObject* preview) {
    const int16_t version = GetSceneFileVersion();
    ResetTokenFormat(true);
    BeginTokenBlock(stream, '3DC ');
    WriteIntToken(stream, 'asci', IsNativeTokenText() ? 1 : 0);
    WriteStringToken(stream, 'vs  ', TString15(kSceneFormatVersionText));
    WriteStringToken(stream, 'sf  ', TString31(kSceneWriterName));
    WriteStringToken(stream, 'vers', GetHostVersionText());
    WriteBoolToken(stream, 'prvw', preview != nullptr);
    if (version < 4) {
        float width = 0, height = 0;
        GetImageSize(width, height);
        WriteFloatToken(stream, 'sizh', width);
        WriteFloatToken(stream, 'sizv', height);
        WriteFloatToken(stream, 'reso', GetResolution());
        if (TPluginDataComponent* ambient = GetAmbient()) {
            float rgb[3] = {1, 1, 1};
            if (HasComponentParameter(ambient, 'colo', 'colo')) {
                TColor color;
                ambient->GetTemplateParameter('colo', &color);
                color.GetRGB(rgb[0], rgb[1], rgb[2]);
            }
            float brightness = 1.0f;
            if (HasComponentFloatParameter(ambient, 'brig'))
                ambient->GetTemplateParameter('brig', &brightness);
            WriteFloatToken(stream, 'ambR', rgb[0]);
            WriteFloatToken(stream, 'ambG', rgb[1]);
            WriteFloatToken(stream, 'ambB', rgb[2]);
            WriteFloatToken(stream, 'ambb', brightness);
        }
    }
    if (fComment->GetByteLength() > 0) WriteStringToken(stream, 'comm', *fComment);
    if (fRenderSession) fSessionHooks->writeSettings(fRenderSession, stream, 'RSet');
    BeginTokenBlock(stream, 'CamL');
    TString255 name;
    for (int32_t i = 1; i <= fCameras.Count(); ++i) {
        GetCamera(i)->GetName(name);
        WriteStringToken(stream, 'CamN', name);
    }
    EndTokenBlock(stream);
    for (const DocumentKindCode& kind : kDocumentKindCodes)
        if (kind.kind == fDocumentKind) WriteOSTypeToken(stream, 'kind', kind.code);
    EndTokenBlock(stream);

    if (fSaveWindowLayout) {
        if (const TWindowLayoutHooks hooks = GetWindowLayoutHooks(); hooks.capture)
            SetWindowLayout(hooks.capture(stream));
    }
    if (fEffects) {
        if (version >= 4)
            fEffects->WriteBlock(stream, kRenderingEffectsBlockKey);
        else
            fEffects->WriteTokens(stream);
    }
    if (preview) preview->WriteBlock(stream, 'prvw');
}

void TScene::WriteBodyPart(TStream& stream, TSceneNode* writeRoot, bool writeCounters, int32_t optionA,
                           float optionB) {
    fWriteRoot = writeRoot;
    fWriteCounters = writeCounters ? 1 : 0;
    fWriteOptionA = optionA;
    fWriteOptionB = optionB;
    // The write root is only lent for this write: a node may go before the next one. The options
    // are kept (file sizes and nested scenes use them), but masters see the facet-export mode
    // only during this write.
    fWritingBody = true;
    struct EndBodyWrite {
        TSceneNode*& root;
        bool& writing;
        ~EndBodyWrite() {
            root = nullptr;
            writing = false;
        }
    } endWrite{fWriteRoot, fWritingBody};
    // The fields hold the values of the time they were last read at: a write right after a
    // time change reads them first, so that the file holds the values of the scene's time.
    for (int32_t i = 1; i <= fMasters.Count(); ++i)
        static_cast<TMaster*>(fMasters.At(i))->EvaluateDeclaredValues();
    if (fTreeRoot) {
        TTreeIterator nodes(fTreeRoot);
        for (TTreeItem* item = nodes.First(); item; item = nodes.Next())
            static_cast<TSceneNode*>(item)->EvaluateDeclaredValues();
    }
    WriteBlock(stream, 'sc  ');
}

void TScene::WriteTokens(TStream& stream) {
    TMaster::WriteTokens(stream);
    if (fWriteCounters) {
        WriteIntToken(stream, 'nxtL', fLightCounter);
        WriteIntToken(stream, 'nxtC', fCameraCounter);
    }
    WriteIntToken(stream, 'nxtG', fGroupCounter);
    WriteIntToken(stream, 'nxtO', fObjectCounter);
    TSceneNode* writeRoot = fWriteRoot ? fWriteRoot : fTreeRoot;
    WriteMasters(stream, writeRoot);
    WriteTree(stream, writeRoot);
    if (fCameraPositions.Count() > 0) {
        BeginTokenBlock(stream, 'CPos');
        for (int32_t i = 1; i <= fCameraPositions.Count(); ++i) GetCameraPosition(i)->WriteToStream(stream);
        EndTokenBlock(stream);
    }
    if (GetSceneFileVersion() > 3) GetSharedObjectRegistry().WriteToStream(stream);
    if (fTimeManager) fTimeManager->Write(stream, 'TMgr');
}

void TScene::WriteMasters(TStream& stream, TSceneNode* writeRoot) {
    TPointerList subtreeMasters;
    const TPointerList* masters = &fMasters;
    if (writeRoot && writeRoot != fTreeRoot) {
        CollectMasters(subtreeMasters, writeRoot);
        masters = &subtreeMasters;
    }
    BeginTokenBlock(stream, 'ob  ');
    for (int32_t i = 1; i <= masters->Count(); ++i) {
        auto* master = static_cast<TMaster*>(masters->At(i));
        auto* nested =
            master->GetEditorKind() == kNestedSceneEditorKind ? dynamic_cast<TScene*>(master) : nullptr;
        if (nested) {
            nested->WriteBodyPart(stream, nested->fTreeRoot, fWriteCounters != 0, fWriteOptionA,
                                  fWriteOptionB);
        } else {
            master->WriteToStream(stream);
        }
        // FIXME: the current progress task's step becomes the stream position once progress
        // tasks are reachable from the scene model.
    }
    EndTokenBlock(stream);
}

void TScene::WriteTree(TStream& stream, TSceneNode* writeRoot) {
    // Every node gets its persistence record for the write; they all go again afterwards, also
    // when writing fails.
    struct FreeRecords {
        TSceneNode* root;
        ~FreeRecords() {
            if (root) FreeLegacyPlacements(root);
        }
    } freeRecords{fTreeRoot};
    if (fTreeRoot) MakeLegacyPlacements(fTreeRoot);
    if (writeRoot && GetSceneFileVersion() <= 3) FillLegacyPlacements(writeRoot);
    BeginTokenBlock(stream, 'tr  ');
    if (writeRoot && writeRoot == fTreeRoot) {
        writeRoot->WriteToStream(stream);
    } else if (writeRoot) {
        // A partial write wraps the write root alone in a temporary group with the default scene
        // name. The links are swapped by hand: the subtree never leaves the scene.
        TGroupNode* wrapper = NewGroupNode();
        TString255 name;
        GetDefaultSceneName(name);
        wrapper->SetName(name);
        wrapper->CallSetScene(this);
        TTreeItem* rootItem = writeRoot;
        TTreeItem* wrapperItem = wrapper;
        TTreeItem* savedPrevious = rootItem->fPreviousSibling;
        TTreeItem* savedNext = rootItem->fNextSibling;
        TTreeItem* savedParent = rootItem->fParent;
        struct Relink {
            TTreeItem* wrapperItem;
            TGroupNode* wrapper;
            TTreeItem* root;
            TTreeItem *previous, *next, *parent;
            ~Relink() {
                root->fPreviousSibling = previous;
                root->fNextSibling = next;
                root->fParent = parent;
                wrapperItem->fFirstChild = nullptr;
                wrapperItem->fLastChild = nullptr;
                wrapper->Dispose(nullptr);
            }
        } relink{wrapperItem, wrapper, rootItem, savedPrevious, savedNext, savedParent};
        rootItem->fPreviousSibling = nullptr;
        rootItem->fNextSibling = nullptr;
        rootItem->fParent = wrapperItem;
        wrapperItem->fFirstChild = rootItem;
        wrapperItem->fLastChild = rootItem;
        wrapper->WriteToStream(stream);
    }
    EndTokenBlock(stream);
}

void TScene::ComputeFileSize(int32_t& size) {
    const uint8_t savedCopyFlag = fCopyFlag;
    struct RestoreCopyFlag {
        uint8_t& flag;
        uint8_t saved;
        ~RestoreCopyFlag() { flag = saved; }
    } restore{fCopyFlag, savedCopyFlag};
    fCopyFlag = 0;
    TCountingStream counter;
    // NOTE: the counting stream stands behind the same stream interface as a file would, so
    // extension writers (the time manager) count their bytes too.
    GetSharedObjectRegistry().WriteReferenceName(counter, "Calc Disk Space");
    {
        ScenePassGuard pass(counter, ScenePassGuard::Direction::Write);
        WriteHeaderPart(counter, nullptr);
        ResetTokenFormat(IsNativeTokenText());
        WriteBodyPart(counter, fTreeRoot, true, fWriteOptionA, fWriteOptionB);
    }
    const int64_t total = static_cast<int64_t>(size) + counter.GetLength();
    if (total > INT32_MAX) Failure(17002, 0);
    size = static_cast<int32_t>(total);
}

// Reading ----------------------------------------------------------------------------------------

void TScene::ReadFromStream(TStream& stream) {
    ReadFromStream(stream, nullptr);
}

void TScene::ReadFromStream(TStream& stream, const char* passName) {
    // FIXME: the pixels and bytes of the images made while reading are counted into the texture
    // totals once the shading module's image counting is reachable.
    GetSharedObjectRegistry().BeginRead(stream, passName);
    ScenePassGuard pass(stream, ScenePassGuard::Direction::Read);
    struct ClearKeepCounters {
        uint8_t& flag;
        ~ClearKeepCounters() { flag = 0; }
    } clear{fKeepCounters};
    fKeepCounters = 0;
    // FIXME: a failure also lets the extension host end its progress task once the extension
    // interfaces are built.
    ReadBody(stream);
}

void TScene::ReadBody(TStream& stream) {
    fReading = 1;
    TComponentRegistry* registry = GetComponentRegistry();
    if (registry) registry->StartAsking();
    ClearAnimationDataRead();
    TChangeNotificationQueue& queue = GetChangeNotificationQueue();
    queue.SetLiveUpdate(false);
    struct EndReading {
        TScene* scene;
        TComponentRegistry* registry;
        TChangeNotificationQueue& queue;
        ~EndReading() {
            if (registry) registry->StopAsking();
            queue.SetLiveUpdate(true);
            scene->fReading = 0;
        }
    } end{this, registry, queue};
    TTokenReadScope scope(true);
    struct EndScope {
        TTokenReadScope& scope;
        ~EndScope() { scope.End(); }
    } endScope{scope};
    char token[256];
    while (ReadNextToken(stream, token, TokenKeep::No) != -1) ReadTopLevelItem(TextToOSType(token), stream);
}

void TScene::ReadTopLevelItem(OSType key, TStream& stream) {
    switch (key) {
    case '3DC ':
    case '3DX ':
        ReadHeader(stream);
        return;
    case 'ambi':
        SetAmbient(dynamic_cast<TPluginDataComponent*>(ReadFirstComponent(stream, key)));
        return;
    case 'atmo':
        SetAtmosphere(dynamic_cast<TPluginDataComponent*>(ReadFirstComponent(stream, key)));
        return;
    case 'drop':
        SetBackdrop(dynamic_cast<TPluginDataComponent*>(ReadFirstComponent(stream, key)));
        return;
    case 'back':
        ReadOldBackground(stream);
        return;
    case 'clrt':
        fKeepCounters = ReadBoolToken(stream) ? 1 : 0;
        return;
    case 'reff':
        if (fEffects)
            fEffects->ReadBlock(stream);
        else
            SkipTokenValue(stream);
        return;
    case 'sc  ':
        ReleasePlaceholderCameras();
        // A scene read into one that has a tree replaces that tree: it goes before the masters
        // are read, so that the read masters keep their names and the read nodes find them.
        ReleaseTreeContent();
        fCamerasAttached = 1;
        ReadBlock(stream);
        return;
    case 'sovr':
        ReadFilteredBlock('****', stream, SceneBlockContext(SceneBlock::ShadingOverrides));
        return;
    case 'wkmg':
        if (const TWindowLayoutHooks hooks = GetWindowLayoutHooks(); hooks.read) {
            SetWindowLayout(hooks.read(stream));
            return;
        }
        [[fallthrough]];
    case 'prvw':
    default: {
        TFailureFrame frame;
        try {
            SkipTokenValue(stream);
            frame.Remove();
        } catch (const TFailure&) { // the value's own error says less than the reader's
            Failure(kErrorUnreadableValue, 0);
        }
        return;
    }
    }
}

void TScene::ReadOldBackground(TStream& stream) {
    TExternalComponent* read = ReadFirstComponent(stream, 'back');
    auto* component = dynamic_cast<TPluginDataComponent*>(read);
    if (!component) {
        if (read) read->Release();
        return;
    }
    const OSType type = component->GetType();
    if (type == 'colo' || type == 'bigr') {
        SetBackground(component);
        return;
    }
    if (type != 'bmap') {
        component->Release();
        return;
    }
    TComponentRegistry* registry = GetComponentRegistry();
    TExternalComponent* made = registry ? registry->NewComponent('drop', 'bmap') : nullptr;
    if (made) made = registry->AdaptComponent('drop', made);
    auto* backdrop = dynamic_cast<TPluginDataComponent*>(made);
    if (!backdrop) {
        if (made) made->Release();
        component->Release();
        Failure(-5, 0);
    }
    if (HasComponentParameter(component, 'MAPV', 'mvtr') && HasComponentParameter(backdrop, 'MAPV', 'mvtr')) {
        // The backdrop becomes one more user of the read map (and gives up its own), so that
        // releasing the read component leaves the map to the backdrop.
        TTokenObject* map = nullptr;
        component->GetTemplateParameter('MAPV', &map);
        TTokenObject* previous = nullptr;
        backdrop->GetTemplateParameter('MAPV', &previous);
        if (map != previous) {
            if (auto* users = dynamic_cast<TSharedObjectUsers*>(map)) users->AddUser(&backdrop->GetParams());
            backdrop->SetParameter('MAPV', &map);
            if (auto* users = dynamic_cast<TSharedObjectUsers*>(previous))
                users->ReleaseUser(&backdrop->GetParams());
        }
    }
    component->Release();
    SetBackdrop(backdrop);
}

void TScene::ReadHeader(TStream& stream) {
    SetNativeTokenText(false);
    ReadSceneEntries(stream, [&](OSType key) { ReadHeaderItem(key, stream); });
}

void TScene::ReadHeaderItem(OSType key, TStream& stream) {
    switch (key) {
    case 'CamL':
        ReadFilteredBlock('****', stream, SceneBlockContext(SceneBlock::CameraNames));
        return;
    case 'ambR':
    case 'ambG':
    case 'ambB':
    case 'ambb': {
        const float value = ReadFloatToken(stream);
        // FIXME: without an ambient component the render module's built-in one is made first
        // once rendering is reachable from the scene model.
        TPluginDataComponent* ambient = GetAmbient();
        if (!ambient) return;
        if (key == 'ambb') {
            if (HasComponentFloatParameter(ambient, 'brig')) ambient->SetParameter('brig', &value);
        } else {
            SetAmbientColorPart(ambient,
                                key == 'ambR'   ? AmbientColorPart::Red
                                : key == 'ambG' ? AmbientColorPart::Green
                                                : AmbientColorPart::Blue,
                                value);
        }
        return;
    }
    case 'asci':
        SetNativeTokenText(ReadIntToken(stream) != 0);
        return;
    case 'comm':
        ReadTokenIntoString(stream, *fComment);
        return;
    case 'kind': {
        const OSType code = ReadOSTypeToken(stream);
        fDocumentKind = 1;
        for (const DocumentKindCode& kind : kDocumentKindCodes)
            if (kind.code == code) fDocumentKind = kind.kind;
        return;
    }
    case 'prvw':
        ReadBoolToken(stream);
        return;
    case 'sf  ':
        ReadStringToken(stream);
        return;
    case 'vs  ': {
        const TString255 text = ReadStringToken(stream);
        int64_t version = 0, newest = 0;
        ParseSceneVersion(TString15(kSceneFormatVersionText), newest);
        if (!ParseSceneVersion(text, version) || version > newest) Failure(kErrorNewerSceneFile, 0);
        return;
    }
    case 'RSet':
        if (fRenderSession) {
            fSessionHooks->readSettings(fRenderSession, stream);
            return;
        }
        [[fallthrough]];
    default:
        SkipTokenValue(stream);
        return;
    }
}

bool TScene::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'CPos':
        ReadFilteredBlock('****', stream, SceneBlockContext(SceneBlock::CameraPositions));
        return true;
    case 'TABL':
        GetSharedObjectRegistry().ReadBlock(stream);
        return true;
    case 'TMgr':
        if (!fTimeManager) {
            SkipTokenValue(stream);
            return true;
        }
        fTimeManager->Read(stream);
        SetTime(fTimeManager->GetTime());
        return true;
    case 'nxtC':
    case 'nxtL': {
        if (fKeepCounters) {
            SkipTokenValue(stream);
            return true;
        }
        const int32_t value = ReadIntToken(stream);
        (key == 'nxtC' ? fCameraCounter : fLightCounter) = value;
        return true;
    }
    case 'nxtG':
        fGroupCounter = ReadIntToken(stream);
        return true;
    case 'nxtO':
        fObjectCounter = ReadIntToken(stream);
        return true;
    case 'ob  ':
        ReadFilteredBlock('****', stream, SceneBlockContext(SceneBlock::Masters));
        return true;
    case 'tr  ':
        ReadFilteredBlock('****', stream, SceneBlockContext(SceneBlock::Tree));
        return true;
    default:
        return TMaster::ReadToken(key, stream);
    }
}

void TScene::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    if (!context) return TMaster::ReadFilteredToken(key, stream, context);
    switch (*static_cast<const SceneBlock*>(context)) {
    case SceneBlock::Masters:
        ReadMasterElement(key, stream);
        return;
    case SceneBlock::Tree:
        if (key == 'gr  ')
            ReadTreeRoot(stream);
        else if (key == 'CamN')
            AddPlaceholderCamera(stream);
        else
            SkipTokenValue(stream);
        return;
    case SceneBlock::CameraNames:
        if (key == 'CamN')
            AddPlaceholderCamera(stream);
        else
            SkipTokenValue(stream);
        return;
    case SceneBlock::CameraPositions: {
        auto* position = new TCameraPosition;
        TFailureFrame frame;
        try {
            position->ReadBlock(stream);
            frame.Remove();
        } catch (const TFailure& failure) { // the half-read position is not kept
            delete position;
            Failure(failure.Number(), failure.Message());
        }
        fCameraPositions.Append(position);
        return;
    }
    case SceneBlock::ShadingOverrides:
        ReadShadingOverride(stream);
        return;
    }
}

void TScene::ReadMasterElement(OSType key, TStream& stream) {
    TMaster* master = NewMaster(key);
    if (!master) {
        SkipTokenValue(stream);
        return;
    }
    TFailureFrame frame;
    try {
        if (key == 'sc  ')
            master->TTokenObject::ReadBlock(stream);
        else
            master->ReadBlock(stream);
        frame.Remove();
    } catch (const TFailure& failure) { // the half-read master goes
        master->Release();
        Failure(failure.Number(), failure.Message());
    }
    AddMaster(master);
    // FIXME: the current progress task's step becomes the stream position once progress tasks
    // are reachable from the scene model.
}

void TScene::ReadTreeRoot(TStream& stream) {
    // The read tree replaces the current one.
    ReleaseTreeContent();
    DisposeTree();
    TGroupNode* root = NewGroupNode();
    fTreeRoot = root;
    root->CallSetScene(this);
    struct FreeRecords {
        TSceneNode* root;
        ~FreeRecords() { FreeLegacyPlacements(root); }
    } freeRecords{root};
    MakeLegacyPlacements(root);
    root->ReadBlock(stream);
    ConvertLegacyPlacements(root);
}

void TScene::ReleaseTreeContent() {
    if (!fTreeRoot) return;
    // The nodes leave the scene's lists before they go, and the masters that only they used
    // leave the masters list: the scene gives up its reference to those.
    TPointerList mastersBefore;
    for (int32_t i = 1; i <= fMasters.Count(); ++i) mastersBefore.Append(fMasters.At(i));
    while (TTreeItem* child = fTreeRoot->FirstChild()) {
        TTreeItem::Remove(child);
        TTreeItem::DisposeSubtree(child, nullptr);
    }
    for (int32_t i = 1; i <= mastersBefore.Count(); ++i) {
        auto* master = static_cast<TMaster*>(mastersBefore.At(i));
        if (fMasters.IndexOf(master) == 0) master->Release();
    }
    if (fDefaultCamera && fCameras.IndexOf(fDefaultCamera) == 0) fDefaultCamera = nullptr;
}

void TScene::ReadShadingOverride(TStream& stream) {
    TString255 name;
    bool named = false;
    ReadSceneEntries(stream, [&](OSType key) {
        if (key == 'inst') {
            name = ReadStringToken(stream);
            named = true;
            return;
        }
        TSceneNode* node = key == 'sh  ' && named ? FindNodeByName(name) : nullptr;
        if (node && node->GetKind() == kObjectNodeKind) {
            node->ReadToken('sh  ', stream);
            return;
        }
        SkipTokenValue(stream);
    });
}

void TScene::AddPlaceholderCamera(TStream& stream) {
    const TString255 name(ReadStringToken(stream));
    TCameraNode* camera = NewCameraNode(0);
    camera->SetName(name);
    fCameras.Append(camera);
    fPlaceholderCameras.Append(camera);
}

void TScene::ReleasePlaceholderCameras() {
    // Only the read names go: the cameras of a tree stay listed until their tree is replaced.
    for (int32_t i = 1; i <= fPlaceholderCameras.Count(); ++i) {
        auto* camera = static_cast<TObjectNode*>(fPlaceholderCameras.At(i));
        fCameras.Remove(camera);
        if (camera == fDefaultCamera) fDefaultCamera = nullptr;
        camera->Release();
    }
    fPlaceholderCameras.RemoveAll();
}
