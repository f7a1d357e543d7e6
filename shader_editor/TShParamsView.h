// shader_editor/TShParamsView.h - the node view with parameter controls and sockets: every
// control change becomes one undoable parameter command, sockets show the operand nodes in full
// or as placeholder previews by the editor's display depth, and a node offered to a socket is
// checked against the kind the socket wants. Main thread only.
#pragma once

#include "shader_editor/TShaderView.h"

class TString;

/// Events of the node views: a parameter of the node changed (1600), and the control changes
/// that dialog controls send (4, 11, 12, 27, 1500).
constexpr int32_t kNodeParameterChangedEvent = 1600;
/// The placeholder view of a node below the display depth, and the alerts of mismatched kinds
/// (a colour or vector node in a value socket, a vector node in a colour socket, a constant node
/// in a vector socket).
constexpr int16_t kPlaceholderViewId = 9710;
constexpr int16_t kValueSocketAlert = 9706;
constexpr int16_t kColorSocketAlert = 9707;
constexpr int16_t kVectorSocketAlert = 9709;
/// The socket id that skips the kind test, and the one of the tree editor's channel itself.
constexpr OSType kIgnoreKindSocket = 'igno';
constexpr OSType kAnySocket = '****';
/// The priority of the white background a placeholder socket gets on a non-white background.
constexpr uint8_t kPlaceholderBackgroundPriority = 95;

/// Whether a node view is shown in full in its socket regardless of the display depth.
enum class ForceFullView : bool { No, Yes };
/// Whether a node was just put into the socket (its view's `NodeInserted` runs).
enum class JustInserted : bool { No, Yes };

/// A node view with controls and sockets. Registered as "TShParamsView".
class TShParamsView : public TShaderView {
public:
    /// Events 4, 11, 12, 27, 1500 and 1600 with a node while the editor module exists and is not
    /// busy: a `TShaderParamsCommand` performed by the view's command handler. Other events, and
    /// these otherwise, go up the handler chain.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// `KView::SetFrame`; while the editor relays out, each subview adjusts its frame.
    void SetFrame(const Rect32& frame, bool invalidate, bool propagate) override;
    /// The node may go into the socket when the enclosing "EDIT" view agrees and its kind suits
    /// the socket's wanted kind, or the user confirms the alert of the mismatch.
    bool CanAcceptNode(OSType socketId, TShaderNode*& node) override;

    // Operations, in slot order -----------------------------------------------------------------

    /// `ShowNodeInHost` of socket `socketId`, not just inserted.
    virtual void SetSubNode(OSType socketId, TShaderNode* node, ForceFullView force);
    /// The node of the "EDIT" view inside socket `socketId`; null when none. -5 without socket.
    virtual TShaderNode* GetSubNode(OSType socketId);
    /// Replaces the socket's view by the node's view (in full within the display depth, for a
    /// node with its own preview or with `force`; else the placeholder preview); no node leaves
    /// the socket empty. -5 without socket; a failure while reading restores the resources.
    virtual void ShowNodeInHost(KView* socket, TShaderNode* node, ForceFullView force, JustInserted inserted);
    /// `CommitNode` of the "EDIT" view inside socket `socketId`. -5 without socket.
    virtual void CommitSubView(OSType socketId);
    /// Nothing here.
    virtual void SetChannelNode(TShaderNode* node);
    /// Null here.
    virtual TShaderNode* GetHostedNode();
    /// `SetFrame` of the current frame, then a redraw.
    virtual void Relayout();
    /// The channel bit of the view; 0 here.
    virtual uint32_t GetChannel();
    /// True at once when `skipFlag` is set; else alert `alertId` with the channel name as ^0,
    /// true when OK ends it; the flag takes the alert's "SKIP" box.
    virtual bool ConfirmAlert(int16_t alertId, int16_t* skipFlag);

    /// The display name of channel bit `channel` (parameter names 43 to 50 for bits 1 to 128, 65
    /// for any other value).
    static void ChannelName(uint32_t channel, TString& name);
};

/// Links the registration of the class.
void RegisterShParamsViewClass();
