// organizer/browser/TShaderListDocument.cpp - the shader list file split into shader files.
#include "organizer/browser/TShaderListDocument.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TSceneDocument.h"
#include "components/TExternalComponent.h"
#include "controls/FileNameDialogs.h"
#include "extension_api/ExtensionAPI.h"
#include "extension_api/THostServices.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserFolderChooser.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TShaderDocument.h"
#include "organizer/browser/TShaderListReader.h"
#include "paint/module/TShaderPreviewRenderer.h"
#include "scene/TSharedObjectRegistry.h"
#include "shading/TShaderNode.h"

#include <string>

namespace {

// Raised by `ReadFile` before the list file is opened, so without a shaders page nothing is read
// or written.
constexpr int16_t kNoShaderPage = -5;
/// Item of 'STR#' 18005: the split's progress text.
constexpr int16_t kSplitProgressItem = 6;
/// The stream buffer of the files written.
constexpr int32_t kWriteBufferSize = 0x4000;
/// The preview rendered into each shader written.
constexpr Rect16 kPreviewArea = {0, 0, 64, 64};

KDocument* MakeShaderListDocument(KFileSpec* file) {
    return new TShaderListDocument(file);
}

/// The host's progress display from `Begin` to the end of the scope.
class TProgressScope {
public:
    // The host may be null; beginning, stepping and ending then do nothing.
    TProgressScope(const TString& text, int32_t steps) : fHost(GetHostServices()) {
        if (fHost) fHost->BeginProgress(text.GetText(), steps);
    }
    // Also closes the display when a failure leaves the loop in `Split`.
    ~TProgressScope() {
        if (fHost) fHost->EndProgress();
    }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;
    void SetStep(int32_t step) {
        if (fHost) fHost->SetProgressStep(step);
    }

private:
    THostServices* fHost;
};

/// `folder` + a separator + `name`.
std::string PathInFolder(const TString& folder, const TString& name) {
    // With name "Red", folder "Lib" gives "Lib/Red" and "Lib/" gives "Lib/Red" too. An empty
    // folder gives the bare name "Red".
    std::string path = folder.GetText();
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + name.GetText();
}

} // namespace

TShaderListDocument::TShaderListDocument(KFileSpec* file) : KFileDocument(file, kShaderListFileType) {}

// Defined here because the header only declares `TShaderListReader`, and the `unique_ptr` needs
// the complete type to delete it.
TShaderListDocument::~TShaderListDocument() = default;

bool TShaderListDocument::ReadsFileItself(bool reading, OSType) {
    return reading;
}

void TShaderListDocument::ReadFile(KFileSpec& file, OSType) {
    TFailureFrame frame;
    try {
        // One renderer serves every entry of the split.
        TShaderPreviewRenderer renderer(0, nullptr, nullptr);
        BrowserModule* browser = GetBrowserModule();
        TBrowserPage* page = browser ? browser->FindPage(kShaderDocumentFamily) : nullptr;
        if (!page) Failure(kNoShaderPage, 0);

        fEntries = std::make_unique<TShaderListReader>();
        THeapString path;
        file.GetPathString(path);
        file.SetAccessMode(1);
        file.Open(kWriteBufferSize);
        TStream& stream = *FailIfNull(file.GetStream());
        // The pass must be open before the entries are read, because the reader hands the 'TABL'
        // block to the same registry.
        GetSharedObjectRegistry().BeginRead(stream, path.GetText());
        // The inner frame ends the pass and closes the file first; the failure is then raised
        // again for the outer handler, which posts the close.
        TFailureFrame readFrame;
        try {
            fEntries->ReadFromStream(stream);
            readFrame.Remove();
        } catch (const TFailure& failure) {
            GetSharedObjectRegistry().EndRead(stream, false);
            CloseAfterFailure(file);
            Failure(failure.Number(), failure.Message());
        }
        // The pass is ended and the file closed before the folder chooser appears, so the list
        // file is not held open while the user decides.
        GetSharedObjectRegistry().EndRead(stream, false);
        file.Close();

        THeapString folder;
        // An empty list does not bring up the chooser. Without a folder nothing is split, but the
        // family paths are still stored.
        if (fEntries->CountEntries() > 0 && ChooseBrowserFolder(folder)) Split(folder, *page, renderer);
        browser->StoreFamilyPaths();
        frame.Remove();
    } catch (const TFailure& failure) {
        // The close is posted rather than carried out here, because this method is still running
        // on the document.
        if (KApplication* application = GetApplication())
            application->PostCommand(new KCloseDocumentCommand(kShaderListCloseCommand, this));
        Failure(failure.Number(), failure.Message());
    }
    if (KApplication* application = GetApplication())
        application->PostCommand(new KCloseDocumentCommand(kShaderListCloseCommand, this));
}

void TShaderListDocument::Split(const TString& folder, TBrowserPage& page, TShaderPreviewRenderer& renderer) {
    {
        TString255 text;
        GetIndexedString(text, kFileNameTexts, kSplitProgressItem);
        TProgressScope progress(text, fEntries->CountEntries());
        // Entries count from 1, so with three entries the display steps 1, 2, 3 and ends full.
        for (int32_t index = 1; index <= fEntries->CountEntries(); ++index) {
            WriteEntry(index, folder, page, renderer);
            progress.SetStep(index);
        }
    }
    // Runs once, after the block above has ended the progress display and every entry has been
    // dealt with.
    page.ScanFolder(folder);
}

void TShaderListDocument::WriteEntry(int32_t index, const TString& folder, TBrowserPage& page,
                                     TShaderPreviewRenderer& renderer) {
    // Borrowed: the reader keeps the reference and releases the shader in its destructor.
    TShaderNode* shader = fEntries->GetEntry(index).shader;
    if (!shader) return;
    const OSType type = page.GetWrittenType();
    // A copy, because `AskRetry` puts the user's new name here while the entry keeps the one it
    // was read with.
    TString255 name(fEntries->GetEntry(index).name);
    // The preview is written with the shader; a rendered one goes again after the entry, which
    // frees its tile for the next.
    struct TRenderedPreview {
        // Set only when the preview was rendered here, so an image the shader brought along is
        // kept. It lives outside the loop, so a retry finds the image in place and does not render
        // again.
        TShaderNode* shader = nullptr;
        ~TRenderedPreview() {
            if (shader) shader->SetImage(nullptr);
        }
    } rendered;
    for (;;) {
        // Declared before the writer, so that on every exit the writer is destroyed before the
        // file spec it was made for.
        std::unique_ptr<KFileSpec> target;
        std::unique_ptr<TSceneDocumentBase> writer;
        TFailureFrame frame;
        try {
            // The name comes from the file: one that could leave the folder fails like a write.
            if (!IsUsableFileName(name)) Failure(0, kSilentFailureMessage);
            target.reset(FailIfNull(NewFileSpec(kSaveCommand)));
            target->SetPath(PathInFolder(folder, name).c_str(), false);
            target->SetDocumentType(type); // the extension of the type's file-type record
            target->SetAccessMode(2);
            if (!shader->GetImage()) {
                shader->SetImage(renderer.Render(*shader, kPreviewArea, 0));
                rendered.shader = shader;
            }
            // A refusal is a normal end, not a failure: the frame is removed and the split goes on
            // with the next entry.
            if (!ConfirmTargetName(*target, name)) {
                frame.Remove();
                return;
            }
            // The pages hand their objects on as components.
            writer.reset(
                FailIfNull(page.NewWriterDocument(*target, static_cast<TExternalComponent*>(shader))));
            WriteLibraryFile(*writer, *target, type);
            frame.Remove();
            return;
        } catch (const TFailure&) { // asked again below
        }
        // The failed writer goes before the user is asked, so none is alive during the dialog.
        writer.reset();
        // Giving up skips this entry only; `Split` continues with the next.
        if (!AskRetry(name)) return;
    }
}

void RegisterShaderListDocumentMaker() {
    SetBrowserDocumentMaker(&MakeShaderListDocument);
}
