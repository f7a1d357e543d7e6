// Test helpers for documents: the headless platform with an application that uses the program's
// resource file (strings and alerts) and a scripted save dialog, file specs whose
// rename or free room a test chooses, a file document that keeps its content as text, windows
// that record their closing, and files read and written whole.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TStream.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KApplication.h"
#include "framework/KFileDocument.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace document_test {

/// What the file specs of the application do wrong, shared by all of them.
struct TFileFaults {
    bool failRename = false;
    int32_t freeSectors = -1; ///< -1: the drive's
};

/// A file spec whose rename fails and whose drive is as full as the faults say.
class TFaultyFileSpec final : public THeadlessFileSpec {
public:
    explicit TFaultyFileSpec(const TFileFaults& faults) : fFaults(faults) {}
    void MoveTo(KFileSpec& other) override {
        if (fFaults.failRename) {
            Failure(-36, 0);
            return;
        }
        THeadlessFileSpec::MoveTo(other);
    }
    int32_t GetFreeSectors() override {
        return fFaults.freeSectors >= 0 ? fFaults.freeSectors : THeadlessFileSpec::GetFreeSectors();
    }

private:
    const TFileFaults& fFaults;
};

/// The application of document tests: its resource chain is the program's resource file, its
/// file specs are `TFaultyFileSpec`s, and its save dialog chooses `chosenPath` (an
/// empty path cancels) with `chosenType`. Writing its preferences fails after the framework's
/// lines with `failPrefs`; with `noFileTypes` it offers none.
class TDocumentApplication final : public KApplication {
public:
    TDocumentApplication() { fResourceChain = ::OpenResourceFile(TESSERA_DTA_PATH); }

    KFileSpec* NewFileSpec(int32_t) override {
        auto* spec = new TFaultyFileSpec(faults);
        spec->SetCreator(fCreator);
        return spec;
    }
    bool DoSaveDialog(int32_t command, KFileSpec& file, const TPointerList&, OSType& type, KFileDialogHook,
                      void*, intptr_t, intptr_t) override {
        dialogs.push_back(command);
        if (chosenPath.empty()) return false;
        file.SetPath(chosenPath.c_str(), false);
        type = chosenType;
        return true;
    }
    void WritePrefs(TStream& stream) override {
        KApplication::WritePrefs(stream);
        if (failPrefs) Failure(-36, 0);
    }
    void GetFileTypes(int32_t kind, TPointerList& types) override {
        if (!noFileTypes) KApplication::GetFileTypes(kind, types);
    }
    void Quit() { fQuit = true; }

    TFileFaults faults;
    bool failPrefs = false;
    bool noFileTypes = false;
    std::string chosenPath;
    OSType chosenType = 'TXT\0';
    std::vector<int32_t> dialogs; ///< the commands the save dialog was shown for
};

/// The headless platform, the program's resource file as the current chain and the application.
/// Alerts answer their first item unless a test says otherwise (`Platform().SetDialogItemHit`).
class TDocumentWorld {
public:
    /// The program lies in the test's folder with `programInFolder`, else nowhere.
    explicit TDocumentWorld(bool programInFolder = false)
        : fPlatform(programInFolder ? fFolder.File("tessera").c_str() : "/nowhere/tessera") {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        fApplication = new TDocumentApplication;
        InitWindowClasses();
    }
    /// Windows the test left are deleted first (they outlive their documents).
    ~TDocumentWorld() {
        TPointerList& windows = GetWindowList();
        while (windows.Count() > 0) delete static_cast<KWindow*>(windows.At(windows.Count()));
        delete fApplication;
        FreeAppContext();
    }
    TDocumentWorld(const TDocumentWorld&) = delete;
    TDocumentWorld& operator=(const TDocumentWorld&) = delete;

    THeadlessPlatform& Platform() { return fPlatform; }
    TDocumentApplication& Application() { return *fApplication; }
    /// A path in the test's folder.
    std::string File(const char* name) const { return fFolder.File(name); }
    const std::string& Folder() const { return fFolder.Path(); }
    /// Whether a menu-setup event is queued; `ClearQueue` frees what is queued.
    bool MenuSetupQueued() const { return fApplication->HasQueuedEvent(kSystemEventNumber, kMenuSetupEvent); }
    void ClearQueue() {
        while (KPostedEvent* event = fApplication->NextQueuedEvent())
            if (event->IsFreedWhenDone()) delete event;
    }
    /// The alerts shown so far ("DialogRun <id> modal: <texts>").
    std::vector<std::string> Alerts() const { return fPlatform.CallsStartingWith("DialogRun"); }

private:
    TempFolder fFolder{"tessera-documents"};
    THeadlessPlatform fPlatform;
    TDocumentApplication* fApplication;
};

/// A file document whose content is a text. It sets `*freed` when it is deleted and records the
/// hooks a save calls.
class TTextDocument : public KFileDocument {
public:
    explicit TTextDocument(KFileSpec* file = nullptr, bool* freed = nullptr)
        : KFileDocument(file, 'TEXT'), fFreed(freed) {}
    ~TTextDocument() override {
        if (fFreed) *fFreed = true;
    }

    void WriteData(TStream& stream, bool) override {
        if (failWrite) Failure(-36, 0);
        stream.Write(content.data(), static_cast<int32_t>(content.size()));
    }
    void ReadData(TStream& stream, int32_t) override {
        content.clear();
        char buffer[256];
        for (int32_t n; (n = stream.Read(buffer, sizeof buffer)) > 0;)
            content.append(buffer, static_cast<size_t>(n));
        // The line end of the header's last line is the content's first byte.
        if (WerePrintSettingsRead() && !content.empty() && content[0] == '\n') content.erase(0, 1);
    }
    void EstimateFileSize(OSType, int32_t& bytes) override { bytes = estimate; }
    bool AddsToRecentFiles(int32_t, OSType) override { return addsToRecentFiles; }
    bool ReadsAsImport(OSType) override { return readsAsImport; }
    void FreeContent() override {
        calls.push_back("FreeContent");
        content.clear();
    }
    void FileSaved(KFileSpec&, OSType, bool copy) override {
        calls.push_back(copy ? "FileSaved copy" : "FileSaved");
    }

    std::string content;
    bool failWrite = false;
    int32_t estimate = 0;
    bool addsToRecentFiles = false;
    bool readsAsImport = false;
    std::vector<std::string> calls;

private:
    bool* fFreed;
};

/// A window that records its closing in `closed`.
class TRecordingWindow : public KWindow {
public:
    TRecordingWindow(std::vector<std::string>& closed, bool mainWindow) : fClosed(closed) {
        fMainWindow = mainWindow;
    }
    void Close() override {
        TString63 title;
        GetTitle(title);
        fClosed.push_back(title.GetText());
        KWindow::Close();
    }

private:
    std::vector<std::string>& fClosed;
};

/// A shown window of the document, freed on close. `*gone` becomes null when it is deleted.
inline TRecordingWindow* NewDocumentWindow(KDocument& document, const char* title,
                                           std::vector<std::string>& closed, KView** gone = nullptr,
                                           bool mainWindow = false) {
    auto* window = new TRecordingWindow(closed, mainWindow);
    window->SetFrame({10, 10, 110, 210}, false, false);
    window->SetTitle(TString255(title));
    AddToWindowList(window);
    window->PostCreate(&document);
    window->Open();
    if (gone) {
        *gone = window;
        window->AddWeakReference(gone);
    }
    return window;
}

/// The bytes of a file; empty when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A file spec of the path (the caller owns it).
inline KFileSpec* SpecOf(const std::string& path) {
    auto* spec = new THeadlessFileSpec;
    spec->SetPath(path.c_str(), false);
    return spec;
}

/// The menu commands enabled while it lives (it is the foundation's command enabler then).
class TRecordingEnabler final : public KMenuCommandEnabler {
public:
    TRecordingEnabler() { SetMenuCommandEnabler(this); }
    ~TRecordingEnabler() { SetMenuCommandEnabler(nullptr); }
    TRecordingEnabler(const TRecordingEnabler&) = delete;
    TRecordingEnabler& operator=(const TRecordingEnabler&) = delete;
    void EnableCommand(int32_t command, bool enable) override { enabled[command] = enable; }
    std::map<int32_t, bool> enabled;
};

/// What `write` writes into a memory stream.
template <class Write>
std::string WrittenInto(Write&& write) {
    TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
    write(stream);
    const int32_t length = stream.GetPosition(); // the buffer grows beyond what was written
    std::string bytes(static_cast<size_t>(length), '\0');
    stream.Seek(0, SeekMode::FromStart);
    stream.Read(bytes.data(), length);
    return bytes;
}

/// The default header of a file document.
inline const std::string kDefaultHeader = "IsLandscape= F\r\n"
                                          "PaperSize= 34865152 47841280\r\n"
                                          "PrintableArea= 655360 655360 47185920 34209792\r\n";

} // namespace document_test
