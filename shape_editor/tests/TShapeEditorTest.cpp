/*
 * Drives the shape editor through menu commands, keys and mouse clicks and checks what it answers,
 * enables and hands to its command handler. A typical test puts shapes into a scene, marks a
 * selection or sets a tool, makes one call, then looks at the commands the handler recorded.
 * Commands are posted rather than carried out, so a test that needs the changed drawing takes the
 * posted command and performs it itself. Menu tests route the enabling into a recording menu, and
 * mouse tests turn drawing points into device points first. Shapes, points and menu items count
 * from 1.
 */
#include "shape_editor/TShapeEditor.h"

#include "controls/StandardControls.h"
#include "controls/Toolbars.h"
#include "controls/tests/ToolbarTestSupport.h"
#include "foundation/KEvent.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KEditPeer.h"
#include "framework/KMenu.h"
#include "framework/KUIDefaults.h"
#include "framework/THeadlessSystem.h"
#include "framework/tests/MenuTestSupport.h"
#include "shape_editor/THandleTracker.h"
#include "shape_editor/TShapeListCommands.h"
#include "shape_editor/TShapeTracker.h"
#include "shape_editor/TextCommands.h"
#include "shape_editor/tests/ShapeEditorScene.h"
#include "shape_editor/tests/TrackerScene.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/tests/ShapeTestMapper.h"
#include "shapes2d/tests/TestFontSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <type_traits>

namespace TShapeEditorTestFile {

using namespace shape_editor_test;

TEST(TShapeEditor, ANullPaneViewOrPortRaisesMinus5) {
    TEditorScene scene;
    // One argument stays valid in either line, so the failure can be put down to the null one.
    EXPECT_FAILURE(TShapeEditor(nullptr, scene.port.get()), -5);
    EXPECT_FAILURE(TShapeEditor(&scene.pane, nullptr), -5);
}

TEST(TShapeEditor, ExtraKeysFollowBitValue2OfTheLookFlags) {
    TEditorScene scene;
    // The UI defaults are shared by the whole process, so the old look is kept here and put back
    // after the loop; otherwise later tests would run with the last case's flags.
    const uint8_t saved = GetUIDefaults().nativeLook;
    struct Case {
        uint8_t look;
        bool extraKeys;
    };
    // Bit value 2 alone decides: 3 is 1 + 2 and turns the extra keys on, while 0xFD has every bit
    // but that one and leaves them off. The look is set before the editor is built.
    for (const Case& c : {Case{0, false}, Case{2, true}, Case{1, false}, Case{0xFD, false}, Case{3, true}}) {
        GetUIDefaults().nativeLook = c.look;
        TShapeEditor editor(&scene.pane, scene.port.get());
        EXPECT_EQ(editor.HasExtraKeys(), c.extraKeys) << int(c.look);
        EXPECT_FALSE(editor.IsHostEditor());
    }
    GetUIDefaults().nativeLook = saved;
}

TEST(TShapeEditor, TheBaseAsksThePaneViewForTheCommandHandler) {
    TEditorScene scene;
    KView owner; // a view's owner performs its commands
    scene.pane.SetDocument(&owner);
    TShapeEditor editor(&scene.pane, scene.port.get());
    EXPECT_EQ(editor.GetCommandHandler(), &owner);
    // `owner` is declared after `scene` and so is destroyed first. The pane has to let go of it
    // here, or it would keep a pointer to a dead view.
    scene.pane.SetDocument(nullptr);
}

TEST(TShapeEditor, SetDocumentPassesTheLinkAndDetachesWhenTheDrawingIsDeleted) {
    TEditorScene scene;
    CountingMapper mapper;
    auto drawing = std::make_unique<TShapeDrawing>();
    TShapeEditor editor(&scene.pane, scene.port.get());
    EXPECT_EQ(editor.GetLink(), nullptr);
    // The link goes to the drawing as well: the drawing and the editor must both answer the same
    // mapper afterwards.
    editor.SetDocument(drawing.get(), &mapper);
    EXPECT_EQ(editor.GetDrawing(), drawing.get());
    EXPECT_EQ(drawing->GetLink(), &mapper);
    EXPECT_EQ(editor.GetLink(), &mapper);

    // The mapper is still alive at this point, so the null link below comes from losing the
    // drawing and not from losing the mapper.
    drawing.reset();
    EXPECT_EQ(editor.GetDrawing(), nullptr);
    EXPECT_EQ(editor.GetLink(), nullptr);
}

TEST(TShapeEditor, AnEditorGoneOrMovedOnLeavesTheWatcherListOfItsDrawing) {
    TEditorScene scene;
    auto first = std::make_unique<TShapeDrawing>();
    auto second = std::make_unique<TShapeDrawing>();
    {
        TShapeEditor editor(&scene.pane, scene.port.get());
        editor.SetDocument(first.get(), nullptr);
        // Taking the second drawing must also end the watch on the first. If it did not, deleting
        // the first below would clear the editor's drawing although it has moved on.
        editor.SetDocument(second.get(), nullptr);
        first.reset(); // no longer watched: the editor keeps the second drawing
        EXPECT_EQ(editor.GetDrawing(), second.get());
    }
    // The editor is gone; deleting its last drawing must not call back into it.
    second.reset();
}

/// A link that leaves every point where it is.
class TIdentityLink final : public TPointMapper {
public:
    // Source's third component and the integer argument are ignored, so device positions in a test
    // with this link depend on the port alone.
    void Map(const float source[3], float result[2], int32_t) override {
        result[0] = source[0];
        result[1] = source[1];
    }
    // Does the same copy as Map, which makes the two exact inverses in x and y.
    void Unmap(const float source[3], float result[2], int32_t) override {
        result[0] = source[0];
        result[1] = source[1];
    }
};

// Compares with a tolerance of 0.001 because the positions come out of float arithmetic: a quarter
// turn by float(M_PI / 2), for instance, does not give an exact zero cosine.
void ExpectPosition(Vector2 expected, Vector2 actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-3f);
    EXPECT_NEAR(expected.y, actual.y, 1e-3f);
}

// Menus ---------------------------------------------------------------------------------------

/// The commands of the edit, Shape and Text menus the tests look at.
const std::vector<int32_t> kMenuCommands = {103,  104,  105,  106,  110,  140,  141,  142,  1526, 1527,
                                            1528, 1529, 1530, 1531, 1532, 1533, 1534, 1535, 1536, 1537,
                                            1563, 1564, 1565, 1566, 1567, 1568, 1569, 1570, 812,  824};

/// Sends the enabling of commands to a recording menu that holds them and the font menu, all
/// disabled and unchecked at first.
class TShapeEditorMenuTest : public ::testing::Test, public KMenuCommandEnabler {
protected:
    // Registers the recording menu and this fixture as the enabler, then clears the commands. From
    // this blank state, an item found enabled or checked later got that from the editor's setup
    // calls.
    TShapeEditorMenuTest() {
        fMenu.AddMenu(1, kMenuCommands);
        fMenu.AddMenu(kFontMenuId, {});
        SetMenuActive(&fMenu, true);
        SetMenuCommandEnabler(this);
        for (int32_t command : kMenuCommands) fMenu.EnableCheckCommand(command, false, false);
    }
    // Undoes the two registrations in reverse order. Both hold pointers into this fixture, which
    // is destroyed after its test, so leaving them set would let a later menu update reach dead
    // objects.
    ~TShapeEditorMenuTest() override {
        SetMenuCommandEnabler(nullptr);
        SetMenuActive(&fMenu, false);
    }
    // Called when the editor's menu setup enables or disables a command; passing it on to the
    // recording menu is what makes the result visible to Enabled.
    void EnableCommand(int32_t command, bool enable) override { fMenu.EnableCommand(command, enable); }

    // A command the menu does not hold counts as disabled. An EXPECT_FALSE on a number absent from
    // kMenuCommands would therefore pass without proving anything, so add new commands to that
    // list first.
    bool Enabled(int32_t command) { return fMenu.FindItem(command) && fMenu.FindItem(command)->enabled; }
    // Answers false for an absent command too, as Enabled does.
    bool Checked(int32_t command) { return fMenu.FindItem(command) && fMenu.FindItem(command)->checked; }
    /// The font menu's item texts.
    std::vector<std::string> FontItems() {
        // Collects the texts in menu order, so the index in the result plus 1 is the menu item
        // number.
        std::vector<std::string> texts;
        for (const auto& menu : fMenu.Menus())
            if (menu.number == kFontMenuId)
                for (const auto& item : menu.items) texts.push_back(item.text);
        return texts;
    }
    // Font items have no fixed command in the list above; the menu number and the item number,
    // counted from 1, are turned into the command to look up.
    bool FontItemChecked(int16_t item) { return Checked(MenuItemToCommand(kFontMenuId, item)); }

    // Must stay declared before fMenu, whose initializer takes it: members are constructed in the
    // order of their declaration.
    std::vector<std::string> fMenuLog;
    menu_test::TRecordingMenu fMenu{"menu", fMenuLog};
    TEditorScene fScene;
};

/// A new closed square of side `side` at `origin` (owned by the caller).
TPathShape* NewSquare(Vector2 origin, float side) {
    auto* path = NewPolyline({origin,
                              {origin.x + side, origin.y},
                              {origin.x + side, origin.y + side},
                              {origin.x, origin.y + side},
                              origin});
    // The fifth point repeats the origin, so the ends do meet. For origin (30, 0) and side 10 the
    // corners are (30, 0), (40, 0), (40, 10) and (30, 10).
    path->CloseIfEndsMeet();
    return path;
}

/// A new group holding a square; compound with `type` 1.
TShapeGroup* NewGroup(int32_t type = kDrawPlainGroup) {
    auto* group = new TShapeGroup;
    group->AddChild(NewSquare({0, 0}, 10));
    TDrawFillMode mode;
    mode.type = type;
    group->SetFillMode(mode);
    return group;
}

TEST_F(TShapeEditorMenuTest, WithoutADrawingNothingIsEnabledAndNoCommandIsTaken) {
    // Drops the drawing that the scene gave its editor; the pane, port and handler stay in place.
    fScene.editor->SetDocument(nullptr, nullptr);
    fScene.editor->SetupMenus();
    fScene.editor->SetupTextMenus();
    for (int32_t command : kMenuCommands) {
        EXPECT_FALSE(Enabled(command)) << command;
        EXPECT_FALSE(fScene.editor->DoMenuCommand(command)) << command;
    }
    EXPECT_TRUE(fScene.handler.posted.empty());
}

// Runs the menu setup once for each kind of selection. A case lists the commands it makes a
// statement about and leaves the rest open; 1570 and 110 are expected for all of them and are
// checked after the lists.
TEST_F(TShapeEditorMenuTest, TheEditAndShapeCommandsFollowTheSelection) {
    enum class Selection {
        TwoOfFivePoints,
        OneOfFivePoints,
        AllFivePoints,
        PlainGroup,
        CompoundGroup,
        Text,
        TwoShapes
    };
    // With two of five points selected 106 is disabled, yet with one or all five it is enabled:
    // Clear can remove a single point or a whole path, but not some of its points.
    struct Case {
        Selection selection;
        std::vector<int32_t> enabled, disabled;
    };
    const Case kCases[] = {
        {Selection::TwoOfFivePoints, {103, 1570}, {106}},
        {Selection::OneOfFivePoints, {106}, {}},
        {Selection::AllFivePoints, {106}, {}},
        {Selection::PlainGroup, {141, 142, 1566, 140}, {1564, 1563}},
        {Selection::CompoundGroup, {1564}, {141}},
        {Selection::Text, {1565}, {141}},
        {Selection::TwoShapes, {1563, 140}, {1566, 1567, 141}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(int(c.selection));
        // A scene of its own gives the case an empty drawing, so shapes and selections of the case
        // before cannot count.
        TEditorScene scene;
        // The recording menu is shared by the cases, unlike the scene, so its marks have to be
        // wiped by hand.
        for (int32_t command : kMenuCommands) fMenu.EnableCheckCommand(command, false, false);
        switch (c.selection) {
        case Selection::TwoOfFivePoints:
        case Selection::OneOfFivePoints:
        case Selection::AllFivePoints: {
            TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));
            const int count = c.selection == Selection::TwoOfFivePoints   ? 2
                              : c.selection == Selection::OneOfFivePoints ? 1
                                                                          : 5;
            for (int i = 1; i <= count; ++i) path->GetPoint(i)->selected = 1;
            // The point marks set just before have to survive this call, since the expected state
            // of 106 turns on how many points are selected.
            path->SetPathSelected(true);
            break;
        }
        case Selection::PlainGroup:
        case Selection::CompoundGroup:
            scene.Add(NewGroup(c.selection == Selection::CompoundGroup ? 1 : kDrawPlainGroup))
                ->SetSelected(true, false, nullptr);
            break;
        case Selection::Text: {
            auto* text = scene.Add(new TTextShape);
            // No run is added: an empty text is enough to be counted as a text shape, which
            // enables 1565.
            text->BeginText(TDrawFillMode(), TDrawParagraph());
            text->EndText();
            text->SetSelected(true, false, nullptr);
            break;
        }
        case Selection::TwoShapes:
            scene.Add(NewGroup())->SetSelected(true, false, nullptr);
            scene.Add(NewGroup())->SetSelected(true, false, nullptr);
            break;
        }
        scene.editor->SetupMenus();
        for (int32_t command : c.enabled) EXPECT_TRUE(Enabled(command)) << command;
        for (int32_t command : c.disabled) EXPECT_FALSE(Enabled(command)) << command;
        EXPECT_TRUE(Enabled(1570));
        EXPECT_TRUE(Enabled(110));
    }
}

TEST_F(TShapeEditorMenuTest, SelectAllIsRefusedWithTheSingleShapeFlagAndTwoShapes) {
    fScene.Add(NewGroup());
    // With this flag on, command 110 is allowed only as long as it would select no more than one
    // shape. The test goes from one shape to two to see the answer change.
    fScene.editor->SetSingleShape(true);
    fScene.editor->SetupMenus();
    EXPECT_TRUE(Enabled(110)) << "one shape";
    fScene.Add(NewGroup());
    fScene.editor->SetupMenus();
    EXPECT_FALSE(Enabled(110));
    EXPECT_FALSE(fScene.editor->DoMenuCommand(110));
    // A refused command must not touch the selection, so the change flag is still down here. The
    // same command goes through once the single-shape flag is cleared, and only then is a change
    // reported.
    EXPECT_FALSE(fScene.editor->HasSelectionChanged());
    fScene.editor->SetSingleShape(false);
    EXPECT_TRUE(fScene.editor->DoMenuCommand(110));
    EXPECT_TRUE(fScene.Root().GetChild(1)->IsSelected());
    EXPECT_TRUE(fScene.Root().GetChild(2)->IsSelected());
    EXPECT_TRUE(fScene.editor->HasSelectionChanged());
}

TEST(TShapeEditor, TheGroupOrUngroupToolShowsTheUngroupMarkForOneSelectedPlainGroup) {
    // A toolbar resource with a single group holding the one tool, so the button is the front of
    // group 1.
    toolbar_test::TToolbarScene toolbars(
        {{'TBAR', 128,
          toolbar_test::Tbar("Tools:Shapes", {{kGroupTool, 0, 142, "Group"}, toolbar_test::EndGroup()})}});
    TToolbarView* toolbar = toolbars.NewToolbar(128);
    TEditorScene scene;
    scene.Add(NewGroup())->SetSelected(true, false, nullptr);
    scene.editor->SetupMenus();
    // Held by reference on purpose: the later SetupMenus calls update the toolbar's own button,
    // and the checks must see that state and not a copy of the first one.
    const KToolButton& button = toolbar->GetGroup(1).front();
    EXPECT_TRUE(button.enabled);
    EXPECT_TRUE(button.marked) << "Ungroup";
    // Adds a second selected group. Ungroup needs exactly one plain group here, so the mark goes
    // away while the button stays enabled for grouping.
    scene.Add(NewGroup())->SetSelected(true, false, nullptr);
    scene.editor->SetupMenus();
    EXPECT_TRUE(button.enabled);
    EXPECT_FALSE(button.marked) << "Group";
    scene.drawing->SetSelected(false, nullptr);
    scene.editor->SetupMenus();
    EXPECT_FALSE(button.enabled) << "nothing selected";
}

/// Whether the command is a `Command`.
template <class Command>
bool IsA(KCommand& command) {
    // The cast goes by the dynamic type, so a class derived from Command passes as well. As a
    // plain function per type it can sit in the case table as a function pointer.
    return dynamic_cast<Command*>(&command) != nullptr;
}

// Sends the commands with one selected plain group. 1563 and 1564 are accepted too, although
// SetupMenus leaves them disabled for such a group: DoMenuCommand does not go by the menu's
// enabled state for them.
TEST(TShapeEditor, MenuCommandsPostTheirCommands) {
    struct Case {
        int32_t command;
        bool (*isExpected)(KCommand&);
    };
    const Case kCases[] = {
        {103, IsA<TClipboardCommand>},  {104, IsA<TClipboardCommand>},      {106, IsA<TReplaceShapesCommand>},
        {140, IsA<TGroupCommand>},      {141, IsA<TUngroupCommand>},        {142, IsA<TUngroupCommand>},
        {1563, IsA<TFillGroupCommand>}, {1564, IsA<TUngroupCommand>},       {1566, IsA<TReorderCommand>},
        {1567, IsA<TReorderCommand>},   {1570, IsA<TCenterDrawingCommand>},
    };
    for (const Case& c : kCases) {
        TEditorScene scene;
        scene.Add(NewGroup())->SetSelected(true, false, nullptr);
        EXPECT_TRUE(scene.editor->DoMenuCommand(c.command)) << c.command;
        // Stops the test when nothing or more than one command was posted, as the next line takes
        // the front of the list.
        ASSERT_EQ(1u, scene.handler.posted.size()) << c.command;
        KCommand& posted = *scene.handler.posted.front();
        EXPECT_TRUE(c.isExpected(posted)) << c.command;
        // 142 is the group-or-ungroup command. With one plain group selected it resolves to
        // ungrouping and is posted under 141; the others keep their number.
        EXPECT_EQ(c.command == 142 ? 141 : c.command, posted.GetCommandNumber());
    }
}

// One selected point of five posts the point deletion, 1552. All five post the removal of the
// shape, 106. Two of five are refused, and nothing is posted.
TEST(TShapeEditor, ClearDeletesTheOnePointOfAPathButNotSomeOfItsPoints) {
    struct Case {
        int selected;
        bool posts;
        int32_t number;
    };
    for (const Case& c : {Case{2, false, 0}, Case{1, true, 1552}, Case{5, true, 106}}) {
        SCOPED_TRACE(c.selected);
        TEditorScene scene;
        TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}}));
        path->SetPathSelected(true);
        // Marked after the path is selected, so the path's own selection cannot overwrite these
        // points.
        for (int i = 1; i <= c.selected; ++i) path->GetPoint(i)->selected = 1;
        EXPECT_EQ(c.posts, scene.editor->DoMenuCommand(106));
        ASSERT_EQ(c.posts ? 1u : 0u, scene.handler.posted.size());
        if (c.posts) EXPECT_EQ(c.number, scene.handler.posted.front()->GetCommandNumber());
    }
}

/// `count` test fonts named "Font01", "Font02", ...
std::vector<test_fonts::Family> NumberedFonts(int count) {
    std::vector<test_fonts::Family> families;
    for (int i = 1; i <= count; ++i) {
        char name[16];
        // Padding to two digits keeps the alphabetical order equal to the numeric one up to 99:
        // "Font02" comes before "Font10", which it would not do as "Font2".
        std::snprintf(name, sizeof name, "Font%02d", i);
        families.push_back({name});
    }
    return families;
}

// With 20 fonts the menu gets 16 fonts plus Other, 17 items. Font 18 has no item of its own, so
// Other, item 17, takes the check; font 3 is checked directly. With 5 fonts there are 5 items and
// no Other.
TEST_F(TShapeEditorMenuTest, TheFontMenuShowsSixteenFontsAndOtherAndChecksTheCurrentOne) {
    struct Case {
        int fonts, current;
        size_t items;
        int16_t checked;
    };
    for (const Case& c : {Case{20, 18, 17, 17}, Case{20, 3, 17, 3}, Case{5, 5, 5, 5}}) {
        SCOPED_TRACE(testing::Message() << c.fonts << " fonts, current " << c.current);
        test_fonts::FontStringLists lists({"Font01"}, "Reading");
        test_fonts::TestFontSource fonts(NumberedFonts(c.fonts));
        // Empties the font menu of the items left by the case before, since the fixture's menu
        // lives through the whole loop and the item count is checked.
        fMenu.DeleteMenuItems(kFontMenuId, 1);
        // Makes the font the current one by writing it into the style for the next text; no text
        // is selected, so the menu goes by this style.
        GetFontList().GetFont(c.current)->CopyFontTo(fScene.editor->textStyle);
        fScene.editor->SetupTextMenus();
        const std::vector<std::string> items = FontItems();
        ASSERT_EQ(c.items, items.size());
        EXPECT_EQ("Font01", items.front());
        // Checks both ways: the expected item carries the mark and no other does.
        for (int16_t item = 1; item <= int16_t(items.size()); ++item)
            EXPECT_EQ(item == c.checked, FontItemChecked(item)) << item;
    }
}

TEST_F(TShapeEditorMenuTest, LeadingJustificationAndSizeMarksFollowTheCurrentStyle) {
    test_fonts::FontStringLists lists({"Tess"}, "Reading");
    test_fonts::TestFontSource fonts({{"Tess"}});
    fScene.editor->textStyle = TTextStyle{}; // a fresh style: leading 1.19999695, size 72
    fScene.editor->textStyle.fSize = 24;
    fScene.editor->SetupTextMenus();
    // The fresh leading, 1.19999695, counts as 1536 and not as 1534, although it differs from 1.2
    // by only about 0.000003.
    EXPECT_TRUE(Checked(1536));
    EXPECT_FALSE(Checked(1534));
    EXPECT_FALSE(Checked(1535));
    EXPECT_TRUE(Checked(1527)) << "nothing selected";
    EXPECT_TRUE(Checked(824));
    EXPECT_FALSE(Checked(812));
    EXPECT_FALSE(Checked(1537));
    EXPECT_FALSE(Enabled(1526)) << "no text selected";
    // Given as bits to pin the exact float nearest to 1.2. It moves the mark from 1536 to 1534, so
    // a comparison with a wide tolerance would fail this test.
    fScene.editor->textStyle.fLeading = std::bit_cast<float>(uint32_t(0x3f99999a));
    // A size between the menu's fixed sizes: 1537 takes the mark in their place.
    fScene.editor->textStyle.fSize = 13.5f;
    fScene.editor->SetupTextMenus();
    EXPECT_TRUE(Checked(1534));
    EXPECT_FALSE(Checked(1536));
    EXPECT_TRUE(Checked(1537)) << "no size item carries the mark";
}

TEST_F(TShapeEditorMenuTest, APointSizeChangesTheNextTextsStyleOrPostsAChangedCopyOfTheSelectedText) {
    test_fonts::FontStringLists lists({"Tess"}, "Reading");
    test_fonts::TestFontSource fonts({{"Tess"}});
    fScene.editor->textStyle = test_fonts::TessStyle(12);
    // The size commands are 800 plus the point size: 824 sets 24 and, further down, 836 sets 36.
    // With no text selected the current style changes at once and no command is posted.
    EXPECT_TRUE(fScene.editor->DoMenuCommand(824));
    EXPECT_EQ(24, fScene.editor->textStyle.fSize);
    EXPECT_TRUE(fScene.handler.posted.empty());

    auto* text = fScene.Add(new TTextShape);
    text->BeginText(TDrawFillMode(), TDrawParagraph());
    // Text, run and character nest and must be ended in reverse order. The run starts at size 12,
    // so the 36 found later can only come from the command.
    text->BeginRun(test_fonts::TessStyle(12), TDrawStyle());
    text->AddCharacter(TDrawCharacter('L'));
    text->EndCharacter();
    text->EndRun();
    text->EndText();
    text->SetSelected(true, false, nullptr);
    EXPECT_TRUE(fScene.editor->DoMenuCommand(836));
    auto command = fScene.handler.TakePosted<TReplaceShapesCommand>();
    ASSERT_NE(nullptr, command);
    // Posted under 1519 and not under the menu's 836.
    EXPECT_EQ(1519, command->GetCommandNumber());
    // The command is released to the scene, which performs it; until then the drawing still holds
    // the old text.
    fScene.Perform(command.release());
    ASSERT_EQ(1, fScene.Root().CountChildren());
    auto* changed = dynamic_cast<TTextShape*>(fScene.Root().GetChild(1));
    ASSERT_NE(nullptr, changed);
    EXPECT_NE(text, changed);
    EXPECT_EQ(36, changed->GetFirstSize());
    EXPECT_EQ(24, fScene.editor->textStyle.fSize) << "the current style stays";
}

TEST(TShapeEditor, TheCursorFollowsTheToolMode) {
    TEditorScene scene;
    // Indexed by tool mode 0 to 11, so the order of the entries matters. Mode 0 has no cursor and
    // answers -1.
    const int16_t kExpected[] = {-1, 1, 1550, 3, 1, 1551, 1552, 1550, 1550, 1550, 1550, 1553};
    for (int16_t mode = 0; mode <= 11; ++mode) {
        scene.editor->toolMode = mode;
        EXPECT_EQ(kExpected[mode], scene.editor->GetCursorID()) << mode;
    }
    // Read as unsigned 16 bits, -1 is 65535, so a plain editor gives the same answer as mode 0
    // above.
    EXPECT_EQ(65535, uint16_t(TShapeEditor(&scene.pane, scene.port.get()).GetCursorID()))
        << "the base: no tool";
}

TEST(TShapeEditor, TheInvalidRectIsTheLinkedDeviceBoundsGrownByHalfTheStrokeAndTwoPixels) {
    TEditorScene scene;
    TPathShape* square = scene.Add(NewSquare({0, 0}, 10));
    TDrawStyle style;
    style.hasStroke = 1;
    style.width = 2;
    square->SetStyle(style);
    EXPECT_EQ(Rect16{}, scene.editor->GetInvalidRect(square)) << "no link: zero";
    TIdentityLink link;
    scene.editor->SetDocument(scene.drawing.get(), &link);
    // Zero user y becomes the device's bottom and user y 10 its top, so the two calls fill the
    // corners crosswise: left and bottom from (0, 0), right and top from (10, 10).
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    scene.port->UserPointToDevice(left, bottom, {0, 0});
    scene.port->UserPointToDevice(right, top, {10, 10});
    // The margin is 3: half of the stroke width 2, plus 2 pixels. Rect16 takes top, left, bottom,
    // right.
    const Rect16 expected{int16_t(top - 3), int16_t(left - 3), int16_t(bottom + 3), int16_t(right + 3)};
    EXPECT_EQ(expected, scene.editor->GetInvalidRect(square));
    EXPECT_EQ(Rect16{}, scene.editor->GetInvalidRect(nullptr));
    // The link is declared after the scene and is destroyed before it, so the editor is detached
    // while the link still exists.
    scene.editor->SetDocument(nullptr, nullptr);
}

// Scaling and rotation ---------------------------------------------------------------------------

TEST(TShapeEditor, ScalingBeyondTheCoordinateLimitAlertsAndPostsNothing) {
    // The alert needs an application context with the resource file on its chain, and the headless
    // platform records the dialog call so that its text can be read back.
    THeadlessPlatform platform("/nowhere/tessera");
    InitAppContext(new KAppContext);
    GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    {
        TEditorScene scene;
        scene.Add(NewPolyline({{0, 0}, {20000, 0}, {20000, 10}}))->SetPathSelected(true);
        scene.editor->scaleAnswer = {2, 2};
        // True although nothing was scaled: the command counts as handled once the user has been
        // told.
        EXPECT_TRUE(scene.editor->DoMenuCommand(1568));
        EXPECT_TRUE(scene.handler.posted.empty());
        const std::vector<std::string> alerts = platform.CallsStartingWith("DialogRun 187");
        ASSERT_EQ(1u, alerts.size());
        EXPECT_NE(std::string::npos, alerts[0].find("beyond the largest coordinate")) << alerts[0];

        scene.editor->scaleAnswer = {0.5f, 0.5f};
        EXPECT_TRUE(scene.editor->DoMenuCommand(1568));
        auto command = scene.handler.TakePosted<TReplaceShapesCommand>();
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(1568, command->GetCommandNumber());
        scene.Perform(command.release());
        auto* scaled = dynamic_cast<TPathShape*>(scene.Root().GetChild(1));
        ASSERT_NE(nullptr, scaled);
        // Scaling keeps the centre of the bounds, (10000, 5), in place. At one half, (0, 0) goes
        // to (5000, 2.5) and (20000, 0) to (15000, 2.5).
        ExpectPosition({5000, 2.5f}, scaled->GetPoint(1)->Position());
        ExpectPosition({15000, 2.5f}, scaled->GetPoint(2)->Position());
    }
    // Comes after the inner block, so the scene is already gone when the context is freed.
    FreeAppContext();
}

TEST(TShapeEditor, RotationWithoutTheCentreFlagTurnsAboutTheGridOrigin) {
    TEditorScene scene;
    scene.Add(NewPolyline({{20, 0}, {30, 0}}))->SetPathSelected(true);
    scene.editor->SetGrid({10, 0}, {1, 1});
    scene.editor->rotationAnswer = float(M_PI / 2);
    EXPECT_TRUE(scene.editor->DoMenuCommand(1569));
    auto command = scene.handler.TakePosted<TReplaceShapesCommand>();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(1569, command->GetCommandNumber());
    scene.Perform(command.release());
    auto* turned = dynamic_cast<TPathShape*>(scene.Root().GetChild(1));
    ASSERT_NE(nullptr, turned);
    // About the grid origin (10, 0) the points lie 10 and 20 to the right; a positive quarter turn
    // brings them 10 and 20 below it. Turning about the path's own centre, (25, 0), would leave
    // both at x 25.
    ExpectPosition({10, -10}, turned->GetPoint(1)->Position());
    ExpectPosition({10, -20}, turned->GetPoint(2)->Position());
}

// Keys ------------------------------------------------------------------------------------------

/// A key event of `character`.
std::unique_ptr<KEvent> KeyEvent(uint16_t character, bool shift = false) {
    auto event = std::make_unique<KEvent>(nullptr);
    event->fCharacter = character;
    event->fShift = shift;
    return event;
}

TEST(TShapeEditor, BackspaceAndDeleteClearTheSelection) {
    // 8 is the backspace character and 127 is delete. Both must post the same command as Clear,
    // 106.
    for (uint16_t key : {uint16_t(8), uint16_t(127)}) {
        TEditorScene scene;
        scene.Add(NewGroup())->SetSelected(true, false, nullptr);
        EXPECT_TRUE(scene.editor->DoKeyEvent(*KeyEvent(key))) << key;
        auto command = scene.handler.TakePosted<TReplaceShapesCommand>();
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(106, command->GetCommandNumber());
    }
}

TEST(TShapeEditor, TheExtraKeysSubdivideAndMoveThePointSelection) {
    TEditorScene scene;
    TPathShape* path = scene.Add(NewPolyline({{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    path->SetPathSelected(true);
    path->GetPoint(2)->selected = 1;
    // Answers the number of the one selected point, 0 when there is none and -1 when there are
    // several, so a key that adds a point instead of moving the selection fails the check.
    const auto selectedPoint = [path] {
        int32_t only = 0;
        for (int32_t i = 1; i <= path->CountPoints(); ++i)
            if (path->GetPoint(i)->selected) only = only == 0 ? i : -1;
        return only;
    };
    const auto plus = KeyEvent('+');
    EXPECT_FALSE(scene.editor->DoKeyEvent(*plus)) << "without the extra-keys flag";
    scene.editor->SetExtraKeys(true);
    EXPECT_TRUE(scene.editor->DoKeyEvent(*plus));
    // Taken but not performed, so the path keeps its four points for the key checks that follow.
    auto command = scene.handler.TakePosted<TSubdivideCommand>();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(1550, command->GetCommandNumber());
    const auto tab = KeyEvent(9), backTab = KeyEvent(9, true), home = KeyEvent(1);
    // Tab moves the selection from point 2 to 3; two Shift-Tabs then bring it back over 2 to 1.
    EXPECT_TRUE(scene.editor->DoKeyEvent(*tab));
    EXPECT_EQ(3, selectedPoint());
    EXPECT_TRUE(scene.editor->DoKeyEvent(*backTab));
    EXPECT_TRUE(scene.editor->DoKeyEvent(*backTab));
    EXPECT_EQ(1, selectedPoint());
    // Moves the selection away from point 1 by hand, or the check after the Home key would hold
    // without the key doing anything.
    path->GetPoint(1)->selected = 0;
    path->GetPoint(3)->selected = 1;
    EXPECT_TRUE(scene.editor->DoKeyEvent(*home));
    EXPECT_EQ(1, selectedPoint());
    // Even with the extra keys on, an unknown character is left for others to handle, and so is a
    // key release.
    const auto other = KeyEvent('x');
    EXPECT_FALSE(scene.editor->DoKeyEvent(*other));
    EXPECT_FALSE(scene.editor->DoKeyUp(*other));
}

// Mouse -----------------------------------------------------------------------------------------

/// Clicks of the tools in a pane on the headless screen.
class TShapeEditorMouseTest : public TTrackerTest {
protected:
    /// A click of tool `tool` at the drawing point; answers whether something was posted.
    bool Click(int16_t tool, Vector2 p, bool shift = false) {
        fEditor->toolMode = tool;
        KEvent event(nullptr);
        event.fLeftButton = true;
        event.fShift = shift;
        bool hit = false;
        const bool posted = fEditor->DoMouseCommand(Device(p), event, hit);
        // The answer must agree with the handler's list. This holds only if the list was empty
        // before the click, so take a posted command with Posted before a click that should post
        // nothing.
        EXPECT_EQ(posted, !fHandler.posted.empty());
        return posted;
    }
    /// The command posted last as `Command`, taken (null when none or of another class).
    template <class Command>
    std::unique_ptr<Command> Posted() {
        return fHandler.TakePosted<Command>();
    }
    /// A closed square of side 10 at `origin` in the drawing.
    TPathShape* AddSquare(Vector2 origin) {
        // Four corners are enough here, unlike in NewSquare, which has to repeat its first point.
        return AddClosedPath(
            {origin, {origin.x + 10, origin.y}, {origin.x + 10, origin.y + 10}, {origin.x, origin.y + 10}});
    }
};

TEST_F(TShapeEditorMouseTest, AnArrowClickOnAnUnselectedShapeSelectsItAloneOrWithShiftAddsIt) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift" : "no Shift");
        // Both passes use the same drawing, so the squares of the first are deleted before new
        // ones are added.
        fDrawing->GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);
        TPathShape* a = AddSquare({0, 0});
        TPathShape* b = AddSquare({30, 0});
        a->SetPathSelected(true);
        // Square B spans x 30 to 40, so (35, 0) is the middle of its lower side, well away from
        // the corner points.
        EXPECT_TRUE(Click(kArrowTool, {35, 0}, shift)); // on B's lower side
        EXPECT_NE(nullptr, Posted<TMoveTracker>());
        EXPECT_TRUE(b->IsPathSelected());
        EXPECT_EQ(shift, a->IsPathSelected());
    }
}

TEST_F(TShapeEditorMouseTest, AnArrowClickOnAHandleKeepsTheSelectionAndDragsTheHandle) {
    TPathShape* other = AddSquare({40, 0});
    other->SetPathSelected(true);
    auto* curve = new TPathShape;
    curve->BeginAt({0, 0});
    curve->CurveTo({5, 20}, {15, 20}, {20, 0});
    curve->UpdateEnds();
    fDrawing->GetRoot().AddChild(curve);
    // This curve is added straight to the root, so its link has to be set by hand.
    curve->SetLink(&fLink, 0);
    curve->SetPathSelected(true);
    // (5, 20) is the curve's first control point. The curve itself rises no higher than 15, so the
    // click meets the handle and not the outline.
    EXPECT_TRUE(Click(kArrowTool, {5, 20}));
    const auto tracker = Posted<THandleTracker>();
    ASSERT_NE(nullptr, tracker);
    ExpectPosition({5, 20}, tracker->GetHandle()->Position());
    EXPECT_TRUE(other->IsPathSelected());
}

TEST_F(TShapeEditorMouseTest, AnArrowClickOnEmptySpaceDeselectsUnlessShiftIsDown) {
    TPathShape* a = AddSquare({0, 0});
    a->SetPathSelected(true);
    // The Shift click comes first because it must leave the selection alone, which the plain click
    // after it then needs. The point is far from the square, so neither can hit it.
    EXPECT_FALSE(Click(kArrowTool, {-50, -50}, true));
    EXPECT_TRUE(a->IsPathSelected());
    EXPECT_FALSE(fEditor->HasSelectionChanged());
    EXPECT_FALSE(Click(kArrowTool, {-50, -50}));
    EXPECT_FALSE(a->IsPathSelected());
    EXPECT_TRUE(fEditor->HasSelectionChanged());
}

TEST_F(TShapeEditorMouseTest, AnArrowClickOnAGroupsBoundsCornerResizesFromThatCorner) {
    struct Case {
        Vector2 click, dragged, fixed;
    };
    // The clicked corner is the dragged one and the opposite corner stays fixed: a click at (10,
    // 0) resizes against (0, 10).
    for (const Case& c : {Case{{10, 0}, {10, 0}, {0, 10}}, Case{{0, 10}, {0, 10}, {10, 0}},
                          Case{{10, 10}, {10, 10}, {0, 0}}}) {
        fDrawing->GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);
        auto* group = new TShapeGroup;
        group->AddChild(NewSquare({0, 0}, 10));
        fDrawing->GetRoot().AddChild(group);
        group->SetLink(&fLink, 0);
        group->SetSelected(true, false, nullptr);
        EXPECT_TRUE(Click(kArrowTool, c.click));
        const auto tracker = Posted<TResizeTracker>();
        ASSERT_NE(nullptr, tracker);
        ExpectPosition(c.dragged, tracker->GetDragged());
        ExpectPosition(c.fixed, tracker->GetFixed());
    }
}

TEST_F(TShapeEditorMouseTest, AConvertPointClickOnEmptySpaceSwitchesToTheArrow) {
    // With Shift down the miss keeps the tool, so the next click still starts from the convert
    // tool.
    EXPECT_FALSE(Click(kConvertPointTool, {-50, -50}, true));
    EXPECT_EQ(kConvertPointTool, fEditor->toolMode);
    EXPECT_FALSE(Click(kConvertPointTool, {-50, -50}));
    EXPECT_EQ(kArrowTool, fEditor->toolMode);
}

TEST_F(TShapeEditorMouseTest, ASplitClickHalfwayAlongASegmentSplitsItAtOneHalf) {
    TPathShape* path = AddPath({{0, 0}, {20, 0}});
    EXPECT_TRUE(Click(kSplitTool, {10, 0}));
    auto command = Posted<TSplitSegmentCommand>();
    ASSERT_NE(nullptr, command);
    EXPECT_EQ(1553, command->GetCommandNumber());
    // Performing the command turns one segment into two; the new point at the middle of (0, 0) to
    // (20, 0) becomes point 2, between the old ends.
    fHandler.PerformCommand(command.release());
    ASSERT_EQ(2, path->CountSegments());
    ExpectPosition({10, 0}, path->GetPoint(2)->Position());
}

TEST_F(TShapeEditorMouseTest, TheDeleteToolDeletesPathsCutsOpensAndDeletesPoints) {
    // A closed path of one segment goes.
    auto* loop = new TPathShape;
    loop->BeginAt({0, 0});
    // Starts and ends at (0, 0), so a single segment can be closed. Deleting at its only point
    // leaves no path, hence the shape removal, 106, and not a point deletion.
    loop->CurveTo({0, 30}, {30, 30}, {0, 0});
    loop->CloseIfEndsMeet();
    fDrawing->GetRoot().AddChild(loop);
    loop->SetLink(&fLink, 0);
    ASSERT_TRUE(loop->IsClosed());
    ASSERT_EQ(1, loop->CountSegments());
    EXPECT_TRUE(Click(kDeleteTool, {0, 0}));
    auto replace = Posted<TReplaceShapesCommand>();
    ASSERT_NE(nullptr, replace);
    EXPECT_EQ(106, replace->GetCommandNumber());
    // Drops the unperformed command, which was made for the loop, before the loop itself is
    // deleted.
    replace.reset();
    fDrawing->GetRoot().RemoveAllChildren(TShapeGroup::Delete::Yes);

    // An open path of three segments: the inner one cuts, an end one opens, a point goes.
    AddPath({{0, 0}, {20, 0}, {40, 0}, {60, 0}});
    // The three segments run from x 0 to 20, 20 to 40 and 40 to 60. A click at 30 hits the inner
    // one, 10 an end one and 20 the point between them. None of the commands is performed, so the
    // path stays the same for the next click.
    EXPECT_TRUE(Click(kDeleteTool, {30, 0}));
    auto cut = Posted<TCutPathCommand>();
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(1552, cut->GetCommandNumber());
    EXPECT_TRUE(Click(kDeleteTool, {10, 0}));
    auto open = Posted<TOpenAtSegmentCommand>();
    ASSERT_NE(nullptr, open);
    // The three deletions share number 1552; only the command's class tells them apart.
    EXPECT_EQ(1552, open->GetCommandNumber());
    EXPECT_TRUE(Click(kDeleteTool, {20, 0}));
    auto point = Posted<TDeletePointCommand>();
    ASSERT_NE(nullptr, point);
    EXPECT_EQ(1552, point->GetCommandNumber());
}

TEST_F(TShapeEditorMouseTest, ThePenOnTheFreeEndOfAnUnselectedOpenPathPicksThatEnd) {
    TPathShape* path = AddPath({{0, 0}, {20, 0}, {40, 0}});
    // Picking the end changes the selection directly and posts nothing, hence the false.
    EXPECT_FALSE(Click(kPenTool, {40, 0}));
    EXPECT_TRUE(path->GetLastPoint()->selected);
    EXPECT_FALSE(path->GetFirstPoint()->selected);
    // Starts at 0 so that the 1 below, for the last point, must have been written by the call.
    uint8_t atEnd = 0;
    EXPECT_EQ(path, fEditor->GetOpenPathEnd(atEnd)) << "the pen goes on from it";
    EXPECT_EQ(1, atEnd);
}

/// A host module whose main pane is another editor's.
class TOtherMainPane final : public TShapeEditorHostModule {
public:
    // The main pane answers null and the active pane this editor, so the two never match for it.
    // The editor is borrowed and must outlive the module.
    explicit TOtherMainPane(TShapeEditor* active) : fActive(active) {}
    TShapeEditor* GetMainPaneEditor() override { return nullptr; }
    TShapeEditor* GetActivePaneEditor() override { return fActive; }

private:
    TShapeEditor* fActive;
};

TEST_F(TShapeEditorMouseTest, NewTextOutsideTheHostsMainPaneEndsSilently) {
    TOtherMainPane module(fEditor.get());
    fEditor->SetHostModule(&module);
    fEditor->toolMode = kTextTool;
    KEvent event(nullptr);
    // Starts true, so the false checked below shows that the editor cleared it before raising the
    // failure.
    bool hit = true;
    // Click is not used here, since the raised failure would leave it before its own check. Number
    // 0 with the silent message ends the action without telling the user anything.
    const auto raised = CatchRaisedFailure([&] { fEditor->DoMouseCommand(Device({-50, -50}), event, hit); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(0, raised->Number());
    EXPECT_EQ(kSilentFailureMessage, raised->Message());
    EXPECT_FALSE(hit);
    EXPECT_TRUE(fHandler.posted.empty());
    // The module is local to this test while the editor belongs to the fixture, so the pointer is
    // taken back before the module goes.
    fEditor->SetHostModule(nullptr);
}

TEST_F(TShapeEditorMouseTest, TheRotateToolOnAShapeSelectsItAndPostsARotateTracker) {
    TPathShape* a = AddSquare({0, 0});
    TPathShape* b = AddSquare({30, 0});
    a->SetPathSelected(true);
    // A plain click on the unselected square B must first make it the whole selection, so the
    // rotation leaves A out.
    EXPECT_TRUE(Click(kRotateTool, {35, 0}));
    EXPECT_NE(nullptr, Posted<TRotateTracker>());
    EXPECT_TRUE(b->IsPathSelected());
    EXPECT_FALSE(a->IsPathSelected());
}

} // namespace TShapeEditorTestFile
