/*
 * Feeds short token texts to the element reader and checks the views that come out. A reader is
 * made for one kind of element and a superview, ReadBlock fills its view from the stream, and End
 * hands over the finished view, which has then joined the pane and outlives the reader. A reader
 * dropped before End takes the unfinished view with it. Two table tests cover the keys and the
 * defaults of the kinds; the remaining tests cover cut strings, short pixel data, skipped keys and
 * a failure deep inside a block.
 */
#include "extension_views/TXPVWElementReader.h"

#include "controls/KButton.h"
#include "controls/KPicture.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/SmallControls.h"
#include "controls/TSlider.h"
#include "controls/tests/FieldScreenSupport.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/tests/support/TokenStreams.h"
#include "framework/KDrawers.h"
#include "framework/KPixMap.h"
#include "framework/KUIDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace TXPVWElementReaderTestFile {

/// A "Line" entry: a binary block of `bytes`.
std::string Line(const std::vector<uint8_t>& bytes) {
    return Written([&](TStream& stream) {
        // The byte count goes into the head of the block, ahead of the bytes, so it has to equal
        // what is written next.
        BeginBinaryBlock(stream, 'Line', int32_t(bytes.size()));
        stream.Write(bytes.data(), int32_t(bytes.size()));
        EndBinaryBlock(stream);
    });
}

/// Bytes 1, 2, 3 ... `count` (never 0, so that a byte taken shows).
std::vector<uint8_t> Counting(int32_t count, uint8_t first = 1) {
    std::vector<uint8_t> bytes;
    // The cast wraps after 255, so first + count - 1 must stay at or below 255 for the bytes to
    // remain free of zeros. Counting(4, 50) gives 50, 51, 52, 53.
    for (int32_t i = 0; i < count; ++i) bytes.push_back(uint8_t(first + i));
    return bytes;
}

// Turns the out parameter of GetId into a return value, so that the id can be used inside an
// expression.
OSType IdOf(KView& view) {
    OSType id = 0;
    view.GetId(id);
    return id;
}

std::string FourCC(OSType code) {
    // Four characters and the terminating null.
    char text[5];
    OSTypeToText(code, text);
    return text;
}

/// What a view tree shows of itself, one line per view, children indented.
std::string Describe(KView& view, int depth = 0) {
    std::ostringstream out;
    // The qualified call to IsEnabled bypasses any override in a derived class, so the text shows
    // the state the event handler itself holds.
    out << std::string(size_t(depth) * 2, ' ') << FourCC(view.GetTypeKey()) << " id=" << FourCC(IdOf(view))
        << " at " << view.GetLocation().v << "," << view.GetLocation().h << " size " << view.GetSize().v << ","
        << view.GetSize().h << " enabled=" << view.KEventHandler::IsEnabled() << " user=" << view.GetReferenceValue()
        << " cursor=" << view.GetCursorID() << " drawers";
    // A view may have no drawer list, hence the test for null ahead of the count. Drawers are
    // numbered from 1, and the cast to int makes the priority print as a number whatever its
    // integer type.
    for (int32_t i = 1; view.GetDrawers() && i <= view.GetDrawers()->Count(); ++i)
        out << " " << FourCC(view.GetDrawers()->GetDrawer(i)->GetId()) << "@" << int(view.GetDrawers()->GetPriority(i));
    // Message and text are added only where the view's class has them, so plain views and controls
    // can share one format.
    if (auto* control = dynamic_cast<KControl*>(&view)) out << " message=" << control->GetMessage();
    if (auto* text = dynamic_cast<KStaticText*>(&view)) {
        TString255 shown;
        text->GetText(shown);
        out << " text=\"" << shown.GetText() << "\" just=" << text->GetJustification();
    }
    out << "\n";
    // Children follow their parent in subview order, one step deeper, so two trees give equal text
    // only if their order and nesting agree too.
    for (int32_t i = 1; i <= view.CountSubViews(); ++i) out << Describe(*view.GetSubView(i), depth + 1);
    return out.str();
}

/// The program's frame and a dialog window on the Win32 platform over the virtual screen, with
/// the program's resources (menus, unit factors, slider texts); elements are built into its
/// pane.
class TXPVWElementReaderTest : public testing::Test {
protected:
    void SetUp() override {
        ResetTokenFormat(true);
        // The field that comes with the screen is hidden but not removed, so the tests don't
        // assume that the pane starts without subviews.
        fScreen.Field().SetShown(false, false);
    }

    /// Reads `block` ("{ ... }") as an element of `kind` into the pane.
    std::unique_ptr<TXPVWElementReader> Read(OSType kind, const std::string& block) {
        // The reader is returned before End is called, so a test can examine it or drop it
        // unfinished. The stream is gone by then, which means End works only from what ReadBlock
        // has taken in.
        auto reader = std::make_unique<TXPVWElementReader>(kind, &fScreen.Pane());
        Reader stream(block);
        reader->ReadBlock(*stream);
        return reader;
    }
    /// `Read`, then the element ends: its view joins the pane.
    KView& Build(OSType kind, const std::string& block) {
        std::unique_ptr<TXPVWElementReader> reader = Read(kind, block);
        // The reader is destroyed on return while the view stays behind in the pane; a caller that
        // wants it gone earlier deletes it.
        return *reader->End();
    }

    field_screen::TFieldScreen fScreen{0, {}, field_screen::WithProgramResources::Yes};
};

/// The bytes of row `row` (from the top) of a picture's pixel map.
std::vector<uint8_t> Row(KPicture& picture, int32_t row, int32_t count) {
    // The address is good only until UnlockBits, so the bytes are copied into the vector first.
    // The offset is computed as ptrdiff_t, which also holds for a negative stride.
    KPixMap* map = picture.GetPixMap();
    int32_t stride = 0;
    const uint8_t* base = map->GetBaseAddress(stride);
    std::vector<uint8_t> bytes(base + ptrdiff_t(row) * stride, base + ptrdiff_t(row) * stride + count);
    map->UnlockBits();
    return bytes;
}

// The check receives the reader as well as the view, because the pixel cases compare what the
// reader kept with what the picture shows.
struct Case {
    const char* name;
    OSType kind;
    std::string block;
    std::function<void(TXPVWElementReader&, KView&)> check;
};

TEST_F(TXPVWElementReaderTest, DescriptionsBuildTheirViews) {
    const Case cases[] = {
        {"a static text given only its caption is disabled and 0 by 0", 'View', "{ Stat { Capt \"Radius\" } }",
         [](TXPVWElementReader&, KView& root) {
             auto* text = dynamic_cast<KStaticText*>(root.GetSubView(1));
             ASSERT_NE(nullptr, text);
             // A static text starts disabled and without a size, and its caption alone changes
             // neither.
             EXPECT_FALSE(text->KEventHandler::IsEnabled());
             EXPECT_EQ((Point32{0, 0}), text->GetSize());
             TString255 shown;
             text->GetText(shown);
             EXPECT_STREQ("Radius", shown.GetText());
             EXPECT_EQ(13, text->GetMessage());
         }},
        {"centred text of a control left at user value 1 also truncates", 'Stat', "{ Just Cent SizX 40 SizY 12 }",
         [](TXPVWElementReader&, KView& view) {
             // The block sets no user value, so the text keeps the 1 it starts with, and this is
             // what adds truncation: 9 stands for centred and truncated together.
             EXPECT_EQ(9, static_cast<KStaticText&>(view).GetJustification());
             EXPECT_EQ(1, view.GetReferenceValue());
         }},
        {"with another user value the justification stays as described", 'Stat', "{ User 0 Just Righ Just Huh }",
         [](TXPVWElementReader&, KView& view) { EXPECT_EQ(2, static_cast<KStaticText&>(view).GetJustification()); }},
        {"text settings: wrap, erase and the bold and italic style bits", 'Stat',
         "{ Wrap 1 Eras 1 Bold 1 Ital 1 }",
         [](TXPVWElementReader&, KView& view) {
             auto& text = static_cast<KStaticText&>(view);
             EXPECT_TRUE(text.IsMultiLine());
             EXPECT_TRUE(text.Erases());
             // The mask keeps the two lowest style bits, bold and italic, so other bits can't
             // disturb the comparison. No font is named in the block, so the default one is
             // expected below.
             EXPECT_EQ(3, text.GetFontSpec().GetStyle() & 3);
             EXPECT_STREQ(GetUIDefaults().defaultFont.GetName(), text.GetFontSpec().GetName());
         }},
        {"a text field takes its length and lines", 'Edit', "{ MaxC 12 MulL 1 Capt \"Cone\" }",
         [](TXPVWElementReader&, KView& view) {
             auto& field = static_cast<KEditText&>(view);
             EXPECT_EQ(12, field.GetMaxLength());
             EXPECT_TRUE(field.IsMultiLineEdit());
             TString255 text;
             field.GetText(text);
             EXPECT_STREQ("Cone", text.GetText());
         }},
        {"a drawer block replaces the drawers", 'View', "{ Draw { Prio 80 Main } }",
         [](TXPVWElementReader&, KView& view) {
             KDrawerList* drawers = view.GetDrawers();
             ASSERT_NE(nullptr, drawers);
             ASSERT_EQ(1, drawers->Count());
             // The pointers are compared, so the list must hold the shared standard drawer itself
             // and not another of the same kind.
             EXPECT_EQ(GetStandardDrawer(StandardDrawer::Main), drawers->GetDrawer(1));
             EXPECT_EQ(80, drawers->GetPriority(1));
         }},
        {"a later drawer block replaces an earlier one; frames take their id", 'View',
         "{ Draw { Main } Draw { Prio 7 fram { Id 12 } Prio 9 Main } }",
         [](TXPVWElementReader&, KView& view) {
             KDrawerList* drawers = view.GetDrawers();
             ASSERT_NE(nullptr, drawers);
             // Two and not three: the Main drawer of the first block is gone.
             ASSERT_EQ(2, drawers->Count());
             // A drawer has two ids here: GetId tells its kind, 'fram', while GetIdField holds the
             // 12 read from the block.
             EXPECT_EQ(OSType('fram'), drawers->GetDrawer(1)->GetId());
             EXPECT_EQ(OSType(12), drawers->GetDrawer(1)->GetIdField());
             // A priority applies to the drawer that follows it, so the frame gets 7 and the Main
             // drawer after it gets 9.
             EXPECT_EQ(7, drawers->GetPriority(1));
             EXPECT_EQ(9, drawers->GetPriority(2));
         }},
        {"a second item list replaces the first", 'Popp',
         "{ List { Elmt \"One\" Elmt \"Two\" Elmt \"Three\" } List { Elmt \"Low\" Elmt \"High\" } Capt \"Mode\" }",
         [](TXPVWElementReader&, KView& view) {
             auto& popup = static_cast<KPopupView&>(view);
             // Five items are described in all, but the three of the first list must not remain in
             // front of the two of the second.
             ASSERT_EQ(2, popup.CountItems());
             TString31 item;
             popup.GetItemText(1, item);
             EXPECT_STREQ("Low", item.GetText());
             popup.GetItemText(2, item);
             EXPECT_STREQ("High", item.GetText());
             EXPECT_EQ(1, popup.GetCurrentItem());
             EXPECT_EQ(11, popup.GetMessage());
         }},
        {"a number field without limits holds 100 whatever it is given", 'NEdi', "{ VwId radi }",
         [](TXPVWElementReader&, KView& view) {
             auto& field = static_cast<KEditNumber&>(view);
             EXPECT_EQ(OSType('radi'), IdOf(field));
             // Tried from below and from above: 5 is raised to 100 and 150 is lowered to 100, so
             // the range without limits is that single value.
             field.SetNumber(5, false);
             EXPECT_EQ(100, field.GetNumber());
             field.SetNumber(150, false);
             EXPECT_EQ(100, field.GetNumber());
         }},
        {"a number field takes its limits", 'NEdi', "{ MinV -5 MaxV 10 }",
         [](TXPVWElementReader&, KView& view) {
             auto& field = static_cast<KEditNumber&>(view);
             // Values outside the limits are moved to the nearer one: 150 becomes 10 and -50
             // becomes -5. The lower limit also shows that a negative number is read with its
             // sign.
             field.SetNumber(150, false);
             EXPECT_EQ(10, field.GetNumber());
             field.SetNumber(-50, false);
             EXPECT_EQ(-5, field.GetNumber());
         }},
        {"a slider with user value 0 shows no text", 'Slid', "{ User 0 SizX 100 SizY 20 MaxV 655360 }",
         [](TXPVWElementReader&, KView& view) {
             auto& slider = static_cast<TSlider&>(view);
             TString255 text;
             slider.GetText(text);
             EXPECT_STREQ("", text.GetText());
             // Both start at -1, so a minimum of 0 proves that GetRange wrote it.
             int32_t minimum = -1, maximum = -1;
             slider.GetRange(minimum, maximum);
             EXPECT_EQ(0, minimum);
             EXPECT_EQ(655360, maximum);
             EXPECT_TRUE(slider.KEventHandler::IsEnabled()) << "a slider can be used";
         }},
        {"a slider with a string list shows its first item", 'Slid', "{ User 2002 }",
         [](TXPVWElementReader&, KView& view) {
             // The user value names a string list in the program's resources, which is why the
             // fixture loads them.
             TString255 text;
             static_cast<TSlider&>(view).GetText(text);
             EXPECT_STREQ("*%", text.GetText());
         }},
        {"a 3D field's unit popup sits right of the field's extent and sends 1602", '3DEd',
         "{ VwId dist PosX 10 PosY 5 SizX 120 SizY 20 }",
         [](TXPVWElementReader&, KView& view) {
             auto& field = static_cast<T3DUnitNumberText&>(view);
             KPopupView* popup = field.GetUnitPopup();
             ASSERT_NE(nullptr, popup);
             EXPECT_EQ(&field, popup->GetSuperView());
             // The popup is a subview of the field, so its place is relative to the field: the
             // vertical position is 0 although the field itself lies at PosY 5.
             EXPECT_EQ(field.GetExtent().right + 5, popup->GetLocation().h);
             EXPECT_EQ(0, popup->GetLocation().v);
             EXPECT_EQ((Point32{20, field.GetUnitPopupWidth()}), popup->GetSize());
             EXPECT_EQ(1602, popup->GetMessage());
             EXPECT_EQ(1800, popup->GetMenuId());
             double factor = 0;
             // The factor is looked up for the item the popup shows and compared with the one the
             // field uses, so the two can't start on different units.
             field.GetUnitFactor(popup->GetCurrentItem(), factor);
             EXPECT_FLOAT_EQ(float(factor), field.GetUnitFactor()) << "the field shows the popup's unit";
         }},
        {"a fixed number field has its cursor and two frames", 'FEdi', "{ }",
         [](TXPVWElementReader&, KView& view) {
             // The block is empty, so the cursor, the flag and the three drawers come from the
             // kind alone.
             EXPECT_EQ(3, view.GetCursorID());
             EXPECT_FALSE(view.GetSubViewsWantCursorFlag());
             KDrawerList* drawers = view.GetDrawers();
             ASSERT_NE(nullptr, drawers);
             ASSERT_EQ(3, drawers->Count());
             EXPECT_EQ(64, drawers->GetPriority(1));
             EXPECT_EQ(72, drawers->GetPriority(2));
             EXPECT_EQ(95, drawers->GetPriority(3));
         }},
        {"children join their element's view in order", 'View',
         "{ SizX 200 SizY 100 Butn { Capt \"Go\" VwId go__ } Chck { PosY 30 Mesg 77 Hilt 1 } Clus { } }",
         [](TXPVWElementReader&, KView& root) {
             // A key that names an element kind opens a child, and the children keep the order of
             // the text.
             ASSERT_EQ(3, root.CountSubViews());
             EXPECT_NE(nullptr, dynamic_cast<KButton*>(root.GetSubView(1)));
             auto* box = dynamic_cast<KCheckBox*>(root.GetSubView(2));
             ASSERT_NE(nullptr, box);
             EXPECT_EQ(77, box->GetMessage());
             EXPECT_EQ(30, box->GetLocation().v);
             EXPECT_FALSE(root.GetSubView(3)->KEventHandler::IsEnabled()) << "group boxes are not enabled";
             // The size is vertical first, so SizX 200 and SizY 100 give 100, 200; the children
             // don't change it.
             EXPECT_EQ((Point32{100, 200}), root.GetSize());
         }},
        {"a picture of 2 x 2 at 24 bits holds 12 bytes: 3 of 4 words", 'Pict',
         "{ Prof 24 SizX 2 SizY 2 " + Line(Counting(16)) + "}",
         [](TXPVWElementReader& reader, KView& view) {
             // 2 x 2 pixels of 3 bytes leave room for 12 bytes, so the last word of the 16
             // offered, bytes 13 to 16, is dropped.
             EXPECT_EQ(Counting(12), reader.GetPixels());
             auto& picture = static_cast<KPicture&>(view);
             ASSERT_NE(nullptr, picture.GetPixMap());
             int16_t width = 0, height = 0, depth = 0;
             picture.GetPixMap()->GetSize(width, height, depth);
             EXPECT_EQ(2, width);
             EXPECT_EQ(2, height);
             EXPECT_EQ(24, depth);
             // Rows of 6 bytes padded to 8: the first row takes bytes 1-8, the second 9-12.
             EXPECT_EQ(Counting(6), Row(picture, 0, 6));
             // The second row starts at offset 8 and wants 6 bytes, but only 4 are left of the 12,
             // so its last two stay 0.
             EXPECT_EQ((std::vector<uint8_t>{9, 10, 11, 12, 0, 0}), Row(picture, 1, 6));
         }},
        {"a depth without pixel size stores nothing", 'Pict', "{ Prof 12 SizX 2 SizY 2 " + Line(Counting(8)) + "}",
         [](TXPVWElementReader& reader, KView& view) {
             // With no pixel size there is no room to compute, so the line is read past and the
             // picture gets no pixel map.
             EXPECT_TRUE(reader.GetPixels().empty());
             EXPECT_EQ(nullptr, static_cast<KPicture&>(view).GetPixMap());
         }},
        {"a depth read after lines drops their pixels", 'Pict',
         "{ SizX 1 SizY 1 " + Line(Counting(4)) + " Prof 32 " + Line(Counting(4, 50)) + "}",
         [](TXPVWElementReader& reader, KView&) { EXPECT_EQ(Counting(4, 50), reader.GetPixels()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader is kept until after the check, since the pixel cases still ask it for its
        // bytes.
        std::unique_ptr<TXPVWElementReader> reader = Read(c.kind, c.block);
        KView* view = reader->End();
        ASSERT_EQ(&fScreen.Pane(), view->GetSuperView());
        c.check(*reader, *view);
        // Each view is removed before the next case. An ASSERT that fails inside a check leaves
        // only that lambda, so the loop still arrives here.
        delete view;
    }
}

TEST_F(TXPVWElementReaderTest, EachKindMakesItsViewWithItsDefaults) {
    struct Kind {
        OSType kind;
        OSType typeKey;
        // Vertical first: the 'Edit' entry 10, 50 is a field 10 high and 50 wide.
        Point32 size;
        int32_t message; // 0: not a control
        bool enabled;
        int32_t userValue;
    };
    // Several kinds share a type key: 'NEdi', 'FEdi' and '3DEd' all answer 'nmbr', so the key
    // alone would not tell them apart.
    const Kind kinds[] = {
        {'View', 'view', {250, 300}, 0, true, 0},    {'Stat', 'stat', {0, 0}, 13, false, 1},
        {'Edit', 'edit', {10, 50}, 6, true, 1},      {'NEdi', 'nmbr', {10, 50}, 6, true, 1},
        {'FEdi', 'nmbr', {10, 70}, 6, true, 1},      {'3DEd', 'nmbr', {10, 70}, 6, true, 1},
        {'Slid', 'sldr', {0, 0}, 13, true, 2000},    {'Colo', 'ColB', {20, 30}, 1, true, 1},
        {'Radi', 'radb', {20, 30}, 12, true, 1},     {'Chck', 'chkb', {20, 30}, 4, true, 1},
        {'Butn', 'butn', {20, 30}, 3, true, 1},      {'Popp', 'popp', {20, 30}, 11, true, 1},
        {'Clus', 'clus', {60, 70}, 1, false, 1},     {'Pict', 'pict', {10, 10}, 1, false, 1},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(FourCC(k.kind));
        // An empty block sets nothing, so every value compared below is a default of the kind.
        KView& view = Build(k.kind, "{ }");
        EXPECT_EQ(k.typeKey, view.GetTypeKey());
        EXPECT_EQ(k.size, view.GetSize());
        EXPECT_EQ(k.enabled, view.KEventHandler::IsEnabled());
        EXPECT_EQ(k.userValue, view.GetReferenceValue());
        auto* control = dynamic_cast<KControl*>(&view);
        // Works in both directions: a row with message 0 must not give a control, and a row with
        // another message must give one.
        EXPECT_EQ(k.message != 0, control != nullptr);
        if (control) {
            EXPECT_EQ(k.message, control->GetMessage());
        }
        delete &view;
    }
}

TEST_F(TXPVWElementReaderTest, StringsAreCutTo255Characters) {
    // 300 characters go in and the first 255 come out, which is as much as a TString255 holds.
    KView& view = Build('Stat', "{ Capt \"" + std::string(300, 'x') + "\" }");
    TString255 text;
    static_cast<KStaticText&>(view).GetText(text);
    EXPECT_EQ(std::string(255, 'x'), text.GetText());
}

TEST_F(TXPVWElementReaderTest, RowsLongerThanTheBufferAreFilledWhileItHoldsBytes) {
    // 3 pixels of 3 bytes: rows of 9 bytes padded to 12, so two described rows need 24 bytes of
    // an 18-byte buffer. Whole words only: 12 + 4 bytes are kept.
    std::unique_ptr<TXPVWElementReader> reader =
        Read('Pict', "{ Prof 24 SizX 3 SizY 2 " + Line(Counting(12)) + Line(Counting(12, 101)) + "}");
    // The room is counted without row padding: 3 x 2 pixels of 3 bytes make 18.
    EXPECT_EQ(18, reader->GetPixelRoom());
    // The first line takes 12 bytes and leaves 6. One word of the second line fits, but another
    // would end at 20, so 16 bytes are kept.
    ASSERT_EQ(16u, reader->GetPixels().size());
    auto& picture = static_cast<KPicture&>(*reader->End());
    ASSERT_NE(nullptr, picture.GetPixMap());
    EXPECT_EQ(Counting(9), Row(picture, 0, 9));
    // The second row begins at offset 12, after the three padding bytes of the first. It finds the
    // four bytes 101 to 104, and the remaining five stay 0.
    EXPECT_EQ((std::vector<uint8_t>{101, 102, 103, 104, 0, 0, 0, 0, 0}), Row(picture, 1, 9));
}

TEST_F(TXPVWElementReaderTest, FResChangesNothingInTheBuiltView) {
    // The body sets position, size and user value and has two children, so a difference anywhere
    // in the tree would show in the descriptions compared.
    const std::string body = "VwId elem PosX 4 PosY 6 SizX 80 SizY 24 User 3 Stat { Capt \"A\" } Butn { Capt \"B\" }";
    const std::string withZero = Describe(Build('View', "{ FRes 0 " + body + " }"));
    const std::string withOne = Describe(Build('View', "{ FRes 1 " + body + " }"));
    EXPECT_EQ(withZero, withOne);
    std::unique_ptr<TXPVWElementReader> reader = Read('View', "{ FRes 1 }");
    EXPECT_TRUE(reader->GetFRes()) << "kept by the reader";
}

TEST_F(TXPVWElementReaderTest, UnknownKeysAreSkippedWholeAndKeysOfOtherKindsAreUnknown) {
    // "MinV" belongs to number fields and sliders: a button skips it like any unknown key, the
    // block value of "Zzzz" included.
    KView& button = Build('Butn', "{ Zzzz { Capt \"No\" SizX 1 } MinV 9 Capt \"Yes\" SizX 44 SizY 18 }");
    // The sizes come after both unknown keys, so they arrive only if each key was skipped together
    // with its whole value.
    EXPECT_EQ(44, button.GetSize().h);
    EXPECT_EQ(0, button.CountSubViews());
    // Caption and message belong to controls; a plain view skips them with their values and still
    // reads the width that follows.
    KView& view = Build('View', "{ Capt \"ignored\" Mesg 5 SizX 10 }");
    EXPECT_EQ(10, view.GetSize().h);
}

TEST_F(TXPVWElementReaderTest, AFailureInsideAChildLeavesNothingBehind) {
    // Counted and not assumed to be zero, as the pane already holds the screen's own field.
    const int32_t before = fScreen.Pane().CountSubViews();
    // The reader is made here and not through Read, because it has to survive the failure for its
    // cleanup to be tested.
    auto reader = std::make_unique<TXPVWElementReader>('View', &fScreen.Pane());
    // The failure lies two levels down, in a picture inside a group: its line announces
    // hexadecimal 40, that is 64 bytes, and supplies a single one. The button before it is already
    // finished by then.
    Reader stream("{ Butn { Capt \"x\" } Clus { Stat { Capt \"y\" } Pict { SizX 2 SizY 2 Line $00000040 ab$ } }");
    EXPECT_FAILURE(reader->ReadBlock(*stream), -39);
    // The unfinished view goes when the reader does, so the reader must be destroyed before the
    // subviews are counted again.
    reader.reset();
    EXPECT_EQ(before, fScreen.Pane().CountSubViews()) << "the unfinished element was deleted with its children";
}

} // namespace TXPVWElementReaderTestFile
