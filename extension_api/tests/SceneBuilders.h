// extension_api/tests/SceneBuilders.h: scenes the tests and benches of the modules build, without
// any test framework (the benches include it too).
#pragma once

#include "scene/NewMaster.h"
#include "scene/TGroupNode.h"
#include "scene/TMeshPrimitive.h"
#include "scene/TScene.h"

#include <memory>

namespace extension_test {

/// A scene whose tree is a group named "Root".
inline std::unique_ptr<TScene> NewSceneWithRoot() {
    auto scene = std::make_unique<TScene>();
    TGroupNode* root = NewGroupNode();
    root->SetName(TString255("Root"));
    root->SetScene(scene.get());
    scene->SetTreeRoot(root);
    return scene;
}

/// `mesh` (a new mesh master when null) named `name`, given `triangles` facets on a grid of
/// `columns` columns of side `side`, with its default shading, added to `scene`.
inline TMeshPrimitive* AddGridMesh(TScene& scene, const char* name, int triangles, int columns = 100,
                                   float side = 1, TMeshPrimitive* mesh = nullptr) {
    if (!mesh) mesh = static_cast<TMeshPrimitive*>(NewMaster('im  '));
    mesh->SetName(TString31(name));
    for (int i = 0; i < triangles; ++i) {
        const float x = float(i % columns) * side, y = float(i / columns) * side;
        FacetRecord facet;
        facet.vertex[0].position = {x, y, 0};
        facet.vertex[1].position = {x + side, y, 0};
        facet.vertex[2].position = {x, y + side, 0.5f};
        for (FacetVertex& v : facet.vertex) v.normal = {0, 0, 1};
        mesh->AddFacet(facet);
    }
    mesh->CreateDefaultShading();
    scene.AddMaster(mesh);
    return mesh;
}

} // namespace extension_test
