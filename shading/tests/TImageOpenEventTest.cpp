// Tests of the open event that opens files for a map: a numbered movie becomes a movie map, an
// image file the image of a map document, and every outcome leaves the application interactive
// and finding open documents again.
#include "shading/TImageOpenEvent.h"

#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "image_module/TMovieDocument.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/TMovieRef.h"
#include "shading/TMovieMap.h"
#include "shading/tests/HandOverTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TImageOpenEventTestFile {

namespace {

using hand_over_test::HandOverTest;

constexpr OSType kDeepType = 'DEE\0';

/// A movie kind of 64-bit files ("*.dee") that opens any path as a 2 x 2 movie.
class TDeepMovie final : public TMovieRef {
public:
    TDeepMovie() {
        KFileType type;
        type.SetKey('DEE#');
        type.AddType(kDeepType);
        SetFileType(type);
    }
    TMovieRef* NewInstance() override { return new TDeepMovie; }
    void SetPath(const TString& path) override {
        TMovieRef::SetPath(path);
        SetFormat(2, 2, 64, 10, 0, 100);
    }
};

/// Keeps what the event delivers.
class TKeepingEvent final : public TImageOpenEvent {
public:
    using TImageOpenEvent::TImageOpenEvent;
    void DeliverResult(TPaletteImage* result) override {
        ++deliveries;
        kept.reset(result);
    }
    std::unique_ptr<TPaletteImage> kept;
    int deliveries = 0;
};

class TImageOpenEventTest : public HandOverTest {
protected:
    /// Runs an event of command 22 on the file `name` opened as `kind`.
    std::unique_ptr<TKeepingEvent> Open(const std::string& name, OSType kind) {
        TPointerList files;
        files.Append(Spec(name)); // the opening takes the file spec
        auto event = std::make_unique<TKeepingEvent>(kOpenForMapCommand, files, int32_t(kind));
        EXPECT_NO_FAILURE(event->DoIt());
        EXPECT_TRUE(fApplication->IsInteractive()) << name;
        EXPECT_FALSE(fApplication->IsOpenAnew()) << name;
        return event;
    }
};

TEST_F(TImageOpenEventTest, ANumberedMovieIsDeliveredAsAMovieMapSizedToItAndItsDocumentCloses) {
    for (int i = 0; i < 3; ++i) Write(*Filled(4, 2, uint32_t(i * 0x100000)), "shot0" + std::to_string(i) + ".png", 'PNG\0');
    auto event = Open("shot00.png", kMovieTypeName);
    ASSERT_EQ(event->deliveries, 1);
    auto* map = dynamic_cast<TMovieMap*>(event->kept.get());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->GetMovie(), nullptr);
    EXPECT_EQ(std::string(map->GetMovie()->GetPath().GetText()), Path("shot00.png"));
    EXPECT_EQ(map->GetMovie()->GetEndTime(), 300);
    EXPECT_EQ(map->GetWidth(), 4);
    EXPECT_EQ(map->GetHeight(), 2);
    EXPECT_EQ(map->GetMovie()->CountUsers(), 1) << "the map is the movie's only user";
    EXPECT_EQ(fApplication->GetDocuments().Count(), 0) << "the document was closed and freed";
    EXPECT_EQ(fApplication->GetMostRecentDocument(), nullptr);
    EXPECT_TRUE(fApplication->reported.empty());
}

TEST_F(TImageOpenEventTest, AnImageFileOpenedForAMapDeliversTheImageOfItsMapDocument) {
    Write(*Filled(3, 2, 0x123456), "wood.bmp", 'BMP\0');
    auto event = Open("wood.bmp", kImageTypeName);
    ASSERT_EQ(event->deliveries, 1);
    ASSERT_NE(event->kept, nullptr);
    EXPECT_EQ(dynamic_cast<TMovieMap*>(event->kept.get()), nullptr);
    EXPECT_EQ(event->kept->GetWidth(), 3);
    EXPECT_EQ(Pixels(*event->kept), std::vector<uint32_t>(6, 0x123456));
    EXPECT_EQ(fApplication->GetDocuments().Count(), 0);
    EXPECT_EQ(fApplication->GetMostRecentDocument(), nullptr);
}

TEST_F(TImageOpenEventTest, AFileNoMovieKindOpensIsReportedAsNoDocumentKind) {
    std::fclose(std::fopen(Path("clip.xyz").c_str(), "wb"));
    auto event = Open("clip.xyz", kMovieTypeName);
    EXPECT_EQ(event->deliveries, 0);
    ASSERT_EQ(fApplication->reported.size(), 1u);
    EXPECT_EQ(uint16_t(fApplication->reported[0]), 35527);
}

TEST_F(TImageOpenEventTest, AMovieDeeperThan32BitsShowsItsMessageAndIsNotDelivered) {
    fApplication->AddMovieKind(new TDeepMovie);
    std::fclose(std::fopen(Path("deep.dee").c_str(), "wb"));
    auto event = Open("deep.dee", kMovieTypeName);
    EXPECT_EQ(event->deliveries, 0);
    EXPECT_TRUE(fApplication->reported.empty()) << "the message was the report";
    const std::vector<std::string> shown = fPlatform->CallsStartingWith("DialogRun");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("187"), std::string::npos) << shown[0];
    // The document stays with the application.
    ASSERT_EQ(fApplication->GetDocuments().Count(), 1);
    static_cast<KDocument*>(fApplication->GetDocuments().At(1))->CloseAndFree();
}

} // namespace

} // namespace TImageOpenEventTestFile
