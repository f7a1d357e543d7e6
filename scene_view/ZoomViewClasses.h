// scene_view/ZoomViewClasses.h - the view classes of the 3D window's pane that its 'View'
// resource names: the 3D view, the centring view and the two status views.
#pragma once

/// "EVView", "CenteringView", "TEVStatusView" and "TZoomStatusView" are known to the view server once the
/// program links this (their registrations run before `main`); calling it keeps them linked.
void RegisterZoomViewClasses();
