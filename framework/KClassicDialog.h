// framework/KClassicDialog.h - dialogs and alerts described by classic resources: 'DLOG' or
// 'ALRT' for the window, 'DITL' for its items and, optionally, 'ictb' for item colours.
//
// Formats (big-endian; a counted string is a length byte and that many characters):
//   'DLOG'  rectangle (top, left, bottom, right), procedure id (16), flags (32), reference value
//           (32), item list id (16), title (counted string)
//   'ALRT'  rectangle, item list id (16); the rest is not read
//   'DITL'  number of items minus one (16), then per item: reserved (32), rectangle, kind byte
//           (bit 7: disabled) and the kind's data: a counted string and a padding byte after an
//           odd length (4 button, 5 check box, 6 radio button, 8 static text, 16 edit text); a
//           length byte and a resource id (7 control, 32 'cicn'/'ICON', 64 'PICT'); a length
//           byte, one byte and three 16-bit values, the second the resource id (1 help, read as
//           kind 0); a length byte only (0 and any other kind: a user item, kind 0)
//   'ictb'  per item: flags (16) and an offset (16) into the resource (both 0: nothing); at the
//           offset a text style whose foreground colour (offset + 6, flag 0x0008), background
//           colour (offset + 12, flag 0x2000) and transfer mode (offset + 18, flag 0x4000) are
//           read; only static and edit text items use it
//
// Every size, count and offset is checked against the resource's length: a malformed resource
// raises -1 and leaves the dialog as it was. Item texts pass `ResolveResourceText`, then
// `ParamTextSubstitute` with the dialog's three parameter texts and `FailureParamText` for "^3".
// The platform's native dialog (`NewClassicDialogPeer`) builds the real controls and runs the
// dialog. Main thread.
#pragma once

#include "foundation/Rect16.h"
#include "foundation/TString.h"
#include "framework/KUIDefaults.h"

#include <cstdint>
#include <memory>
#include <vector>

class KClassicDialogPeer;
class KPort;
class TStream;

/// Item kinds of a 'DITL'.
constexpr int16_t kUserItem = 0;
constexpr int16_t kButtonItem = 4;
constexpr int16_t kCheckBoxItem = 5;
constexpr int16_t kRadioButtonItem = 6;
constexpr int16_t kControlItem = 7;
constexpr int16_t kStaticTextItem = 8;
constexpr int16_t kEditTextItem = 16;
constexpr int16_t kIconItem = 32;
constexpr int16_t kPictureItem = 64;

/// The background colour of an item without one (every component -1).
constexpr RGBColor16 kNoItemColor{0xFFFF, 0xFFFF, 0xFFFF};

/// Replaces every "^0" by p0, then every "^1" by p1, "^2" by p2 and "^3" by p3; the search goes
/// on after each inserted text, so a parameter holding "^n" is not expanded again. What does
/// not fit the text's capacity is cut.
void ParamTextSubstitute(TString& text, const TString& p0, const TString& p1, const TString& p2,
                         const TString& p3);

/// One item of a 'DITL'.
class KDialogItem {
public:
    /// Item `index` (1-based position in the list), not read yet.
    explicit KDialogItem(int16_t index) : fIndex(index) {}

    /// Reads the item at the stream's position; -1 when the stream ends inside it.
    void ReadFrom(TStream& stream);
    void GetText(TString& text) const { text.Assign(fText); }

    int16_t GetIndex() const { return fIndex; }
    const Rect16& GetRect() const { return fRect; }
    /// Bit 7 of the kind byte was clear.
    bool IsEnabled() const { return fEnabled; }
    /// One of the item kinds above (help and user items read as 0).
    int16_t GetKind() const { return fKind; }
    const TString255& GetText() const { return fText; }
    /// The 'cicn', 'ICON', 'PICT' or control resource id (0 for other kinds).
    int16_t GetResourceId() const { return fResourceId; }
    /// Black unless the colour table gives one.
    RGBColor16 GetTextColor() const { return fTextColor; }
    /// `kNoItemColor` unless the colour table gives one.
    RGBColor16 GetBackColor() const { return fBackColor; }
    /// The colour table's transfer mode is 1: the item draws its text over its background.
    bool IsTransparent() const { return fTransparent; }

private:
    friend class KClassicDialog;

    int16_t fIndex;
    Rect16 fRect;
    bool fEnabled = true;
    int16_t fKind = kUserItem;
    TString255 fText;
    int16_t fResourceId = 0;
    RGBColor16 fTextColor;
    RGBColor16 fBackColor = kNoItemColor;
    bool fTransparent = false;
};

/// A dialog or alert built from classic resources, shown by the platform's native dialog.
class KClassicDialog {
public:
    KClassicDialog();
    /// Deletes the native dialog and every item.
    ~KClassicDialog();
    KClassicDialog(const KClassicDialog&) = delete;
    KClassicDialog& operator=(const KClassicDialog&) = delete;

    /// Sets the texts for "^0", "^1" and "^2" (each cut to 255 bytes); call it before reading.
    void SetParamTexts(const TString& text0, const TString& text1, const TString& text2);
    /// Replaces the native dialog by a new one (-5 when none can be made), reads 'DLOG' `id`
    /// (-5 when missing), then the items and item colours of its item list.
    void ReadDLOG(int16_t id);
    /// The resource id becomes -1 and the native dialog is replaced; when one can be made and
    /// 'ALRT' `id` exists, the resource id becomes its item list id and the items and item
    /// colours of that list are read. Nothing more happens otherwise.
    void ReadALRT(int16_t id);
    /// Replaces the items by those of 'DITL' `id` (-5 when missing).
    void ReadDITL(int16_t id);
    /// Applies 'ictb' `id` to the items; nothing when it is missing.
    void ReadItemColors(int16_t id);

    /// 0 when no dialog resource was read; otherwise runs the native dialog modally and answers
    /// the item hit (-5 without a native dialog).
    int16_t RunModal();
    /// Shows the native dialog without a modal loop (the modal flag is false until `Close`);
    /// nothing when no dialog resource was read.
    void ShowModeless();
    /// Closes the native dialog.
    void Close();
    /// The native dialog's text of item `item` (1-based); nothing without a native dialog.
    void SetItemText(int16_t item, const TString& text);
    /// Draws the picture of a picture item ('PICT') or the icon of an icon item ('cicn', else
    /// 'ICON'; nothing when neither exists) with its top-left at the rectangle's top-left,
    /// decoded into a temporary pixel map (-5 when the platform makes none) whose colour entry 0
    /// follows the port's background colour (`KPixMap::SetLocked`). Nothing for other
    /// items or an index outside 1..count. A missing picture raises -20023, a malformed
    /// resource -1.
    void LoadItemPicture(KPort& port, int16_t item, const Rect16& rect);

    /// The item list id once a resource was read; -1 when none.
    int16_t GetResourceId() const { return fResourceId; }
    const Rect16& GetRect() const { return fRect; }
    const TString63& GetTitle() const { return fTitle; }
    /// False only while shown without a modal loop.
    bool IsModal() const { return fModal; }
    int32_t CountItems() const { return static_cast<int32_t>(fItems.size()); }
    /// Item `index` (1..count); null outside.
    const KDialogItem* GetItem(int32_t index) const;

private:
    void ReplacePeer();

    Rect16 fRect;
    int16_t fResourceId = -1;
    TString63 fTitle;
    std::vector<std::unique_ptr<KDialogItem>> fItems;
    std::unique_ptr<KClassicDialogPeer> fPeer;
    bool fModal = true;
    TString255 fParamTexts[3];
};
