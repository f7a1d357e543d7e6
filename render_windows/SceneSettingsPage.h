// render_windows/SceneSettingsPage.h - the base of the pages of the scene settings window: each
// shows and writes a part of its scene document's render settings or rendering effects, or of a
// free-standing render settings record. Main thread only.
#pragma once

#include "framework/KView.h"

class TRenderSettings;
class TSceneDocument;

/// Virtual operations after `KView`'s, in slot order: `LoadFromDocument`, `ApplyToDocument`,
/// `LoadFromSettings`, `SaveToSettings` (the four do nothing here) and `GetDocument`.
/// Registered as "TSceneSettingsPage" (a page that edits nothing).
class TSceneSettingsPage : public KView {
public:
    /// Shows the document's current values.
    virtual void LoadFromDocument(TSceneDocument* document);
    /// Writes the shown values into the document.
    virtual void ApplyToDocument(TSceneDocument* document);
    /// Shows the values of a settings record.
    virtual void LoadFromSettings(TRenderSettings& settings);
    /// Writes the shown values into a settings record.
    virtual void SaveToSettings(TRenderSettings& settings);
    /// The document the page was last loaded from (null: none yet). Hides the view's owner.
    virtual TSceneDocument* GetDocument();
    /// Erases the area with the window's background: the pages share one place, and a page
    /// shown in place of another paints all of it, so that nothing of the other stays.
    void Draw(KPort& port, const Rect32& area) override;

protected:
    void KeepDocument(TSceneDocument* document) { fSceneDocument = document; }

private:
    TSceneDocument* fSceneDocument = nullptr;
};
