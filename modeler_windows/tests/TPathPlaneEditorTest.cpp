// Tests of the path planes' editors in a free-form modeler window: the plane mapping and the
// curves, the refusals of shape tools, rotation and structure commands, of deletions that would
// leave too short a path, the path import's alerts and copy, and the hooks their factories attach.
#include "modeler_windows/TPathPlaneEditor.h"
#include "modeler_windows/tests/FreeFormTestSupport.h"

#include "foundation/KCommand.h"
#include "foundation/KEventHandler.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KMenu.h"
#include "framework/THeadlessMenu.h"
#include "modeler_windows/FreeFormCommandEntries.h"
#include "modeler_windows/FreeFormModelerModule.h"
#include "modeler_windows/PathEditHooks.h"
#include "modelers/freeform/TExtrusionObject.h"
#include "modelers/freeform/TExtrusionSection.h"
#include "platform/win32/NativeDialogs.h"
#include "platform/win32/tests/WinTestSupport.h"
#include "shape_editor/TShapeCommand.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TSegment.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace TPathPlaneEditorTestFile {

namespace {

using namespace freeform_test;

/// The texts of the alerts the path planes show (the first static text of each).
constexpr const char* kToolRefusal =
    "This cannot be done in a path plane: its curves follow the path of the object.";
// The refusal tests expect this text for the insert, group, ungroup, compound, reorder and
// new-text calls. The drawing and rotation tools are expected to show `kToolRefusal` instead.
constexpr const char* kStructureRefusal =
    "This can be done only in the main pane (in a modeler window: in the section plane).";
// Expected when the path is a loop of four points. An open path of two points is refused with
// `kToolRefusal`, so the two deletion tests tell the cases apart by their text.
constexpr const char* kSmallLoop = "A closed path keeps at least four points. This point cannot be deleted.";
constexpr const char* kNoPath = "The file holds no path that could become the object's path.";
// Unlike the other import alerts, this one is a notice: the import goes on after it and raises no
// failure.
constexpr const char* kFirstPathOnly = "The file holds several paths. Only the first one is used.";
constexpr const char* kNoOutline = "The path cannot be imported: the object's first section has no outline.";
constexpr const char* kOnePoint = "The imported path has only one point. A path needs two at least.";

/// What an action showed and raised.
struct Outcome {
    std::vector<std::string> texts;
    // Empty when the action returned normally. A refusal is expected to fill it with a failure
    // whose number is 0, so tests assert that it has a value before they read the number.
    std::optional<TFailure> failure;
    // Compares whole strings, so a text with other wording or punctuation does not count as shown.
    // An empty list gives false.
    bool Shows(const char* text) const {
        for (const std::string& shown : texts)
            if (shown == text) return true;
        return false;
    }
};

/// Runs `action` with a Return key waiting for the alert it may show; the texts of the first
/// dialog shown and the failure raised.
Outcome ShowingAlerts(const std::function<void()>& action) {
    // The steps are ordered around the alert's own loop, which runs inside `action`: the dialog
    // classes are registered and the key is queued first, and the texts are read afterwards. The
    // failure is caught here rather than passed on, so the cleanup below also runs after a
    // refusal.
    Outcome outcome;
    RegisterDialogItemClasses();
    {
        // The inner block ends the recorder's life before the dialog item classes are
        // unregistered. Its texts therefore have to be copied into `outcome` inside the block.
        wintest::DialogTextRecorder recorder;
        // The key press must be queued before the action starts. The call does not return while a
        // modal alert is open, so a key sent after it would come too late to close the alert.
        harness::KeyDown(VK_RETURN);
        harness::KeyUp(VK_RETURN);
        outcome.failure = CatchRaisedFailure(action);
        outcome.texts = recorder.GetTexts();
    }
    UnregisterDialogItemClasses();
    // Lets messages still queued be handled here, so that they do not reach the next action. When
    // no alert was shown, the Return key may be among them.
    harness::RunUntilIdle();
    return outcome;
}

/// An open path through `points` with straight cubic segments.
TPathShape* Path(std::initializer_list<Vector2> points) {
    // Builds the path with the drawing calls of a temporary `TShapeDrawing` and returns a clone,
    // which the caller owns. `points` must hold at least one point, because the first is read
    // without a check; with just one, the loop adds no segment.
    auto* drawing = new TShapeDrawing;
    std::unique_ptr<TShapeDrawing> owner(drawing);
    drawing->BeginPicture(TDrawBounds());
    auto p = points.begin();
    drawing->BeginPath(*p, TDrawStyle());
    // `previous` starts at the first point while `p` moves on to the second, so each round joins
    // two neighbours. The control points lie at one third and two thirds of the way, which keeps
    // the cubic straight: from (0, 0) to (3, 6) they are (1, 2) and (2, 4).
    for (Vector2 previous = *p++; p != points.end(); previous = *p++)
        drawing->CurveTo({previous.x + (p->x - previous.x) / 3, previous.y + (p->y - previous.y) / 3},
                         {previous.x + 2 * (p->x - previous.x) / 3, previous.y + 2 * (p->y - previous.y) / 3},
                         *p);
    drawing->EndPath();
    drawing->EndPicture();
    // The drawing is destroyed with `owner` on return, so its own shape cannot be handed out.
    // Children count from 1, and the path is the first child.
    return static_cast<TPathShape*>(drawing->GetRoot().GetChild(1)->Clone());
}

/// Hands the editors' `EnableCommand` calls to a menu bar of the test while it lives.
class TMenuForwarder final : public KMenuCommandEnabler {
public:
    // Installs itself as the one current enabler. The destructor sets that to null instead of
    // restoring an earlier one, so two forwarders must not overlap in lifetime.
    explicit TMenuForwarder(KMenu& menus) : fMenus(menus) { SetMenuCommandEnabler(this); }
    ~TMenuForwarder() { SetMenuCommandEnabler(nullptr); }
    TMenuForwarder(const TMenuForwarder&) = delete;
    TMenuForwarder& operator=(const TMenuForwarder&) = delete;
    void EnableCommand(int32_t command, bool enable) override { fMenus.EnableCommand(command, enable); }

private:
    // Held by reference, so the menu bar must outlive the forwarder. The menu test declares the
    // bar first, and locals are destroyed in reverse order.
    KMenu& fMenus;
};

/// What the path import entry received.
struct ImportCall {
    // The fields are plain values copied out of the path during the call, so a test can read them
    // later without relying on the path still existing.
    int32_t command = 0;
    bool sidePlane = false;
    Vector2 first{0, 0}, last{0, 0};
    int32_t points = 0;
    // Starts true and is and-ed with the check of each segment, so one segment of another type
    // turns it false for good. A path without segments leaves it true.
    bool allCubic = true;
};
// A global because `RecordImport` is installed as a plain function pointer and has no object to
// store into. The fixture empties it for each test, and the import test empties it again for each
// case.
std::vector<ImportCall> gImports;

void RecordImport(FreeFormModelerModule&, const TPathShape& path, int32_t command, bool sidePlane) {
    ImportCall call;
    call.command = command;
    call.sidePlane = sidePlane;
    call.first = path.GetFirstPoint()->Position();
    call.last = path.GetLastPoint()->Position();
    call.points = path.CountPoints();
    // Segments are numbered from 1 up to and including the count.
    for (int32_t i = 1; i <= path.GetSegments().Count(); ++i)
        call.allCubic = call.allCubic && dynamic_cast<const TCubicSegment*>(path.GetSegment(i)) != nullptr;
    gImports.push_back(call);
}

/// The path editors of a modeler on a default object (two vertices), with the import entry
/// recorded.
class PathPlanes : public FreeFormWindow {
protected:
    // The modeler is opened first; then the import entry is replaced by the recorder and the
    // previous entries are kept. The destructor puts those back, so the recorder does not stay
    // installed for later tests.
    PathPlanes() : fModeler(Open(AddSolidObject())) {
        gImports.clear();
        FreeFormCommandEntries entries;
        entries.importPath = &RecordImport;
        fSaved = SetFreeFormCommandEntries(entries);
    }
    ~PathPlanes() override { SetFreeFormCommandEntries(fSaved); }

    TPathPlaneEditor& YZ() { return *fModeler.GetYZEditor(); }
    TPathPlaneEditor& XY() { return *fModeler.GetXYEditor(); }
    // The drawing of the YZ plane only. Tests that check the other plane go through `XY()`.
    TShapeDrawing& Drawing() { return *YZ().GetDrawing(); }
    int32_t Commands() { return fModeler.GetCommandHandler()->CountCommands(); }

    FreeFormModelerModule& fModeler;
    FreeFormCommandEntries fSaved;
};

} // namespace

// The plane and its curves -----------------------------------------------------------------------

TEST_F(PathPlanes, APlanePointStandsForItsSpacePoint) {
    // The side plane sets x to 0 and maps its two coordinates to y and z, so (2, 3) becomes (0, 2,
    // 3). The plan below sets z to 0, so the same point becomes (2, 3, 0).
    const Vector3 side = YZ().PlaneToSpace({2, 3});
    EXPECT_EQ(0, side.x);
    EXPECT_EQ(2, side.y);
    EXPECT_EQ(3, side.z);
    const Vector3 plan = XY().PlaneToSpace({2, 3});
    EXPECT_EQ(2, plan.x);
    EXPECT_EQ(3, plan.y);
    EXPECT_EQ(0, plan.z);
    EXPECT_TRUE(YZ().IsSidePlane());
    EXPECT_FALSE(XY().IsSidePlane());
    EXPECT_EQ(&XY(), YZ().GetTwin());
}

TEST_F(PathPlanes, ThePathIsTheFirstCurveAndHasNoEnvelopeSide) {
    TPathShape* path = YZ().GetPathShape();
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(Drawing().GetRoot().GetChild(1), path);
    EXPECT_EQ(fModeler.GetExtrusion()->GetVertexCount(), path->CountPoints());
    // -1 is the answer for a curve that is not a side of the envelope.
    EXPECT_EQ(-1, YZ().EnvelopeSide(path));
    TPathShape* primary = nullptr;
    TPathShape* secondary = nullptr;
    YZ().GetEnvelopeCurve(primary, secondary);
    if (!fModeler.GetExtrusion()->IsEnvelopeOn()) {
        EXPECT_EQ(nullptr, primary);
        EXPECT_EQ(nullptr, secondary);
    }
}

TEST_F(PathPlanes, OneSelectedPointOfOneCurveIsTheSingleSelectedPoint) {
    TPathShape* path = YZ().GetPathShape();
    ASSERT_NE(nullptr, path);
    // Clears the selection first, so that the points marked below are the only selected ones.
    Drawing().SetSelected(false, nullptr);
    TPathShape* curve = nullptr;
    EXPECT_EQ(nullptr, YZ().GetSingleSelectedPoint(curve));
    path->GetPoint(2)->selected = 1;
    EXPECT_EQ(path->GetPoint(2), YZ().GetSingleSelectedPoint(curve));
    EXPECT_EQ(path, curve);
    // With a second point selected the answer is no longer unique. The call must then return null
    // and also reset `curve`, which still holds the path from the call before.
    path->GetPoint(1)->selected = 1;
    EXPECT_EQ(nullptr, YZ().GetSingleSelectedPoint(curve));
    EXPECT_EQ(nullptr, curve);
}

// Menus ------------------------------------------------------------------------------------------

TEST_F(PathPlanes, ThePathPlanesMenusFollowTheSelectedPointsSection) {
    TExtrusionObject& object = *fModeler.GetExtrusion();
    fModeler.SetCurrentEditor(&YZ(), FreeFormModelerModule::Force::Yes);
    // The module's menus ('MBAR' 16110, with the Shape and Text menus) in a bar of their own.
    THeadlessMenu menus(true);
    ASSERT_TRUE(fModeler.BuildMenus(&menus));
    // The bar is swapped for the length of the test and restored at its end, because the current
    // menu bar is shared beyond this test.
    KMenu* previous = GetMenuBar();
    SetMenuBar(&menus);
    SetMenuActive(&menus, true);
    TMenuForwarder forwarder(menus);
    // Item states are set during a setup pass, so this has to run again after each change of
    // section or editor before `enabled` is asked.
    const auto setUp = [&] {
        menus.BeginSetup();
        fModeler.SetupMenus();
        menus.EndSetup();
    };
    // A missing item is reported as a test failure and then read as disabled, so the lambda does
    // not dereference null and the remaining checks still run.
    const auto enabled = [&](int32_t command) {
        const THeadlessMenu::Item* item = menus.FindItem(command);
        EXPECT_NE(nullptr, item) << command;
        return item && item->enabled;
    };
    TPathShape* path = YZ().GetPathShape();
    Drawing().SetSelected(false, nullptr);
    // Selects the second path point, which belongs to section 2, the section the cases below
    // switch between manual and automatic.
    path->GetPoint(2)->selected = 1;
    // Each of the two commands is expected on only where it would change something: a manual
    // section can be made automatic, and an automatic one manual.
    const struct {
        const char* name;
        bool automatic;
        bool manualOn, automaticOn;
    } kCases[] = {{"a manual section among two", false, false, true},
                  {"an automatic section", true, true, false}};
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        object.GetSection(2)->SetAutomatic(k.automatic);
        setUp();
        EXPECT_EQ(k.manualOn, enabled(kMakeSectionManualCommand));
        EXPECT_EQ(k.automaticOn, enabled(kMakeSectionAutomaticCommand));
        EXPECT_TRUE(enabled(kImportDrawingCommand));
        // The clipboard, structure, scale, rotation and centring commands are off in a path plane.
        for (int32_t command : {140, 1563, 1568, 1569, 1570}) EXPECT_FALSE(enabled(command)) << command;
    }
    // The section plane with a selected shape scales and rotates.
    fModeler.SetCurrentEditor(fModeler.GetSectionEditor(), FreeFormModelerModule::Force::Yes);
    // Selects every shape, since the checks below are for a section plane with a selection.
    fModeler.GetSectionEditor()->GetDrawing()->SetSelected(true, nullptr);
    setUp();
    EXPECT_TRUE(enabled(1568));
    EXPECT_TRUE(enabled(1569));
    SetMenuActive(&menus, false);
    SetMenuBar(previous);
}

// Factories with hooks --------------------------------------------------------------------------

TEST_F(PathPlanes, TheSplitAndDeleteCommandsOfThePathEditTheObjectsPathAndBothDrawingsFollow) {
    TExtrusionObject& object = *fModeler.GetExtrusion();
    fModeler.SetCurrentEditor(&YZ(), FreeFormModelerModule::Force::Yes);
    KCommandHandler* handler = YZ().GetCommandHandler();
    // Compares the object with both planes and fetches the path shapes anew on each call, so the
    // check does not depend on a pointer taken before a command ran.
    const auto expectVertices = [&](int32_t count) {
        EXPECT_EQ(count, object.GetVertexCount());
        EXPECT_EQ(count, YZ().GetPathShape()->CountPoints());
        EXPECT_EQ(count, XY().GetPathShape()->CountPoints());
    };
    TPathShape* path = YZ().GetPathShape();
    // Splits the only segment of the two-point path at its middle, parameter 0.5, which gives
    // three vertices.
    KCommand* made =
        YZ().NewSplitSegmentCommand(kSplitSegmentCommand, handler, path, path->GetSegment(1), 0.5f);
    auto* split = dynamic_cast<TSplitSegmentCommand*>(made);
    ASSERT_NE(nullptr, split);
    // The command reports that it skips its own undo and redo work, yet the counts must still go
    // 3, 2, 3 in the object and in both drawings as it is performed, undone and redone.
    EXPECT_TRUE(split->SkipsUndoRedoWork());
    EXPECT_NE(nullptr, dynamic_cast<TInsertVertexHook*>(split->GetObserver()));
    // The command is not deleted here: the handler goes on using it for the undo and redo below.
    handler->PerformCommand(made);
    expectVertices(3);
    handler->UndoRedo(kUndoCommand);
    expectVertices(2);
    handler->UndoRedo(kRedoCommand);
    expectVertices(3);

    // The middle point goes again through the delete command and its hook.
    path = YZ().GetPathShape();
    // This deletion is allowed because an open path of two points remains. Undo must bring the
    // third vertex back in the object and in both planes.
    made = YZ().NewDeletePointCommand(kDeleteShapeCommand, handler, path, path->GetPoint(2));
    auto* deletion = dynamic_cast<TDeletePointCommand*>(made);
    ASSERT_NE(nullptr, deletion);
    EXPECT_TRUE(deletion->SkipsUndoRedoWork());
    EXPECT_NE(nullptr, dynamic_cast<TDeleteVertexHook*>(deletion->GetObserver()));
    handler->PerformCommand(made);
    expectVertices(2);
    handler->UndoRedo(kUndoCommand);
    expectVertices(3);
}

// Refusals ---------------------------------------------------------------------------------------

TEST_F(PathPlanes, ShapeToolsRotationAndStructureCommandsAreRefusedWithTheirAlerts) {
    TPathPlaneEditor& editor = YZ();
    KCommandHandler* handler = editor.GetCommandHandler();
    TPathShape* path = editor.GetPathShape();
    ASSERT_NE(nullptr, path);
    const Point32 start{10, 10};
    // Each `make` calls one factory that is expected to raise before it returns, so its `delete`
    // is normally not reached. If a factory did return a tracker or command, the `delete` would
    // free it and the missing failure would fail the case.
    const struct {
        const char* name;
        const char* alert;
        std::function<void()> make;
    } kCases[] = {
        {"rectangle", kToolRefusal, [&] { delete editor.NewRectangleTracker(0, handler, start); }},
        {"oval", kToolRefusal, [&] { delete editor.NewOvalTracker(0, handler, start); }},
        {"polygon", kToolRefusal, [&] { delete editor.NewPolygonTracker(0, handler, start); }},
        {"rounded rectangle", kToolRefusal, [&] { delete editor.NewRoundRectTracker(0, handler, start); }},
        {"rotation", kToolRefusal, [&] { delete editor.NewRotateTracker(1550, handler, start, path); }},
        {"insert", kStructureRefusal,
         [&] {
             delete editor.NewReplaceShapesCommand(105, handler, nullptr, std::make_unique<TPointerList>(),
                                                   true);
         }},
        {"group", kStructureRefusal, [&] { delete editor.NewGroupCommand(140, handler); }},
        {"ungroup", kStructureRefusal, [&] { delete editor.NewUngroupCommand(141, handler, nullptr); }},
        {"compound", kStructureRefusal, [&] { delete editor.NewFillGroupCommand(1563, handler); }},
        {"reorder", kStructureRefusal, [&] { delete editor.NewReorderCommand(1566, handler, path, true); }},
        {"new text", kStructureRefusal,
         [&] {
             TTextShape text;
             editor.PrepareNewText(&text);
         }},
    };
    // Taken once before the loop: no refusal may change the shapes, the path's points or the
    // number of commands, so the same counts must hold after every case.
    const int32_t shapes = Drawing().GetRoot().CountChildren();
    const int32_t points = path->CountPoints();
    const int32_t commands = Commands();
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        const Outcome outcome = ShowingAlerts(k.make);
        // A fatal check, because the next line reads the optional's content.
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(0, outcome.failure->Number()) << "a silent cancel";
        EXPECT_TRUE(outcome.Shows(k.alert));
        EXPECT_EQ(shapes, Drawing().GetRoot().CountChildren());
        EXPECT_EQ(points, editor.GetPathShape()->CountPoints());
        EXPECT_EQ(commands, Commands());
    }
}

TEST_F(PathPlanes, TheOtherPointCommandsOfTheDeleteToolFailSilently) {
    TPathShape* path = YZ().GetPathShape();
    KCommandHandler* handler = YZ().GetCommandHandler();
    // Each lambda has a type of its own, so both are wrapped in `std::function` to give the braced
    // list a single element type.
    for (auto make : {std::function<void()>([&] {
                          delete YZ().NewOpenAtSegmentCommand(1552, handler, path, path->GetSegment(1));
                      }),
                      std::function<void()>([&] {
                          delete YZ().NewCutPathCommand(1552, handler, path, path->GetSegment(1));
                      })}) {
        const Outcome outcome = ShowingAlerts(make);
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(0, outcome.failure->Number());
        // Here the number 0 comes without a dialog, whereas the refusals above raise the same
        // number after showing a text.
        EXPECT_TRUE(outcome.texts.empty()) << "no alert";
    }
}

TEST_F(PathPlanes, DeletingAVertexOfATwoVertexPathIsRefused) {
    TExtrusionObject& object = *fModeler.GetExtrusion();
    // The case depends on the default object having two vertices: deleting one would leave a
    // single point, which is no path.
    ASSERT_EQ(2, object.GetVertexCount());
    TPathShape* path = YZ().GetPathShape();
    const Outcome outcome = ShowingAlerts(
        [&] { delete YZ().NewDeletePointCommand(1552, YZ().GetCommandHandler(), path, path->GetPoint(1)); });
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(0, outcome.failure->Number());
    EXPECT_TRUE(outcome.Shows(kToolRefusal));
    EXPECT_EQ(2, object.GetVertexCount());
}

TEST_F(PathPlanes, DeletingAVertexOfALoopOfFourVerticesIsRefused) {
    TExtrusionObject& object = *fModeler.GetExtrusion();
    object.MakeCircle(1);
    ASSERT_TRUE(object.IsLoop());
    // The circle's five vertices (the last on the first) less one: a loop of four.
    TPathPointRecord in, out;
    // Removes vertex 4 of 5, so the closing vertex stays and the object is still a loop. The
    // object is changed directly, without the editor's factory and its refusal.
    object.DeleteVertex(4, true, in, out);
    object.RefreshPath();
    ASSERT_EQ(4, object.GetVertexCount());
    // The object was edited without a command, so the planes' curves are rebuilt before the path
    // shape is fetched. The point passed to the factory then belongs to the four-vertex loop.
    fModeler.RebuildPathProjections();
    TPathShape* path = YZ().GetPathShape();
    ASSERT_NE(nullptr, path);
    const Outcome outcome = ShowingAlerts(
        [&] { delete YZ().NewDeletePointCommand(1552, YZ().GetCommandHandler(), path, path->GetPoint(2)); });
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(0, outcome.failure->Number());
    EXPECT_TRUE(outcome.Shows(kSmallLoop));
    EXPECT_EQ(4, object.GetVertexCount());
}

// The path import --------------------------------------------------------------------------------

TEST_F(PathPlanes, ThePathImportWithoutASectionOutlineShowsItsAlert) {
    // An object whose first section has no outline.
    auto* master = new TExtrusionObject;
    master->ResetToDefault();
    master->MakeGrid()->fSpaceSize = 2;
    // The new drawing is empty, which takes away the outline that the default object's first
    // section would offer.
    master->FirstSection()->ReplaceDrawing(new TShapeDrawing);
    FreeFormModelerModule& modeler = Open(AddObject(master));
    TExtrusionSection* first = modeler.GetExtrusion()->FirstSection();
    ASSERT_NE(nullptr, first);
    // Confirms that the section is still empty once the modeler is open; otherwise the alert would
    // not be due.
    ASSERT_EQ(0, first->GetDrawing()->GetRoot().CountChildren());
    // Goes through the menu command rather than `ImportPath`. No file is chosen here, so the
    // outline has to be checked before one is asked for.
    const Outcome outcome =
        ShowingAlerts([&] { modeler.GetYZEditor()->DoMenuCommand(kImportDrawingCommand); });
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(0, outcome.failure->Number());
    EXPECT_TRUE(outcome.Shows(kNoOutline));
    EXPECT_TRUE(gImports.empty());
}

TEST_F(PathPlanes, ThePathImportTakesTheFirstPathCopiedAsCubicsRunningTowardsGreaterX) {
    const struct {
        const char* name;
        std::vector<std::vector<Vector2>> paths;
        // Null means that no dialog at all may appear. An alert alone does not mean failure: the
        // case with two paths shows one and still imports.
        const char* alert;
        bool imported;
    } kCases[] = {
        {"no path", {}, kNoPath, false},
        {"one point", {{{1, 1}}}, kOnePoint, false},
        {"two paths", {{{0, 0}, {1, 2}, {3, 1}}, {{5, 5}, {6, 6}}}, kFirstPathOnly, true},
        {"one path backwards", {{{3, 1}, {1, 2}, {0, 0}}}, nullptr, true},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.name);
        // Empties the record for each case, so the count checked below and `front()` concern this
        // case alone.
        gImports.clear();
        auto shapes = std::make_unique<TPointerList>();
        for (const auto& points : k.paths) {
            if (points.size() == 1) {
                // A path begun and ended without a segment between has just its starting point,
                // which is the input the one-point alert needs.
                auto* drawing = new TShapeDrawing;
                std::unique_ptr<TShapeDrawing> owner(drawing);
                drawing->BeginPicture(TDrawBounds());
                drawing->BeginPath(points[0], TDrawStyle());
                drawing->EndPath();
                drawing->EndPicture();
                // The list receives a clone because `owner` destroys the drawing at the end of
                // this round.
                shapes->Append(drawing->GetRoot().GetChild(1)->Clone());
                continue;
            }
            TPathShape* path = nullptr;
            // `Path` takes an initializer list, whose length is fixed in the source, so each size
            // is written out. Only two and three points are covered; a case with more would append
            // a null path.
            if (points.size() == 3) path = Path({points[0], points[1], points[2]});
            if (points.size() == 2) path = Path({points[0], points[1]});
            shapes->Append(path);
        }
        const Outcome outcome =
            ShowingAlerts([&] { YZ().ImportPath(std::move(shapes), kImportDrawingCommand); });
        if (k.alert)
            EXPECT_TRUE(outcome.Shows(k.alert));
        else
            EXPECT_TRUE(outcome.texts.empty());
        EXPECT_EQ(k.imported, !outcome.failure.has_value());
        // Fatal, so that `front()` below is not called on an empty vector.
        ASSERT_EQ(k.imported ? 1u : 0u, gImports.size());
        if (!k.imported) continue;
        const ImportCall& call = gImports.front();
        EXPECT_EQ(kImportDrawingCommand, call.command);
        EXPECT_TRUE(call.sidePlane);
        // The second path has two points, so a count of 3 shows that the first one was taken and
        // that the two were not joined.
        EXPECT_EQ(3, call.points) << "the first path only";
        // Both imported cases must run from x = 0 to x = 3. The backwards path is given from (3,
        // 1) to (0, 0), so it passes only if the import reverses it; the other already runs that
        // way and must stay as it is.
        EXPECT_FLOAT_EQ(0, call.first.x) << "running towards greater x";
        EXPECT_FLOAT_EQ(3, call.last.x);
        EXPECT_TRUE(call.allCubic);
    }
}

} // namespace TPathPlaneEditorTestFile
