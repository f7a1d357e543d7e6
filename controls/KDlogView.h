// controls/KDlogView.h - the root view of a dialog's 'View' tree: it names the dialog's default
// and cancel items and hands them to its window when the window opens.
//
// 'View' stream fields after the view's (big-endian): default item id (4CC); cancel item id
// (4CC). Main thread only.
#pragma once

#include "framework/KView.h"

/// The stream key of `KDlogView`.
constexpr OSType kDlogViewTypeKey = 'dlog';

/// The dialog's root view. Registered as "KDlogView", stream key 'dlog'.
class KDlogView : public KView {
public:
    /// `KView::InitView`, then the two item ids ('    ' for none).
    virtual void InitWith(KContentHandler* document, KView* superview, Point32 location, Point32 size,
                          int32_t horizontalDeterminer, int32_t verticalDeterminer, OSType defaultId,
                          OSType cancelId);

    /// `KView::Open`, then the window's `SetDialogItems` with the two ids (nothing outside a
    /// window).
    void Open() override;
    /// 'dlog'.
    OSType GetTypeKey() override;
    /// The view's fields, then the default and the cancel item id.
    void ReadFields(TStream& stream) override;

    OSType GetDefaultItemId() const { return fDefaultId; }
    OSType GetCancelItemId() const { return fCancelId; }

private:
    OSType fDefaultId = kBlankId;
    OSType fCancelId = kBlankId;
};
