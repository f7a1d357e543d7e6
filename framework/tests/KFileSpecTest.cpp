#include "framework/KFileSpec.h"

#include "foundation/TString.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace {

// A file specification whose file type is given.
class TTypedFileSpec final : public KFileSpec {
public:
    explicit TTypedFileSpec(OSType type) : fType(type) {}
    void GetFileType(OSType& type) override { type = fType; }

private:
    OSType fType;
};

} // namespace

TEST(KFileSpec, DocumentTypeReadsAnyStarredTypeAsAllFiles) {
    struct Case {
        OSType fileType, documentType;
    };
    const Case kCases[] = {
        {'***x', '****'}, {'****', '****'}, {'scn\0', 'scn\0'}, {'**x\0', '**x\0'}, {0, 0}};
    for (const Case& c : kCases) {
        TTypedFileSpec spec(c.fileType);
        OSType type = 1;
        spec.GetDocumentType(type);
        EXPECT_EQ(c.documentType, type) << std::hex << c.fileType;
    }
}

TEST(KFileSpec, AbstractOperationsRaiseMinusThree) {
    KFileSpec spec;
    TString255 text;
    OSType type;
    EXPECT_FAILURE(spec.SetPath("/a", false), -3);
    EXPECT_FAILURE(spec.Exists(), -3);
    EXPECT_FAILURE(spec.GetPathString(text), -3);
    EXPECT_FAILURE(spec.GetName(text), -3);
    EXPECT_FAILURE(spec.GetFolder(text), -3);
    EXPECT_FAILURE(spec.SetExtension("DTA"), -3);
    EXPECT_FAILURE(spec.GetFileType(type), -3);
    EXPECT_FAILURE(spec.SetCreator('VTRE'), -3);
    EXPECT_FAILURE(spec.IsFolder(), -3);
    EXPECT_FAILURE(spec.NewResourceFileSpec(), -3);
}
