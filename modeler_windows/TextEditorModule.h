// modeler_windows/TextEditorModule.h - the 3D text editor 'mtxt': the window module in which the
// user edits a 3D text object (its text with font and style, the extrusion depth, the front and
// back bevels). It works as a dialog: its views ('View' 9500, with the shared dialog view tree
// beside the bevel settings) show the object's parameters, and the module writes them back into
// the object when the user confirms (Enter runs 9428, handed to the partner module), when the
// views are removed, or when the scene is about to be saved. Main thread only.
#pragma once

#include "components/ModuleBase.h"
#include "foundation/Rect16.h"
#include "modeler_windows/ModelerDialogPane.h"

#include <cstdint>

class KView;
class TMaster;
class TString;
class TTextDlogSuperView;
class TTextObject3D;

/// The family of the 3D text editor, the tag it edits, its descriptor and its name list (1 the
/// module's name, 2 the name of an object with an empty text).
constexpr OSType kTextEditorFamily = 'mtxt';
constexpr OSType kTextObjectTag = 'tx  ';
constexpr int16_t kTextEditorModuleRecord = 9560;
constexpr int16_t kTextEditorStrings = 9560;
constexpr int16_t kEmptyTextNameItem = 2;
/// The editor's view tree and its size limit (a window of at least 390 x 330).
constexpr int16_t kTextEditorView = 9500;
constexpr Point16 kTextEditorSize = {.h = 390, .v = 330};
/// The bevel view's controls.
constexpr OSType kFrontBevelBox = 'FChk';
constexpr OSType kBackBevelBox = 'BChk';
constexpr OSType kBevelCluster = 'BvlC';
constexpr OSType kBevelRadios[] = {'Bvl1', 'Bvl2', 'Bvl3', 'Bvl4', 'Bvl5'};
constexpr OSType kBevelHeightField = 'Hght';
constexpr OSType kBevelDepthField = 'Dpth';
constexpr OSType kExtrusionDepthField = 'EDpt';
constexpr OSType kBevelSettingsView = 'BvMn';
constexpr OSType kBevelSettingsView2 = 'BvM2';
/// The subview of the text view beside which the shared dialog view tree goes.
constexpr OSType kDialogTreeAnchor = 'lcrs';
/// What the editor's edits tell its command handler.
constexpr int32_t kTextEditorChange = 9311;
/// Failures: the master is no 3D text; no default font to show a text in.
constexpr int16_t kNotTextObjectFailure = 1017;
constexpr int16_t kNoDefaultFontFailure = 1016;

/// Virtual operations in slot order: those of `ModuleBase` overridden below, in its order.
class TextEditorModule : public ModuleBase {
public:
    TextEditorModule();
    /// Lets go of the selection; frees the view pane unless it was left in the window.
    ~TextEditorModule() override;

    // Overridden, in slot order -------------------------------------------------------------------

    /// Keeps `object` and its scene, enters it in the view pane's history, takes its master,
    /// which must be a 3D text object (failure 1017 otherwise), and loads the views from it.
    void AttachObject(TSceneNode* object) override;
    /// Failure 1016 without a default font. View 9500 into `clientView` (its 'FONT' popup filled
    /// when it holds at most one item), sized one unit larger than the client view; the shared
    /// dialog view tree beside 'lcrs' of 'Main', which grows by its height; 'TEXT' the target;
    /// the window's minimum size (first placement point) recorded and set to 390 x 330.
    void InstallViews(KView* clientView) override;
    /// Applies, makes the window its own target, puts the recorded minimum size back, removes
    /// the views and redraws.
    void RemoveViews(KView* clientView) override;
    /// Frees the views and forgets the text view; the pane stays for the window's next module.
    void SaveViewState() override;
    /// The base's, then 9589 and 9428.
    void SetupMenus() override;
    /// Character code 3 or 13, or 30 with Ctrl, runs 9428; Escape runs 9458 (both handled);
    /// others the base's.
    bool DoKeyEvent(KEvent* event) override;
    /// Pending menu setup first. 9428 and 9458 go to the partner module (when there is one) as
    /// a posted `ForwardedModuleCommand`; 9589 runs the fidelity dialog on the object. Others the
    /// base's. True for the three.
    bool DoCommand(int32_t command) override;
    /// Activated with a partner whose window is known: that window opens the list window's
    /// family on the node again, and the partner gets its selection back. Answers the base's.
    bool Activate(bool active) override;
    /// 'ClsW' answers 1; 'WKCa' whether the camera is one of the view pane's; others the base's.
    intptr_t HandleMessage(OSType message, intptr_t data) override;
    /// A view pane of 'View' 9400 (a former one is freed).
    void CreateViewPane() override;
    void DestroyViewPane() override;
    /// Frees its own pane and adopts the one whose root is `pane` (null, or a pane a 3D view
    /// still holds: none).
    void SetViewPane(KView* pane) override;
    KView* GetViewPane() override;
    /// The former selection lets go of its editing view; the new one gets this module as its
    /// modeler module.
    void SetSelection(TSelection* selection) override;
    TSelection* GetSelection() override;
    /// Nothing.
    void SelectionChanged() override;
    /// A node may be dropped anywhere but onto itself; answered.
    bool CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) override;
    /// The module that shares the selection (its partner); null without.
    void* GetSelectionData() override;
    /// The pending edits go into the object before the scene is saved (`Apply`).
    void PrepareForSave(KFileSpec& file, int32_t command, bool copy, OSType type) override;

    // Other operations ------------------------------------------------------------------------------

    /// With the views and the text view: the object takes the views' text, bevels and depth, is
    /// rebuilt, named after its text, and its instances are told; under the busy cursor, which a
    /// failure ends too before it passes on.
    void Apply();
    /// Fills the views from the object. Without a default font alert 9505, and nothing is done.
    void LoadDialog();

    TSceneNode* GetSceneNode() const { return fSceneNode; }
    TTextObject3D* GetTextObject() const { return fTextObject; }
    KView* GetMainView() const { return fMainView; }
    TTextDlogSuperView* GetTextView() const { return fTextView; }

private:
    /// The partner module (the selection's); null without.
    ModuleBase* GetPartner();
    /// The first of 'Bvl1'..'Bvl5' that is on (1..5), else 0.
    int16_t GetSelectedBevelKind() const;

    KView* fMainView = nullptr;
    TModelerDialogPane fPane;
    TSceneNode* fSceneNode = nullptr;
    TTextDlogSuperView* fTextView = nullptr;
    TTextObject3D* fTextObject = nullptr;
    Point16 fWindowSize = kTextEditorSize;
    Point16 fRecordedPlacement{};
    TSelection* fSelection = nullptr;
};

/// The name a 3D text object takes after its text `text`: an empty text gives item 2 of 'STR#'
/// 9560; the text is cut before its first carriage return or line feed; past 31 characters its
/// first 30 stay. While another master of `scene` has that name, the text cut to at most 26
/// characters followed by 1, 2, 3 ... is tried, until the name is free or is `self`'s.
void MakeTextObjectName(TScene& scene, const TMaster* self, const TString& text, TString& name);

/// The scene wizard's setter of a 3D text object's text (a master of type 'tx  '): its text
/// shape takes `string`; an object without one gets a text shape in the default font (none
/// without a default font).
void SetTextObjectString(TMaster* text, const TString& string);

/// Registers the view classes of the 3D text editor (`THilitableIcon`, `TmtxtView`) by name.
void RegisterTextEditorClasses();
