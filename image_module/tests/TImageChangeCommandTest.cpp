// Tests of the image change: a named change swaps image and name and undoes and redoes; an
// unnamed one cannot be undone and lets the old image go at once; the dispose flag frees the
// image the command holds when it dies.
#include "image_module/TImageChangeCommand.h"

#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TImageDocument.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPaletteImage.h"
#include "imaging/tests/ImagingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TImageChangeCommandTestFile {

namespace {

using imaging_test::ImagingTest;

/// A document that holds one image and exchanges it as the plug-in image document does.
class TImageHolder : public TImageDocument {
public:
    using TImageDocument::TImageDocument;
    // The holder owns whatever image it has at the end, so a test frees an image itself only when
    // it ends up neither here nor disposed through DisposeImage.
    ~TImageHolder() override { delete image; }

    void SwapContents(TPaletteImage*& imageCell, int16_t& zoomCell, TString& name, intptr_t& a,
                      intptr_t& b) override {
        // The base call deals with the name, while image and zoom are fields of this class and are
        // exchanged here. As it is a plain exchange, a second call with the same cells brings the
        // first state back.
        TImageDocument::SwapContents(imageCell, zoomCell, name, a, b);
        std::swap(image, imageCell);
        std::swap(zoom, zoomCell);
        ++swaps;
    }
    void DisposeImage(TPaletteImage* disposed) override {
        // A null image is not counted, so disposals tells how many real images were handed in for
        // freeing.
        if (disposed) ++disposals;
        delete disposed;
    }

    TPaletteImage* image = nullptr;
    int16_t zoom = 0;
    int swaps = 0, disposals = 0;
};

class TImageChangeCommandTest : public ImagingTest {
protected:
    void SetUp() override {
        ImagingTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("ChangeTest");
        fDocument = std::make_unique<TImageHolder>(nullptr);
        fDocument->image = NewImage(4);
        fDocument->SetName(TString255("old"));
    }
    // Things go in the reverse of the order in which SetUp made them: the document first, while
    // the application and the platform still exist.
    void TearDown() override {
        fDocument.reset();
        fApplication.reset();
        fPlatform.reset();
        ImagingTest::TearDown();
    }
    static TPaletteImage* NewImage(int32_t width) {
        auto* image = new TPaletteImage;
        image->Allocate(nullptr, width, 2, {0xFFFF, 0xFFFF, 0xFFFF}, 32);
        return image;
    }
    std::string Name() {
        TString255 name;
        fDocument->GetName(name);
        return name.GetText();
    }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
    std::unique_ptr<TImageHolder> fDocument;
};

TEST_F(TImageChangeCommandTest, ANamedChangeSwapsImageAndNameAndUndoesAndRedoes) {
    TPaletteImage* old = fDocument->image;
    TPaletteImage* replacement = NewImage(8);
    // The document is made busy before the command exists, so the later check that it is idle
    // shows that DoIt ended the activity.
    fDocument->SetActivity(TImageDocument::kActivityFiltering);
    {
        // The inner block makes the command die before the checks that follow it, so they see what
        // its destructor did with the image.
        TImageChangeCommand command(kFilterChangeCommand, fDocument.get(), replacement, TString255("filtered"), 3, false);
        EXPECT_TRUE(command.CanUndo());
        EXPECT_TRUE(command.CausesChange());
        command.DoIt();
        EXPECT_EQ(fDocument->image, replacement);
        EXPECT_EQ(fDocument->zoom, 3);
        EXPECT_EQ(Name(), "filtered");
        EXPECT_EQ(command.GetImage(), old) << "the command keeps the old image for undo";
        EXPECT_FALSE(fDocument->IsBusy());
        command.UndoIt();
        EXPECT_EQ(fDocument->image, old);
        EXPECT_EQ(fDocument->zoom, 0);
        EXPECT_EQ(Name(), "old");
        command.RedoIt();
        EXPECT_EQ(fDocument->image, replacement);
        EXPECT_EQ(Name(), "filtered");
        EXPECT_EQ(fDocument->disposals, 0);
        // This undo settles who frees what. The old image is back in the document, whose
        // destructor deletes it, and the replacement is left to the test. Without the undo the
        // document would delete the replacement as well.
        command.UndoIt(); // the replacement goes back into the command
    }
    EXPECT_EQ(fDocument->image, old);
    EXPECT_EQ(fDocument->disposals, 0) << "without the dispose flag the command's image is not the document's to free";
    delete replacement;
}

TEST_F(TImageChangeCommandTest, AnUnnamedChangeCannotBeUndoneAndDisposesTheOldImage) {
    TPaletteImage* replacement = NewImage(8);
    // The empty name is what rules out undo here. The dispose flag is set, so the old image is
    // freed through DisposeImage.
    TImageChangeCommand command(kConversionChangeCommand, fDocument.get(), replacement, TString255(), 0, true);
    EXPECT_FALSE(command.CanUndo());
    command.DoIt();
    EXPECT_EQ(fDocument->image, replacement);
    EXPECT_EQ(Name(), "old") << "no name: the document keeps its own";
    EXPECT_EQ(fDocument->disposals, 1) << "the old image went at once";
    EXPECT_EQ(command.GetImage(), nullptr);
}

TEST_F(TImageChangeCommandTest, TheDisposeFlagFreesTheHeldImageWhenTheCommandDies) {
    struct Case {
        bool dispose;
        int disposals;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        TPaletteImage* replacement = NewImage(8);
        // Both cases share the fixture's document, so the difference is checked: 0 to 1 with the
        // flag, then 1 to 1 without it.
        const int before = fDocument->disposals;
        {
            TImageChangeCommand command(kFilterChangeCommand, fDocument.get(), replacement, TString255("x"), 0, c.dispose);
        } // never done: the replacement is what the command holds
        EXPECT_EQ(fDocument->disposals - before, c.disposals) << "dispose " << c.dispose;
        // Without the flag the dying command leaves the image alone, and the document never
        // received it, so the test has to free it.
        if (!c.dispose) delete replacement;
    }
}

} // namespace

} // namespace TImageChangeCommandTestFile
