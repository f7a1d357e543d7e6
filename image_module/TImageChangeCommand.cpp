// image_module/TImageChangeCommand.cpp
#include "image_module/TImageChangeCommand.h"

#include "foundation/Memory.h"
#include "image_module/TImageDocument.h"

// Carries out a change of image by exchanging the command's members with the document's state. Do,
// undo and redo share one swap, so the command holds whichever image is not in the document. A
// non-empty name is what makes the command undoable.
TImageChangeCommand::TImageChangeCommand(int32_t number, TImageDocument* document, TPaletteImage* image,
                                         const TString& name, int16_t zoomLevel, bool disposeImage)
    : KCommand(number, document, name.GetCharCount() != 0, true, document),
      fDocument(document),
      fImage(image),
      fZoomLevel(zoomLevel),
      fDisposeImage(disposeImage ? 1 : 0) {
    fName.Assign(name);
}

TImageChangeCommand::~TImageChangeCommand() {
    if (fDisposeImage && fImage && fDocument) fDocument->DisposeImage(fImage);
    if (fPeerValueA) FreeBlock(reinterpret_cast<void*>(fPeerValueA));
}

void TImageChangeCommand::Swap() {
    // The exchange is its own inverse: a second call with the members left by the first restores
    // the former state.
    fDocument->SwapContents(fImage, fZoomLevel, fName, fPeerValueA, fPeerValueB);
}

void TImageChangeCommand::DoIt() {
    Swap();
    if (!CanUndo()) {
        // Nothing can bring the old image back: it goes now.
        fDocument->DisposeImage(fImage);
        // Cleared so that the destructor does not dispose of the same image again.
        fImage = nullptr;
    }
    fDocument->SetActivity(TImageDocument::kActivityIdle);
}

void TImageChangeCommand::UndoIt() {
    Swap();
}

void TImageChangeCommand::RedoIt() {
    Swap();
}
