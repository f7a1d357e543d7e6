// extensions/tests/FilmView.h - a 3D view showing a scene through a camera whose film frame
// fills it: the set-up the 3D view's screen tests and its bench share.
#pragma once

#include "extensions/tests/RayTracerScenes.h"
#include "framework/KWindow.h"
#include "scene/TCameraNode.h"
#include "scene_view/EVView.h"
#include "scene_view/ViewModule.h"

namespace raytracer_test {

/// A new `width` x `height` view at the top left of `window` (which owns it), attached to
/// `module`, showing the tree of `root` through `camera`, its page the camera's film frame
/// zoomed to the view's width. Nothing is drawn yet.
inline EVView* NewFilmView(KWindow& window, ViewModule& module, TSceneNode* root, TCameraNode& camera,
                           int16_t width, int16_t height) {
    auto* view = new EVView;
    view->InitView(nullptr, &window, {0, 0}, {height, width}, kSizeKeepCurrent, kSizeKeepCurrent);
    view->DoPostCreate(nullptr);
    const BBox2 film = FilmFrame(camera, width, height);
    view->SetPageSize(film.maximum.x - film.minimum.x, film.maximum.y - film.minimum.y);
    view->ScaleBy(float(width) / view->GetPageWidth());
    module.SetView(view);
    view->SetModule(&module);
    view->SetScene(root);
    view->SetCamera(&camera);
    return view;
}

} // namespace raytracer_test
