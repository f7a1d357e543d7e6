// interfaces/ISelection.h: the selection of a scene document as extensions see it.
//
// Header-only, so that extension modules include it without linking the program.
#pragma once

#include "interfaces/InterfaceIds.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

class ISceneNode;

/// A document's selection. QueryInterface answers `IUnknown` and `ISelection`; the object counts
/// on its own and frees itself with its last release. Node arguments must be node interfaces the
/// host made; anything else is ignored.
class ISelection : public IUnknown {
public:
    /// 3: adds the node to the selection.
    virtual HRESULT Select(ISceneNode* node) = 0;
    /// 4: takes the node (or its selected ancestor) out of the selection.
    virtual HRESULT Deselect(ISceneNode* node) = 0;
    /// 5: empties the selection.
    virtual HRESULT DeselectAll() = 0;
    /// 6: `*count` receives the number of selected nodes and `*nodes` a block of that many
    /// `ISceneNode` pointers in selection order (no references added), or null when none is
    /// selected. Whenever the count is above 0 the block is the caller's, to free with the host
    /// services' FreeBlock. Answers E_NOTIMPL even though it fills both.
    virtual HRESULT GetSelectedNodes(ISceneNode*** nodes, int32_t* count) = 0;

protected:
    ~ISelection() = default;
};
