// organizer/tests/TShaderListDocumentTest.cpp - shader list files opened through the browser's
// command: the application makes the list's document, which splits the list into shader files in
// the folder the chooser gives (asking before it replaces a file, and asking for another name
// where an entry's name would leave the folder), adds that folder to the shaders page and closes
// itself.
#include "organizer/browser/TShaderListDocument.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TLibraryDocument.h"
#include "app/TSceneApplication.h"
#include "app/TShellWindow.h"
#include "components/TExternalComponent.h"
#include "controls/FileNameDialogs.h"
#include "controls/KEditText.h"
#include "extension_api/tests/ExtensionHostFixture.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TempFolder.h"
#include "framework/KFileType.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/OrganizerRegistrations.h"
#include "organizer/browser/BrowserFolderChooser.h"
#include "organizer/browser/BrowserModule.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TShaderDocument.h"
#include "organizer/browser/TShaderListReader.h"
#include "paint/shapes/InitPaint.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/ShaderComponents.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace TShaderListDocumentTestFile {

namespace {

/// A scene application whose open dialog chooses `path` and whose posted commands wait in
/// `posted` for the test to run them.
class TListOpeningApplication final : public TSceneApplication {
public:
    // Plays the user's part in the file chooser. The offered types are recorded first, an empty
    // path then acts as a cancelled dialog, and otherwise one file spec for the path goes into
    // files with the shader list type.
    bool DoOpenDialog(int32_t kind, TPointerList& files, OSType& type, KFileDialogHook, void*,
                      intptr_t) override {
        TPointerList offered;
        GetFileTypes(kind, offered);
        // TPointerList counts from 1 and holds untyped pointers, so each type is cast, its key
        // noted and the object deleted here. The key has to be read before the delete.
        for (int32_t i = 1; i <= offered.Count(); ++i) {
            auto* offeredType = static_cast<KFileType*>(offered.At(i));
            offeredTypes.push_back(offeredType->GetKey());
            delete offeredType;
        }
        // Noted before the path is looked at, so a dialog that is then cancelled still counts as
        // asked.
        asked.push_back(kind);
        if (path.empty()) return false;
        KFileSpec* file = NewFileSpec(kind);
        file->SetPath(path.c_str(), false);
        files.Append(file);
        type = kShaderListFileType;
        return true;
    }
    // Takes the command without running it, so a test decides when it runs. RunPosted deletes a
    // command after its DoIt, and the fixture's destructor deletes those still waiting.
    void PostCommand(KCommand* command) override { posted.push_back(command); }

    std::string path;
    std::vector<int32_t> asked;
    std::vector<OSType> offeredTypes;
    std::vector<KCommand*> posted;
};

// A global because the chooser is a plain function with no argument for the test's own data. The
// fixture's constructor sets it again for each test; empty means that the user chose no folder.
std::string gChosenFolder;
bool ChooseTestFolder(TString& folder) {
    if (gChosenFolder.empty()) return false;
    folder.SetText(gChosenFolder.c_str());
    return true;
}

// Binary mode keeps the bytes and line ends as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The program with the shader family, the editor and the browser registered as the start-up
/// registers them, the browser window open, a folder for the lists and one for the split.
class ShaderLists : private extension_test::TInterfacesFirst, public app_test::SceneApplicationWindows {
protected:
    // The maker passed here creates a TListOpeningApplication, which is what makes the static_cast
    // in App() valid.
    ShaderLists()
        : SceneApplicationWindows({kPerspectiveModule, kTimeLineModule},
                                  [] { return new TListOpeningApplication; }) {
        extension_test::RegisterModuleFamilies(*GetComponentRegistry());
        InitMenus();
        RegisterShaderComponents(*GetComponentRegistry());
        RegisterShaderEditor();
        InitPaint();
        RegisterBrowserModule();
        // The chooser is shared by the whole process, so the earlier one is kept and the
        // destructor puts it back.
        fPreviousChooser = SetBrowserFolderChooser(&ChooseTestFolder);
        gChosenFolder = fSplit.Path();
        // The folder must exist before a test starts: directory_iterator throws on a missing
        // folder, and std::ofstream creates no directories for the file a test puts there
        // beforehand.
        std::filesystem::create_directories(fSplit.Path());
        TModuleRequest request;
        request.family = kBrowserModule;
        // The request needs some object, and the address of an int serves as a non-null one. It is
        // no scene node, so it may be compared but not read through.
        request.object = reinterpret_cast<TSceneNode*>(&fNotANode);
        Keep(fManager->OpenModuleWindow(request));
        fBrowser = GetBrowserModule();
    }
    ~ShaderLists() override {
        // Commands are left here when a test stops before RunPosted has emptied the list. They go
        // before the documents are closed, so none of them outlives a document it may refer to.
        for (KCommand* command : App().posted) delete command;
        App().posted.clear();
        KApplication& application = Application();
        while (application.GetDocuments().Count() > 0)
            static_cast<KDocument*>(application.GetDocuments().At(application.GetDocuments().Count()))
                ->CloseAndFree();
        // These settings outlive the application object, so they are reset here; otherwise the
        // next test would start with this one's chooser and document makers.
        SetBrowserFolderChooser(fPreviousChooser);
        SetBrowserDocumentMaker(nullptr);
        RegisterComponentDocumentMaker(kShaderDocumentFamily, nullptr);
        DisposeSharedPreviews();
        DisposePaint();
        delete GetMenuBar();
        delete GetPopupMenus();
    }
    TListOpeningApplication& App() { return static_cast<TListOpeningApplication&>(Application()); }

    /// Writes a list of `entries` (name, shader id) as "list.tsl"; answers its path.
    std::string WriteList(const std::vector<std::pair<std::string, OSType>>& entries) {
        // For the entry Marble with 'sgmx' the text becomes shls { shvr { name "Marble" shdr {
        // sgmx { ... } } } }. The name goes between the quotes unescaped, so an entry name must
        // not hold a quote itself.
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        stream.WriteCString("shls {\r\n");
        for (const auto& [name, id] : entries) {
            stream.WriteCString((" shvr {\r\n  name \"" + name + "\"\r\n").c_str());
            // NewShaderNode gives a reference that this loop owns. It is released after
            // WriteComponentList, which still needs the shader through the list.
            TShaderNode* shader = NewShaderNode(id);
            TPointerList list;
            list.Append(shader);
            WriteComponentList(stream, 'shdr', &list);
            shader->Release();
            stream.WriteCString(" }\r\n");
        }
        stream.WriteCString("}\r\n");
        const std::string path = fLists.File("list.tsl");
        // The unnamed ofstream is closed at the end of this statement, so the file is complete
        // before its path is returned. Offset() is the number of bytes written so far.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.GetStart()), stream.Offset());
        return path;
    }

    /// The browser's command 18509 with the open dialog choosing `path`, then every command
    /// posted meanwhile, in order (the open, then the list's own close).
    void OpenThroughTheBrowser(const std::string& path) {
        // Set before the command, since DoOpenDialog reads the path while the command runs.
        App().path = path;
        ASSERT_NE(nullptr, fBrowser);
        EXPECT_TRUE(fBrowser->DoCommand(BrowserCommand::kOpenShaderLists));
        RunPosted();
    }
    void RunPosted() {
        // Each command leaves the list before its DoIt, so whatever DoIt posts lands behind the
        // waiting ones and is run by a later round. With one open command the list goes from
        // [open] to [], then to [close] during DoIt, and is empty again after the second round.
        while (!App().posted.empty()) {
            KCommand* command = App().posted.front();
            App().posted.erase(App().posted.begin());
            command->DoIt();
            delete command;
            // The documents are searched after each command and not once at the end, because a
            // list document is gone again after its own close command. The find keeps a document
            // that stays open for several rounds from being noted twice.
            const TPointerList& documents = Application().GetDocuments();
            for (int32_t i = 1; i <= documents.Count(); ++i)
                if (auto* list = dynamic_cast<TShaderListDocument*>(static_cast<KDocument*>(documents.At(i))))
                    if (std::find(fListDocuments.begin(), fListDocuments.end(), list) == fListDocuments.end())
                        fListDocuments.push_back(list);
        }
    }
    /// Answers the next file-name dialog with `item`, typing `typed` into its name when given;
    /// records its window id. An answer that runs while no such dialog is in front (the progress
    /// display polls events, and may be in front itself) waits for one.
    void Answer(OSType item, const char* typed = nullptr) {
        // A null typed becomes an empty string and a false flag, since a std::string cannot be
        // built from null. The flag also keeps "type nothing" apart from "clear the name".
        PostAnswer(item, typed ? typed : "", typed != nullptr);
    }
    // The text is copied into the event, which runs long after the caller has returned. When no
    // modal window is in front the id is 0, which matches none of the three dialogs, and the same
    // answer is posted again.
    void PostAnswer(OSType item, std::string typed, bool type) {
        KApplication& application = Application();
        application.PostEvent(new window_test::TTestEvent([this, &application, item, typed, type] {
            KWindow* dialog = application.GetFrontModalWindow();
            const int32_t id = dialog ? dialog->GetWindowID() : 0;
            if (id != kReplaceFileDialog && id != kRetryDialog && id != kNewNameDialog)
                return PostAnswer(item, typed, type);
            fAsked.push_back(int16_t(dialog->GetWindowID()));
            // The name is typed before the dialog is dismissed, so it is in the field when the
            // dialog's caller reads the answer.
            if (type)
                if (auto* field = dynamic_cast<KEditText*>(dialog->FindSubView(kFileNameFieldId)))
                    field->SetText(TString255(typed.c_str()), false);
            dialog->DismissDialog(item, false);
        }));
    }
    /// The shader a written file holds, read as the shader document reads it; null when none.
    OSType ShaderIdOf(const std::filesystem::path& file) {
        std::string bytes = ReadBytes(file);
        // bytes is declared before the stream and so outlives it. The id is taken from the shader
        // while the document that read it still exists.
        TMemoryStream stream(bytes.data(), int32_t(bytes.size()), kStreamReadable);
        TShaderDocument read(nullptr, kShaderDocumentFamily);
        read.ReadPrintSettings(stream, 0, 0);
        return read.GetShader() ? read.GetShader()->GetComponentID() : 0;
    }
    /// The names of the folder's files, sorted.
    static std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives its entries in no fixed order; sorting lets the tests compare
        // with a written-out list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed after the destructor's body, so both folders are still there while the
    // remaining documents are closed.
    TempFolder fLists{"tessera-shader-lists"};
    TempFolder fSplit{"tessera-shader-split"};
    BrowserFolderChooser fPreviousChooser = nullptr;
    BrowserModule* fBrowser = nullptr;
    std::vector<int16_t> fAsked;
    std::vector<TShaderListDocument*> fListDocuments; ///< seen, never used after their close
    int fNotANode = 0;
};

} // namespace

// Wood.TBW is put into the folder beforehand, so the second of three entries meets an existing
// file while the first and third do not. One recorded dialog then shows that the question depends
// on the name.
TEST_F(ShaderLists, ThreeEntriesSplitIntoAFolderThatHoldsOneNameAskToReplaceItAndReadBack) {
    const std::string list = WriteList({{"Marble", 'sgmx'}, {"Wood", 'scmp'}, {"Plain", 'sgmx'}});
    const std::filesystem::path wood = std::filesystem::path(fSplit.Path()) / "Wood.TBW";
    std::ofstream(wood) << "old";
    // Posted before the list is opened, because the question comes up inside
    // OpenThroughTheBrowser, which returns when the split is over.
    Answer(kReplaceItem);
    OpenThroughTheBrowser(list);

    EXPECT_EQ(std::vector<int32_t>{kOpenShaderListsCommand}, App().asked);
    EXPECT_EQ(std::vector<OSType>{kShaderListFileType}, App().offeredTypes) << "the types of 'FTYP' 18001";
    ASSERT_EQ(1u, fListDocuments.size()) << "the list opened as its document";
    EXPECT_EQ(std::vector<int16_t>{kReplaceFileDialog}, fAsked) << "only the existing name is asked about";
    EXPECT_EQ((std::vector<std::string>{"Marble.TBW", "Plain.TBW", "Wood.TBW"}), Files(fSplit.Path()));
    // Wood has another shader id than its neighbours, so an entry written under the wrong name, or
    // the text "old" left in place, would show here.
    const std::pair<const char*, OSType> kExpected[] = {
        {"Marble.TBW", 'sgmx'}, {"Wood.TBW", 'scmp'}, {"Plain.TBW", 'sgmx'}};
    for (const auto& [name, id] : kExpected) {
        const std::filesystem::path file = std::filesystem::path(fSplit.Path()) / name;
        EXPECT_EQ(id, ShaderIdOf(file)) << name;
        std::string bytes = ReadBytes(file);
        TMemoryStream stream(bytes.data(), int32_t(bytes.size()), kStreamReadable);
        TLibraryFileInfo info;
        // Reading the file's information is expected to end by raising failure 0. The kind and the
        // preview gathered up to then stay in info and are checked next.
        EXPECT_FAILURE(info.ReadFromStream(stream), 0);
        EXPECT_EQ(kShaderDocumentFamily, info.GetKind()) << name;
        EXPECT_NE(nullptr, info.GetPreview()) << name << ": a rendered preview";
    }
    TBrowserPage* page = fBrowser->FindPage(kShaderDocumentFamily);
    ASSERT_NE(nullptr, page);
    // An assertion, since the calls below ask for family 1, which must exist.
    ASSERT_EQ(1, page->CountFamilies()) << "the folder joined the shaders page";
    EXPECT_EQ(std::filesystem::path(fSplit.Path()), std::filesystem::path(page->GetFamilyPath(1)));
    EXPECT_EQ(3, page->GetFamilies().GetFamily(1)->CountItems()) << "the page lists the files written";
    // IndexOf counts from 1, so 0 means absent. The pointers are compared and not followed, as the
    // documents are gone by now.
    for (KDocument* document : fListDocuments)
        EXPECT_EQ(0, Application().GetDocuments().IndexOf(document)) << "the list closed itself";
}

TEST_F(ShaderLists, AnEntryNamedToLeaveTheFolderIsAskedForAgainAndNeverWrittenOutside) {
    // Joined to the split folder, "../evil" with its extension would be evil.TBW in this parent
    // folder, which is where the check below looks.
    const std::filesystem::path outside = std::filesystem::path(fSplit.Path()).parent_path();
    struct Case {
        const char* name;
        OSType answer;
        const char* typed;
        std::vector<std::string> written;
    };
    // In the first two cases Retry is answered with a plain name, and the file appears under that
    // name: ".." retyped as "Dots" gives Dots.TBW. In the third the dialog is cancelled, so the
    // entry leaves no file.
    const Case kCases[] = {
        {"../evil", kRetryItem, "evil", {"evil.TBW"}},
        {"..", kRetryItem, "Dots", {"Dots.TBW"}},
        {"a/b", 'cncl', nullptr, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(fSplit.Path()))
            std::filesystem::remove_all(entry.path());
        // With the folder emptied above and the recorded dialogs cleared, each case is judged by
        // its own dialog and files. A leftover evil.TBW would spoil the second case's comparison.
        fAsked.clear();
        Answer(c.answer, c.typed);
        OpenThroughTheBrowser(WriteList({{c.name, 'scmp'}}));
        EXPECT_EQ(std::vector<int16_t>{kRetryDialog}, fAsked);
        EXPECT_EQ(c.written, Files(fSplit.Path()));
        EXPECT_FALSE(std::filesystem::exists(outside / "evil.TBW"));
        // A slash taken as a separator would turn "a/b" into a file b inside a new folder a.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(fSplit.Path()) / "a"));
    }
}

TEST_F(ShaderLists, WithoutAChosenFolderNothingIsWrittenAndTheListStillCloses) {
    // The constructor filled this in, so it is emptied here and ChooseTestFolder answers false. No
    // dialog answer is posted, as no entry gets as far as asking for a name.
    gChosenFolder.clear();
    OpenThroughTheBrowser(WriteList({{"Marble", 'sgmx'}}));
    EXPECT_TRUE(Files(fSplit.Path()).empty());
    ASSERT_EQ(1u, fListDocuments.size());
    EXPECT_EQ(0, Application().GetDocuments().IndexOf(fListDocuments[0]));
}

} // namespace TShaderListDocumentTestFile
