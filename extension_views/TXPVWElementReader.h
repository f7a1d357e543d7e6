// extension_views/TXPVWElementReader.h: the reader of view descriptions, the token text in which
// an extension component describes its parameter view instead of a native dialog.
//
// A description is the key "View" and a block describing the root element. Inside a block each
// entry is a 4CC key and its value; an element key ("View", "Stat", "Edit", "NEdi", "FEdi",
// "3DEd", "Slid", "Colo", "Radi", "Chck", "Butn", "Popp", "Clus", "Pict") is followed by the
// block of a child element. Keys a reader does not know are skipped; a malformed value raises
// the token reader's failure. Strings hold at most 255 characters.
//
// One `TXPVWElementReader` reads one element: the element's view is made when the reader is
// made, the children read inside its block are placed into that view as they end, and `End`
// applies the element's settings and places its view into the parent's. Controls carry the
// parameter keys of their component as ids ("VwId"), so that the parameter exchange fills them.
// Main thread only.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class KDrawerList;
class KMenuDef;
class KView;

/// The key that opens a description and names the plain view element.
constexpr OSType kXPVWViewKey = 'View';
/// The units popup of a "3DEd" field: its menu and the gap between the field's extent and it.
constexpr int16_t kXPVWUnitMenuId = 1800;
constexpr int32_t kXPVWUnitPopupGap = 5;

/// The reader of one element of a view description.
class TXPVWElementReader : public TTokenObject {
public:
    /// Makes the view of an element of `kind` (one of the element keys, see `IsElementKey`),
    /// to be placed into `parent` (not owned) at `End`; -1 for any other kind.
    TXPVWElementReader(OSType kind, KView* parent);
    /// Deletes the element's view when it was never placed (a failure while reading).
    ~TXPVWElementReader() override;
    TXPVWElementReader(const TXPVWElementReader&) = delete;
    TXPVWElementReader& operator=(const TXPVWElementReader&) = delete;

    /// Whether `key` names an element kind.
    static bool IsElementKey(OSType key);

    /// The element's keys (see the file comment and the source); a child element is read into a
    /// reader of its own and ended, so that its view joins this element's view. Other keys go
    /// to `TTokenObject::ReadToken` (skipped).
    bool ReadToken(OSType key, TStream& stream) override;

    /// Applies the settings to the view and places it into the parent (see the source for the
    /// order); answers the view, which the parent owns from then on. A failure while placing
    /// deletes the view and passes on. Only once.
    KView* End();

    OSType GetKind() const { return fKind; }
    /// The view being built: owned by the reader until `End`, then by the parent.
    KView* GetView() const { return fView; }
    /// "SizY", "SizX" as read (or the kind's default).
    int32_t GetHeight() const { return fSize[0]; }
    int32_t GetWidth() const { return fSize[1]; }
    /// "FRes" as read; it changes nothing in the view.
    bool GetFRes() const { return fFRes != 0; }

    /// The pixels of a "Pict" read so far (bytes, rows unpadded) and the room they may fill:
    /// width x height x bytes per pixel once a "Line" was read, else 0.
    const std::vector<uint8_t>& GetPixels() const { return fPixels; }
    int64_t GetPixelRoom() const { return fPixelRoom; }

private:
    bool IsControl() const;
    bool IsText() const;
    bool IsEdit() const;
    bool IsNumber() const;
    bool IsTitled() const;
    int32_t BytesPerPixel() const;

    void ReadDrawerList(TStream& stream);
    void ReadItemList(TStream& stream);
    void ReadPixelLine(TStream& stream);

    void ApplyCommonSettings();
    void ApplyControlSettings();
    void ApplyTextSettings();
    void ApplyKindSettings();
    void Place();
    void AddUnitPopup();
    void GivePixMap();

    OSType fKind;
    KView* fParent;              ///< not owned
    KView* fView = nullptr;      ///< owned until `End`
    bool fEnded = false;

    // Every element.
    OSType fViewId = 0;
    int32_t fLocation[2] = {0, 0}; ///< vertical, horizontal
    int32_t fSize[2] = {250, 300}; ///< vertical, horizontal
    uint8_t fEnabled = 1;
    uint8_t fFRes = 0;
    uint8_t fSubViewsHandleCursor = 1;
    int32_t fCursorId = -1;
    std::unique_ptr<KDrawerList> fDrawers; ///< owned until given to the view
    int32_t fUserValue = 0;

    // Controls.
    uint8_t fHilite = 0;
    int32_t fMessage = 1;

    // Texts (the caption is the title of titled controls).
    TString255 fCaption;
    int16_t fJustification = 0;
    uint8_t fWrap = 0;
    uint8_t fErase = 0;
    uint8_t fBold = 0;
    uint8_t fItalic = 0;

    // Edit fields.
    int16_t fMaxChars = 255;
    uint8_t fMultiLine = 0;

    // Number fields and sliders.
    int32_t fMinimum = 0;
    int32_t fMaximum = 0;

    // Pictures.
    int32_t fDepth = 24;
    int32_t fPixelWidth = 0;
    int32_t fPixelHeight = 0;
    std::vector<uint8_t> fPixels; ///< appended "Line" data
    int64_t fPixelRoom = 0;       ///< width x height x bytes per pixel; 0 without room
    bool fBufferMade = false;     ///< a "Line" sized the buffer

    // Popups.
    std::unique_ptr<KMenuDef> fItems;
};
