// shader_editor/TComplexShView.h - the node views of nodes with operands: a node put into one of
// their sockets replaces the socket's node in the tree and in the editor's history; the
// operator node views show each operand in its socket and open a previewed operand one level
// down through the triangle over its socket. Main thread only.
#pragma once

#include "framework/KDrawer.h"
#include "shader_editor/TShParamsView.h"

#include <vector>

class KWindow;
class TShHostView;

/// The insert-or-replace dialog of an operator node view and its radio cluster's answers.
constexpr int16_t kInsertDialogViewId = 9930;
constexpr OSType kInsertClusterId = 'CLUS';
constexpr OSType kInsertChoice = 'NSRT';
/// The failure of a socket id that names no operand.
constexpr int16_t kNoSuchOperandFailure = 1033;

/// The view of a node with operands. Registered as "TComplexShView".
class TComplexShView : public TShParamsView {
public:
    /// Event 9805 (source: the socket, data: the node) replaces the socket's node; others go to
    /// `TShParamsView`.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    // Operations added, in slot order -------------------------------------------------------

    /// Whether a node should be inserted rather than replace; false here.
    virtual bool AskInsert();

protected:
    /// The socket's node replaced by `node` (null empties it) in the view's node and in the
    /// editor's history, the socket showing the new node just inserted; nothing without a node.
    /// A socket id that names no operand fails 1033.
    void ReplaceSocketNode(KView* socket, TShaderNode* node);
    /// `ReplaceSocketNode`, a node that is not a whole shader first wrapped in a new complex
    /// shader when the socket's operand kind is a whole shader (16).
    void ReplaceWrappingForWholeShader(KView* socket, TShaderNode* node);
};

/// The view of an operator node: its sockets ("shst" views) hold its operands. Registered as
/// "TNodeShView".
class TNodeShView : public TComplexShView {
public:
    /// Has sockets.
    TNodeShView();

    /// The base, then `CollectSockets`.
    void DoPostCreate(KContentHandler* document) override;
    /// Each socket shows the node's operand of the socket's id, when there is one.
    void SetNode(TShaderNode* node) override;
    /// `CommitSubView` of every socket.
    void CommitNode() override;
    /// The base; a changed frame is redrawn.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// The top centre, 5 pixels down.
    void GetConnectorPoint(Point32& point) override;
    /// The open triangle over a socket showing a preview goes one level down, the up triangle one
    /// level up; otherwise `TShaderView`'s (the node is dragged).
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Dialog 9930: true when its cluster "CLUS" answers "NSRT".
    bool AskInsert() override;

    // Operations added, in slot order -------------------------------------------------------

    /// The sockets, depth first in subview order, without searching inside sockets.
    virtual void CollectSockets();

    const std::vector<TShHostView*>& GetSockets() const { return fSockets; }

private:
    std::vector<TShHostView*> fSockets;
};

/// An operator node view inside another view's parameters: no drag of its own, and a node that
/// is not a whole shader dropped into a socket that wants one arrives wrapped in a new complex
/// shader. Registered as "TSubNodeShView".
class TSubNodeShView : public TNodeShView {
public:
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// Only the subviews take the click; true.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Nothing; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
};

/// Draws the tree of an operator node view over its subviews, in the drawers' hilite hook:
/// connectors to the sockets with their knobs, the node's stem and its labelled outline.
/// Registered as "TNodeShAdorner".
class TNodeShAdorner : public KDrawer {
public:
    /// Nothing: the tree goes over the subviews.
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    /// The tree of `view` (an operator node view), whatever the states.
    void HiliteChanged(KView& view, const Rect32& area, uint8_t oldState, uint8_t newState) override;
    /// The drawing itself.
    static void DrawTree(KPort& port, TNodeShView& view);
};

/// A new complex shader ("scmp") whose current channel is `node`'s channel, holding `node` in that
/// channel's slot and sharing its preview; the caller holds the answer's reference.
TShaderNode* WrapInComplexShader(TShaderNode* node);

/// Closes a posed dialog (deleted when closing does not free it).
void CloseDialog(KWindow* window);

/// Links the registration of the classes.
void RegisterComplexShViewClasses();
