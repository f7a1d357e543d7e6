// scene_view/TEVStatusView.h - the render status line of a 3D window: idle, rendering, out of
// memory or failed, from its 3D view. Main thread only.
#pragma once

#include "controls/TStatusView.h"

class EVView;

/// The status texts by render status (1 idle, 3 rendering, 5 out of memory, 6 failed).
constexpr int16_t kRenderStatusStringList = 9451;
/// The id of the 3D view in its window.
constexpr OSType kPersViewId = 'pers';
/// The id of the render status view in a 3D window.
constexpr OSType kRenderStatusViewId = 'PSt ';

/// The window's 3D view 'pers'; null when the view has no window or the window none.
EVView* FindWindowPersView(KView& view);

/// Registered as "TEVStatusView".
class TEVStatusView : public TStatusView {
public:
    /// The render status of the window's 3D view (`GetViewRenderStatus`); 1 without one.
    int16_t GetStatusIndex() override;
    /// The status view's set-up, then its texts come from list 9451.
    void DoPostCreate(KContentHandler* document) override;
};
