// organizer/browser/TShaderDocument.cpp
#include "organizer/browser/TShaderDocument.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TDocumentManager.h"
#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "components/TExternalComponent.h"
#include "foundation/Failure.h"
#include "foundation/TString.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KWindow.h"
#include "image_store/TSharedImage.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "paint/shapes/InitPaint.h"
#include "scene/TSharedObjectRegistry.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shading/TShaderNode.h"

#include <memory>

namespace {

// Raised by `MakeWindows` when the manager, the window or the shader editor in it is missing.
// These checks come before `fEditor` is assigned, so a failure leaves the document with the editor
// it had.
constexpr int16_t kNoModule = -5;

/// The shared-object pass of a stream for its life: ended (its entries released) on every exit.
class TSharedPassScope {
public:
    enum class Direction { Read, Write };
    // For writing, this only names the pass; the table itself is written by `WriteBody` before the
    // scope ends. If the registry call here fails, the destructor does not run, as the object was
    // never completed.
    TSharedPassScope(TStream& stream, Direction direction, const char* name)
        : fStream(stream), fDirection(direction) {
        if (direction == Direction::Read)
            GetSharedObjectRegistry().BeginRead(stream, name);
        else
            GetSharedObjectRegistry().WriteReferenceName(stream, name);
    }
    // Runs during unwinding too. Both users declare their path text before the scope, so the text
    // is destroyed after the pass has ended.
    ~TSharedPassScope() {
        if (fDirection == Direction::Read)
            GetSharedObjectRegistry().EndRead(fStream, false);
        else
            GetSharedObjectRegistry().EndWrite(fStream, false);
    }
    // A copy would end the same pass twice.
    TSharedPassScope(const TSharedPassScope&) = delete;
    TSharedPassScope& operator=(const TSharedPassScope&) = delete;

private:
    TStream& fStream;
    Direction fDirection;
};

/// The full path of the document's file; empty without one.
THeapString PathOf(KFileDocument& document) {
    THeapString path;
    KFileHandler* handler = document.GetFileHandler();
    // A missing handler or file leaves the path empty, and the pass is then named "".
    if (KFileSpec* file = handler ? handler->GetFileSpec() : nullptr) file->GetPathString(path);
    return path;
}

// The copy comes with one reference, which `ShowShader` gives up once a hold has the copy.
TShaderNode* CloneShader(TShaderNode* shader) {
    return AsShaderNode(static_cast<TExternalComponent*>(shader->Clone()));
}

// Family 0 stands for "not given" and becomes 'shdr'; any other value is passed on unchanged.
KDocument* MakeShaderDocument(KFileSpec* file, OSType family) {
    return new TShaderDocument(file, family != 0 ? family : kShaderDocumentFamily);
}

} // namespace

TShaderDocument::TShaderDocument(KFileSpec* file, OSType family) : TDeformLinkDocument(file, family) {
    SetDocumentKind(kShaderDocumentKind);
}

TShaderDocument::~TShaderDocument() {
    // Balances the `AddRef` in `MakeWindows`.
    if (fEditor) fEditor->Release();
}

void TShaderDocument::SavedAs(const TString& name) {
    // The base goes first, so the file looked up below is the one the handler reports after the
    // save.
    TDeformLinkDocument::SavedAs(name);
    BrowserModule* browser = GetBrowserModule();
    TBrowserPage* page = browser ? browser->FindPage(kShaderDocumentFamily) : nullptr;
    KFileHandler* handler = GetFileHandler();
    KFileSpec* file = handler ? handler->GetFileSpec() : nullptr;
    if (!page || !file) return;
    // A temporary spec used as the search key; the `unique_ptr` frees it even when a later call
    // fails.
    std::unique_ptr<KFileSpec> folder(FailIfNull(NewFileSpec(kSaveCommand)));
    folder->SetToFolderOf(*file);
    TLibraryFamily* family = page->GetFamilies().FindFamily(*folder);
    // The folder may not be on the page, or the file not yet in its family. No preview is made
    // then, but the page is still redrawn.
    if (TLibraryItem* item = family ? family->FindItem(*file) : nullptr) item->MakePreview();
    page->InvalidateAll();
}

void TShaderDocument::MakeWindows() {
    TDocumentManager* manager = GetDocumentManager();
    if (!manager) Failure(kNoModule, 0);
    TModuleRequest request;
    request.family = kShaderDocEditorFamily;
    KWindow* window = manager->OpenModuleWindow(request);
    if (!window) Failure(kNoModule, 0);
    window->Open();
    window->Select();
    auto* editor =
        dynamic_cast<ShaderEditorModule*>(TShellWindow::GetOwnerOf(dynamic_cast<TShellWindow*>(window)));
    if (!editor) Failure(kNoModule, 0);
    // The new reference is taken before the old one is released: if both are the same module, the
    // other order could drop its last reference.
    editor->AddRef();
    if (fEditor) fEditor->Release();
    fEditor = editor;
}

void TShaderDocument::WriteBody(TStream& stream) {
    // This must come first, because the preview, the header and the component below are all taken
    // from the document's shader.
    if (fEditor && fEditor->GetRoot()) SetShader(fEditor->GetRoot());
    TShaderNode* shader = GetShader();
    TSharedImage* preview = shader ? shader->GetImage() : nullptr;
    // Set before the header is written, by the same test that decides whether the preview block
    // follows.
    SetHasPreview(preview != nullptr);
    const THeapString path = PathOf(*this);
    TSharedPassScope pass(stream, TSharedPassScope::Direction::Write, path.GetText());
    WriteLibraryHeader(stream);
    WriteComponentRef(stream, GetComponent());
    if (preview) preview->WriteBlock(stream, kLibraryPreviewKey);
    // Written while the pass is still open; `pass` ends it on leaving this method.
    GetSharedObjectRegistry().WriteToStream(stream);
}

void TShaderDocument::ReadBody(TStream& stream) {
    const THeapString path = PathOf(*this);
    TSharedPassScope pass(stream, TSharedPassScope::Direction::Read, path.GetText());
    TDeformLinkDocument::ReadBody(stream);
}

void TShaderDocument::ShowShader() {
    if (!GetShader())
        if (TShaderNode* fallback = GetDefaultPaintShader()) {
            TShaderNode* copy = CloneShader(fallback);
            // The hold must exist before the clone's own reference is released, or the copy would
            // be freed here.
            TComponentHold hold(copy);
            copy->Release(); // the hold keeps it to the end, also when a failure comes first
            SetShader(copy);
        }
    TShaderNode* shader = GetShader();
    // This test follows the fallback, so a document without an editor still gets its default
    // shader.
    if (!fEditor || !shader) return;
    // The editor works on a copy, so edits leave the document's shader alone until `WriteBody`
    // takes the editor's root.
    TShaderNode* copy = CloneShader(shader);
    TComponentHold hold(copy);
    copy->Release();
    fEditor->SetEditedShader(copy, true);
}

void TShaderDocument::SetShader(TShaderNode* shader) {
    SetComponent(shader);
}

TShaderNode* TShaderDocument::GetShader() const {
    return AsShaderNode(GetComponent());
}

// Forwards to the virtual `ShowShader`, so an override of that is reached from the base class as
// well.
void TShaderDocument::ShowCurrent() {
    ShowShader();
}

void RegisterShaderDocumentMaker() {
    RegisterComponentDocumentMaker(kShaderDocumentFamily, &MakeShaderDocument);
}
