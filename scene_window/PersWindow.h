// scene_window/PersWindow.h - the perspective (3D) window: a shell window over the perspective
// module that numbers itself per document (the title reads "name:n", over a time line module
// followed by the scene's current time), lays out its render status line 'PSt ', shows the render
// status as its status text and lets its module rebuild the camera menus with the window's menus.
//
// Registered as "PersWindow". Main thread only.
#pragma once

#include "app/TShellWindow.h"
#include "foundation/TString.h"

#include <cstdint>

class KContentHandler;

/// The perspective window's template ('View').
constexpr int16_t kPersWindowViewId = 14000;
/// The message the window sends its module with the menu object after building its menus: the
/// module rebuilds its camera menus in it.
constexpr OSType kRebuildCameraMenusMessage = 'RbdC';
/// The text between the window number and the time in the title of a window over a time line
/// module: its item in the perspective module's string list (`kPersStrings`).
constexpr int16_t kTimeSeparatorItem = 17;

class PersWindow : public TShellWindow {
public:
    /// The shell window's fields; no window number yet (-1).
    PersWindow();

    /// The shell window's post-create; then, while the window has no number, a given document
    /// numbers it (`KDocument::TakeWindowNumber`).
    void DoPostCreate(KContentHandler* document) override;
    /// The status line 'PSt ' is laid out with its neighbours (`LayOutWindowParts`).
    void ToolWindowToggled() override;
    /// Builds the title: the window takes its number from its document first when it has none;
    /// the base title with its marked range replaced by `name`, then ":" and the number; over a
    /// time line module ('tlin') the time separator and the scene's current time follow, as a
    /// frame number when the scene's render session is in frame mode, else as a time code.
    void SetTitleName(const TString& name) override;
    /// Item n of 'STR#' 9451, n being the render status of the 3D view 'pers' (1 without one).
    void GetStatusText(TString& text) override;
    /// The shell window's menu building, whose answer is returned; then a module hears
    /// 'RbdC' with the same menu object.
    bool BuildWindowMenus(KMenu* menu) override;

    /// The window's number in its document; -1 before it took one.
    int32_t GetWindowNumber() const { return fWindowNumber; }

private:
    /// Takes the document's next window number unless the window has one or `document` is not a
    /// document.
    void TakeWindowNumber(KContentHandler* document);
    /// ":" and the window number, then the time when the module is a time line's.
    void AppendTitleSuffix(TString& title);

    int32_t fWindowNumber = -1;
    THeapString fBaseTitle; ///< the title without what `SetTitleName` adds
    bool fHasBaseTitle = false;
};

/// Enters "PersWindow" in the class registry again; the registry keeps the creator it has
/// (re-registration is refused), so this changes nothing once the class is linked. Answers the
/// creator's position.
int32_t RegisterPersWindowClass();
