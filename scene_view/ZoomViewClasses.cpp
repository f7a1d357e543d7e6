// scene_view/ZoomViewClasses.cpp - the registrations of the 3D window pane's own view classes: the 3D view,
// the centring view and the status views.
#include "scene_view/ZoomViewClasses.h"

#include "foundation/KObject.h"
#include "scene_view/CenteringView.h"
#include "scene_view/EVView.h"
#include "scene_view/TEVStatusView.h"
#include "scene_view/TZoomStatusView.h"

namespace {

TRegisteredClass<EVView> gEVViewClass("EVView");
TRegisteredClass<CenteringView> gCenteringViewClass("CenteringView");
TRegisteredClass<TEVStatusView> gEVStatusViewClass("TEVStatusView");
TRegisteredClass<TZoomStatusView> gZoomStatusViewClass("TZoomStatusView");

} // namespace

void RegisterZoomViewClasses() {}
