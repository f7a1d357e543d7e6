// shader_editor/TExternalShView.h - the node view of a plug-in shader: the native parameter
// panel of the shader's component (subview "PFDG"), or the view's own controls by key when the
// component's module has a resource file. The component's code and resources run with its
// resources in front of the chain. Main thread only.
#pragma once

#include "shader_editor/TShParamsView.h"

class KPlatformDlogView;
class TExternalComponent;

/// The event of a native panel control.
constexpr int32_t kNativeControlEvent = 2600;
/// The view resource of a plug-in shader's node view.
constexpr int16_t kExternalShaderViewId = 9931;

/// A plug-in shader's node view. Registered as "TExternalShView".
class TExternalShView : public TShParamsView {
public:
    /// `TShaderView`'s; the panel is the subview "PFDG", when there is one.
    void DoPostCreate(KContentHandler* document) override;
    /// Stores the node; the panel loads the component's native panel and limits (inside the
    /// component's resources); the parameters go into the view's controls by key when the
    /// module has a resource file, else into the panel (-5 without one).
    void SetNode(TShaderNode* node) override;
    /// The reverse of `SetNode`'s copy (-5 without a panel where one is needed).
    void CommitNode() override;
    /// Event 2600 goes to the component first and is then a parameter change (1600); others as
    /// `TShParamsView`.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The base's, inside the component's resources.
    void HandleDraw(KPort* port, const Rect32& area) override;
    bool HandleMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The view takes the panel's size.
    void SubViewChangedFrame(KView* view, const Rect32& oldFrame, const Rect32& newFrame,
                             bool invalidate) override;

    KPlatformDlogView* GetPanel() const { return fPanel; }

private:
    /// The node as the component it is; null without a node.
    TExternalComponent* GetComponent() const;
    /// Whether the component's module has a resource file of its own.
    bool UsesOwnControls() const;

    KPlatformDlogView* fPanel = nullptr;
};

/// Links the registration of the class, and makes and deletes one view (as the start-up does).
void RegisterExternalShViewClass();
