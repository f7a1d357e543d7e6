// The plain text document: a file read as exactly its bytes (no header, no line-end change), the
// text saved as its bytes with the creator 'zazo' through the save dialog of command 5121, and
// the file types of the formula commands' dialogs.
#include "image_module/TTextDocument.h"

#include "foundation/TMemoryStream.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/tests/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TTextDocumentTestFile {

namespace {

using document_test::ReadWhole;
using document_test::SpecOf;
using document_test::TDocumentWorld;
using document_test::WriteWhole;

// A list of file-type records the document keeps.
struct TFileTypes {
    TPointerList list;
};

class TextDocumentTest : public testing::Test {
protected:
    /// The text of a document read from a file holding `bytes`.
    std::string ReadFileHolding(const std::string& bytes) {
        const std::string path = fWorld.File("formula.txt");
        WriteWhole(path, bytes);
        std::unique_ptr<::TTextDocument> document(new ::TTextDocument(SpecOf(path)));
        document->ReadFile();
        const THeapString& text = document->GetText();
        return std::string(text.GetText(), size_t(text.GetByteLength()));
    }

    TDocumentWorld fWorld;
};

} // namespace

TEST_F(TextDocumentTest, AFileIsReadAsExactlyItsBytes) {
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no final line break", "a+b"},
        {"empty file", ""},
        {"line ends kept", "x\r\ny\n"},
        {"looks like a page-setup header", "IsLandscape= F\r\nout=1"},
        {"bytes past a NUL", std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bytes, ReadFileHolding(c.bytes)) << c.name;
}

TEST_F(TextDocumentTest, SavingWritesTheTextsBytesWithTheCreatorZazo) {
    const std::string path = fWorld.File("saved.txt");
    fWorld.Application().chosenPath = path;
    std::unique_ptr<::TTextDocument> document(new ::TTextDocument(nullptr));
    document->SetText(TString255("x\r\ny"));
    document->SaveFile();

    EXPECT_EQ("x\r\ny", ReadWhole(path));
    ASSERT_EQ(1u, fWorld.Application().dialogs.size());
    EXPECT_EQ(kSaveFormulaCommand, fWorld.Application().dialogs[0]);
    std::unique_ptr<KFileSpec> file(document->NewFileSpec(kSaveFormulaCommand));
    EXPECT_EQ(kTextFileCreator, file->GetCreator());
}

TEST_F(TextDocumentTest, TheFormulaCommandsOfferTheTextFileTypes) {
    std::unique_ptr<::TTextDocument> document(new ::TTextDocument(nullptr));
    for (int32_t command : {kLoadFormulaCommand, kSaveFormulaCommand}) {
        TFileTypes types;
        OSType type = 0;
        document->GetFileTypesAndDefault(command, types.list, type);
        EXPECT_EQ(kTextFileType, type) << command;
        ASSERT_EQ(1, types.list.Count()) << command;
        const auto* text = static_cast<KFileType*>(types.list.At(1));
        EXPECT_EQ(kTextFileType, text->GetKey());
        TString255 extension;
        GetFileExtensionText(&types.list, kTextFileType, extension);
        EXPECT_STREQ("txt", extension.GetText());
    }
    TFileTypes other;
    document->GetFileTypes(30, other.list);
    EXPECT_EQ(0, other.list.Count());
}

} // namespace TTextDocumentTestFile
