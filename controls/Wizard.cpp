// controls/Wizard.cpp - the wizard engine: its resources, its views and the run over its pages.
#include "controls/Wizard.h"

#include "controls/BusyCursor.h"
#include "controls/KEditText.h"
#include "controls/KPicture.h"
#include "controls/KPlatformControl.h"
#include "controls/KScrollView.h"
#include "controls/KStaticText.h"
#include "controls/TFixedNumberText.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KDrawers.h"
#include "framework/KIconCache.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KRegion.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace {

/// A missing resource, view or file.
constexpr int16_t kMissingPart = -5;
constexpr OSType kExplanationId = 'Expl';
constexpr OSType kQuestionId = 'Qust';
constexpr OSType kPreviousId = 'Prev';
// The two trailing spaces belong to the id: a four-character code packs four bytes, so 'ok'
// without them would be another value and the lookup would miss the button.
constexpr OSType kForwardId = 'ok  ';
constexpr OSType kScrollerId = 'scrl';
constexpr OSType kVerticalId = 'vert';
constexpr OSType kGridId = 'Grid';
constexpr OSType kFormFrameId = 'SFrm';
constexpr OSType kMoreButtonId = 'More';
constexpr OSType kMoreTextId = 'INFO';
// This id and the go-away id are compared with what PoseModally returns; either one ends the run
// as cancelled, on choice pages and form pages alike.
constexpr OSType kCancelId = 'cncl';
constexpr OSType kGoAwayId = 'GOAW';
constexpr int32_t kPushButtonEvent = 3;
constexpr int16_t kActiveHilite = 4;
constexpr int16_t kPlainHilite = 1;
constexpr uint8_t kBackgroundPriority = 10;
/// The size of a choice picture when its 'PICT' cannot tell (the large icon's).
constexpr int16_t kDefaultPictureSize = 32;
/// Texts this long or longer are laid out by `KTextPanel` itself.
constexpr int32_t kPortWrapLimit = 256;

// Reading ----------------------------------------------------------------------------------------

/// Bytes left in the stream.
int64_t Remaining(TStream& stream) {
    return int64_t(stream.GetLength()) - stream.GetPosition();
}

/// A count read from the stream, checked against the bytes its records need at least.
int16_t ReadCount(TStream& stream, int32_t minimumRecordSize) {
    int16_t count = 0;
    ReadShort(stream, count);
    // The product is taken in 64 bits and compared before the caller sizes a vector by the count.
    // With 6-byte records a count of 100 needs 600 bytes left in the stream; with 599 left, or
    // with a negative count, the resource is reported as damaged. Records holding strings may need
    // more than the minimum, so passing here does not prove that the whole list fits.
    if (count < 0 || int64_t(count) * minimumRecordSize > Remaining(stream)) {
        Failure(kResourceFileDamaged, 0);
        return 0;
    }
    return count;
}

/// A counted string, translated as incoming text.
void ReadText(TStream& stream, TString& text) {
    ReadPString(stream, text);
    text.TranslateCharSet(TranslationDirection::Incoming);
}

/// The resource of the wizard file itself; null when missing.
KResourceRef FindInWizardFile(KResourceFile* file, OSType type, int16_t id) {
    return file ? file->FindResource(type, id, FindMode::ById) : KResourceRef();
}

// Views ------------------------------------------------------------------------------------------

/// The dialog's subview; -5 when missing.
KView* RequireSubView(KView& root, OSType id) {
    return FailIfNull(root.FindSubView(id));
}

// The class of the view decides how the text is handed over, and the first cast that succeeds
// wins. A null view, or one of another class, fails all three casts and is left alone, so callers
// may pass the result of FindSubView unchecked. The redraw flag has no effect on a KTextPanel,
// whose SetText does not take one.
void SetViewText(KView* view, const TString& text, bool redraw) {
    if (auto* field = dynamic_cast<KStaticText*>(view)) field->SetText(text, redraw);
    else if (auto* control = dynamic_cast<KPlatformControl*>(view)) control->SetText(text, redraw);
    else if (auto* panel = dynamic_cast<KTextPanel*>(view))
        panel->SetText(reinterpret_cast<const uint8_t*>(text.GetText()), text.GetByteLength());
}

// The target is kept in two places, the dialog and the application, and both are set together so
// that they agree. The application may be null, in which case the dialog alone is told.
void MakeTarget(KWindow& dialog, KView* view) {
    dialog.SetTarget(view);
    if (KApplication* application = GetApplication()) application->SetTarget(view);
}

/// The height of a 'PICT' (v) and width (h) from its frame; (0, 0) when missing or short.
Point16 PictureFrameSize(int16_t id) {
    KResourceRef picture = GetResource('PICT', id);
    // Ten bytes are the least that can be read below: a 2-byte field that is skipped, then top,
    // left, bottom and right as big-endian 16-bit values at offsets 2, 4, 6 and 8. A frame with
    // top 10 and bottom 42 gives a height of 32.
    if (!picture || picture->GetSize() < 10) return {0, 0};
    const uint8_t* p = picture->GetData();
    const auto top = int16_t(BigEndian16(p + 2)), left = int16_t(BigEndian16(p + 4));
    const auto bottom = int16_t(BigEndian16(p + 6)), right = int16_t(BigEndian16(p + 8));
    Point16 size;
    size.v = int16_t(bottom - top);
    size.h = int16_t(right - left);
    return size;
}

} // namespace

// TWizardStep Definition ------------------------------------------------------------------------

TWizardStep::TWizardStep(int16_t type, int16_t subtype, int16_t choice)
    : fType(type), fSubtype(subtype), fChoice(choice) {}

// The step owns its strings, which the list holds as plain pointers, so they have to be deleted
// one by one. The list counts from 1.
TWizardStep::~TWizardStep() {
    for (int32_t i = 1; i <= fStrings.Count(); ++i) delete static_cast<TString255*>(fStrings.At(i));
}

// Values are numbered from 1, and a number outside the list gives 0. A caller that must tell a
// missing value from a stored 0 has to check the count itself. The bytes are copied out because
// the list hands back untyped storage.
float TWizardStep::GetValue(int32_t n) const {
    if (n < 1 || n > fValues.Count()) return 0;
    float value;
    std::memcpy(&value, fValues.Get(n), sizeof value);
    return value;
}

void TWizardStep::GetString(int32_t n, TString& text) const {
    const auto* string = static_cast<const TString255*>(fStrings.At(n));
    text.SetText(string ? string->GetText() : "");
}

void TWizardStep::AppendValue(float value) {
    fValues.InsertAt(fValues.Count() + 1, &value);
}

// The copy stays in the unique_ptr until the list has taken the pointer. If Append fails by
// throwing, the string is still freed; releasing it earlier would leak it.
void TWizardStep::AppendString(const TString& text) {
    auto copy = std::make_unique<TString255>();
    copy->Assign(text);
    fStrings.Append(copy.get());
    copy.release();
}

// TWizardResult Definition ----------------------------------------------------------------------

TWizardResult::~TWizardResult() {
    // This runs over the whole list and not just the first fCount steps, because steps that were
    // taken off or recorded without advancing stay in the list and are owned as well.
    for (int32_t i = 1; i <= fSteps.Count(); ++i) delete static_cast<TWizardStep*>(fSteps.At(i));
}

// Gives a step of the path as it stands now. Steps beyond fCount may still be in the list as
// remembered answers; GetKeptStep reaches those, this method answers null for them.
TWizardStep* TWizardResult::GetStep(int32_t n) const {
    return n >= 1 && n <= fCount ? GetKeptStep(n) : nullptr;
}

TWizardStep* TWizardResult::GetKeptStep(int32_t n) const {
    return static_cast<TWizardStep*>(fSteps.At(n));
}

// Takes ownership of the step and puts it in the slot just after the current path, replacing what
// was remembered there. With fCount 2 and three steps in the list, slot 3 is replaced. If advance
// is true the path then has 3 steps; if false it still has 2 and the new step is only remembered
// for the next visit. Steps behind that slot are left as they were.
void TWizardResult::Record(TWizardStep* step, bool advance) {
    std::unique_ptr<TWizardStep> owned(step);
    const int32_t at = fCount + 1;
    if (at <= fSteps.Count()) {
        delete GetKeptStep(at);
        fSteps.SetAt(at, owned.release());
    } else {
        fSteps.Append(owned.get());
        owned.release();
    }
    if (advance) ++fCount;
}

// Shortens the path by one and returns the choice made there, or 1 when the path is empty. The
// step itself is not deleted, so RunPages can find it again through GetKeptStep and preselect its
// choice when the user comes forward once more.
int16_t TWizardResult::TakeOff() {
    if (fCount == 0) return 1;
    return GetKeptStep(fCount--)->fChoice;
}

// Readers ---------------------------------------------------------------------------------------

TWizardEntry TWizardPageRecord::EntryFor(int16_t choice) const {
    // Choices count from 1 and the vector from 0. A choice without an entry gives a
    // default-constructed one instead of failing.
    if (choice < 1 || size_t(choice) > entries.size()) return {};
    return entries[size_t(choice - 1)];
}

TWizardPageSet ReadWizardPageSet(KResource& resource) {
    KResourceStream stream(KResourceRef::Share(&resource));
    TWizardPageSet set;
    // A page takes at least 4 bytes: its 2-byte id and the 2-byte count of its entries. An empty
    // entry list is therefore valid.
    const int16_t pages = ReadCount(stream, 4);
    set.pages.resize(size_t(pages));
    for (TWizardPageRecord& page : set.pages) {
        ReadShort(stream, page.pageId);
        // An entry is three 2-byte numbers, so here the minimum is also the exact size and the
        // check covers the whole list.
        page.entries.resize(size_t(ReadCount(stream, 6)));
        for (TWizardEntry& entry : page.entries) {
            ReadShort(stream, entry.type);
            ReadShort(stream, entry.subtype);
            ReadShort(stream, entry.nestedSet);
        }
    }
    return set;
}

/// The three texts every page opens with.
template <class Page>
void ReadPageTexts(TStream& stream, Page& page) {
    ReadText(stream, page.title);
    ReadText(stream, page.explanation);
    ReadText(stream, page.question);
}

TWizardChoicePage::TWizardChoicePage() = default;
TWizardChoicePage::~TWizardChoicePage() = default;

void ReadWizardChoicePage(KResource& resource, TWizardChoicePage& page) {
    KResourceStream stream(KResourceRef::Share(&resource));
    ReadPageTexts(stream, page);
    ReadShort(stream, page.cellViewId);
    // The least a choice can take is 4 bytes: a length byte for an empty name, the 2-byte picture
    // id and a length byte for an empty help text.
    page.choices.resize(size_t(ReadCount(stream, 4)));
    for (TWizardChoice& choice : page.choices) {
        ReadText(stream, choice.name);
        ReadShort(stream, choice.pictureId);
        ReadText(stream, choice.help);
    }
}

void ReadWizardFormPage(KResource& resource, TWizardFormPage& page) {
    KResourceStream stream(KResourceRef::Share(&resource));
    ReadPageTexts(stream, page);
    // The least an item can take is 19 bytes: 4 for the kind, one length byte for each of the
    // three texts and 4 for each of the three numbers, 4 + 3 + 12.
    page.items.resize(size_t(ReadCount(stream, 19)));
    for (TWizardFormItem& item : page.items) {
        ReadOSType(stream, item.kind);
        ReadText(stream, item.label);
        ReadText(stream, item.defaultText);
        ReadText(stream, item.postfix);
        ReadLong(stream, item.value);
        ReadLong(stream, item.minimum);
        ReadLong(stream, item.maximum);
    }
}

// Does nothing until the dialog and its forward button exist. The label is string 2 of the button
// texts when the run ends here and string 1 when more pages come. Without a file the text stays
// empty, and the button is given that.
void SetForwardButtonText(TWizardRunState& run, bool finish) {
    if (!run.dialog || !run.forward) return;
    TString255 text;
    if (run.file) run.file->GetIndexedString(text, kWizardButtonTexts, finish ? 2 : 1);
    SetViewText(run.forward, text, true);
}

// TWizardCell Definition ------------------------------------------------------------------------

TWizardCell::~TWizardCell() = default;

void TWizardCell::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    // The three subviews are looked up once, since a single cell view is filled again for each
    // choice that is drawn. Any of them may be null; FillCell copes with that by testing the
    // result of its casts.
    fPicture = FindSubView('PREV');
    fTitle = FindSubView('TITL');
    fHelp = FindSubView('HELP');
}

// TWizardGridView Definition --------------------------------------------------------------------

TWizardGridView::~TWizardGridView() = default;

void TWizardGridView::Draw(KPort& port, const Rect32& area) {
    KTableView::Draw(port, area);
    // The frame is drawn with a copy pen, so drawing it again over a repainted cell is harmless.
    if (GetHiliteState() == kActiveHilite) HiliteCells(port, GetShownSelection(), kPlainHilite, kActiveHilite);
}

// Choices are numbered from 1 along the rows. With 3 columns, column 2 of row 2 is (2 - 1) x 3 + 2
// = 5. The cell (0, 0) stands for no cell and gives 0.
int16_t TWizardGridView::ChoiceOf(Point16 cell) const {
    if (cell.h == 0 && cell.v == 0) return 0;
    return int16_t((cell.v - 1) * fColumns + cell.h);
}

// The inverse of ChoiceOf: with 3 columns choice 5 gives column 4 % 3 + 1 = 2 and row 4 / 3 + 1 =
// 2. While the grid has no columns the result is (0, 0), which also keeps the division from being
// by zero.
Point16 TWizardGridView::CellOf(int16_t choice) const {
    if (fColumns <= 0 || choice < 1) return {0, 0};
    Point16 cell;
    cell.h = int16_t((choice - 1) % fColumns + 1);
    cell.v = int16_t((choice - 1) / fColumns + 1);
    return cell;
}

// The last row can have cells without a choice. Five choices in 3 columns make 2 rows, and the
// third cell of row 2 would be choice 6, so it is in the table and still not valid.
bool TWizardGridView::IsValidCell(Point16 cell) {
    if (!fPage || !IsInTable(cell)) return false;
    return ChoiceOf(cell) <= int32_t(fPage->choices.size());
}

// Handles double clicks and leaves the rest to the table. With Alt held, a double click works the
// Previous button if that is enabled, and is consumed either way. Without Alt, a double click on
// the selected choice counts as pressing the forward button.
bool TWizardGridView::DoMouseDown(Point32 point, KEvent& event, void* data) {
    if (event.fClickCount != 2) return KTableView::DoMouseDown(point, event, data);
    KWindow* window = GetWindow();
    if (event.IsAltKeyDown()) {
        auto* previous = window ? dynamic_cast<KControl*>(window->FindSubView(kPreviousId)) : nullptr;
        if (previous && previous->IsEnabled()) previous->DoEvent(previous->GetMessage(), previous, nullptr);
        return true;
    }
    Point16 cell;
    // The cell must already be selected, so a double click elsewhere falls through to the table's
    // own handling and does not leave the page with a choice that is not the one shown.
    if (FindCellHit(point, cell) == kCellHitContent && IsValidCell(cell) && IsCellSelected(cell)) {
        KView* forward = window ? window->FindSubView(kForwardId) : nullptr;
        HandleEvent(kControlPressedEvent, forward ? static_cast<KObject*>(forward) : this, &event);
        return true;
    }
    return KTableView::DoMouseDown(point, event, data);
}

// The selection is shown as a frame 2 units wide around the cells. Active draws it in black; plain
// draws the same frame in the background colour, which erases it. The old state is ignored, and
// other new states draw nothing.
void TWizardGridView::HiliteCells(KPort& port, const KRegion& cells, int32_t, int32_t newState) {
    if (newState != kActiveHilite && newState != kPlainHilite) return;
    if (cells.IsEmpty() || !Focus(true, &port)) return;
    KRegion pixels;
    CellsToPortRegion(cells, pixels);
    RGBColor16 colour{0, 0, 0};
    // Without a background drawer of its own the grid shows the dialog's background.
    if (newState == kPlainHilite) {
        if (FindBackgroundDrawer()) GetBackgroundColor(colour);
        else colour = GetUIDefaults().faceColor;
    }
    port.SetPen(kPenModeCopy, kPenSolid, 2, colour.red, colour.green, colour.blue);
    pixels.FrameRects(port);
    port.SetPenNormal();
}

// Loads the one shared cell view with the data of a choice just before it is drawn. The icon cache
// and the icon keys are made on first use and kept in the page, so they last across redraws and go
// away with the page.
void TWizardGridView::FillCell(int16_t choice) {
    auto* cell = dynamic_cast<TWizardCell*>(fTemplate.get());
    if (!cell || !fPage || choice < 1 || size_t(choice) > fPage->choices.size()) return;
    TWizardChoice& entry = fPage->choices[size_t(choice - 1)];
    const int16_t fileNumber = fRun && fRun->file ? fRun->file->GetFileNumber() : 0;
    if (!fPage->iconCache) {
        // The first drawn choice's picture gives the size of every cell of the cache.
        Point16 size = PictureFrameSize(entry.pictureId);
        if (size.v <= 0 || size.h <= 0) size.v = size.h = kDefaultPictureSize;
        const auto cells = int16_t(std::max<size_t>(1, fPage->choices.size()));
        fPage->iconCache = std::make_unique<KIconCache>(0, size.h, size.v, cells, cells, false);
        fPage->iconCache->SetPreferPicture(true);
    }
    // Zero means that the key has not been worked out yet. The file number fills the part above
    // the low 16 bits and the picture id is added: file 3 and picture 200 give 3 x 65536 + 200 =
    // 196808. The same picture id in two files thus gives two keys.
    if (entry.iconKey == 0) entry.iconKey = int32_t(fileNumber) * 65536 + entry.pictureId;
    if (auto* picture = dynamic_cast<KPicture*>(cell->fPicture)) picture->SetIconSource(fPage->iconCache.get(), entry.iconKey);
    SetViewText(cell->fTitle, entry.name, false);
    SetViewText(cell->fHelp, entry.help, false);
}

void TWizardGridView::DrawCell(KPort& port, Point16 cell, const Rect32& content) {
    const int16_t choice = ChoiceOf(cell);
    if (!fTemplate || !fPage || choice < 1 || size_t(choice) > fPage->choices.size()) return;
    Rect32 cellRect;
    GetCellRect(cell, cellRect);
    const Point32 topLeft{cellRect.top, cellRect.left};
    KView& cellView = *fTemplate;
    // The template is a subview only while this cell is being drawn. It has to be in the grid,
    // moved to the cell and filled, in this order, before HandleDraw; the next cell then uses the
    // same view again.
    AddSubView(&cellView);
    // The template goes back out however drawing ends.
    struct Removal {
        TWizardGridView& grid;
        KView& view;
        ~Removal() { grid.RemoveSubView(&view); }
    } removal{*this, cellView};
    cellView.SetLocation(topLeft, false);
    FillCell(choice);
    // The area is given in the grid's coordinates and the cell view draws in its own, so the
    // cell's corner is subtracted. A content top of 120 in a cell that starts at 100 becomes 20.
    const Rect32 area{content.top - topLeft.v, content.left - topLeft.h, content.bottom - topLeft.v,
                      content.right - topLeft.h};
    cellView.HandleDraw(&port, area);
}

// Each selection of a valid cell also updates the forward button, because on the last page one
// choice may end the wizard while another opens a nested set. This needs fPage, fRecord and
// fLastPage to be set before a cell is selected.
void TWizardGridView::SelectCell(Point16 cell, bool extend, bool redraw, bool select) {
    KTableView::SelectCell(cell, extend, redraw, select);
    if (fRun && IsValidCell(cell)) SetForwardButtonText(*fRun, !LeadsFurther(cell));
}

// Tells whether any page can follow this cell. Before the last page the answer is yes whatever the
// cell. On the last page it depends on the nested set of the choice, so there each choice that can
// be selected needs an entry in the record; without one the call fails with -1.
bool TWizardGridView::LeadsFurther(Point16 cell) {
    if (!fRecord) {
        Failure(-1, 0);
        return false;
    }
    if (!fLastPage) return true;
    const int16_t choice = ChoiceOf(cell);
    if (choice < 1 || size_t(choice) > fRecord->entries.size()) {
        Failure(-1, 0);
        return false;
    }
    return fRecord->entries[size_t(choice - 1)].nestedSet != 0;
}

void TWizardGridView::SetChoices(KView* cellTemplate, bool lastPage, TWizardRunState* run, TWizardChoicePage* page,
                                 const TWizardPageRecord* record, int16_t choice) {
    // The grid owns the template from the first line on, so it is freed even if clearing the table
    // throws. The run, the page and the record are only borrowed, and the caller has to clear them
    // with a call passing nulls before they go out of scope.
    std::unique_ptr<KView> newTemplate(cellTemplate);
    DeselectAll(false);
    if (GetRowCount() > 0) DeleteRows(1, GetRowCount());
    if (GetColumnCount() > 0) DeleteColumns(1, GetColumnCount());
    // The new state is stored before any cell is selected, since SelectCell reads the run, page
    // and record to label the forward button. The column count is 0 until the table is laid out,
    // so CellOf gives no cell for an empty page.
    fTemplate = std::move(newTemplate);
    fLastPage = lastPage;
    fRun = run;
    fPage = page;
    fRecord = record;
    fColumns = 0;
    if (!fTemplate || !page) return;
    const Point32 cellSize = fTemplate->GetSize();
    if (!page->choices.empty() && cellSize.h > 0 && cellSize.v > 0) {
        // A table shrinks to its cells, so an emptied grid has no width of its own: it has the
        // width its superview (the scroll view) shows it in.
        const int32_t width = GetSuperView() ? GetSuperView()->GetSize().h - GetLocation().h : GetSize().h;
        // At least one column is made, even if a cell is wider than the view. A width of 400 with
        // cells 120 wide gives 3 columns, and 7 choices then need (7 + 3 - 1) / 3 = 3 rows.
        const auto columns = int16_t(std::max<int32_t>(1, width / cellSize.h));
        const auto count = int32_t(page->choices.size());
        const auto rows = int16_t((count + columns - 1) / columns);
        fColumns = columns;
        AppendColumns(columns, int16_t(cellSize.h));
        AppendRows(rows, int16_t(cellSize.v));
        // The choice may come from a step remembered for a page with more choices than this one,
        // so anything out of range falls back to the first choice.
        const Point16 current = CellOf(choice >= 1 && choice <= count ? choice : 1);
        SelectCell(current, false, false, true);
        RevealExtent(false);
    }
    if (run && run->scroller) run->scroller->SetScrollSteps({cellSize.v, cellSize.h}, true, true);
}

// KWizardMoreInfo Definition --------------------------------------------------------------------

KWizardMoreInfo::~KWizardMoreInfo() = default;

// The closing zero lets GetText be used as a C string, as DoEvent does with strlen; a zero byte
// inside the text would therefore end it early. A negative length counts as 0.
void KWizardMoreInfo::SetText(const uint8_t* bytes, int32_t length) {
    fText.assign(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(bytes) + std::max(0, length));
    fText.push_back('\0');
}

void KWizardMoreInfo::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber != kPushButtonEvent) {
        KView::DoEvent(eventNumber, source, data);
        return;
    }
    auto* button = dynamic_cast<KView*>(source);
    OSType id = kBlankId;
    if (button) button->GetId(id);
    // Push-button events from other views end here and are not passed on, unlike events of other
    // kinds, which go to KView.
    if (id != kMoreButtonId) return;
    KResourceFileScope scope;
    scope.Switch(fFile);
    KWindow* window = nullptr;
    {
        TFailureFrame frame;
        try {
            window = GetViewServer().MakeWindow(kWizardMoreInfoWindowView, nullptr);
            frame.Remove();
        } catch (const TFailure&) { // no window to show: the button does nothing
            return;
        }
    }
    if (!window) return;
    if (auto* panel = dynamic_cast<KTextPanel*>(window->FindSubView(kMoreTextId)))
        panel->SetText(reinterpret_cast<const uint8_t*>(GetText()), int32_t(std::strlen(GetText())));
    window->PoseModally(); // a failure closes the window on its way out
    window->Close();
}

// KTextPanel Definition -------------------------------------------------------------------------

KTextPanel::KTextPanel() {
    // A width of -1 marks a character that has not been measured, because 0 is a possible width.
    for (int16_t& width : fWidths) width = -1;
    fText.push_back('\0');
}

KTextPanel::~KTextPanel() = default;

// The stored text gets a closing zero, but fLength does not count it. Draw goes by fLength, so the
// zero is never laid out.
void KTextPanel::SetText(const uint8_t* bytes, int32_t length) {
    length = std::max(0, length);
    fText.assign(reinterpret_cast<const char*>(bytes), reinterpret_cast<const char*>(bytes) + length);
    fText.push_back('\0');
    fLength = length;
}

// Each character is measured once, on first need, and the width is kept. Without a port an
// unmeasured character counts as 0, and that 0 is not stored, so a later call with a port still
// measures it.
int16_t KTextPanel::CharWidth(KPort* port, uint8_t character) {
    if (fWidths[character] >= 0) return fWidths[character];
    if (!port) return 0;
    TString15 text;
    text.SetBytes(&character, 1);
    fWidths[character] = port->TextWidth(text);
    return fWidths[character];
}

void KTextPanel::Draw(KPort& port, const Rect32& area) {
    port.SetPenNormal();
    const Point32 size = GetSize();
    // Text of up to 255 bytes goes to the port in one call. From 256 on, the loop below breaks it
    // into lines by words and draws each line separately.
    if (fLength < kPortWrapLimit) {
        THeapString text;
        text.SetBytes(fText.data(), fLength);
        port.DrawText(ViewToPortRect({0, 0, size.v, size.h}), text, 0, 8);
        KControl::Draw(port, area);
        return;
    }
    const Rect32& margins = GetMargins();
    const int32_t lineAdvance = GetFontSpec().GetSize() + 4;
    const int32_t available = size.h - margins.left - margins.right;
    int32_t top = margins.top;
    std::string line, word;
    int32_t lineWidth = 0, wordWidth = 0;
    bool skipSpaces = false;
    const auto drawLine = [&] {
        THeapString text;
        text.SetBytes(line.data(), int32_t(line.size()));
        port.DrawText(ViewToPortRect({top, margins.left, top + lineAdvance, margins.left + available}), text, 0, 2);
        top += lineAdvance;
        line.clear();
        lineWidth = 0;
    };
    // Moves the pending word to the line with one space after it. It also works with an empty
    // word: a second space in a row adds just a space, and a break on an empty line leaves a line
    // holding one space, which takes up its height as a blank line.
    const auto appendWord = [&] {
        line += word;
        line += ' ';
        lineWidth += wordWidth + CharWidth(&port, ' ');
        word.clear();
        wordWidth = 0;
    };
    for (int32_t i = 0; i < fLength; ++i) {
        const auto c = uint8_t(fText[size_t(i)]);
        const bool breaks = c == '\n' || c == '\r';
        if (c == ' ' || breaks) {
            // Spaces after a break do not start the next line.
            if (skipSpaces && word.empty() && c == ' ') continue;
            // The line goes out first if the word would not fit: 150 used plus a word of 60 is
            // 210, more than an available 200. The test for a width above 0 keeps a word wider
            // than the whole line from pushing out an empty line before it; such a word is drawn
            // on a line of its own and not split.
            if (lineWidth + wordWidth > available && lineWidth > 0) drawLine();
            appendWord();
            skipSpaces = false;
            if (breaks) {
                drawLine();
                skipSpaces = true;
            }
            continue;
        }
        skipSpaces = false;
        word += char(c);
        wordWidth += CharWidth(&port, c);
    }
    // Text that does not end in a space or a break leaves its last word pending here, and it needs
    // the same fit test as the others.
    if (!word.empty()) {
        if (lineWidth + wordWidth > available && lineWidth > 0) drawLine();
        appendWord();
    }
    if (!line.empty()) drawLine();
    KControl::Draw(port, area);
}

// Running a wizard ------------------------------------------------------------------------------

namespace {

using TValueList = std::vector<float>;
using TStringList = std::vector<TString255>;

/// One run: the state and the pages.
class TWizardRunner {
public:
    TWizardRunner(KResourceFile* file, int16_t firstSet) {
        fRun.file = file;
        fRun.firstSet = firstSet;
    }
    ~TWizardRunner() { CloseDialog(); }

    int RunPages(int16_t setId, bool morePagesFollow, TWizardResult& result, int16_t& choice);
    void CloseDialog();

private:
    int ShowPage(bool first, bool last, const TWizardPageRecord& record, int16_t& choice, TValueList& values,
                 TStringList& strings);
    void MakeDialog();
    void ShowMoreInfo(int16_t pageId);
    int ShowChoicePage(KResource& resource, bool last, const TWizardPageRecord& record, int16_t& choice);
    int ShowFormPage(KResource& resource, bool last, const TWizardPageRecord& record, TValueList& values,
                     TStringList& strings);
    void BuildFormItems(const TWizardFormPage& page, KView& frame);
    void CollectValues(KView& frame, TValueList& values, TStringList& strings);
    void RemoveFormItems(KView& frame);

    TWizardRunState fRun;
};

void TWizardRunner::CloseDialog() {
    if (!fRun.dialog) return;
    // The grid lets go of its template and of the borrowed page before the dialog closes. The grid
    // can be null if building the dialog failed halfway.
    if (fRun.grid) fRun.grid->SetChoices(nullptr, true, nullptr, nullptr, nullptr, 0);
    KWindow* dialog = fRun.dialog;
    // The state is reset before the dialog is closed, so no pointer into the dialog is left and a
    // second call, such as the one from the destructor, returns at once. The file and the first
    // set are carried over because they belong to the run and not to the dialog.
    TWizardRunState fresh;
    fresh.file = fRun.file;
    fresh.firstSet = fRun.firstSet;
    fRun = fresh;
    dialog->Close();
}

// The caller owns the returned step and passes it straight to Record. Until it is filled, the
// unique_ptr frees it if adding a value or a string throws.
TWizardStep* MakeStep(const TWizardEntry& entry, int16_t choice, const TValueList& values, const TStringList& strings) {
    auto step = std::make_unique<TWizardStep>(entry.type, entry.subtype, choice);
    for (float value : values) step->AppendValue(value);
    for (const TString255& text : strings) step->AppendString(text);
    return step.release();
}

// Runs one page set and calls itself for the set nested under a choice. On entry choice is what
// the first page preselects, and on return it is what the next page to be shown should preselect.
// Forward means that the set has been passed, Back that the user left its first page backwards,
// and Cancelled ends all levels. A set that is not in the file counts as passed.
int TWizardRunner::RunPages(int16_t setId, bool morePagesFollow, TWizardResult& result, int16_t& choice) {
    KResourceRef resource = FindInWizardFile(fRun.file, kWizardPageSetType, setId);
    if (!resource) return kWizardForward;
    const TWizardPageSet set = ReadWizardPageSet(*resource);
    const auto count = int32_t(set.pages.size());
    int32_t d = 0;
    TValueList values;
    TStringList strings;
    while (d < count) {
        values.clear();
        strings.clear();
        const TWizardPageRecord& page = set.pages[size_t(d)];
        // A page is last only if it closes its own set and no enclosing set has pages left. In a
        // set of 3 that is the page with d = 2, provided morePagesFollow is false. Its choice can
        // still lead to a nested set.
        const bool last = !morePagesFollow && d == count - 1;
        const bool first = d == 0 && setId == fRun.firstSet;
        const int answer = ShowPage(first, last, page, choice, values, strings);
        if (answer == kWizardCancelled) return kWizardCancelled;
        if (answer == kWizardForward) {
            const TWizardEntry entry = page.EntryFor(choice);
            result.Record(MakeStep(entry, choice, values, strings), true);
            // After going back and forward again, the slot behind the path may still hold an
            // earlier answer; its choice becomes the preselection for the page that follows.
            // Otherwise the next page starts with choice 1.
            const TWizardStep* after = result.GetKeptStep(result.Count() + 1);
            choice = after ? after->fChoice : 1;
            if (entry.nestedSet != 0) {
                const int nested = RunPages(entry.nestedSet, morePagesFollow || d != count - 1, result, choice);
                if (nested == kWizardCancelled) return kWizardCancelled;
                if (nested == kWizardBack) {
                    // Back from the nested set's first page: this page again, as it was left.
                    choice = result.TakeOff();
                    continue;
                }
            }
            ++d;
            continue;
        }
        // Back: the page keeps its choice for the next visit.
        result.Record(MakeStep(page.EntryFor(choice), choice, values, strings), false);
        // Empty pages are passed over backwards as they were forwards.
        do {
            // The first page of the set has nothing before it here, so the level above must go
            // back. The choice of the last recorded step is passed up without shortening the path;
            // the caller takes that step off itself.
            if (d == 0) {
                const TWizardStep* previous = result.GetStep(result.Count());
                if (previous) choice = previous->fChoice;
                return kWizardBack;
            }
            choice = result.TakeOff();
            --d;
        } while (set.pages[size_t(d)].pageId == 0);
    }
    return kWizardForward;
}

void TWizardRunner::MakeDialog() {
    if (fRun.dialog) return;
    KWindow* dialog = GetViewServer().MakeWindow(kWizardDialogView, nullptr);
    // Stored at once, before the views are looked up, so that CloseDialog can close the window if
    // one of the lookups below fails.
    fRun.dialog = dialog;
    // Each page leaves other views where the next one shows its own: without a background of its
    // own the dialog gets the face colour, so that what a page leaves is painted over.
    if (!dialog->FindBackgroundDrawer()) dialog->AddDrawer(new KEraseDrawer, kBackgroundPriority, false);
    dialog->Center(true, true);
    // The run works directly with these views, so a missing view or one of another class stops it
    // here and not in the middle of a page.
    fRun.explanation = FailIfNull(dynamic_cast<KStaticText*>(RequireSubView(*dialog, kExplanationId)));
    fRun.question = FailIfNull(dynamic_cast<KStaticText*>(RequireSubView(*dialog, kQuestionId)));
    fRun.previous = RequireSubView(*dialog, kPreviousId);
    fRun.forward = RequireSubView(*dialog, kForwardId);
    fRun.scroller = FailIfNull(dynamic_cast<KScrollView*>(RequireSubView(*dialog, kScrollerId)));
    fRun.vertical = RequireSubView(*dialog, kVerticalId);
    fRun.grid = FailIfNull(dynamic_cast<TWizardGridView*>(RequireSubView(*dialog, kGridId)));
}

void TWizardRunner::ShowMoreInfo(int16_t pageId) {
    if (fRun.moreInfo) {
        // The pointer is cleared before the old view is deleted, so the run state does not point
        // to a dead view if the new page has no text or if making its view fails.
        KView* old = std::exchange(fRun.moreInfo, nullptr);
        if (KView* superview = old->GetSuperView()) superview->RemoveSubView(old);
        delete old;
    }
    KResourceRef text = FindInWizardFile(fRun.file, kWizardMoreInfoType, pageId);
    if (!text) return;
    KView* view = GetViewServer().MakeViewTree(nullptr, fRun.dialog, kWizardMoreInfoView, {0, 0}, true);
    fRun.moreInfo = view;
    if (auto* more = dynamic_cast<KWizardMoreInfo*>(view)) {
        more->SetText(text->GetData(), text->GetSize());
        more->SetWizardFile(fRun.file);
    }
    // Places the view against the lower left corner of the dialog: a dialog 300 high and a view 40
    // high give a top of 260.
    view->SetLocation({fRun.dialog->GetSize().v - view->GetSize().v, 0}, true);
}

int TWizardRunner::ShowPage(bool first, bool last, const TWizardPageRecord& record, int16_t& choice,
                            TValueList& values, TStringList& strings) {
    // An empty page is passed before MakeDialog is called, so it does not open the dialog by
    // itself. The choice is not touched.
    if (record.pageId == 0) return kWizardForward;
    MakeDialog();
    KWindow& dialog = *fRun.dialog;
    fRun.previous->SetShown(!first, true);
    fRun.previous->SetEnabled(!first, true);
    ShowMoreInfo(record.pageId);
    if (first) MakeTarget(dialog, fRun.forward);
    // The same id is looked for first as a choice page and then as a form, so the choice page wins
    // if the file has both.
    if (KResourceRef page = FindInWizardFile(fRun.file, kWizardChoicePageType, record.pageId))
        return ShowChoicePage(*page, last, record, choice);
    // A form offers no choices. It counts as choice 1, which makes the first entry of the record
    // supply its type, subtype and nested set.
    choice = 1;
    KResourceRef form = FindInWizardFile(fRun.file, kWizardFormPageType, record.pageId);
    if (!form) Failure(kMissingPart, 0);
    return ShowFormPage(*form, last, record, values, strings);
}

int TWizardRunner::ShowChoicePage(KResource& resource, bool last, const TWizardPageRecord& record, int16_t& choice) {
    // The page must be declared before the Release object below: locals are destroyed in reverse
    // order, so the grid drops its pointer to the page while the page still exists.
    TWizardChoicePage page;
    ReadWizardChoicePage(resource, page);
    KWindow& dialog = *fRun.dialog;
    dialog.SetTitle(page.title);
    fRun.explanation->SetText(page.explanation, true);
    fRun.question->SetText(page.question, true);
    KView* cellTemplate = GetViewServer().MakeViewTree(nullptr, nullptr, page.cellViewId, {0, 0}, true);
    // The grid lends the page only while it is shown: it lets go of it on every way out.
    struct Release {
        TWizardGridView& grid;
        ~Release() { grid.SetChoices(nullptr, true, nullptr, nullptr, nullptr, 0); }
    } release{*fRun.grid};
    fRun.grid->SetChoices(cellTemplate, last, &fRun, &page, &record, choice);
    MakeTarget(dialog, fRun.forward);
    MakeTarget(dialog, fRun.grid);
    dialog.InvalidateAll();
    const OSType item = dialog.PoseModally();
    Point16 selected;
    // The selection is read before the button is looked at, so going back also hands the current
    // choice to RunPages, which remembers it for the next visit. If nothing is selected, choice
    // keeps the value it came with.
    fRun.grid->GetFirstSelectedCell(selected);
    if (selected.h != 0 || selected.v != 0) choice = fRun.grid->ChoiceOf(selected);
    if (item == kGoAwayId || item == kCancelId) return kWizardCancelled;
    if (item == kPreviousId) {
        ZoomRectsFromCenter(dialog, false);
        return kWizardBack;
    }
    if (fRun.grid->LeadsFurther(fRun.grid->CellOf(choice))) ZoomRectsFromCenter(dialog, true);
    return kWizardForward;
}

void TWizardRunner::BuildFormItems(const TWizardFormPage& page, KView& frame) {
    const auto n = int32_t(page.items.size());
    // The items divide the height evenly, with a gap before the first and after the last. Three
    // items in a frame 200 high give a spacing of 50 and centre lines at 50, 100 and 150. Adding 1
    // also avoids a division by zero for a form without items.
    const int32_t spacing = frame.GetSize().v / (n + 1);
    bool firstEdit = true;
    for (int32_t i = 0; i < n; ++i) {
        const TWizardFormItem& item = page.items[size_t(i)];
        int16_t viewId = 0;
        switch (item.kind) {
        case 'pict': viewId = kWizardPictureItemView; break;
        case 'fixe': viewId = kWizardPictureItemView + 1; break;
        case 'unit': viewId = kWizardPictureItemView + 2; break;
        case 'edit': viewId = kWizardPictureItemView + 3; break;
        case 'nmbr': viewId = kWizardPictureItemView + 4; break;
        default: Failure(-1, 0); return;
        }
        KView* view = GetViewServer().MakeViewTree(nullptr, &frame, viewId, {0, 0}, true);
        // Recorded before the view is filled, so that RemoveFormItems finds it even if a later
        // step fails.
        fRun.formItems.push_back(view);
        // Centred on the line (i + 1) x spacing; the division rounds toward minus infinity.
        const int32_t height = view->GetSize().v;
        // A height of 20 gives -10 and one of 21 gives -11, so an odd height puts the extra unit
        // above the line. With a spacing of 50 the first item of height 21 starts at 39.
        const int32_t half = -((height + 1) / 2);
        view->SetLocation({(i + 1) * spacing + half, 0}, false);
        SetViewText(view->FindSubView('Labl'), item.label, false);
        switch (item.kind) {
        case 'edit': {
            KView* field = view->FindSubView('Stri');
            SetViewText(field, item.defaultText, true);
            // The first edit field takes over as target from the forward button, so the user can
            // type at once; later edit fields leave it there.
            if (field && firstEdit) MakeTarget(*fRun.dialog, field);
            firstEdit = false;
            break;
        }
        case 'fixe':
        case 'nmbr':
        case 'unit':
            if (item.kind != 'unit') SetViewText(view->FindSubView('Post'), item.postfix, false);
            if (auto* number = dynamic_cast<KEditNumber*>(view->FindSubView('Valu'))) {
                number->SetMinimum(item.minimum);
                number->SetMaximum(item.maximum);
                number->SetNumber(item.value, false);
            }
            break;
        case 'pict':
            if (auto* picture = dynamic_cast<KPicture*>(view->FindSubView('PlaV'))) {
                // For a picture item the value is the id of the picture and not a number to edit,
                // and the minimum and maximum are not used.
                picture->SetPicture(int16_t(item.value), false);
                Point16 size;
                picture->GetPictureSize(size);
                picture->SetSize({size.v, size.h}, false);
                const Point32 at = picture->GetLocation();
                // Centres the picture across the item: a view 300 wide and a picture 100 wide give
                // a left edge of 100.
                picture->SetLocation({at.v, (view->GetSize().h - size.h) >> 1}, false);
            }
            break;
        }
    }
}

// Numbers and texts go to separate lists, each in the order of the subviews. A form with a text, a
// number and another text gives strings 1 and 2 and value 1, so a reader of the step has to count
// each sort by itself. Pictures add nothing. Whole numbers pass through int16_t, which leaves
// -32768 to 32767 unchanged.
void TWizardRunner::CollectValues(KView& frame, TValueList& values, TStringList& strings) {
    for (int32_t i = 1; i <= frame.CountSubViews(); ++i) {
        KView* item = frame.GetSubView(i);
        if (auto* fixed = dynamic_cast<TFixedNumberText*>(item->FindSubView('Valu')))
            values.push_back(fixed->GetValue());
        else if (auto* number = dynamic_cast<KEditNumber*>(item->FindSubView('Valu')))
            values.push_back(float(int16_t(number->GetNumber())));
        if (auto* text = dynamic_cast<KStaticText*>(item->FindSubView('Stri'))) {
            TString255 copy;
            text->GetText(copy);
            strings.push_back(copy);
        }
    }
}

void TWizardRunner::RemoveFormItems(KView& frame) {
    for (KView* item : fRun.formItems) {
        // The item leaves the frame before it is deleted, so the frame is not left holding a dead
        // subview.
        frame.RemoveSubView(item);
        delete item;
    }
    fRun.formItems.clear();
}

int TWizardRunner::ShowFormPage(KResource& resource, bool last, const TWizardPageRecord& record, TValueList& values,
                                TStringList& strings) {
    TWizardFormPage page;
    ReadWizardFormPage(resource, page);
    KWindow& dialog = *fRun.dialog;
    KView& frame = *RequireSubView(dialog, kFormFrameId);
    dialog.SetTitle(page.title);
    fRun.explanation->SetText(page.explanation, true);
    fRun.question->SetText(page.question, true);
    // This is the form's counterpart of LeadsFurther: the run ends here if no page follows and the
    // first entry has no nested set. It decides both the button text and whether the zoom is
    // shown.
    const bool finishing = last && record.EntryFor(1).nestedSet == 0;
    SetForwardButtonText(fRun, finishing);
    frame.SetShown(true, true);
    fRun.scroller->SetShown(false, true);
    fRun.vertical->SetShown(false, true);
    MakeTarget(dialog, fRun.forward);
    // The page's items leave the frame and the list view comes back on every way out.
    struct Restore {
        TWizardRunner& runner;
        TWizardRunState& run;
        KView& frame;
        ~Restore() {
            run.scroller->SetShown(true, true);
            run.vertical->SetShown(true, true);
            frame.SetShown(false, true);
            // The target moves to the forward button before the items are deleted, as an edit
            // field among them may be the current target.
            MakeTarget(*run.dialog, run.forward);
            runner.RemoveFormItems(frame);
        }
    } restore{*this, fRun, frame};
    // Called after the Restore object exists, so a failure while building, for example on an
    // unknown item kind, still removes the items made so far and brings the list view back.
    BuildFormItems(page, frame);
    const OSType item = dialog.PoseModally();
    if (item == kPreviousId) {
        ZoomRectsFromCenter(dialog, false);
        return kWizardBack;
    }
    if (item == kCancelId || item == kGoAwayId) return kWizardCancelled;
    // The fields have to be read here, before Restore deletes them on return. After Back or Cancel
    // they are not read, so both lists stay empty.
    CollectValues(frame, values, strings);
    if (!finishing) ZoomRectsFromCenter(dialog, true);
    return kWizardForward;
}

} // namespace

// Returns true only if the run was not cancelled and did not fail. The callback gets the result
// and the file while both still exist; they are freed when this function returns, so it must not
// keep pointers to them.
bool RunWizard(void* userData, int16_t firstSet, const char* path, WizardCallback callback) {
    // NOTE: the platform's busy lock lies below this library; asking for a cursor event puts the
    // arrow back once the wizard's dialog takes the events.
    if (KApplication* application = GetApplication()) application->PostCursorEvent();
    KResourceFile* file = OpenResourceFile(path);
    if (!file) {
        Failure(kMissingPart, 0);
        return false;
    }
    // The file is released however the run ends; while it runs its resources come first.
    std::unique_ptr<KResourceFile, void (*)(KResourceFile*)> owner(file, CloseResourceFile);
    file->SetNextFile(GetAppContext() ? GetAppContext()->GetCurrentChain() : nullptr);
    // Declared after the owner of the file, so it is destroyed first: the file is taken out of the
    // chain before it is closed.
    struct Unlink {
        KResourceFile* file;
        ~Unlink() { file->SetNextFile(nullptr); }
    } unlink{file};
    KResourceFileScope scope(file);
    // RunPages treats a missing set as one already passed. Without this test a file lacking its
    // first set would count as a finished run and the callback would get an empty result.
    if (!FindInWizardFile(file, kWizardPageSetType, firstSet)) {
        AlertByIDNoParams(kWizardMissingAlert);
        return false;
    }
    TWizardRunner runner(file, firstSet);
    auto result = std::make_unique<TWizardResult>();
    int answer = kWizardCancelled;
    TFailureFrame frame;
    try {
        int16_t choice = 1;
        answer = runner.RunPages(firstSet, false, *result, choice);
        // The dialog is gone before the callback runs, so whatever the callback shows does not
        // appear behind it.
        runner.CloseDialog();
        frame.Remove();
    } catch (const TFailure& failure) { // the dialog and the file go before the caller hears of it
        runner.CloseDialog();
        // Raises the same failure again with its number and message, so the caller sees the
        // original cause and not just a false result.
        Failure(failure.Number(), failure.Message());
        return false;
    }
    if (answer == kWizardCancelled) return false;
    if (callback) callback(userData, *result, file);
    return true;
}
