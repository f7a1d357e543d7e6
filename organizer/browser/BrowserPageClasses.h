// organizer/browser/BrowserPageClasses.h - the eight page classes, one per library kind, each with
// its own items, writer documents, new-item action and apply panel. The scene pages (objects,
// lights, cameras) write scene documents with the scene's library kind; the component pages write
// component documents of their family. The behaviour, deformer and link pages put the selected
// file's component onto the selected scene objects with their Apply button (panel 18054); the
// shaders page has its own panel (18053) whose button the shading subsystem answers. Main thread.
#pragma once

#include "organizer/browser/TBrowserPage.h"

#include <cstdint>

class KControl;

/// The apply button's event.
constexpr int32_t kBrowserApplyEvent = 3;
/// The apply button in a page's panel.
constexpr OSType kBrowserApplyButtonId = 'APLY';
/// The scroller of the file list, which gives up room at its bottom to a panel.
constexpr OSType kBrowserFileScrollerId = 'FILS';
/// Room between the scroller and the panel, in pixels.
constexpr int32_t kApplyPanelGap = 2;

/// Builds view tree `panelId` in `page`: the scroller 'FILS' gives up the panel's height at its
/// bottom, the panel goes 2 pixels below it (below its horizontal bar when it has one), as wide as
/// the scroller. Answers the panel's 'APLY'
/// button. Raises -5 when 'FILS', the tree or its 'APLY' is missing (then the page is left as it
/// was).
KControl* InstallApplyPanel(TBrowserPage& page, int16_t panelId);
/// The page's apply button ('APLY' of its panel); null when it has none.
KControl* FindApplyButton(TBrowserPage& page);
/// Enables and undims the button when `enabled`, disables and dims it otherwise.
void SetApplyButtonState(KControl& button, bool enabled);

/// Objects: scene files of kind 'scn '.
class TObjectBrowserPage : public TBrowserPage {
public:
    /// A scene item of type 1.
    TLibraryItem* NewItem() override;
    /// A scene document for `file` whose scene is `object` (a `TScene`, may be null: the
    /// document's own empty one), with the scene's library kind 1.
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts a new library scene of kind 1.
    void NewLibraryItem() override;
};

/// Lights: scene files of kind 'litd'.
class TLightBrowserPage : public TBrowserPage {
public:
    /// A scene item of type 3.
    TLibraryItem* NewItem() override;
    /// As the objects page's, with the scene's library kind 3.
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts a new library scene of kind 3.
    void NewLibraryItem() override;
};

/// Cameras: scene files of kind 'camd'.
class TCameraBrowserPage : public TBrowserPage {
public:
    /// A scene item of type 4.
    TLibraryItem* NewItem() override;
    /// As the objects page's, with the scene's library kind 4 when there is a scene.
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts a new library scene of kind 4.
    void NewLibraryItem() override;
};

/// Shaders: component files of kind 'shdr', with the shading subsystem's apply panel 18053.
class TShaderBrowserPage : public TBrowserPage {
public:
    /// A `TShaderLibraryItem`.
    TLibraryItem* NewItem() override;
    /// A `TShaderDocument` for `file` holding `object` (a shader, `TExternalComponent*`; may be
    /// null).
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts the shading subsystem's new component document command 14 for 'shdr'.
    void NewLibraryItem() override;
    /// The base's set-up, then panel 18053 unless the page has its apply button already.
    void DoPostCreate(KContentHandler* document) override;
    /// Enabled when the current selection's editing module (its 3D view module, else its modeler
    /// module) answers 'SObS' non-zero and a file is selected.
    void UpdateApplyButton() override;
};

/// Deformers: component files of kind 'defo', with the apply panel 18054.
class TDeformerBrowserPage : public TBrowserPage {
public:
    /// A `TDeformerLibraryItem`.
    TLibraryItem* NewItem() override;
    /// A `TDeformLinkDocument` of 'defo' for `file` holding `object` (`TExternalComponent*`).
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts the new component document command 12 for 'defo'.
    void NewLibraryItem() override;
    /// Event 3 from the apply button: the selected file's deformer onto every selected node,
    /// as one undoable `TSelectionPropertiesCommand`; others to the base.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Behaviours: component files of kind 'treb', with the apply panel 18054.
class TBehaviorBrowserPage : public TBrowserPage {
public:
    /// A `TBehaviorLibraryItem`.
    TLibraryItem* NewItem() override;
    /// A `TFilterBehaviorDocument` of 'treb' for `file` holding `object` (a `TPointerList` of
    /// `TExternalComponent*`).
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts the new component document command 13 for 'treb'.
    void NewLibraryItem() override;
    /// Event 3 from the apply button: the selected file's behaviours appended to every selected
    /// node, as one undoable `TSelectionPropertiesCommand`; others to the base.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Links: component files of kind 'link', with the apply panel 18054.
class TLinkBrowserPage : public TBrowserPage {
public:
    /// A `TLinkLibraryItem`.
    TLibraryItem* NewItem() override;
    /// A `TDeformLinkDocument` of 'link' for `file` holding `object` (`TExternalComponent*`).
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts the new component document command 12 for 'link'.
    void NewLibraryItem() override;
    /// Event 3 from the apply button: the selected file's link onto every selected node, as one
    /// undoable `TSelectionPropertiesCommand`; others to the base.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
};

/// Render filters: component files of kind 'post'.
class TRenderFilterBrowserPage : public TBrowserPage {
public:
    /// A `TRenderFilterLibraryItem`.
    TLibraryItem* NewItem() override;
    /// A `TFilterBehaviorDocument` of 'post' for `file` holding `object` (a `TPointerList` of
    /// `TExternalComponent*`).
    TSceneDocumentBase* NewWriterDocument(KFileSpec& file, void* object) override;
    /// Posts the new component document command 13 for 'post'.
    void NewLibraryItem() override;
};
