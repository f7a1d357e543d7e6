// image_module/TImageChangeCommand.h - the change of an image document's image (a filter run, a
// conversion): the command holds the replacement image and exchanges it with the document's, so
// that undo and redo exchange them again.
//
// Only a named change can be undone; an unnamed one disposes of the image it took out of the
// document at once. Main thread only.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TString.h"

#include <cstdint>

class TImageDocument;
class TPaletteImage;

/// Command numbers of image changes: a conversion and a filter.
constexpr int32_t kConversionChangeCommand = 6006, kFilterChangeCommand = 6007;

class TImageChangeCommand : public KCommand {
public:
    /// Command `number` on `document` (its target and changed object) with `image` (held by the
    /// command), the name the document takes with it (empty: none, and the command cannot be
    /// undone), the zoom level of the document's image view, and whether the document disposes
    /// of the image the command holds when the command dies. Window-peer values 0.
    TImageChangeCommand(int32_t number, TImageDocument* document, TPaletteImage* image, const TString& name,
                        int16_t zoomLevel, bool disposeImage);
    /// With the dispose flag the document disposes of the image held (`DisposeImage`); the first
    /// window-peer value, when set, is a memory block and is freed.
    ~TImageChangeCommand() override;

    /// `SwapContents` with the command's image, zoom, name and window-peer values; a command that
    /// cannot be undone then has the image that came back disposed of by the document. Idle
    /// afterwards.
    void DoIt() override;
    /// `SwapContents` again.
    void UndoIt() override;
    void RedoIt() override;

    /// The image the command holds now (the replacement before `DoIt`, the document's old image
    /// after); null once disposed of.
    TPaletteImage* GetImage() const { return fImage; }
    const TString255& GetName() const { return fName; }

private:
    void Swap();

    TImageDocument* fDocument;
    TString255 fName;
    intptr_t fPeerValueA = 0; ///< a memory block when set (owned)
    intptr_t fPeerValueB = 0;
    TPaletteImage* fImage;
    int16_t fZoomLevel;
    uint8_t fDisposeImage;
};
