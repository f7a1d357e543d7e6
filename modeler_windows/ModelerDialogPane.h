// modeler_windows/ModelerDialogPane.h - the view pane of a dialog-like modeler window (the 3D
// text editor, the primitive editor, an external modeler).
//
// Such a window opens in a 3D window's place: its module takes the window's pane, with the chain
// of levels Enter returns along, from the 3D view (which lets go of it), and leaves it for the
// window's next module when it leaves the window. Main thread.
#pragma once

class KView;
class TCameraNode;
class TViewPane;

/// Owns the pane it made or adopted until its module leaves the window.
class TModelerDialogPane {
public:
    TModelerDialogPane() = default;
    /// Frees the pane unless it was left for the window's next module.
    ~TModelerDialogPane();
    TModelerDialogPane(const TModelerDialogPane&) = delete;
    TModelerDialogPane& operator=(const TModelerDialogPane&) = delete;

    /// A new pane of the 3D view pane's view (9400), the held one freed first.
    void Create();
    /// Stops the pane's 3D view redrawing and frees the pane.
    void Destroy();
    /// Takes the pane whose root view is `root` (anything else: none), the held one freed
    /// first; a 3D view that held it lets go.
    void Adopt(KView* root);
    /// The pane's root view; null without a pane.
    KView* GetRoot() const;
    TViewPane* Get() const { return fPane; }
    /// The module left its window: the pane stays for the window's next module.
    void LeaveForWindow() { fLeftForWindow = true; }
    /// Whether `camera` is the one the pane's views work through, now or at a level of its
    /// chain (the answer to 'WKCa').
    bool UsesCamera(TCameraNode* camera) const;

private:
    TViewPane* fPane = nullptr;
    bool fLeftForWindow = false;
};
