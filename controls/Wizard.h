// controls/Wizard.h - the wizard engine: a dialog that walks the user through pages read from a
// wizard resource file of its own, and the list of steps it hands to a callback.
//
// A wizard file is a resource file opened by path. Its page sets ('MWPG', id = set id) list
// pages (16-bit page id, 0 for an empty page that is passed over) with one entry per choice
// (step type, step subtype, nested page set id; 0 = none). A page is a choice page when a 'CHOI'
// of its id exists (a grid of pictured choices, `TWizardGridView` of `TWizardCell` cells),
// otherwise a form page ('MWDG': labelled text and number fields and pictures); a 'MORE' of its
// id adds a more-information button. 'STR#' 9551 holds the forward button's texts (next,
// finish). Every count and length of these resources is checked against the resource's bytes
// (-39 when short); a string longer than its field raises -7; a form item of an unknown kind
// raises -1. All big-endian; strings are counted and pass through the character translation.
//
// While a wizard runs, its file is the first of the current resource chain with the previous
// chain behind it, so its views come from the file or, failing that, from the program's
// resources ('View' 9501 the dialog, 9503 the more-information view, 9504 to 9508 the form
// items, 9515 the more-information window; alert 9502). Main thread only.
#pragma once

#include "controls/KControl.h"
#include "controls/KTableView.h"
#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>
#include <vector>

class KButton;
class KIconCache;
class KScrollView;
class KStaticText;
class KWindow;
class TWizardGridView;

/// The resources the engine reads.
constexpr int16_t kWizardDialogView = 9501;
constexpr int16_t kWizardMissingAlert = 9502;
constexpr int16_t kWizardMoreInfoView = 9503;
constexpr int16_t kWizardPictureItemView = 9504; ///< then 'fixe', 'unit', 'edit', 'nmbr' up to 9508
constexpr int16_t kWizardMoreInfoWindowView = 9515;
constexpr int16_t kWizardButtonTexts = 9551; ///< 1 next, 2 finish
constexpr OSType kWizardPageSetType = 'MWPG';
constexpr OSType kWizardChoicePageType = 'CHOI';
constexpr OSType kWizardFormPageType = 'MWDG';
constexpr OSType kWizardMoreInfoType = 'MORE';
/// What `RunPages` and `ShowPage` answer.
constexpr int kWizardCancelled = 1;
constexpr int kWizardForward = 2;
constexpr int kWizardBack = 3;

// ------------------------------------------------------------------------------------------------
// Steps and result
// ------------------------------------------------------------------------------------------------

/// What the user did on one page: the entry of the choice made, the values and strings entered.
class TWizardStep {
public:
    TWizardStep(int16_t type, int16_t subtype, int16_t choice);
    ~TWizardStep();
    TWizardStep(const TWizardStep&) = delete;
    TWizardStep& operator=(const TWizardStep&) = delete;

    /// Value n (1-based); 0 outside the list.
    float GetValue(int32_t n) const;
    /// String n (1-based) into `text`; the empty string outside the list.
    void GetString(int32_t n, TString& text) const;
    int32_t CountValues() const { return fValues.Count(); }
    int32_t CountStrings() const { return fStrings.Count(); }
    void AppendValue(float value);
    /// Keeps a copy.
    void AppendString(const TString& text);

    int16_t fType;
    int16_t fSubtype;
    int16_t fChoice;

private:
    TDynamicArray fValues{int16_t(sizeof(float))};
    TPointerList fStrings; ///< owned TString255s
};

/// The steps of one run. Steps past the count stay, so that a page visited again finds the
/// choice it had.
class TWizardResult {
public:
    TWizardResult() = default;
    ~TWizardResult();
    TWizardResult(const TWizardResult&) = delete;
    TWizardResult& operator=(const TWizardResult&) = delete;

    /// The number of valid steps.
    int16_t Count() const { return fCount; }
    /// Step n for n from 1 to the count; null outside.
    TWizardStep* GetStep(int32_t n) const;
    /// Step n when it is kept (also past the count); null otherwise.
    TWizardStep* GetKeptStep(int32_t n) const;
    /// Puts the step (owned) at position count + 1, replacing a step left there; with `advance`
    /// the count grows by one.
    void Record(TWizardStep* step, bool advance);
    /// Takes the last valid step off (it stays kept) and answers its choice; 1 when none.
    int16_t TakeOff();

private:
    TPointerList fSteps; ///< owned TWizardSteps
    int16_t fCount = 0;
};

// ------------------------------------------------------------------------------------------------
// Loaded resources
// ------------------------------------------------------------------------------------------------

/// One choice's entry of a page record.
struct TWizardEntry {
    int16_t type = 0;
    int16_t subtype = 0;
    int16_t nestedSet = 0;
};

/// One page of a page set.
struct TWizardPageRecord {
    int16_t pageId = 0;
    std::vector<TWizardEntry> entries;
    /// The entry of choice n (1-based); all zeros outside.
    TWizardEntry EntryFor(int16_t choice) const;
};

/// A loaded 'MWPG'.
struct TWizardPageSet {
    std::vector<TWizardPageRecord> pages;
};

/// One choice of a choice page.
struct TWizardChoice {
    TString63 name;
    int16_t pictureId = 0;
    TString255 help;
    int32_t iconKey = 0; ///< 0 until first drawn
};

/// A loaded 'CHOI'.
struct TWizardChoicePage {
    TString63 title;
    TString255 explanation;
    TString255 question;
    int16_t cellViewId = 0;
    std::vector<TWizardChoice> choices;
    std::unique_ptr<KIconCache> iconCache; ///< made at the first draw
    TWizardChoicePage();
    ~TWizardChoicePage();
};

/// One item of a form page.
struct TWizardFormItem {
    OSType kind = 0;
    TString63 label;
    TString63 defaultText;
    TString31 postfix;
    int32_t value = 0, minimum = 0, maximum = 0;
};

/// A loaded 'MWDG'.
struct TWizardFormPage {
    TString63 title;
    TString255 explanation;
    TString63 question;
    std::vector<TWizardFormItem> items;
};

/// The readers of the three record kinds; each checks every count against the bytes left.
TWizardPageSet ReadWizardPageSet(KResource& resource);
void ReadWizardChoicePage(KResource& resource, TWizardChoicePage& page);
void ReadWizardFormPage(KResource& resource, TWizardFormPage& page);

// ------------------------------------------------------------------------------------------------
// Run state
// ------------------------------------------------------------------------------------------------

/// One run of a wizard: the dialog (made on the first page, kept for all pages) and its parts.
struct TWizardRunState {
    KResourceFile* file = nullptr; ///< the wizard file (not owned here)
    int16_t firstSet = 0;
    Point32 savedLocation{0, 0}; ///< (0, 0): centre the dialog
    KWindow* dialog = nullptr;
    KStaticText* explanation = nullptr; ///< 'Expl'
    KStaticText* question = nullptr;    ///< 'Qust'
    KView* previous = nullptr;          ///< 'Prev'
    KView* forward = nullptr;           ///< 'ok  '
    KScrollView* scroller = nullptr;    ///< 'scrl'
    KView* vertical = nullptr;          ///< 'vert'
    TWizardGridView* grid = nullptr;    ///< 'Grid'
    std::vector<KView*> formItems;
    KView* moreInfo = nullptr;
};

/// The forward button shows string 1 (next) or, with `finish`, 2 of 'STR#' 9551, redrawn;
/// nothing before the dialog exists.
void SetForwardButtonText(TWizardRunState& run, bool finish);

// ------------------------------------------------------------------------------------------------
// Views
// ------------------------------------------------------------------------------------------------

/// The template of one choice cell: 'PREV' the picture, 'TITL' the name, 'HELP' the help text.
/// Registered as "TWizardCell".
class TWizardCell : public KView {
public:
    ~TWizardCell() override;
    /// Looks the three subviews up (each may be missing).
    void DoPostCreate(KContentHandler* document) override;

    KView* fPicture = nullptr;
    KView* fTitle = nullptr;
    KView* fHelp = nullptr;
};

/// The grid of a choice page's choices. Registered as "TWizardGridView".
class TWizardGridView : public KTableView {
public:
    ~TWizardGridView() override;

    /// The table's drawing.
    void Draw(KPort& port, const Rect32& area) override;
    /// A click count other than 2 is the table's click; a double click with Alt presses the
    /// window's 'Prev' when enabled; a double click on the content of a valid selected cell sends
    /// 34 (the forward button's press); anything else is the table's click.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// The cell's choice index is at most the choice count.
    bool IsValidCell(Point16 cell) override;
    /// A 2-pixel solid frame around the cells: black for state 4, the background colour for 1.
    void HiliteCells(KPort& port, const KRegion& cells, int32_t oldState, int32_t newState) override;
    /// The cell template filled with the choice, drawn in the cell's place.
    void DrawCell(KPort& port, Point16 cell, const Rect32& content) override;
    /// The table's selection, then the forward button's text: finish unless the cell
    /// `LeadsFurther`.
    void SelectCell(Point16 cell, bool extend, bool redraw, bool select) override;

    /// Lays the grid out for a page: columns of the template's width as many as fit the grid's
    /// width, rows as many as the choices need, the current choice's cell selected and shown, and
    /// the scroll view's steps the template's size. Takes the template (owned; the previous one
    /// is deleted); the rest is lent.
    virtual void SetChoices(KView* cellTemplate, bool lastPage, TWizardRunState* run, TWizardChoicePage* page,
                            const TWizardPageRecord* record, int16_t choice);

    /// Whether choosing the cell goes on to further pages: -1 without a page record; true off
    /// the last page; on it, whether the cell's entry names a nested set (-1 past the entries).
    bool LeadsFurther(Point16 cell);
    /// The choice (1-based) of a cell; 0 for (0, 0).
    int16_t ChoiceOf(Point16 cell) const;
    /// The cell of a choice (1-based).
    Point16 CellOf(int16_t choice) const;
    int16_t CountColumns() const { return fColumns; }
    KView* GetCellTemplate() const { return fTemplate.get(); }

private:
    void FillCell(int16_t choice);

    TWizardChoicePage* fPage = nullptr;          ///< not owned
    const TWizardPageRecord* fRecord = nullptr;  ///< not owned
    TWizardRunState* fRun = nullptr;             ///< not owned
    bool fLastPage = true;
    std::unique_ptr<KView> fTemplate;
    int16_t fColumns = 0;
};

/// Holds a page's more-information text; the 'More' button's press shows it in a window.
/// Registered as "KWizardMoreInfo".
class KWizardMoreInfo : public KView {
public:
    ~KWizardMoreInfo() override;
    /// Event 3 from 'More' runs window 9515 with the text in its 'INFO' panel; other event 3s
    /// are dropped; everything else goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Keeps a copy of the text.
    void SetText(const uint8_t* bytes, int32_t length);
    const char* GetText() const { return fText.empty() ? "" : fText.data(); }
    void SetWizardFile(KResourceFile* file) { fFile = file; }

private:
    std::vector<char> fText; ///< NUL-terminated
    KResourceFile* fFile = nullptr;
};

/// Static, word-wrapped text of any length. Registered as "KTextPanel".
class KTextPanel : public KControl {
public:
    KTextPanel();
    ~KTextPanel() override;

    /// Below 256 characters the port's wrapped text over the view; longer ones laid out here,
    /// line by line from the margins.
    void Draw(KPort& port, const Rect32& area) override;

    /// Replaces the text by a copy.
    void SetText(const uint8_t* bytes, int32_t length);
    int32_t GetTextLength() const { return fLength; }

private:
    int16_t CharWidth(KPort* port, uint8_t character);

    int32_t fLength = 0;
    std::vector<char> fText; ///< NUL-terminated
    int16_t fWidths[256];
};

// ------------------------------------------------------------------------------------------------
// Running a wizard
// ------------------------------------------------------------------------------------------------

/// What a finished wizard hands over: the caller's data, the steps, the wizard file.
using WizardCallback = void (*)(void* userData, TWizardResult& result, KResourceFile* file);

/// Runs the wizard of the file at `path` from page set `firstSet`. Raises -5 when the file
/// cannot be opened. Without the first page set shows alert 9502 and answers false. Otherwise
/// runs the pages; unless cancelled calls `callback` and answers true. A failure closes the
/// dialog and the file and passes on (the callback is not called).
bool RunWizard(void* userData, int16_t firstSet, const char* path, WizardCallback callback);
