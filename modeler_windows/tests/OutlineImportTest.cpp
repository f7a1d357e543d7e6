// The outline import over fixture files written by the tests (Illustrator/EPS text, metafile
// bytes, token scripts that the test import filter replays), chosen through the headless open
// dialog of the program's application: the reader each type and creator gets, the question
// before many paths, the scale and centre, the flip of filter drawings, cubic outlines that
// extrude, and the clean-up after a reader's failure.
#include "modeler_windows/OutlineImport.h"

#include "app/OutlineImportTypes.h"
#include "app/TSceneApplication.h"
#include "controls/StandardControls.h"
#include "controls/TProgressTask.h"
#include "controls/tests/ProgramResources.h"
#include "draw2d_import/MetafileImport.h"
#include "draw2d_import/TAIReader.h"
#include "draw2d_import/TFilterRegistry.h"
#include "draw2d_import/tests/support/FilterTestSupport.h"
#include "draw2d_import/tests/support/GTFStreamSupport.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/THeadlessSystem.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "modelers/tests/ExtrusionTestObjects.h"
#include "scene/TOutlinePrimitive.h"
#include "shapes2d/TControlPoint.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace OutlineImportTestFile {

namespace {

using filter_test::Key;
using gtf_test::Fixeds;
using gtf_test::PointRecord;
using gtf_test::Word;

// Fixtures ----------------------------------------------------------------------------------------

struct Corner {
    float x, y;
};
using Polygon = std::vector<Corner>;

/// An Illustrator/EPS file of closed filled polygons (coordinates in points, y up).
std::string Artwork(const std::vector<Polygon>& polygons, const std::string& before = "") {
    std::string text = before + "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 400 200\n%%BeginSetup\n%%EndSetup\n";
    for (const Polygon& polygon : polygons) {
        for (size_t i = 0; i < polygon.size(); ++i)
            text += std::to_string(polygon[i].x) + " " + std::to_string(polygon[i].y) +
                    (i == 0 ? " m\n" : " l\n");
        text += "f\n";
    }
    return text + "%%Trailer\n";
}

/// `count` squares of side 10, 20 apart in a row.
std::vector<Polygon> Squares(int count) {
    std::vector<Polygon> squares;
    for (int i = 0; i < count; ++i) {
        const float left = 20.0f * float(i);
        squares.push_back({{left, 0}, {left + 10, 0}, {left + 10, 10}, {left, 10}});
    }
    return squares;
}

void Put16(std::string& bytes, uint16_t value) {
    bytes += char(value & 0xFF);
    bytes += char(value >> 8);
}

void Put32(std::string& bytes, uint32_t value) {
    Put16(bytes, uint16_t(value));
    Put16(bytes, uint16_t(value >> 16));
}

/// A metafile of one polygon record and the end record.
std::string Metafile(const Polygon& polygon) {
    std::string body;
    Put32(body, uint32_t(3 + 1 + 2 * polygon.size()));
    Put16(body, kMetaPolygon);
    Put16(body, uint16_t(polygon.size()));
    for (const Corner& c : polygon) {
        Put16(body, uint16_t(int16_t(c.x)));
        Put16(body, uint16_t(int16_t(c.y)));
    }
    Put32(body, 3);
    Put16(body, kMetaEndOfFile);
    std::string bytes;
    Put16(bytes, 1);      // in memory
    Put16(bytes, 9);      // header words
    Put16(bytes, 0x0300); // version
    Put32(bytes, uint32_t((kMetafileHeaderSize + body.size()) / 2));
    Put16(bytes, 0);
    Put32(bytes, 0);
    Put16(bytes, 0);
    return bytes + body;
}

/// A token script the test filter replays: a container of one shape of one closed contour
/// through the corners (stream coordinates, y down).
std::string FilterScript(const Polygon& polygon) {
    constexpr uint16_t kOn = 1, kOnLast = 9;
    std::string points = "bytes 343 " + Word(uint16_t(polygon.size() + 1));
    for (const Corner& c : polygon) points += PointRecord(kOn, c.x, c.y);
    points += PointRecord(kOnLast, polygon[0].x, polygon[0].y);
    return gtf_test::Picture("", "begin 0x08000000 0\n" + points + "\nend\n");
}

/// The triangle whose right angle lies at the file's origin and whose apex is at (0, 144).
const Polygon kTriangle = {{0, 0}, {288, 0}, {0, 144}};
/// The rectangle from (0, 0) to (288, 144).
const Polygon kRectangle = {{0, 0}, {288, 0}, {288, 144}, {0, 144}};

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The program ------------------------------------------------------------------------------------

/// A headless `KFileSpec` that answers its full path, as the program's own do (the filter import
/// hands the filter that path).
class TFullPathFileSpec final : public THeadlessFileSpec {
public:
    void GetFullPath(TString& path) override { GetPathString(path); }
};

/// The program's application over those file specs.
class TImportApplication final : public TSceneApplication {
public:
    KFileSpec* NewFileSpec(int32_t) override { return new TFullPathFileSpec; }
};

/// The headless platform whose program lies in a fixture folder (with the test import filter
/// "Two", types 'AAA' and 'BBB', in its "filters" folder), the program's resources, the program's
/// application and its file-type table.
struct ImportScene {
    filter_test::TFixtureFolder folder;
    std::string programPath = folder.Path("tessera");
    THeadlessPlatform platform{programPath.c_str()};
    TProgramResources resources;
    std::unique_ptr<TImportApplication> application;

    ImportScene() {
        platform.SetPortMaker([] { return new THeadlessPort; });
        application = std::make_unique<TImportApplication>();
        InitWindowClasses();
        RegisterStandardControls();
        ReadFileTypes(2000, InitPointerList());
        folder.Place("Two", "filters/Two.flt");
    }
    ~ImportScene() {
        DeleteFilterRegistry();
        FreeFileTypeList();
    }
    ImportScene(const ImportScene&) = delete;
    ImportScene& operator=(const ImportScene&) = delete;

    /// Writes the fixture and makes the open dialog choose it with `type`.
    std::string Choose(const std::string& name, const std::string& bytes, OSType type) {
        const std::string path = folder.Path(name);
        WriteFile(path, bytes);
        platform.SetOpenChoice(path, type);
        return path;
    }
    size_t CountAlerts(int16_t id) const {
        return platform.CallsStartingWith("DialogRun " + std::to_string(id) + " ").size();
    }
};

/// Frees the imported shapes with their list.
struct Outlines {
    std::unique_ptr<TPointerList> list;
    ~Outlines() {
        if (list) list->FreeAll([](void* shape) { delete static_cast<TShape2D*>(shape); });
    }
    int32_t Count() const { return list ? list->Count() : -1; }
    TShape2D* At(int32_t i) const { return static_cast<TShape2D*>(list->At(i)); }
};

/// The end points of every path of `shape`, in order.
std::vector<Vector2> EndPoints(TShape2D& shape) {
    std::vector<Vector2> points;
    shape.ForEachPath(
        [](TPathShape* path, void* data) {
            auto& out = *static_cast<std::vector<Vector2>*>(data);
            if (TControlPoint* first = path->GetFirstPoint()) out.push_back(first->Position());
            for (int32_t s = 1; s <= path->CountSegments(); ++s)
                out.push_back(path->GetSegment(s)->GetEnd()->Position());
        },
        &points);
    return points;
}

bool HasPoint(const std::vector<Vector2>& points, Vector2 p, float tolerance = 1e-4f) {
    for (const Vector2& q : points)
        if (std::fabs(q.x - p.x) <= tolerance && std::fabs(q.y - p.y) <= tolerance) return true;
    return false;
}

/// Whether every segment of every path of `shape` is cubic.
bool AllCubic(TShape2D& shape) {
    bool cubic = true;
    shape.ForEachPath(
        [](TPathShape* path, void* data) {
            for (int32_t s = 1; s <= path->CountSegments(); ++s)
                if (!dynamic_cast<TCubicSegment*>(path->GetSegment(s))) *static_cast<bool*>(data) = false;
        },
        &cubic);
    return cubic;
}

enum Reader { kNoReader, kIllustratorReader, kMetafileReader, kFilterReader };

/// The apex of the triangle as the reader itself draws the file: the first end point off the
/// x axis.
float ApexYOfReader(KFileSpec& file, Reader reader) {
    TShapeDrawing drawing;
    if (reader == kFilterReader) {
        std::unique_ptr<TFilterRegistry> registry(NewFilterRegistry());
        ImportWithFilter(*registry, drawing, file);
    } else if (reader == kMetafileReader) {
        ReadMetafileOutline(file, drawing);
    } else {
        ReadIllustratorOutline(file, drawing);
    }
    for (const Vector2& p : EndPoints(drawing.GetRoot()))
        if (p.y != 0) return p.y;
    return 0;
}

// Reader choice ------------------------------------------------------------------------------------

TEST(OutlineImport, TheBuiltInReadersTakeTheirTypesAndEPSWhateverItsCreator) {
    struct Case {
        OSType type, creator;
        bool illustrator, metafile;
    };
    const Case kCases[] = {
        {'AI3 ', 0, true, false},      {'AI3 ', 'XXXX', true, false}, {'EPSF', 0, true, false},
        {'EPSF', 'ART3', true, false}, {'TEXT', 'ARTY', true, false}, {'TEXT', 'ARTZ', true, false},
        {'TEXT', 0, false, false},     {'WMF ', 0, false, true},      {'TIF\0', 'ART3', false, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.illustrator, IsIllustratorOutlineFile(c.type, c.creator))
            << std::hex << c.type << " " << c.creator;
        EXPECT_EQ(c.metafile, IsWmfFile(c.type)) << std::hex << c.type;
    }
}

// The import ---------------------------------------------------------------------------------------

TEST(OutlineImport, EachFileGoesToTheReaderOfItsTypeAndOnlyFilterDrawingsComeBackFlipped) {
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        OSType chosen;
        Reader reader;
    };
    const std::string artwork = Artwork({kTriangle});
    const Case kCases[] = {
        {"an .ai file", "triangle.ai", artwork, kAnyFileType, kIllustratorReader},
        {"an .ai file of the type chosen", "triangle.ai", artwork, 'AI3 ', kIllustratorReader},
        {"an .eps file without a creator", "triangle.eps", artwork, kAnyFileType, kIllustratorReader},
        {"no type, first line %!PS-Adobe", "triangle.txt", artwork, kAnyFileType, kIllustratorReader},
        {"no type, first line %AI", "triangle.dat", Artwork({kTriangle}, "%AI3\n"), kAnyFileType,
         kIllustratorReader},
        {"a metafile", "triangle.wmf", Metafile(kTriangle), kAnyFileType, kMetafileReader},
        {"a type of the import filter", "triangle.aaa", FilterScript(kTriangle), kAnyFileType, kFilterReader},
        {"a type no reader takes", "notes.xyz", "just words\n", kAnyFileType, kNoReader},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ImportScene scene;
        const std::string path = scene.Choose(c.name, c.bytes, c.chosen);
        Outlines outlines{ImportOutlineFile(kOutlineImportKind)};

        EXPECT_EQ(c.reader == kNoReader ? 1u : 0u, scene.CountAlerts(kNoOutlineReaderAlert)) << c.what;
        EXPECT_EQ(0u, scene.CountAlerts(kManyPathsAlert)) << c.what;
        EXPECT_EQ(nullptr, GetCurrentProgressTask()) << c.what;
        EXPECT_FALSE(IsProgressRunning()) << c.what;
        EXPECT_EQ(nullptr, GetFilterRegistry()) << c.what << ": the registry is deleted";
        if (c.reader == kNoReader) {
            EXPECT_EQ(nullptr, outlines.list) << c.what;
            continue;
        }
        ASSERT_EQ(1, outlines.Count()) << c.what;
        TShape2D& triangle = *outlines.At(1);
        EXPECT_TRUE(AllCubic(triangle)) << c.what;
        // The file's corners, scaled by 1/28.8 about the centre of the bounds (144, 72).
        const std::vector<Vector2> points = EndPoints(triangle);
        for (Vector2 corner : {Vector2{-5, -2.5f}, Vector2{5, -2.5f}, Vector2{-5, 2.5f}})
            EXPECT_TRUE(HasPoint(points, corner)) << c.what << ": " << corner.x << "," << corner.y;

        // Against the drawing its reader makes of the file, the apex stays on its side, except
        // through a filter, whose drawing is turned upside down.
        FileSpecHolder file(scene.application->NewFileSpec(kOutlineImportKind));
        file->SetPath(path.c_str(), false);
        if (c.chosen != kAnyFileType) file->SetDocumentType(c.chosen);
        const float readerApex = ApexYOfReader(*file, c.reader);
        ASSERT_NE(0, readerApex) << c.what;
        EXPECT_EQ(c.reader == kFilterReader, readerApex < 0) << c.what << ": " << readerApex;
    }
}

TEST(OutlineImport, ACancelledDialogImportsNothingAndLeavesNothingBehind) {
    ImportScene scene;
    scene.platform.SetOpenChoice("", 0);
    Outlines outlines{ImportOutlineFile(kOutlineImportKind)};
    EXPECT_EQ(nullptr, outlines.list);
    EXPECT_EQ(nullptr, GetFilterRegistry());
    EXPECT_EQ(nullptr, GetCurrentProgressTask());
}

TEST(OutlineImport, ElevenPathsOrMoreAskFirstAndOnlyItem2GoesOn) {
    struct Case {
        int paths;
        int16_t answer;
        int32_t outlines; // -1: no result
    };
    const Case kCases[] = {{10, 1, 10}, {11, 1, -1}, {11, 0, -1}, {11, 2, 11}, {12, 2, 12}};
    for (const Case& c : kCases) {
        ImportScene scene;
        scene.platform.SetDialogItemHit(c.answer);
        scene.Choose("squares.ai", Artwork(Squares(c.paths)), kAnyFileType);
        Outlines outlines{ImportOutlineFile(kOutlineImportKind)};
        EXPECT_EQ(c.paths >= 11 ? 1u : 0u, scene.CountAlerts(kManyPathsAlert)) << c.paths;
        EXPECT_EQ(c.outlines, outlines.Count()) << c.paths << " paths, answer " << c.answer;
        EXPECT_EQ(nullptr, GetCurrentProgressTask());
    }
}

TEST(OutlineImport, TheOutlineIsScaledBy1Over28Point8AboutTheCentreOfItsBounds) {
    // The same rectangle at the origin and moved: the result does not depend on where it lay.
    for (const Corner offset : {Corner{0, 0}, Corner{100, 50}}) {
        ImportScene scene;
        Polygon moved;
        for (const Corner& c : kRectangle) moved.push_back({c.x + offset.x, c.y + offset.y});
        scene.Choose("rectangle.ai", Artwork({moved}), kAnyFileType);
        Outlines outlines{ImportOutlineFile(kOutlineImportKind)};
        ASSERT_EQ(1, outlines.Count());
        const TShapeBounds bounds = outlines.At(1)->GetBounds();
        EXPECT_NEAR(-5, bounds.minX, 1e-5) << offset.x;
        EXPECT_NEAR(5, bounds.maxX, 1e-5) << offset.x;
        EXPECT_NEAR(-2.5, bounds.minY, 1e-5) << offset.x;
        EXPECT_NEAR(2.5, bounds.maxY, 1e-5) << offset.x;
        TDrawStyle style;
        outlines.At(1)->GetStyle(style);
        EXPECT_EQ(1, style.hasStroke);
        EXPECT_EQ(0, style.hasFill) << "the file's fill is replaced by the plain stroked style";
    }
}

TEST(OutlineImport, AnIllustratorOutlineOfStraightEdgesExtrudesAndItsCapsHoldTheCorners) {
    ImportScene scene;
    const Polygon triangle = {{300, 0}, {400, 0}, {350, 100}};
    scene.Choose("straight.ai", Artwork({kRectangle, triangle}), kAnyFileType);
    Outlines outlines{ImportOutlineFile(kOutlineImportKind)};
    ASSERT_EQ(2, outlines.Count());

    // Two sections holding the outlines; both filled, so that both ends are capped.
    auto sectionDrawing = [&] {
        auto* drawing = new TShapeDrawing;
        for (int32_t i = 1; i <= outlines.Count(); ++i) drawing->GetRoot().AddChild(outlines.At(i)->Clone());
        return drawing;
    };
    ExtrusionTestObjects::MasterPtr object =
        ExtrusionTestObjects::ObjectWith({{{0, 0, 0}, sectionDrawing()}, {{0, 2, 0}, sectionDrawing()}});
    object->GetSection(1)->fFilled = 1;
    object->GetSection(2)->fFilled = 1;
    EXPECT_NO_FAILURE(object->EnsureMesh());

    // The bounds run from (0, 0) to (400, 144): the centre (200, 72) goes to the origin.
    std::vector<Vector2> corners;
    for (const Polygon& polygon : {kRectangle, triangle})
        for (const Corner& c : polygon) corners.push_back({(c.x - 200) / 28.8f, (c.y - 72) / 28.8f});
    int32_t caps = 0;
    for (int32_t k = 0; k < object->GetCacheCount(); ++k) {
        auto* cap = dynamic_cast<TOutlinePrimitive*>(object->GetCacheEntry(k));
        if (!cap) continue;
        ++caps;
        ASSERT_NE(nullptr, cap->GetOutline());
        const std::vector<Vector2> points = EndPoints(cap->GetOutline()->GetRoot());
        for (const Vector2& corner : corners)
            EXPECT_TRUE(HasPoint(points, corner, 1e-3f))
                << "cap " << k << ": " << corner.x << "," << corner.y;
    }
    EXPECT_EQ(2, caps);
}

TEST(OutlineImport, AReaderFailureFreesEverythingPassesOnAndLeavesNoProgressTask) {
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;
        int16_t failure;
    };
    const Case kCases[] = {
        {"an artwork that ends before its trailer", "broken.ai",
         "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 1 1\n%%BeginSetup\n0 0 m\n10 0 l\n", -39},
        {"bits that hold no metafile", "broken.wmf", std::string(40, 'x'), -5},
        {"a filter that fails", "broken.aaa", "begin 0x01000000 1\nstatus 5\n", kFilterFailure},
    };
    for (const Case& c : kCases) {
        ImportScene scene;
        scene.Choose(c.name, c.bytes, kAnyFileType);
        SCOPED_TRACE(c.what);
        EXPECT_FAILURE(ImportOutlineFile(kOutlineImportKind), c.failure);
        EXPECT_EQ(nullptr, GetCurrentProgressTask()) << c.what;
        EXPECT_FALSE(IsProgressRunning()) << c.what;
        EXPECT_EQ(nullptr, GetFilterRegistry()) << c.what;
    }
}

TEST(OutlineImport, TheFileReadersCloseTheFileOnEveryWayOut) {
    struct Case {
        const char* what;
        std::string bytes;
        void (*read)(KFileSpec&, TShapeDrawing&);
        bool fails;
    };
    const Case kCases[] = {
        {"an artwork", Artwork({kTriangle}), ReadIllustratorOutline, false},
        {"a broken artwork", "%!PS-Adobe\n%%BoundingBox: 0 0 1 1\n%%BeginSetup\n", ReadIllustratorOutline,
         true},
        {"a metafile", Metafile(kTriangle), ReadMetafileOutline, false},
        {"a broken metafile", "short", ReadMetafileOutline, true},
    };
    for (const Case& c : kCases) {
        ImportScene scene;
        const std::string path = scene.folder.Path("drawing");
        WriteFile(path, c.bytes);
        FileSpecHolder file(scene.application->NewFileSpec(kOutlineImportKind));
        file->SetPath(path.c_str(), false);
        TShapeDrawing drawing;
        const auto raised = CatchRaisedFailure([&] { c.read(*file, drawing); });
        EXPECT_EQ(c.fails, raised.has_value()) << c.what;
        EXPECT_FALSE(file->IsOpen()) << c.what;
    }
}

// The open dialog's types ----------------------------------------------------------------------------

TEST(OutlineImport, TheImportDialogListsTheOutlineTypesAndTheImportFiltersTypes) {
    ImportScene scene;
    auto keysOf = [&](int32_t kind) {
        KFileTypeRecords types;
        scene.application->GetFileTypes(kind, types.List());
        std::vector<OSType> keys;
        for (int32_t i = 1; i <= types.List().Count(); ++i)
            keys.push_back(static_cast<KFileType*>(types.List().At(i))->GetKey());
        return keys;
    };
    const std::vector<OSType> builtIn = {'AI3 ', 'EPSF', 'WMF '};
    EXPECT_EQ(builtIn, keysOf(kOutlineImportKind)) << "no filter registry: the built-in readers' types";
    {
        std::unique_ptr<TFilterRegistry> registry(NewFilterRegistry());
        EXPECT_EQ((std::vector<OSType>{'AI3 ', 'EPSF', 'WMF ', Key("AAA"), Key("BBB")}),
                  keysOf(kOutlineImportKind));
        EXPECT_EQ(keysOf(9999), std::vector<OSType>{}) << "other kinds get none";
    }

    // The import adds them to the file-type table once, so that .ai files are known by type.
    TPointerList* table = GetFileTypeTable();
    ASSERT_EQ(nullptr, FindFileTypeByKey(table, 'AI3 '));
    scene.platform.SetOpenChoice("", 0);
    Outlines none{ImportOutlineFile(kOutlineImportKind)};
    Outlines again{ImportOutlineFile(kOutlineImportKind)};
    int32_t records = 0;
    for (int32_t i = 1; i <= table->Count(); ++i)
        if (static_cast<KFileType*>(table->At(i))->GetKey() == 'AI3 ') ++records;
    EXPECT_EQ(1, records);
    EXPECT_NE(nullptr, FindFileTypeByKey(table, Key("AAA")));
    // The dialog itself was offered the five types.
    EXPECT_EQ(2u, scene.platform.CallsStartingWith("ChooseFileToOpen 9520 5 ").size());
}

} // namespace

} // namespace OutlineImportTestFile
