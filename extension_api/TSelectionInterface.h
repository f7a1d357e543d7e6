// extension_api/TSelectionInterface.h - the `ISelection` object over a document's selection.
//
// The object counts on its own (1 when made) and frees itself with its last release; the
// selection it stands for must outlive it. Node arguments are taken only from node interfaces
// the host made: the node is read from such an interface's second word once its table shows it
// is one, and anything else is ignored unread.
#pragma once

#include "interfaces/ISelection.h"

class TSelection;

class TSelectionInterface final : public ISelection {
public:
    /// Count 1.
    explicit TSelectionInterface(TSelection* selection) : fSelection(selection) {}
    TSelectionInterface(const TSelectionInterface&) = delete;
    TSelectionInterface& operator=(const TSelectionInterface&) = delete;

    /// `IUnknown` and `ISelection`, with a reference; E_NOINTERFACE otherwise.
    HRESULT QueryInterface(const IID& iid, void** object) override;
    ULONG AddRef() override;
    /// Frees the object at 0.
    ULONG Release() override;
    HRESULT Select(ISceneNode* node) override;
    HRESULT Deselect(ISceneNode* node) override;
    HRESULT DeselectAll() override;
    HRESULT GetSelectedNodes(ISceneNode*** nodes, int32_t* count) override;

private:
    ~TSelectionInterface() = default;

    ULONG fCount = 1;
    TSelection* fSelection;
};
