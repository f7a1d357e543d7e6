// organizer/tests/BrowserDragsTest.cpp - drags out of a page's file list and drops onto its
// families: the flavours a dragged item offers and what it hands over in each, the flavour a
// family takes, its band feedback and identity, the commands a drop posts (asking a name for an
// object of another view), and the press released without a drag.
#include "organizer/browser/BrowserDrags.h"

#include "controls/FileNameDialogs.h"
#include "controls/KEditText.h"
#include "foundation/KCommand.h"
#include "framework/KDialogBehavior.h"
#include "framework/KEventQueue.h"
#include "framework/KPixMap.h"
#include "framework/KPort.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserPages.h"
#include "organizer/browser/TBrowserPage.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/tests/BrowserItemTestSupport.h"
#include "shading/TShaderNode.h"

#include <functional>
#include <optional>
#include <vector>

namespace BrowserDragsTestFile {

namespace {

using browser_item_test::BrowserItems;

/// A page of the shaders' kind holding its file list, with a known band and a recorded click.
class TTestPage final : public TBrowserPage {
public:
    // The page takes the view id of kBrowserPages[3] because the save test expects the writtenType
    // of that same entry. A change of index here must be matched there. The list is put in
    // fFileList by hand, so that GetFileList() has a view to give to the drop targets.
    TTestPage() {
        SetId(kBrowserPages[3].viewId);
        fFileList = new TBrowserFileListView;
        AddSubView(fFileList);
    }
    // A family other than `shown` gets an empty rectangle, which is how the feedback test poses a
    // family that is not on view.
    Rect32 GetFamilyBandRect(TLibraryFamily* family) override { return family == shown ? band : Rect32{}; }
    // Records the cell and selects nothing. The optional stays empty until a click arrives, so "no
    // click" differs from a click on any cell.
    void SelectFileCell(Point16 cell) override { selected = cell; }

    TLibraryFamily* shown = nullptr;
    Rect32 band{};
    std::optional<Point16> selected;
};

// The list holds the four-character codes themselves, widened to pointer size, and no addresses,
// so its entries must not be dereferenced. They keep the order given, which lets a test offer the
// same flavours in either order.
std::unique_ptr<TPointerList> Flavors(std::initializer_list<OSType> flavors) {
    auto list = std::make_unique<TPointerList>();
    for (OSType flavor : flavors) list->Append(reinterpret_cast<void*>(uintptr_t(flavor)));
    return list;
}

class BrowserDrags : public BrowserItems {
protected:
    // Both families are built on the same folder, so a test that tells them apart shows that the
    // object counts and not its path. The item gets a real shader file because handing over its
    // object means delivering the shader stored there.
    BrowserDrags() {
        std::unique_ptr<KFileSpec> folder(NewFileSpec());
        folder->SetPath(fFolder.Path().c_str(), true);
        fWood = std::make_unique<TLibraryFamily>(*folder);
        fStone = std::make_unique<TLibraryFamily>(*folder);
        fItem = std::make_unique<TShaderLibraryItem>(&fPage);
        fItem->SetFile(*FileOf(WriteShaderFile("Oak.shd", NewShader('scmp'))));
    }

    /// The command of type `Command` queued; null when none is.
    template <class Command>
    Command* Queued() {
        // The queue counts from 1, so the loop runs up to and including Count(). The first match
        // is returned: with two commands of one type queued, a test would see the earlier one.
        const KEventQueue& queue = Application().GetEventQueue();
        for (int32_t i = 1; i <= queue.Count(); ++i)
            if (auto* command = dynamic_cast<Command*>(queue.At(i))) return command;
        return nullptr;
    }

    // Declared before the item, which is built with a pointer to this page. Members are destroyed
    // in reverse order, so the page outlives the item.
    TTestPage fPage;
    std::unique_ptr<TLibraryFamily> fWood, fStone;
    std::unique_ptr<TShaderLibraryItem> fItem;
};

} // namespace

// The order of the two flavours is checked as well as their presence. The page's kind comes first
// and the browser's own flavour second, while a family prefers the second whatever its place.
TEST_F(BrowserDrags, ADraggedItemOffersItsKindThenItselfAndHandsOverItsObjectOrItself) {
    ASSERT_EQ(OSType('shdr'), fItem->GetKind());
    TBrowserItemDragSource source(fItem.get(), &fPage);
    ASSERT_EQ(2, source.GetFlavors().Count());
    EXPECT_EQ(OSType('shdr'), KDragSource::FlavorAt(source.GetFlavors(), 1));
    EXPECT_EQ(kBrowserItemFlavor, KDragSource::FlavorAt(source.GetFlavors(), 2));
    EXPECT_EQ(fPage.GetFileList(), source.GetSourceView());

    // The browser's own flavour yields the very item, by address, with nothing to release. The
    // object's flavour yields a component whose reference the caller must release, as the end of
    // this test does.
    EXPECT_EQ(fItem.get(), source.GetData(kBrowserItemFlavor, kDropMove));
    // A flavour that was not offered gives null, not the object in another form.
    EXPECT_EQ(nullptr, source.GetData('defo', kDropCopy));
    auto* object = static_cast<TExternalComponent*>(source.GetData('shdr', kDropCopy));
    ASSERT_NE(nullptr, object);
    EXPECT_NE(nullptr, AsShaderNode(object)) << "the receiver gets the file's shader";
    object->Release();
}

TEST_F(BrowserDrags, AFamilyTakesItemsAsThemselvesAndObjectsOfThePageKind) {
    // The page's kind must be among the offered flavours before anything is taken. With it, the
    // item flavour wins in either order; {'TREE', 'shdr'} has no item flavour and falls back to
    // 'shdr'. The item flavour alone, or beside 'litd', is refused.
    const struct {
        std::initializer_list<OSType> offered;
        std::optional<OSType> chosen;
    } kCases[] = {
        {{'shdr', kBrowserItemFlavor}, kBrowserItemFlavor},
        {{kBrowserItemFlavor, 'shdr'}, kBrowserItemFlavor},
        {{'TREE', 'shdr'}, OSType('shdr')},
        {{kBrowserItemFlavor}, std::nullopt}, // an item of another page's kind
        {{'litd', kBrowserItemFlavor}, std::nullopt},
        {{}, std::nullopt},
    };
    TBrowserFamilyDropTarget target(fPage.GetFileList(), 'shdr', fWood.get());
    for (const auto& c : kCases) {
        // Cleared for each case, so that a flavour left by the case before cannot satisfy the
        // check.
        OSType flavor = 0;
        EXPECT_EQ(c.chosen.has_value(), target.ChooseFlavor(*Flavors(c.offered), flavor));
        if (c.chosen) EXPECT_EQ(*c.chosen, flavor);
    }
}

// Equality needs the same view and the same family. `sameWood` is a separate object and still
// equal; a plain KDropTarget on the same view is not, so the kind of target counts too. Null must
// be accepted and compare unequal.
TEST_F(BrowserDrags, TwoTargetsAreEqualForTheSameFamilyInTheSameView) {
    TBrowserFileListView otherList;
    TBrowserFamilyDropTarget wood(fPage.GetFileList(), 'shdr', fWood.get());
    TBrowserFamilyDropTarget sameWood(fPage.GetFileList(), 'shdr', fWood.get());
    TBrowserFamilyDropTarget stone(fPage.GetFileList(), 'shdr', fStone.get());
    TBrowserFamilyDropTarget woodElsewhere(&otherList, 'shdr', fWood.get());
    KDropTarget plain(fPage.GetFileList());
    EXPECT_TRUE(wood.IsEqual(&sameWood));
    EXPECT_FALSE(wood.IsEqual(&stone));
    EXPECT_FALSE(wood.IsEqual(&woodElsewhere));
    EXPECT_FALSE(wood.IsEqual(&plain));
    EXPECT_FALSE(wood.IsEqual(nullptr));
}

TEST_F(BrowserDrags, TheFeedbackFramesTheFamilysBandThreePixelsWideAndDrawnAgainRemovesIt) {
    fPage.shown = fWood.get();
    fPage.band = Rect32{4, 4, 40, 60}; // top, left, bottom, right
    // Which pixels of a white 64 x 64 offscreen are still white after `draw`.
    auto whiteAfter = [](const std::function<void(KPort&)>& draw) {
        // The pixel map is declared before the port attached to it, so the port is destroyed first
        // and is never left with a freed map.
        std::unique_ptr<KPixMap> pixels(NewPixMap());
        // At 32 bits a pixel takes four bytes, hence the `h * 4` below. Rows are stepped by the
        // returned stride, which need not be 64 * 4.
        pixels->Allocate(32, 64, 64, false);
        std::unique_ptr<KPort> port(NewPort());
        port->AttachPixMap(pixels.get(), 0, 0);
        port->FillRectRGB(Rect16{0, 0, 64, 64}, 0xFFFF, 0xFFFF, 0xFFFF);
        draw(*port);
        int32_t stride = 0;
        const uint8_t* base = pixels->GetBaseAddress(stride);
        std::vector<std::vector<bool>> white(64, std::vector<bool>(64));
        for (ptrdiff_t v = 0; v < 64; ++v)
            for (ptrdiff_t h = 0; h < 64; ++h) {
                const uint8_t* pixel = base + v * stride + h * 4;
                // The fourth byte is ignored: white is judged by the three colour bytes alone.
                white[size_t(v)][size_t(h)] = pixel[0] == 0xFF && pixel[1] == 0xFF && pixel[2] == 0xFF;
            }
        pixels->UnlockBits();
        return white;
    };
    // The band is in the list's coordinates and the drawing in the port's. Probing from the
    // converted rectangle keeps the test independent of where the list lies.
    const Rect16 frame = fPage.GetFileList()->ViewToPortRect(fPage.band);
    const struct {
        int16_t h, v;
        bool framed;
    } kPixels[] = {
        {frame.left, int16_t(frame.top + 10), true},
        {int16_t(frame.left + 2), int16_t(frame.top + 10), true},
        {int16_t(frame.left + 3), int16_t(frame.top + 10), false},
        {int16_t(frame.left - 1), int16_t(frame.top + 10), false},
        {int16_t(frame.left + 10), frame.top, true},
        {int16_t(frame.left + 20), int16_t(frame.top + 20), false},
    };

    TBrowserFamilyDropTarget target(fPage.GetFileList(), 'shdr', fWood.get());
    const auto shown = whiteAfter([&](KPort& port) { target.DrawFeedback(port, true); });
    for (const auto& p : kPixels) EXPECT_EQ(!p.framed, shown[size_t(p.v)][size_t(p.h)]) << p.h << ", " << p.v;
    // Both calls draw into one port, since the second has to undo the first. Each `whiteAfter`
    // starts from a fresh white map, so nothing carries over from the earlier picture.
    const auto removed = whiteAfter([&](KPort& port) {
        target.DrawFeedback(port, true);
        target.DrawFeedback(port, false);
    });
    for (const auto& p : kPixels)
        EXPECT_TRUE(removed[size_t(p.v)][size_t(p.h)]) << "removed: " << p.h << ", " << p.v;

    // fStone is not the page's `shown` family, so its band is empty and no frame may appear, not
    // even at the corner of the map.
    TBrowserFamilyDropTarget hidden(fPage.GetFileList(), 'shdr', fStone.get());
    const auto none = whiteAfter([&](KPort& port) { hidden.DrawFeedback(port, true); });
    for (const auto& p : kPixels)
        EXPECT_TRUE(none[size_t(p.v)][size_t(p.h)]) << "a family not shown draws nothing";
}

TEST_F(BrowserDrags, AnObjectDroppedFromElsewhereIsSavedUnderTheNameAskedFor) {
    int dropped = 0; // stands for the dropped object
    TBrowserFamilyDropTarget target(fPage.GetFileList(), 'shdr', fWood.get());
    const KEventQueue& queue = Application().GetEventQueue();

    // The answer has to be set up before Drop, which poses the name dialog and returns after it is
    // closed.
    window_test::AnswerModalDialog(Application(), kCancelItem);
    OSType flavor = 'shdr';
    target.Drop(nullptr, flavor, &dropped, kDropCopy, {});
    // An empty queue shows that Cancel posted no command of any type; the next line narrows this
    // to the save.
    EXPECT_EQ(0, queue.Count()) << "the dialog was answered";
    EXPECT_EQ(nullptr, Queued<TSaveToLibraryCommand>()) << "no name, no file";

    window_test::AnswerModalDialog(Application(), kOKItem, [](KWindow& dialog) {
        auto* field = dynamic_cast<KEditText*>(dialog.FindSubView(kFileNameFieldId));
        // An ASSERT inside the lambda leaves the lambda and not the test, so the dialog would
        // still be answered with OK after this failure.
        ASSERT_NE(nullptr, field);
        field->SetText(TString255("Birch"), false);
    });
    target.Drop(nullptr, flavor, &dropped, kDropCopy, {});
    auto* save = Queued<TSaveToLibraryCommand>();
    ASSERT_NE(nullptr, save);
    EXPECT_EQ(kSaveToLibraryCommand, save->GetCommandNumber());
    EXPECT_EQ(fWood.get(), save->GetFamily());
    // The command carries the dropped address unchanged. `dropped` is a plain int, so this holds
    // as long as nothing on the way treats it as a real object.
    EXPECT_EQ(&dropped, save->GetData());
    EXPECT_STREQ("Birch", save->GetName().GetText());
    EXPECT_EQ(kBrowserPages[3].writtenType, save->GetFileType());
}

TEST_F(BrowserDrags, AnItemDroppedWithinTheListIsMovedIntoTheFamily) {
    TBrowserFamilyDropTarget target(fPage.GetFileList(), 'shdr', fStone.get());
    OSType flavor = kBrowserItemFlavor;
    // The first argument is null here as in the save test, so it is the flavour that selects a
    // move over a save. No dialog answer is set up, because the item already has a name.
    target.Drop(nullptr, flavor, fItem.get(), kDropMove, {});
    auto* move = Queued<TMoveLibraryItemCommand>();
    ASSERT_NE(nullptr, move);
    EXPECT_EQ(kMoveLibraryItemCommand, move->GetCommandNumber());
    EXPECT_EQ(fItem.get(), move->GetItem());
    EXPECT_EQ(fStone.get(), move->GetTargetFamily());
}

TEST_F(BrowserDrags, APressReleasedWithoutADragSelectsThePressedCell) {
    auto* source = new TBrowserItemDragSource(fItem.get(), &fPage);
    // The press at (10, 40) lies inside the rectangle, which spans 3 to 29 down and 33 to 61
    // across. Building the tracker must not select anything yet; the selection comes with
    // ClickOnSource.
    TBrowserDragTracker tracker(source, fPage.GetFileList(), Point16{3, 1}, Point32{10, 40},
                                Rect32{3, 33, 29, 61});
    EXPECT_FALSE(fPage.selected.has_value());
    tracker.ClickOnSource(Point32{10, 40});
    ASSERT_TRUE(fPage.selected.has_value());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((Point16{3, 1}), *fPage.selected);
}

} // namespace BrowserDragsTestFile
