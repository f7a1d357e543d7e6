// shader_editor/TShHostView.h - the socket of a node view: a labelled box that shows one node
// view (the one with id "EDIT" inside it), can be selected, offers the shader components in its
// context menu and takes shaders dropped on it. Its id is the operand key of the node ("LEFT",
// "MIX ", "HOST" for the main socket of a view). Main thread only.
#pragma once

#include "controls/KStaticText.h"

class TShaderNode;

/// The stream key of a socket.
constexpr OSType kSocketTypeKey = 'shst';
/// The main socket of a view, which never draws a connector knob.
constexpr OSType kMainSocketId = 'HOST';
/// The tab strip of a complex shader view whose channel drops carry.
constexpr OSType kChannelStripId = 'CHNL';

/// A socket. Registered as "TShHostView".
class TShHostView : public KStaticText {
public:
    /// Selectable.
    TShHostView();
    /// Clears the editor's selected node view when it is this socket.
    ~TShHostView() override;

    OSType GetTypeKey() override;
    /// `KControl`'s, then the current size becomes the created size.
    void DoPostCreate(KContentHandler* document) override;
    /// Event 9805 (data: a node) goes to `AcceptDroppedNode`; others to `KControl`.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// `KView`'s depth-first search.
    KView* FindSubView(OSType id) override;
    /// `KControl`'s; while the editor relays out the inner view is centred.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// With an inner "EDIT" view its current size grown by 7 x 6, else the created size, at the
    /// socket's location.
    Rect32 GetCurrentFrame() override;
    /// A socket holding a view erases its rectangle with that view's background; an empty one
    /// draws its label. Not selected, it then draws its border and knob (`DrawHilite`).
    void Draw(KPort& port, const Rect32& area) override;
    /// `KControl`'s; a highlight going off redraws the plain border at once.
    void SetHilite(bool hilite, bool redraw) override;
    /// The selection frame or the plain border, then the connector knob (none for "HOST").
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// The click selects the innermost socket and drags its node; a right click nobody took
    /// opens the context menu.
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Nothing when not selectable; a drag of the node when it holds one; else `KControl`'s.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// 'CMNU' 12, its items after the third replaced by the shader components, tracked at the
    /// point; the chosen command goes through the socket's handler chain.
    void DoContextMenu(Point32 point, KEvent& event, void* data) override;
    /// Active and (enabled or a shader drag is tracked), or a subview wants the cursor.
    bool WantsCursor() override;
    /// The base answer; the socket then offers itself as the drag's target socket.
    KView* FindViewAt(OSType kind, Point32 point, void* data) override;
    /// A `TShaderDropTarget` with the channel of the "CHNL" strip two views up, when it takes
    /// one of the flavours.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// The click action: the highlight always goes on.
    void UpdateHilite() override;

    // Operations added, in slot order -----------------------------------------------------------

    /// The enclosing "EDIT" view accepts the node for this socket: the enclosing node view hears
    /// of the change (1600), the inner view is centred when it keeps its stored size, and the
    /// editor relays out.
    virtual void AcceptDroppedNode(TShaderNode* node);
    /// The inner view's `IsFullView`; true without one.
    virtual bool IsShowingFullView();
    /// The inner view's `HasSockets`; false without one.
    virtual bool HoldsOperatorView();
    /// The inner view's connector in the socket's coordinates, else the top centre.
    virtual void GetConnectorPoint(Point32& point);

    /// Centres the inner view; an axis on which it is larger grows the socket.
    void CentreInnerView();
    /// The node of the inner "EDIT" view; null when none.
    TShaderNode* GetNode();
    bool IsSelectable() const { return fSelectable; }
    void SetSelectable(bool selectable) { fSelectable = selectable; }
    Point32 GetCreatedSize() const { return fCreatedSize; }

private:
    /// The inner "EDIT" node view (never the socket itself); null when none.
    KView* GetInnerView();
    void DrawKnob(KPort& port);

    Point32 fCreatedSize;
    bool fSelectable = true;
};

/// Links the registration of the class.
void RegisterShHostViewClass();
