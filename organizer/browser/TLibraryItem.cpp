// organizer/browser/TLibraryItem.cpp - library items: a file of a page, its header information,
// its object and its icons.
#include "organizer/browser/TLibraryItem.h"

#include "app/TLibraryDocument.h"
#include "app/TSceneApplication.h"
#include "controls/FileNameDialogs.h"
#include "extension_api/TStreamInterface.h"
#include "foundation/CoThreads.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KIconCache.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "image_store/TSharedImage.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/BrowserPages.h"
#include "organizer/browser/BrowserPrefs.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "scene/SceneMerge.h"
#include "scene/SceneWizardHooks.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSharedObjectRegistry.h"
#include "shader_editor/TComponentDocument.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

/// Item 2 of `kBrowserStrings` is the comment of a file without one.
constexpr int16_t kDefaultCommentItem = 2;
/// Item 3 of the scene merge's list titles the progress of reading a library scene.
constexpr int16_t kReadLibrarySceneItem = 3;
/// The open commands: scenes (`kOpenSceneCommand`) as scene documents of any kind, components
/// as their documents.
constexpr int32_t kOpenComponentCommand = 24;
constexpr int32_t kAnyDocumentKind = '****';
/// The kind of `KFileSpec` the open commands take from the application.
constexpr int32_t kOpenFileSpecKind = 20;
/// The preview icons: 32 x 32 in the small cache, 64 x 64 in the large one.
constexpr int16_t kSmallIconSide = 32;
constexpr int16_t kLargeIconSide = 64;
constexpr int32_t kReadBufferSize = 16384;

/// Set while a shader preview is rendered: previews are made one at a time program-wide.
bool gPreviewBusy = false;

/// A read stream over `file`'s full path.
std::unique_ptr<TFileStream> OpenReadStream(KFileSpec& file) {
    THeapString path;
    file.GetPathString(path);
    return std::make_unique<TFileStream>(path.GetText(), kStreamReadable, kReadBufferSize);
}

/// Hands the thumbnail of an image to an icon cache and keeps the key it answered.
class TIconCacheTarget final : public TThumbnailTarget {
public:
    explicit TIconCacheTarget(KIconCache& cache) : fCache(cache) {}
    void BuildPictureFrom(KPixMap& pixels, int16_t) override {
        pixels.SetFlags(kPixMapKeepPixels);
        fKey = fCache.AddPixMap(pixels, kIconNormal);
    }
    int32_t Key() const { return fKey; }

private:
    KIconCache& fCache;
    int32_t fKey = -1;
};

/// The extension host's progress display for the time of a scene read.
class TReadProgress {
public:
    TReadProgress(const TString& title, int32_t length) {
        if (auto begin = GetSceneWizardHooks().hostBeginProgress) begin(title, length);
    }
    ~TReadProgress() {
        if (auto end = GetSceneWizardHooks().hostEndProgress) end();
    }
    TReadProgress(const TReadProgress&) = delete;
    TReadProgress& operator=(const TReadProgress&) = delete;
};

/// The stream's extension-interface wrapper as its outer object, for the time of a read.
class TLentTokenStream {
public:
    explicit TLentTokenStream(TStream& stream) : fInterface(LendTokenStream(stream)) {}
    ~TLentTokenStream() { fInterface->Release(); }
    TLentTokenStream(const TLentTokenStream&) = delete;
    TLentTokenStream& operator=(const TLentTokenStream&) = delete;

private:
    ITokenStream* fInterface;
};

/// The component of `family` stored in `file` (one reference for the caller); null when the
/// file holds none. `sharedPass` reads inside a shared-object read pass named after the path.
TExternalComponent* ReadComponentFile(KFileSpec& file, OSType family, bool sharedPass) {
    std::unique_ptr<TFileStream> stream = OpenReadStream(file);
    TComponentReader reader(family);
    if (!sharedPass) {
        reader.ReadFromStream(*stream);
        return reader.TakeComponent();
    }
    THeapString path;
    file.GetPathString(path);
    TSharedObjectRegistry& registry = GetSharedObjectRegistry();
    registry.BeginRead(*stream, path.GetText());
    TFailureFrame frame;
    try {
        reader.ReadFromStream(*stream);
        frame.Remove();
    } catch (const TFailure& failure) { // the pass ends on every path
        registry.EndRead(*stream, false);
        Failure(failure.Number(), failure.Message());
    }
    registry.EndRead(*stream, false);
    return reader.TakeComponent();
}

/// The components of `family` stored in `file`, in a new list (one reference each).
TPointerList* ReadComponentListFile(KFileSpec& file, OSType family) {
    std::unique_ptr<TFileStream> stream = OpenReadStream(file);
    TComponentListReader reader(family);
    reader.ReadFromStream(*stream);
    auto list = std::make_unique<TPointerList>();
    reader.TakeList(*list);
    return list.release();
}

/// Posts the open command `command` for a copy of `file`, as documents of `kind`.
void PostOpenCommand(KFileSpec& file, int32_t command, int32_t kind) {
    KApplication* application = GetApplication();
    if (!application) return;
    FileSpecHolder copy(FailIfNull(application->NewFileSpec(kOpenFileSpecKind)));
    copy->CopyFrom(file);
    TPointerList files;
    files.Append(copy.get());
    auto* open = new KOpenFilesCommand(command, files, kind, DeleteFileSpec);
    copy.release(); // the command owns it now
    application->PostCommand(open);
}

} // namespace

// TLibraryItem -------------------------------------------------------------------------------------

TLibraryItem::TLibraryItem(LibraryItemType type, TBrowserPage* page)
    : fPage(page), fFile(FailIfNull(NewFileSpec())), fType(type) {}

TLibraryItem::~TLibraryItem() {
    if (fSmallIcons && fSmallIconKey != -1) fSmallIcons->ReleaseEntry(fSmallIconKey);
    if (fLargeIcons && fLargeIconKey != -1) fLargeIcons->ReleaseEntry(fLargeIconKey);
}

int32_t TLibraryItem::GetIconIndex(int16_t mode) {
    switch (mode) {
    case 1:
        return fSmallIconKey != -1 ? fSmallIconKey : DefaultIcon(1);
    case 2:
        return fLargeIconKey != -1 ? fLargeIconKey : DefaultIcon(2);
    default:
        return 0;
    }
}

int32_t TLibraryItem::DefaultIcon(int16_t mode) {
    if (fPage) return mode == 1 ? fPage->GetDefaultSmallIcon() : fPage->GetDefaultLargeIcon();
    return mode == 1 ? kBrowserPages[0].smallIcon : kBrowserPages[0].largeIcon;
}

void TLibraryItem::Open() {}

void* TLibraryItem::GetObject() {
    return nullptr;
}

void* TLibraryItem::GetObjectToWrite() {
    return GetObject();
}

void TLibraryItem::MakePreview() {}

void TLibraryItem::SetFile(KFileSpec& file) {
    fFile->CopyFrom(file);
    LoadInfo();
}

void TLibraryItem::LoadInfo() {
    std::unique_ptr<TFileStream> stream;
    std::unique_ptr<TLibraryFileInfo> info;
    TFailureFrame frame;
    try {
        stream = OpenReadStream(*fFile);
        info = std::make_unique<TLibraryFileInfo>();
        {
            TFailureFrame readFrame;
            try {
                info->ReadFromStream(*stream);
                readFrame.Remove();
            } catch (const TFailure& failure) {
                if (failure.Number() != 0) Failure(failure.Number(), failure.Message()); // 0: the end
            }
        }
        if (const TString255* comment = info->GetComment()) fComment.SetText(comment->GetText());
        if (TSharedImage* preview = info->GetPreview()) {
            TFailureFrame iconFrame;
            try {
                AddPreviewIcons(*preview);
                iconFrame.Remove();
            } catch (const TFailure& failure) {
                PassOnAbort(failure);
                fSmallIconKey = -1;
                if (IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
            }
        } else {
            MakePreview();
        }
        fKind = info->GetKind();
        frame.Remove();
    } catch (const TFailure& failure) { // the item stays of kind 0: no page lists it
        PassOnAbort(failure);
        if (IsOutOfMemoryFailure(failure)) Failure(failure.Number(), failure.Message());
    }
}

void TLibraryItem::GetDisplayName(TString& name) {
    fFile->GetBaseName(name);
    std::string text = name.GetText();
    bool upper = false, lower = false;
    for (char c : text) {
        upper = upper || (c >= 'A' && c <= 'Z');
        lower = lower || (c >= 'a' && c <= 'z');
    }
    if (upper && lower) return;
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    name.SetText(text.c_str());
}

void TLibraryItem::GetTypeName(TString& text) {
    if (!fTypeName) {
        auto typeName = std::make_unique<TString255>();
        GetIndexedString(*typeName, kBrowserTypeNames, int16_t(fType));
        fTypeName = std::move(typeName);
    }
    text.SetText(fTypeName->GetText());
}

void TLibraryItem::GetComment(TString& text) {
    if (fComment.GetByteLength() > 0)
        text.SetText(fComment.GetText());
    else
        GetIndexedString(text, kBrowserStrings, kDefaultCommentItem);
}

void TLibraryItem::SetComment(const TString& text) {
    if (text.GetByteLength() > 0)
        fComment.SetText(text.GetText());
    else
        GetIndexedString(fComment, kBrowserStrings, kDefaultCommentItem);
}

void TLibraryItem::Rename(const TString& name) {
    TString255 newName(name.GetText());
    for (;;) {
        TFailureFrame frame;
        try {
            // A name that would leave the folder (a separator, "." or "..") is no name.
            if (!IsUsableFileName(newName)) Failure(0, 0);
            FileSpecHolder target(FailIfNull(NewFileSpec()));
            target->CopyFrom(*fFile);
            target->SetBaseName(newName);
            // Moving onto another file would replace it: that name is taken.
            if (!target->IsSameFile(*fFile) && target->Exists()) Failure(-48, 0);
            fFile->MoveTo(*target);
            frame.Remove();
            break;
        } catch (const TFailure& failure) {
            PassOnAbort(failure);
            if (!AskRetry(newName)) break;
        }
    }
    if (fPage) fPage->InvalidateItem(this);
}

void TLibraryItem::DrawIcon(KPort& port, const Rect16& rect, int16_t mode) {
    KIconCache* cache = mode == 1 ? fSmallIcons : mode == 2 ? fLargeIcons : nullptr;
    if (!cache && fPage)
        cache = mode == 1 ? fPage->GetSmallIcons() : mode == 2 ? fPage->GetLargeIcons() : nullptr;
    if (!cache) return;
    TFailureFrame frame;
    try {
        cache->DrawIcon(port, rect, GetIconIndex(mode), false);
        frame.Remove();
    } catch (const TFailure&) {
        TFailureFrame fallback;
        try {
            cache->DrawIcon(port, rect, DefaultIcon(mode), false);
            fallback.Remove();
        } catch (const TFailure&) { // nothing left to show
        }
    }
}

void* TLibraryItem::ReadScene(bool whole) {
    std::unique_ptr<TScene, TSceneReleaser> scene(new TScene);
    TString255 name;
    GetDisplayName(name);
    scene->SetName(name);
    {
        std::unique_ptr<TFileStream> stream = OpenReadStream(*fFile);
        TLentTokenStream lent(*stream);
        TString255 title;
        GetIndexedString(title, kSceneMergeStrings, kReadLibrarySceneItem);
        THeapString path;
        fFile->GetPathString(path);
        TReadProgress progress(title, stream->GetLength());
        scene->ReadFromStream(*stream, path.GetText());
    }
    if (whole) return scene.release();
    auto nodes = std::make_unique<TPointerList>();
    BrowserModule* module = GetBrowserModule();
    if (module && module->GetPrefs().insertScenesAsInstances) {
        auto* instance = new TSceneInstance;
        nodes->Append(instance);
        instance->SetInstancedScene(scene.get());
        if (TSceneNode* root = scene->GetTreeRoot()) root->FreeCachedData();
        scene.release(); // the instance's scene keeps this reference for the receiver
        return nodes.release();
    }
    nodes = UngroupChildren(*scene);
    return nodes.release();
}

void TLibraryItem::SetIconCaches(KIconCache* smallIcons, KIconCache* largeIcons) {
    fSmallIcons = smallIcons;
    fLargeIcons = largeIcons;
}

void TLibraryItem::AddPreviewIcons(TSharedImage& image) {
    if (fSmallIcons) {
        TIconCacheTarget target(*fSmallIcons);
        image.MakeThumbnail(target, kSmallIconSide, kSmallIconSide);
        if (fSmallIconKey != -1) fSmallIcons->ReleaseEntry(fSmallIconKey);
        fSmallIconKey = target.Key();
    }
    if (fLargeIcons) {
        TIconCacheTarget target(*fLargeIcons);
        image.MakeThumbnail(target, kLargeIconSide, kLargeIconSide);
        if (fLargeIconKey != -1) fLargeIcons->ReleaseEntry(fLargeIconKey);
        fLargeIconKey = target.Key();
    }
}

// The item classes ----------------------------------------------------------------------------------

void TSceneLibraryItem::Open() {
    PostOpenCommand(*fFile, kOpenSceneCommand, kAnyDocumentKind);
}

void* TSceneLibraryItem::GetObject() {
    return ReadScene(false);
}

void* TSceneLibraryItem::GetObjectToWrite() {
    return ReadScene(true);
}

void TShaderLibraryItem::Open() {
    PostOpenCommand(*fFile, kOpenComponentCommand, 'shdr');
}

void* TShaderLibraryItem::GetObject() {
    return ReadComponentFile(*fFile, 'shdr', true);
}

void TShaderLibraryItem::MakePreview() {
    TExternalComponent* component = static_cast<TExternalComponent*>(GetObject());
    if (!component) return;
    TComponentHold hold(component);
    component->Release(); // the hold keeps it to the end
    TShaderNode* shader = AsShaderNode(component);
    if (!shader) return;
    TShaderPreviewRenderer& renderer = GetSharedPreviewRenderer();
    TFailureFrame frame;
    try {
        while (gPreviewBusy) CoYield(0);
        gPreviewBusy = true;
        shader->SetImage(renderer.Render(*shader, Rect16{0, 0, kShaderPreviewSize, kShaderPreviewSize}, 0));
        AddPreviewIcons(*FailIfNull(shader->GetImage()));
        shader->SetImage(nullptr);
        gPreviewBusy = false;
        frame.Remove();
    } catch (const TFailure& failure) { // the file shows the default icon
        gPreviewBusy = false;
        shader->SetImage(nullptr);
        PassOnAbort(failure);
    }
}

void TDeformerLibraryItem::Open() {
    PostOpenCommand(*fFile, kOpenComponentCommand, 'defo');
}

void* TDeformerLibraryItem::GetObject() {
    return ReadComponentFile(*fFile, 'defo', false);
}

void TBehaviorLibraryItem::Open() {
    PostOpenCommand(*fFile, kOpenComponentCommand, 'treb');
}

void* TBehaviorLibraryItem::GetObject() {
    return ReadComponentListFile(*fFile, 'treb');
}

void TLinkLibraryItem::Open() {
    PostOpenCommand(*fFile, kOpenComponentCommand, 'link');
}

void* TLinkLibraryItem::GetObject() {
    return ReadComponentFile(*fFile, 'link', false);
}

void TRenderFilterLibraryItem::Open() {
    PostOpenCommand(*fFile, kOpenComponentCommand, 'post');
}

void* TRenderFilterLibraryItem::GetObject() {
    return ReadComponentListFile(*fFile, 'post');
}
