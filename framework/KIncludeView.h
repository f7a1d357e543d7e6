// framework/KIncludeView.h - a view that puts the tree of another 'View' resource in its place.
//
// Common parts of windows and dialogs (button rows, panes) are described once and included where
// they are needed. The include view loads the tree when its own tree is finished (`PostCreate`),
// as its only subview; it then hands its id to the included root (so that `FindSubView` finds the
// root under the include view's id) and takes the root's size as its own, placed at its offset.
//
// Stream record, after the view's (big-endian): the included 'View' id (16; -1 none), the offset
// v and h (32 each; dialog units, scaled like a view's location). A short record raises -39; an
// offset beyond +-`kMaxStreamCoordinate` raises 17002. Main thread only.
#pragma once

#include "framework/KView.h"

/// The stream key of the include view.
constexpr OSType kIncludeViewTypeKey = 'inc@';
/// How deep included trees may include further trees; a deeper include (a 'View' that includes
/// itself) raises 17002.
constexpr int32_t kMaxIncludeDepth = 64;

/// The include view. Registered as "KIncludeView".
class KIncludeView : public KView {
public:
    /// No included id (-1), offset (0, 0), not loaded.
    KIncludeView() = default;

    // Overridden view slots ----------------------------------------------------------------------

    /// 'inc@'.
    OSType GetTypeKey() override;
    /// The first time only: loads the stored 'View' (`SetIncludedView`).
    void DoPostCreate(KContentHandler* document) override;
    /// The included root's new frame, moved by the include view's location, becomes the include
    /// view's frame when it differs (with `invalidate` the change is invalidated); the drawers and
    /// the superview hear of it. The root is not resized back.
    void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame,
                             bool invalidate) override;
    /// The view's fields, then the record of the file comment.
    void ReadFields(TStream& stream) override;

    // The included tree --------------------------------------------------------------------------

    /// Nothing when `id` is the current one. Otherwise the tree present is deleted (the include
    /// view takes its id back), the include view fills its superview, and 'View' `id` is read as
    /// its only subview (-5 when missing, through the view server); the root takes the include
    /// view's id and gives it its size determiners, and the include view adopts the frame
    /// {offset, offset + the root's size}. Includes nested deeper than `kMaxIncludeDepth` raise
    /// 17002.
    void SetIncludedView(int16_t id);
    /// The included 'View' id; -1 for none.
    int16_t GetIncludedView() const { return fIncludedId; }
    /// Where the included tree goes in the superview.
    Point32 GetOffset() const { return fOffset; }
    void SetOffset(Point32 offset) { fOffset = offset; }
    bool IsLoaded() const { return fLoaded != 0; }

private:
    int16_t fIncludedId = -1;
    Point32 fOffset;
    uint8_t fLoaded = 0;
};
