// organizer/tests/TShaderListReaderTest.cpp - the reader of shader list files: the entries with
// their names and first shaders, the stray closing brace, the keys it skips, and damaged files.
#include "organizer/browser/TShaderListReader.h"

#include "components/TExternalComponent.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TPointerList.h"
#include "foundation/TokenText.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "scene/TSharedObjectRegistry.h"
#include "shader_editor/tests/EditorInTheProgram.h"
#include "shading/ShaderComponents.h"
#include "shading/TShaderNode.h"

#include <gtest/gtest.h>

#include <string>

namespace TShaderListReaderTestFile {

namespace {

/// Holds one reference to a shader for a scope.
struct Held {
    explicit Held(TShaderNode* node) : shader(node) {}
    ~Held() {
        if (shader) shader->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    TShaderNode* shader;
};

/// The shader family as the program's start-up registers it.
class ShaderListReader : public shader_editor_test::ShaderEditorInTheProgram {
protected:
    /// `shdr { <id> { ... } ... }` for new shaders of `id` and, when given, `second`.
    static std::string ShaderList(OSType id, OSType second = 0) {
        Held first(NewShaderNode(id));
        Held other(second ? NewShaderNode(second) : nullptr);
        TPointerList list;
        list.Append(first.shader);
        if (other.shader) list.Append(other.shader);
        TMemoryStream stream(TMemoryStream::Growing::Yes, 0);
        WriteComponentList(stream, 'shdr', &list);
        return std::string(reinterpret_cast<const char*>(stream.GetStart()),
                           static_cast<size_t>(stream.Offset()));
    }
    /// Reads `text` with `reader` inside a shared-object read pass, as the list's document does.
    static void Read(TShaderListReader& reader, std::string text) {
        TMemoryStream stream(text.data(), static_cast<int32_t>(text.size()), kStreamReadable);
        GetSharedObjectRegistry().BeginRead(stream, "list");
        struct EndPass {
            TStream& stream;
            ~EndPass() { GetSharedObjectRegistry().EndRead(stream, false); }
        } end{stream};
        reader.ReadFromStream(stream);
    }
};

} // namespace

TEST_F(ShaderListReader, TwoEntriesOneWithoutShaderReadAsTwoNamedEntries) {
    const std::string text = "TABL {\r\n}\r\n"
                             "}\r\n" // a stray brace: what follows is read all the same
                             "junk { shvr { name \"Not\" } }\r\n"
                             "shls {\r\n"
                             " shvr {\r\n  name \"Marble\"\r\n" +
                             ShaderList('sgmx', 'scmp') + // only the first of the list is kept
                             " }\r\n"
                             " skip { name \"not an entry\" }\r\n"
                             " shvr {\r\n  name \"Plain\"\r\n  zzzz 4\r\n }\r\n"
                             "}\r\n";
    TShaderListReader reader;
    EXPECT_NO_FAILURE(Read(reader, text));
    ASSERT_EQ(2, reader.CountEntries());
    EXPECT_STREQ("Marble", reader.GetEntry(1).name.GetText());
    ASSERT_NE(nullptr, reader.GetEntry(1).shader);
    EXPECT_EQ(OSType('sgmx'), reader.GetEntry(1).shader->GetComponentID());
    EXPECT_STREQ("Plain", reader.GetEntry(2).name.GetText());
    EXPECT_EQ(nullptr, reader.GetEntry(2).shader);
}

TEST_F(ShaderListReader, ATakenShaderIsTheCallersAndTheEntryKeepsItsName) {
    TShaderListReader reader;
    Read(reader, "shls { shvr { name \"Wood\"\r\n" + ShaderList('scmp') + "} }\r\n");
    ASSERT_EQ(1, reader.CountEntries());
    Held taken(reader.TakeShader(1));
    ASSERT_NE(nullptr, taken.shader);
    EXPECT_EQ(nullptr, reader.GetEntry(1).shader);
    EXPECT_STREQ("Wood", reader.GetEntry(1).name.GetText());
    EXPECT_FAILURE(reader.TakeShader(2), -8);
    EXPECT_FAILURE(reader.GetEntry(0), -8);
}

TEST_F(ShaderListReader, ANameLongerThanThirtyOneBytesIsCut) {
    TShaderListReader reader;
    Read(reader, "shls { shvr { name \"" + std::string(40, 'n') + "\" } }\r\n");
    ASSERT_EQ(1, reader.CountEntries());
    EXPECT_EQ(std::string(31, 'n'), reader.GetEntry(1).name.GetText());
}

TEST_F(ShaderListReader, ADamagedFileFailsAndKeepsNoShaderAlive) {
    struct Case {
        const char* what;
        std::string text;
        int16_t failure;
    };
    const Case kCases[] = {
        {"an entry that is no block", "shls { shvr 4 }\r\n", -36},
        {"a file that ends inside an entry", "shls { shvr { name \"Cut\"\r\n" + ShaderList('scmp'), -1},
        {"a shader list that ends inside", "shls { shvr { name \"Cut\"\r\n shdr { scmp {", -1},
    };
    for (const Case& c : kCases) {
        TShaderListReader reader;
        const auto raised = CatchRaisedFailure([&] { Read(reader, c.text); });
        ASSERT_TRUE(raised.has_value()) << c.what;
        EXPECT_EQ(c.failure, raised->Number()) << c.what;
    } // the readers release what they read (the sanitizer build finds a shader left alive)
}

} // namespace TShaderListReaderTestFile
