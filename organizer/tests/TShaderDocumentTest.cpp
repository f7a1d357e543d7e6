// organizer/tests/TShaderDocumentTest.cpp - the shader document in the application with the
// program's resources and the shader editor registered: its file (order, preview, round trip),
// the editor window it opens and what it shows there, and the application's documents of the
// shader family made through the table of component-document makers.
#include "organizer/browser/TShaderDocument.h"

#include "app/ComponentDocumentMakers.h"
#include "app/TLibraryDocument.h"
#include "app/TSceneApplication.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "image_store/TSharedImage.h"
#include "paint/shapes/InitPaint.h"
#include "scene/TSharedObjectRegistry.h"
#include "shader_editor/ShaderEditorModule.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/ShaderComponents.h"
#include "shading/TCompositeShaderNode.h"
#include "shading/TImageMap.h"
#include "shading/TMapShader.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace TShaderDocumentTestFile {

namespace {

/// The top-level keys of a written file, and its header's preview flag and kind.
class TTopLevelKeys : public TTokenObject {
public:
    // Notes each top-level key in file order. The header is read in full here, so true reports it
    // as dealt with; any other block is left to the base class, which gets the reader past it to
    // the next key.
    bool ReadToken(OSType key, TStream& stream) override {
        keys.push_back(key);
        if (key == kLibraryHeaderKey) {
            TLibraryHeader header;
            header.ReadBlock(stream);
            hasPreview = header.HasPreview();
            kind = header.GetKind();
            return true;
        }
        return TTokenObject::ReadToken(key, stream);
    }
    std::vector<OSType> keys;
    bool hasPreview = false;
    OSType kind = 0;
};

/// The editor's root and, when it is composite, the nodes in its slots.
std::vector<TShaderNode*> EditedNodes(ShaderEditorModule& editor) {
    // Empty when the editor has no root. Only the root's own slots are visited, not composites
    // nested in them, and empty slots are left out, so no entry is null.
    std::vector<TShaderNode*> nodes;
    TShaderNode* root = editor.GetRoot();
    if (!root) return nodes;
    nodes.push_back(root);
    if (auto* composite = dynamic_cast<TCompositeShaderNode*>(root))
        for (int32_t i = 1; i <= composite->GetSubNodes().Count(); ++i)
            if (TShaderNode* node = composite->GetSubNode(i)) nodes.push_back(node);
    return nodes;
}

class ShaderDocuments : public shader_editor_test::ShaderEditorInTheProgram {
protected:
    // The table of makers outlives a single test, so the shader family's entry is cleared here and
    // again at the end. The test that expects a missing maker depends on it.
    ShaderDocuments() {
        InitPaint();
        RegisterComponentDocumentMaker(kShaderDocumentFamily, nullptr);
    }
    ~ShaderDocuments() override {
        RegisterComponentDocumentMaker(kShaderDocumentFamily, nullptr);
        // The held shaders go before DisposePaint ends what InitPaint set up.
        for (TShaderNode* shader : fHeld) shader->Release();
        DisposePaint();
    }

    /// A new shader of `id`, held to the end of the test.
    TShaderNode* New(OSType id) {
        TShaderNode* shader = NewShaderNode(id);
        EXPECT_NE(nullptr, shader);
        // A shader that could not be made is not held, so the destructor can release every entry
        // without a check.
        if (shader) fHeld.push_back(shader);
        return shader;
    }
    /// A shader document the application made for kind 14, with its windows.
    TShaderDocument& OpenNewDocument() {
        // The fixture starts without a maker, and MakeDocument fails with kDocumentClassMissing
        // until one is entered.
        RegisterShaderDocumentMaker();
        KDocument* made =
            static_cast<TSceneApplication&>(Application()).MakeDocument(kShaderDocumentKind, nullptr, 0);
        auto* document = dynamic_cast<TShaderDocument*>(made);
        EXPECT_NE(nullptr, document);
        document->OpenWindows();
        return *document;
    }
    static std::unique_ptr<TMemoryStream> Written(TShaderDocument& document) {
        auto stream = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, 0);
        document.WritePrintSettings(*stream, 0, false); // what a save writes
        // Writing leaves the position at the end, and the readers start from where the stream
        // stands.
        stream->Seek(0, SeekMode::FromStart);
        return stream;
    }

    // Holds the reference that came with each new shader, so a test can still compare pointers
    // after a document or editor has dropped its own.
    std::vector<TShaderNode*> fHeld;
};

} // namespace

// File -------------------------------------------------------------------------------------------

TEST_F(ShaderDocuments, TheFileHoldsHeaderShaderPreviewAndTableAndReadsBack) {
    TShaderNode* shader = New('scmp');
    ASSERT_NE(nullptr, shader);
    auto* image = new TSharedImage;
    image->Allocate(4, 4, 32);
    shader->SetImage(image); // the shader is the image's only user

    TShaderDocument document(nullptr, kShaderDocumentFamily);
    document.SetShader(shader);
    document.SetComment(TString255("marble"));
    TTopLevelKeys file;
    file.ReadFromStream(*Written(document));
    // The order counts as well as the contents: the header comes first, the preview follows the
    // shader, and the table closes the file.
    const std::vector<OSType> expected = {kLibraryHeaderKey, 'shdr', kLibraryPreviewKey, 'TABL'};
    EXPECT_EQ(expected, file.keys);
    EXPECT_TRUE(file.hasPreview);
    EXPECT_EQ(kShaderDocumentFamily, file.kind);

    // The browser learns kind, comment and preview from the same bytes.
    TLibraryFileInfo info;
    // Failure 0 is raised even for this sound file, and the checks below show that what was
    // gathered before it stays valid. A caller has to expect it and must not take it for a damaged
    // file.
    EXPECT_FAILURE(info.ReadFromStream(*Written(document)), 0);
    EXPECT_EQ(kShaderDocumentFamily, info.GetKind());
    ASSERT_NE(nullptr, info.GetComment());
    EXPECT_STREQ("marble", info.GetComment()->GetText());
    ASSERT_NE(nullptr, info.GetPreview());
    EXPECT_EQ(4, info.GetPreview()->GetWidth());

    TShaderDocument read(nullptr, kShaderDocumentFamily);
    read.ReadPrintSettings(*Written(document), 0, 0); // what an open reads
    ASSERT_NE(nullptr, read.GetShader());
    // A different but equal shader shows that it came out of the stream and is not shared with the
    // first document.
    EXPECT_NE(shader, read.GetShader());
    EXPECT_TRUE(read.GetShader()->IsEqual(shader));
    TString255 comment;
    read.GetComment(comment);
    EXPECT_STREQ("marble", comment.GetText());
}

TEST_F(ShaderDocuments, AShaderWithoutImageWritesNoPreview) {
    TShaderDocument document(nullptr, kShaderDocumentFamily);
    // No image is set, and both signs of a preview have to be missing together: the flag in the
    // header and the preview block itself.
    document.SetShader(New('scmp'));
    TTopLevelKeys file;
    file.ReadFromStream(*Written(document));
    const std::vector<OSType> expected = {kLibraryHeaderKey, 'shdr', 'TABL'};
    EXPECT_EQ(expected, file.keys);
    EXPECT_FALSE(file.hasPreview);
}

TEST_F(ShaderDocuments, AMapTheShaderSharesIsWrittenInTheTableAndReadBackInsideTheFilesPass) {
    // Reading the map back needs a factory that can make one, so the factories are registered
    // before the document is read.
    RegisterMapFactories();
    auto* node = static_cast<TMapShader*>(New('smap'));
    auto* map = new TImageMap;
    map->AllocateMap(4, 2, 32);
    node->SetMap(map); // the node is the map's only user

    TShaderDocument document(nullptr, kShaderDocumentFamily);
    document.SetShader(node);
    TShaderDocument read(nullptr, kShaderDocumentFamily);
    EXPECT_NO_FAILURE(read.ReadPrintSettings(*Written(document), 0, 0));
    auto* readNode = dynamic_cast<TMapShader*>(read.GetShader());
    ASSERT_NE(nullptr, readNode);
    ASSERT_NE(nullptr, readNode->GetMap()) << "the reference found its map in the table";
    // A new map with the old width: it was rebuilt from the table and not found among objects left
    // over from writing.
    EXPECT_NE(map, readNode->GetMap());
    EXPECT_EQ(4, readNode->GetMap()->GetWidth());
    // A pass that was never set up counts as empty too, hence the 0 for a null pointer. Entries
    // left behind could be found by the next file read and mix its objects with this one's.
    EXPECT_EQ(0, GetSharedObjectRegistry().FindPass('IMAP')
                     ? GetSharedObjectRegistry().FindPass('IMAP')->CountEntries()
                     : 0)
        << "both passes ended and let their entries go";
}

// Window and show -------------------------------------------------------------------------------

TEST_F(ShaderDocuments, ANewDocumentOpensAnEditorWithACopyOfTheDefaultShader) {
    TShaderNode* fallback = GetDefaultPaintShader();
    ASSERT_NE(nullptr, fallback);
    TShaderDocument& document = OpenNewDocument();
    ShaderEditorModule* editor = document.GetEditor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(kShaderDocEditorFamily, editor->GetComponentID());
    ASSERT_NE(nullptr, editor->GetWindow());
    EXPECT_EQ(editor->GetWindow(), Application().GetFrontWindow()) << "opened and selected";

    TShaderNode* shader = document.GetShader();
    ASSERT_NE(nullptr, shader);
    EXPECT_NE(fallback, shader) << "a copy, never the program's own";
    // Equal but not identical: the new document starts from the default's contents, and changing
    // them leaves the shader shared by the program as it is.
    EXPECT_TRUE(shader->IsEqual(fallback));
    // A single node (the default is a plain colour) is edited inside a complex shader.
    const std::vector<TShaderNode*> edited = EditedNodes(*editor);
    EXPECT_TRUE(std::any_of(edited.begin(), edited.end(), [&](TShaderNode* node) {
        return node->IsEqual(shader);
    })) << "the editor edits a copy of the document's shader";
    // Compares pointers where the check above compares contents. Edits in the window thus do not
    // touch the document's shader until a write fetches the editor's.
    EXPECT_TRUE(
        std::none_of(edited.begin(), edited.end(), [&](TShaderNode* node) { return node == shader; }));
}

TEST_F(ShaderDocuments, AShowGivesTheEditorACopyOfTheDocumentsOwnShader) {
    TShaderDocument& document = OpenNewDocument();
    // A kind other than the default's, so that an editor still showing the copy made on opening
    // cannot pass for one showing this shader.
    TShaderNode* own = New('sgmx');
    ASSERT_FALSE(own->IsEqual(GetDefaultPaintShader())) << "a shader the default's copy is not";
    document.SetShader(own);
    document.ShowShader();
    EXPECT_EQ(own, document.GetShader()) << "a document with a shader keeps it";
    ASSERT_NE(nullptr, document.GetEditor()->GetRoot());
    EXPECT_NE(own, document.GetEditor()->GetRoot());
    // The root can be compared directly because this shader becomes the root itself; the plain
    // default in the previous test has to be searched for among the slots as well.
    EXPECT_TRUE(document.GetEditor()->GetRoot()->IsEqual(own));
}

TEST_F(ShaderDocuments, WritingTakesTheEditorsOwnShader) {
    TShaderDocument& document = OpenNewDocument();
    ShaderEditorModule* editor = document.GetEditor();
    ASSERT_NE(nullptr, editor);
    TShaderNode* edited = New('sgmx');
    auto* image = new TSharedImage;
    image->Allocate(2, 2, 32);
    edited->SetImage(image);
    editor->SetEditedShader(edited, true);
    // The editor takes this very object as its root, which is what makes the comparison of
    // pointers after the write meaningful.
    ASSERT_EQ(edited, editor->GetRoot());

    TTopLevelKeys file;
    // The document still has the shader it was opened with at this point. Writing is the step that
    // fetches the editor's, so GetShader is checked after it.
    file.ReadFromStream(*Written(document));
    EXPECT_EQ(edited, document.GetShader()) << "the module's shader itself, not a copy";
    EXPECT_TRUE(file.hasPreview) << "the edited shader's image is the preview";
}

// The application's documents -------------------------------------------------------------------

TEST_F(ShaderDocuments, TheApplicationMakesTheShaderDocumentThroughTheTableOfMakers) {
    auto& application = static_cast<TSceneApplication&>(Application());
    // Relies on the fixture having cleared the family's entry, whatever tests ran before in the
    // same process.
    EXPECT_FAILURE(application.MakeDocument(kShaderDocumentKind, nullptr, 0),
                   kDocumentClassMissing); // no maker entered yet
    RegisterShaderDocumentMaker();
    struct Case {
        const char* what;
        int32_t kind;
        OSType extra;
    };
    // Two ways to the same maker: by the document's own kind, or by the general component kind
    // with the family passed as the extra argument.
    const Case kCases[] = {{"the shader document's kind", kShaderDocumentKind, 0},
                           {"a component document of the shader family", kComponentFamilyKind, 'shdr'}};
    for (const Case& c : kCases) {
        KDocument* made = application.MakeDocument(c.kind, nullptr, c.extra);
        auto* document = dynamic_cast<TShaderDocument*>(made);
        ASSERT_NE(nullptr, document) << c.what;
        // Asked for through either kind, the document reports the shader document's own, so later
        // code need not know how it was made.
        EXPECT_EQ(kShaderDocumentKind, document->GetDocumentKind()) << c.what;
        EXPECT_EQ(kShaderDocumentFamily, document->GetFamily()) << c.what;
        EXPECT_EQ(kShaderDocumentFamily, document->GetLibraryKind()) << c.what;
        EXPECT_EQ(made, application.GetMostRecentDocument()) << c.what;
    }
}

} // namespace TShaderDocumentTestFile
