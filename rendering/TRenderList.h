// rendering/TRenderList.h - the render list of a scene: its three effect components and the
// object nodes whose components contribute to the ambient light.
// FIXME: least form until the render list is built: the maker the extension interfaces call
// answers no list.
#pragma once

class TRenderList;
class TScene;

/// A new render list of `scene`, with one reference for the caller; null while render lists are
/// not built.
TRenderList* NewRenderList(TScene* scene);
