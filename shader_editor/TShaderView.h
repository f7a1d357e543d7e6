// shader_editor/TShaderView.h - the node view of the shader editor: a view that edits one node of
// a shader tree (not owned) and knows its nesting level among the node views up to its window.
// Main thread only.
#pragma once

#include "shader_editor/THostContainer.h"

#include <cstdint>

class KCommand;
class TShaderNode;

/// The size limits of a node view.
struct ShaderViewSizeLimits {
    int32_t minimumHeight = 0;
    int32_t minimumWidth = 0;
    int32_t preferredHeight = 0;
    int32_t preferredWidth = 0;
};

/// The event a view sends itself when a node was put into one of its sockets (source: the
/// socket, data: the node).
constexpr int32_t kNodeInSocketEvent = 9805;
/// The id of a node view inside its socket and of the editor's top view.
constexpr OSType kEditViewId = 'EDIT';

/// A node view. Registered as "TShaderView".
class TShaderView : public THostContainer {
public:
    /// No node, full view, no sockets.
    TShaderView();
    /// Forgets the node.
    ~TShaderView() override;

    /// Remembers the current size as the created size.
    void DoPostCreate(KContentHandler* document) override;
    /// Adds one to the nesting counter of `CountNodeViews`, then climbs to the root through
    /// the superviews' own `GetRootView`.
    KView* GetRootView() override;
    /// The base first (the subviews take the click); when nobody took a click that is not a
    /// right click and the view has a node, a drag of the node starts. True.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// A drag of the node; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;

    // Node view operations, in slot order -----------------------------------------------------

    /// Stores the node (not owned).
    virtual void SetNode(TShaderNode* node);
    /// Copies the controls into the node; nothing here.
    virtual void CommitNode();
    /// Called once right after a new node was put into a socket; nothing here.
    virtual void NodeInserted();
    virtual bool IsFullView();
    virtual bool HasSockets();
    /// (-1, -1) here: no connector.
    virtual void GetConnectorPoint(Point32& point);
    /// False here.
    virtual bool DoShaderCommand(int32_t command);
    virtual void SetupShaderMenus();
    /// The nearest superview (not the view itself) with id "EDIT"; null when none.
    virtual KView* FindEditView();
    /// Whether `node` may go into socket `socketId` (it may replace `node`); true here.
    virtual bool CanAcceptNode(OSType socketId, TShaderNode*& node);
    /// When `CanAcceptNode` agrees, sends itself event 9805 (source the socket, data the node)
    /// and answers true.
    virtual bool AcceptNode(KView* socket, TShaderNode* node);
    /// Minimum 50 x 50, preferred the current size.
    virtual void GetSizeLimits(ShaderViewSizeLimits& limits);

    /// One more than the node views from this view up to its window, the view included (2 for
    /// the window's top node view).
    int32_t CountNodeViews();

    TShaderNode* GetNode() const { return fNode; }
    Point32 GetCreatedSize() const { return fCreatedSize; }

protected:
    TShaderNode* fNode = nullptr;
    Point32 fCreatedSize;
    bool fFullView = true;
    bool fHasSockets = false;
};

/// Links the registration of the node view classes.
void RegisterNodeViewClasses();
