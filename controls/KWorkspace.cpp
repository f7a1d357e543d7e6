// controls/KWorkspace.cpp - workspaces: capture, apply, placement, the manager, its menu and
// dialogs.
#include "controls/KWorkspace.h"

#include "controls/Toolbars.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KDockManager.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KWindow.h"

#include <memory>

namespace {

// Stores the layout of the program's windows under a name and puts it back later. A KWorkspace
// owns window records plus frame, palette and dock state: Capture fills it from the open windows,
// Apply pairs the records with windows by id, and PlaceWindow finds a spot for those that have a
// placement direction. KWorkspaceManager owns two lists, the saved workspaces and the
// application's own copies. fCurrent points at the list that reading, writing and lookup work on,
// and a TCurrentListScope switches it for the length of a block.
const char kSystemPalettesName[] = "System Palettes";
const char kDefaultDocumentName[] = "Default Document";
const char kDocumentWindowsName[] = "Document Windows";

KWorkspaceManager* gWorkspaceManager = nullptr;

void FreeWorkspaces(TPointerList& list) {
    // The list holds bare pointers, so the objects must be deleted before it is emptied; after
    // RemoveAll nothing would lead to them.
    for (int32_t i = list.Count(); i >= 1; --i) delete static_cast<KWorkspace*>(list.At(i));
    list.RemoveAll();
}

/// Windows a workspace keeps: the palettes listed in the window menu (docked windows belong to the
/// dock layout) and document windows.
bool IsListed(KWindow& window) {
    return window.IsKeptInWorkspace() || window.GetDocument() != nullptr;
}

// The document alone decides the kind: a window without one counts as a palette, a window with one
// as a document window. A kind other than the three constants matches nothing.
bool MatchesKind(KWindow& window, int16_t kind) {
    const bool hasDocument = window.GetDocument() != nullptr;
    return kind == kAllWindows || (kind == kPaletteWindows && !hasDocument) || (kind == kDocumentWindows && hasDocument);
}

/// The document of the frontmost window that has one.
KContentHandler* FrontDocument() {
    for (KWindow* window = GetNextFrontWindow(nullptr); window; window = GetNextFrontWindow(window))
        if (KContentHandler* document = window->GetDocument()) return document;
    return nullptr;
}

/// The dock manager's state as the contents of its 'dock' block; empty when longer than the
/// limit.
std::vector<uint8_t> CaptureDockState(KDockManager& dock) {
    std::vector<uint8_t> text =
        CaptureStateText([](TStream& stream, void* data) { static_cast<KDockManager*>(data)->WriteState(stream); }, &dock);
    if (text.empty()) return text;
    TMemoryStream stream(text.data(), int32_t(text.size()), kStreamReadable);
    char key[256];
    // WriteState puts out a key before its block. The key is read off here, so that the stored
    // text is the inside of the braces and WriteStateBlock and Apply can put their own key or
    // braces around it.
    if (ReadNextToken(stream, key, TokenKeep::No) != 0) return {};
    return ReadStateBlock(stream);
}

/// Rectangles and moves of the placement, all in screen pixels.
Rect16 RectAt(Point16 topLeft, Point16 size) {
    // Rect16 lists top, left, bottom, right, but Point16 lists h before v: the point {100, 50}
    // with the size {200, 80} gives {50, 100, 130, 300}.
    return {topLeft.v, topLeft.h, int16_t(topLeft.v + size.v), int16_t(topLeft.h + size.h)};
}

bool Touches(const Rect16& a, const Rect16& b) {
    // The comparisons are strict, so rectangles that share no more than an edge do not touch: one
    // ending at 200 and one starting at 200 may stand side by side.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Rect16& inner, const Rect16& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Directions run clockwise round the rectangle: 1 is above with right edges aligned, 2 and 3 are
// to the right, 4 and 5 below, 6 and 7 to the left, 8 above with left edges aligned. For a
// rectangle from (100, 50) to (300, 150) and a size of 80 by 40, direction 1 gives {220, 10} and
// direction 2 gives {300, 50}.
Point16 Beside(const Rect16& r, int16_t direction, Point16 size) {
    switch (direction) {
    case 1: return {int16_t(r.right - size.h), int16_t(r.top - size.v)};
    case 2: return {r.right, r.top};
    case 3: return {r.right, int16_t(r.bottom - size.v)};
    case 4: return {int16_t(r.right - size.h), r.bottom};
    case 5: return {r.left, r.bottom};
    case 6: return {int16_t(r.left - size.h), int16_t(r.bottom - size.v)};
    case 7: return {int16_t(r.left - size.h), r.top};
    default: return {r.left, int16_t(r.top - size.v)};
    }
}

// Two directions share a corner: 1 and 2 top right, 3 and 4 bottom right, 5 and 6 bottom left, 7
// and 8 top left. They differ in the edge the window then follows when the corner is taken, which
// TurnedDirection decides.
Point16 InCorner(const Rect16& area, int16_t direction, Point16 size) {
    const int16_t right = int16_t(area.right - size.h), bottom = int16_t(area.bottom - size.v);
    switch (direction) {
    case 1:
    case 2: return {right, area.top};
    case 3:
    case 4: return {right, bottom};
    case 5:
    case 6: return {area.left, bottom};
    default: return {area.left, area.top};
    }
}

/// Moves a window at `at` aside from `o` when it reaches into it along the direction; true when
/// it moved.
bool PushAside(Point16& at, const Rect16& o, int16_t direction, Point16 size) {
    switch (direction) {
    case 2:
    case 3:
        // One axis is compared and the other ignored, so the window need not overlap `o` to be
        // moved. With o.left 900 and a width of 100, a window at 820 reaches 920 and goes to 800;
        // one at 800 ends exactly at 900 and stays.
        if (at.h + size.h <= o.left) return false;
        at.h = int16_t(o.left - size.h);
        return true;
    case 4:
    case 5:
        if (at.v <= o.bottom - size.v) return false;
        at.v = int16_t(o.top - size.v);
        return true;
    case 6:
    case 7:
        if (at.h >= o.right) return false;
        at.h = o.right;
        return true;
    default:
        if (at.v >= o.bottom) return false;
        at.v = o.bottom;
        return true;
    }
}

/// The direction in which a window goes round an occupied rectangle it touched.
int16_t TurnedDirection(int16_t direction) {
    // The direction is used as an index and must lie from 1 to 8; slot 0 is a filler, and
    // ApplyWindowState checks the range beforehand. Direction 2 starts top right and turns to 4,
    // so the window goes below the obstacle and down the right edge. Direction 8 starts top left
    // and turns to 2, so it goes along the top to the right.
    static constexpr int16_t kTurned[9] = {0, 7, 4, 1, 6, 3, 8, 5, 2};
    return kTurned[direction];
}

} // namespace

// KWorkspace -------------------------------------------------------------------------------------

KWorkspace::KWorkspace(KWorkspaceManager* manager) : fName("No Name"), fManager(manager) {
    // These are starting values: ReadToken replaces an edge or the state when its key turns up, so
    // a block without frame keys keeps the application's default frame.
    if (KApplication* application = GetApplication()) {
        application->GetDefaultFrame(fFrameBounds);
        fFrameState = application->GetDefaultFrameState();
    }
}

KWorkspace::KWorkspace(const KWorkspace& other)
    : TTokenObject(other),
      fName(other.fName),
      fFrameBounds(other.fFrameBounds),
      fFrameState(other.fFrameState),
      fMinimumScreen(other.fMinimumScreen),
      fVersion(other.fVersion),
      fToolbarState(other.fToolbarState),
      fPalettesShown(other.fPalettesShown),
      fDockState(other.fDockState),
      fManager(other.fManager) {
    // The records are copied one by one because the destructor deletes them; two workspaces
    // sharing them would free them twice. fWindowsToPlace stays empty in the copy, as it holds
    // entries just while Apply runs.
    for (int32_t i = 1; i <= other.CountWindowStates(); ++i) fWindowStates.Append(new KWindowState(*other.GetWindowState(i)));
}

KWorkspace::~KWorkspace() {
    for (int32_t i = CountWindowStates(); i >= 1; --i) delete GetWindowState(i);
}

void KWorkspace::ReadBlock(TStream& stream) {
    // Set before the tokens are read, so that a block without 'vers' counts as 300 and one with it
    // replaces the number.
    fVersion = 300;
    TTokenObject::ReadBlock(stream);
}

bool KWorkspace::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'name': ReadTokenIntoString(stream, fName); return true;
    case 'wind': ReadFilteredBlock(kWindowStateKey, stream, nullptr); return true;
    // The four edges are stored as they are, so unlike the size keys of a window record they may
    // come in any order.
    case 'afrb': fFrameBounds.bottom = int16_t(ReadIntToken(stream)); return true;
    case 'afrl': fFrameBounds.left = int16_t(ReadIntToken(stream)); return true;
    case 'afrr': fFrameBounds.right = int16_t(ReadIntToken(stream)); return true;
    case 'afrt': fFrameBounds.top = int16_t(ReadIntToken(stream)); return true;
    case 'apst': fFrameState = int16_t(ReadIntToken(stream)); return true;
    case 'sszh': fMinimumScreen.h = int16_t(ReadIntToken(stream)); return true;
    case 'sszv': fMinimumScreen.v = int16_t(ReadIntToken(stream)); return true;
    case 'vers': fVersion = int16_t(ReadIntToken(stream)); return true;
    case 'TbSt': fToolbarState = int16_t(ReadIntToken(stream)); return true;
    case 'TbSw': fPalettesShown = ReadBoolToken(stream); return true;
    case 'dock': fDockState = ReadStateBlock(stream); return true;
    default: return TTokenObject::ReadToken(key, stream);
    }
}

void KWorkspace::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    if (key != kWindowStateKey) return TTokenObject::ReadFilteredToken(key, stream, context);
    // The record belongs to the unique_ptr until it has been read whole. If ReadBlock throws, it
    // is freed and no half-read record reaches the list.
    auto state = std::make_unique<KWindowState>();
    state->ReadBlock(stream);
    fWindowStates.Append(state.release());
}

void KWorkspace::WriteTokens(TStream& stream) {
    WriteStringToken(stream, 'name', fName);
    WriteList('wind', stream, &fWindowStates);
    WriteIntToken(stream, 'afrb', fFrameBounds.bottom);
    WriteIntToken(stream, 'afrl', fFrameBounds.left);
    WriteIntToken(stream, 'afrr', fFrameBounds.right);
    WriteIntToken(stream, 'afrt', fFrameBounds.top);
    WriteIntToken(stream, 'apst', fFrameState);
    WriteIntToken(stream, 'sszh', fMinimumScreen.h);
    WriteIntToken(stream, 'sszv', fMinimumScreen.v);
    WriteIntToken(stream, 'vers', fVersion);
    WriteIntToken(stream, 'TbSt', fToolbarState);
    WriteBoolToken(stream, 'TbSw', fPalettesShown);
    WriteStateBlock(stream, 'dock', fDockState);
}

void KWorkspace::WriteListItem(OSType, TStream& stream, TPointerList* list, int32_t index) {
    static_cast<KWindowState*>(list->At(index))->WriteBlock(stream, kWindowStateKey);
}

// Records are appended and nothing is cleared first, so this expects a fresh workspace such as
// CaptureWorkspace makes. Without a dock manager or an application the matching fields keep their
// values.
void KWorkspace::Capture(int16_t kind) {
    KContentHandler* front = FrontDocument();
    fPalettesShown = ArePalettesVisible();
    if (KDockManager* dock = GetDockManager()) fDockState = CaptureDockState(*dock);
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto& window = *static_cast<KWindow*>(windows.At(i));
        if (!IsListed(window)) continue;
        KContentHandler* document = window.GetDocument();
        // Of the document windows just those of the front document are recorded; windows without a
        // document pass this first test and are then sorted by kind.
        if ((document && document != front) || !MatchesKind(window, kind)) continue;
        auto state = std::make_unique<KWindowState>();
        state->Capture(window);
        fWindowStates.Append(state.release());
    }
    if (KApplication* application = GetApplication()) {
        application->GetFrameBounds(fFrameBounds);
        fFrameState = application->GetFrameState();
        // Minimised is recorded as normal, in line with Apply, which restores either a maximised
        // or a normal frame.
        if (fFrameState == kWindowStateMinimised) fFrameState = kWindowStateNormal;
    }
}

// Works in passes: dock and frame, clearing the matched flags, collecting the windows, pairing
// them with records, changing them, and opening windows for the records left over. Pairing is
// finished before a listed window is changed, because whether an unpaired document window may be
// hidden depends on documentMatched for the whole set.
void KWorkspace::Apply(int16_t kind, KContentHandler* document) {
    KApplication* application = GetApplication();
    // The frame and the dock layout belong to the palettes' side.
    if (kind != kDocumentWindows) {
        KDockManager* dock = GetDockManager();
        if (dock && !fDockState.empty()) {
            // The value of a 'dock' key: the kept contents in braces.
            std::vector<uint8_t> text{'{', ' '};
            text.insert(text.end(), fDockState.begin(), fDockState.end());
            text.insert(text.end(), {' ', '}'});
            TMemoryStream block(text.data(), int32_t(text.size()), kStreamReadable);
            dock->ReadState(block);
        }
        if (application) {
            // A state read from a file other than maximised restores a normal frame.
            const int16_t state = fFrameState == kWindowStateMaximised ? kWindowStateMaximised : kWindowStateNormal;
            // The bounds are left alone in one case, when the frame is maximised and is to stay
            // so. Otherwise they are set before the state, so that a frame going to maximised has
            // received its saved bounds first.
            if (!(state == kWindowStateMaximised && application->GetFrameState() == kWindowStateMaximised))
                application->SetFrameBounds(fFrameBounds, true);
            application->SetFrameState(state);
        }
    }
    // The flags live in the records and outlast a call. Without this reset, a second Apply would
    // find its records taken and pair no window with them.
    for (int32_t i = 1; i <= CountWindowStates(); ++i) GetWindowState(i)->SetMatched(false);

    // The windows of no document or of the document (without one, the first document met).
    fWindowsToPlace.RemoveAll();
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto* window = static_cast<KWindow*>(windows.At(i));
        if (!IsListed(*window)) continue;
        KContentHandler* owner = window->GetDocument();
        // The choice sticks: windows of other documents met later are passed over, and
        // OpenFloatingWindow further down receives the same document.
        if (owner && !document) document = owner;
        if (!owner || owner == document) fWindowsToPlace.Append(window);
    }
    // Runs parallel to fWindowsToPlace, whose positions count from 1, hence the i - 1 at each
    // access. Null marks a window without a record.
    std::vector<KWindowState*> matched(size_t(fWindowsToPlace.Count()), nullptr);
    bool documentMatched = false;
    for (int32_t i = 1; i <= fWindowsToPlace.Count(); ++i) {
        auto& window = *static_cast<KWindow*>(fWindowsToPlace.At(i));
        KWindowState* state = nullptr;
        for (int32_t j = 1; j <= CountWindowStates() && !state; ++j) {
            KWindowState* candidate = GetWindowState(j);
            // A record serves one window. Two windows and two records with the same id are paired
            // in list order, and a third such window stays without a record.
            if (!candidate->IsMatched() && candidate->GetWindowID() == window.GetWindowID()) state = candidate;
        }
        if (!state) continue;
        state->SetMatched(true);
        matched[size_t(i - 1)] = state;
        if (window.GetDocument()) documentMatched = true;
    }
    for (int32_t i = 1; i <= fWindowsToPlace.Count(); ++i) {
        auto& window = *static_cast<KWindow*>(fWindowsToPlace.At(i));
        // A window of the other kind has still been paired above. Its record therefore counts as
        // matched, and the last loop does not open a second window for it.
        if (!MatchesKind(window, kind)) continue;
        if (KWindowState* state = matched[size_t(i - 1)])
            ApplyWindowState(window, *state);
        else if (!window.GetDocument() || documentMatched)
            // A workspace that holds none of the document's windows (the palettes-only presets)
            // says nothing about them: hiding them all would leave the document without a window.
            window.SetShown(false, true);
    }
    fWindowsToPlace.RemoveAll();
    for (int32_t i = 1; i <= CountWindowStates() && application; ++i) {
        KWindowState& state = *GetWindowState(i);
        if (state.IsMatched()) continue;
        // Records still unmatched have no window yet. The call may answer null, and the record is
        // then passed over; without an application the loop does not run at all.
        if (KWindow* window = application->OpenFloatingWindow(kind, document, state.GetWindowID(), state.GetAttributes()))
            ApplyWindowState(*window, state);
    }
}

// The order matters: RestoreState comes first because PlaceWindow works from the window's current
// size and location, and showing or hiding comes last, so that a window being opened already has
// its place and extra state.
void KWorkspace::ApplyWindowState(KWindow& window, KWindowState& state) {
    window.RestoreState(state.GetAttributes());
    window.SetCenterOnOpen(false, false);
    const int16_t direction = state.GetPlacementDirection();
    // Direction 0 means no placement. The test also guards the table in TurnedDirection, since the
    // number may come from a stream and can be whatever fits 16 bits.
    if (direction >= 1 && direction <= 8) PlaceWindow(window, direction, state.GetPlacementReference());
    if (!state.GetExtraState().empty()) {
        std::vector<uint8_t> text = state.GetExtraState();
        TMemoryStream stream(text.data(), int32_t(text.size()), kStreamReadable);
        window.ReadExtraState(stream);
    }
    if (state.IsShown() != window.IsVisible()) {
        if (state.IsShown())
            window.Open();
        else
            window.SetShown(false, true);
    }
}

// The reference chooses the way. The id of another visible floating window puts this one beside
// it, with no search for free space. kPlaceInWorkArea and kPlaceOnScreen start in a corner of that
// area and search from there. A reference that fits none of these leaves the window at its present
// location.
void KWorkspace::PlaceWindow(KWindow& window, int16_t direction, int32_t reference) {
    // NOTE: the window's frame stands for its outer rectangle (no offset to its border).
    const Point32 location = window.GetLocation(), extent = window.GetSize();
    const Point16 size{int16_t(extent.h), int16_t(extent.v)};
    Point16 at{int16_t(location.h), int16_t(location.v)};
    std::vector<Rect16> occupied;
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i) {
        auto& other = *static_cast<KWindow*>(windows.At(i));
        // The window itself is left out, or it would collide with its own old position. Hidden and
        // non-floating windows do not block a place either.
        if (&other == &window || !other.IsFloating() || !other.IsVisible()) continue;
        const Point32 l = other.GetLocation(), s = other.GetSize();
        const Rect16 rect{int16_t(l.v), int16_t(l.h), int16_t(l.v + s.v), int16_t(l.h + s.h)};
        occupied.push_back(rect);
        if (int32_t(other.GetWindowID()) == reference) at = Beside(rect, direction, size);
    }
    Rect16 workArea, screen;
    GetDocumentAreaRect(workArea);
    GetScreenRect(screen);
    const struct {
        int32_t reference;
        Rect16 area;
    } kAreas[] = {{kPlaceInWorkArea, workArea}, {kPlaceOnScreen, screen}};
    for (const auto& a : kAreas) {
        if (a.reference != reference) continue;
        at = InCorner(a.area, direction, size);
        // Remembers where the present run along the edge began, so that the search can return
        // there once the run leaves the area.
        Point16 remembered = at;
        // Bounded: in a layout where every position collides the last one is kept.
        for (int32_t step = 0; step < kMaxPlacementSteps; ++step) {
            Rect16 candidate = RectAt(at, size);
            // The tests use a rectangle one pixel smaller on all four sides, so the window may
            // overlap a neighbour or stick out of the area by one pixel without it counting.
            candidate = {int16_t(candidate.top + 1), int16_t(candidate.left + 1), int16_t(candidate.bottom - 1),
                         int16_t(candidate.right - 1)};
            if (!Inside(candidate, a.area)) {
                // The run has left the area, so the window returns to where the run began and is
                // moved off the first rectangle that PushAside finds in its way. For direction 2,
                // which goes down the right edge, this begins a new column further left.
                at = remembered;
                for (const Rect16& o : occupied)
                    if (PushAside(at, o, direction, size)) break;
                remembered = at;
            }
            bool touched = false;
            for (const Rect16& o : occupied) {
                if (!Touches(o, candidate)) continue;
                // Take direction 2, a size of 200 by 100 and an area whose top right corner is
                // (1000, 0). The window starts at {800, 0}; a rectangle there reaching down to 150
                // sends it to {800, 150}, which the next step tests. The candidate stays the same
                // within this loop, so with several hits the last one decides.
                at = Beside(o, TurnedDirection(direction), size);
                touched = true;
            }
            if (!touched) break;
        }
    }
    window.SetLocation({at.v, at.h}, true);
}

// KWorkspaceManager ------------------------------------------------------------------------------

KWorkspaceManager::KWorkspaceManager(int16_t menuId) : fCurrent(&fSaved), fMenuId(menuId) {}

KWorkspaceManager::~KWorkspaceManager() {
    FreeWorkspaces(fSaved);
    FreeWorkspaces(fApplication);
}

bool KWorkspaceManager::ReadToken(OSType key, TStream& stream) {
    if (key != kWorkspaceListKey) return TTokenObject::ReadToken(key, stream);
    ReadFilteredBlock(kWorkspaceKey, stream, nullptr);
    return true;
}

void KWorkspaceManager::ReadFilteredToken(OSType key, TStream& stream, void* context) {
    if (key != kWorkspaceKey) return TTokenObject::ReadFilteredToken(key, stream, context);
    auto workspace = std::make_unique<KWorkspace>(this);
    workspace->ReadBlock(stream);
    // Goes to whichever list is current and replaces nothing, so a caller picks the list with a
    // TCurrentListScope before reading.
    fCurrent->Append(workspace.release());
}

void KWorkspaceManager::WriteTokens(TStream& stream) {
    WriteList(kWorkspaceListKey, stream, fCurrent);
}

void KWorkspaceManager::WriteListItem(OSType, TStream& stream, TPointerList* list, int32_t index) {
    static_cast<KWorkspace*>(list->At(index))->WriteBlock(stream, kWorkspaceKey);
}

void KWorkspaceManager::LoadPresetWorkspaces() {
    TCurrentListScope scope(*this, fSaved);
    KAppContext* context = GetAppContext();
    for (KResourceFile* file = context ? context->GetCurrentChain() : nullptr; file; file = file->GetNextFile()) {
        const int32_t count = file->CountResources(kPresetWorkspaceType);
        // The index is passed on as a 16-bit number, hence the second bound.
        for (int32_t i = 1; i <= count && i <= INT16_MAX; ++i) {
            KResourceRef preset = file->GetIndexedResource(kPresetWorkspaceType, int16_t(i));
            if (!preset || preset->GetSize() <= 0) continue;
            TMemoryStream stream(preset->GetData(), preset->GetSize(), kStreamReadable);
            ReadFromStream(stream);
        }
    }
    // "@W" and a name is this platform's name; any other at-sign name belongs to another one.
    for (int32_t i = fSaved.Count(); i >= 1; --i) {
        auto* workspace = static_cast<KWorkspace*>(fSaved.At(i));
        const TString31& name = workspace->GetName();
        if (name.CharAt(0) != '@') continue;
        if (name.CharAt(1) == 'W') {
            TString31 kept(name);
            // CharAt counts from 0 but Delete from 1, so this removes the two marker characters:
            // "@WWide" becomes "Wide".
            kept.Delete(1, 2);
            workspace->SetName(kept);
        } else {
            fSaved.DeleteAt(i);
            delete workspace;
        }
    }
    if (KWorkspace* fitting = GetWorkspace(FindFittingWorkspace())) {
        // One preset serves as the start for both application workspaces. StoreApplicationCopy
        // makes a separate copy for each name, so replacing one later leaves the other and the
        // preset alone.
        StoreApplicationCopy(*fitting, kSystemPalettesName);
        StoreApplicationCopy(*fitting, kDefaultDocumentName);
    }
    // The next WritePrefs then writes the copies stored here instead of capturing the palettes on
    // screen, and sets the flag again for the writes after it.
    fRecapture = false;
    BuildWorkspaceMenu();
}

void KWorkspaceManager::ResetWorkspaces() {
    // Both lists are emptied first because loading appends to the saved list and would otherwise
    // double its entries.
    FreeWorkspaces(fSaved);
    FreeWorkspaces(fApplication);
    LoadPresetWorkspaces();
}

int32_t KWorkspaceManager::FindFittingWorkspace() {
    Rect16 screen;
    GetScreenRect(screen);
    return FindFittingWorkspace({int16_t(screen.right - screen.left), int16_t(screen.bottom - screen.top)});
}

// The first fit wins, so the list should run from the largest minimum to the smallest. With
// minimums of 1600 by 1200, 1024 by 768 and 640 by 480, a screen of 1280 by 1024 gives 2. When
// none fits, the last entry is answered, which is 0 for an empty list.
int32_t KWorkspaceManager::FindFittingWorkspace(Point16 screen) {
    for (int32_t i = 1; i <= CountWorkspaces(); ++i) {
        const Point16 minimum = GetWorkspace(i)->GetMinimumScreen();
        if (screen.h >= minimum.h && screen.v >= minimum.v) return i;
    }
    return CountWorkspaces();
}

void KWorkspaceManager::ApplyWorkspace(int32_t index, int16_t kind, KContentHandler* document) {
    if (KWorkspace* workspace = GetWorkspace(index)) {
        workspace->Apply(kind, document);
        // A workspace applied to all windows also becomes the default that ApplyDocumentWorkspace
        // uses for documents without one of their own. Applying it to the palettes alone leaves
        // that default as it is.
        if (kind == kAllWindows) StoreApplicationCopy(*workspace, kDefaultDocumentName);
    }
    if (KApplication* application = GetApplication()) application->InvalidateWindowMenu();
}

bool KWorkspaceManager::ApplySystemPalettes() {
    // The scope has to cover both the lookup and the apply: the index is a position in the
    // application list and would mean another workspace in the saved one.
    TCurrentListScope scope(*this, fApplication);
    const int32_t index = FindWorkspace(TString31(kSystemPalettesName));
    if (index) ApplyWorkspace(index, kPaletteWindows, nullptr);
    return index != 0;
}

void KWorkspaceManager::ApplyDocumentWorkspace(KContentHandler* document, KWorkspace* workspace) {
    // A workspace handed in takes precedence and needs no list. The stored default is looked up
    // when there is none, and if that is missing too the windows stay as they are.
    if (workspace) return workspace->Apply(kDocumentWindows, document);
    TCurrentListScope scope(*this, fApplication);
    if (KWorkspace* standard = GetWorkspace(FindWorkspace(TString31(kDefaultDocumentName))))
        standard->Apply(kDocumentWindows, document);
}

KWorkspace* KWorkspaceManager::CaptureWorkspace(const TString& name, int16_t kind) {
    auto workspace = std::make_unique<KWorkspace>(this);
    workspace->SetName(name);
    workspace->Capture(kind);
    // Kept because release() empties the unique_ptr. The list owns the workspace from then on, and
    // the pointer answered is borrowed.
    KWorkspace* captured = workspace.get();
    fCurrent->Append(workspace.release());
    BuildWorkspaceMenu();
    // Capturing into the saved list also renews the default for documents. A capture into the
    // application list, as in WritePrefs, does not.
    if (fCurrent == &fSaved) StoreApplicationCopy(*captured, kDefaultDocumentName);
    return captured;
}

void KWorkspaceManager::DeleteWorkspace(int32_t index) {
    // FindWorkspace answers 0 for an unknown name, so its result can be passed straight in and a
    // missing workspace is no error.
    if (index == 0) return;
    auto* workspace = GetWorkspace(index);
    if (!workspace) return;
    fCurrent->DeleteAt(index);
    delete workspace;
    BuildWorkspaceMenu();
}

int32_t KWorkspaceManager::FindWorkspace(const TString& name) {
    // Searched from the end, so of two equal names the one added later is found. Positions count
    // from 1, which leaves 0 free to mean none.
    for (int32_t i = CountWorkspaces(); i >= 1; --i)
        if (GetWorkspace(i)->GetName().Equals(name)) return i;
    return 0;
}

void KWorkspaceManager::MakeNameUnique(TString& name) {
    const int32_t base = name.GetByteLength();
    for (int32_t number = 1; FindWorkspace(name) != 0; ++number) {
        // Cuts back to the original name before the next number goes on: if "Draw" is taken it
        // becomes "Draw:1", and if that is taken too "Draw:2" rather than "Draw:1:2".
        name.Delete(base + 1, name.GetByteLength() - base);
        TString15 suffix;
        suffix.SetInteger(number);
        name.AppendChar(':');
        name.Append(suffix);
    }
}

bool KWorkspaceManager::ReadPrefsToken(OSType key, TStream& stream) {
    // Other keys are refused before anything is read from the stream, so the caller can still
    // handle them.
    if (key != kWorkspaceManagerKey && key != kApplicationWorkspacesKey) return false;
    {
        TCurrentListScope scope(*this, key == kApplicationWorkspacesKey ? fApplication : fSaved);
        ReadBlock(stream);
    }
    BuildWorkspaceMenu();
    return true;
}

void KWorkspaceManager::WritePrefs(TStream& stream) {
    {
        TCurrentListScope scope(*this, fSaved);
        WriteBlock(stream, kWorkspaceManagerKey);
    }
    TCurrentListScope scope(*this, fApplication);
    if (fRecapture) {
        // Replaces the stored palettes with those now on screen. The application list is current
        // here, so the deletion and the new entry both concern that list.
        DeleteWorkspace(FindWorkspace(TString31(kSystemPalettesName)));
        CaptureWorkspace(TString31(kSystemPalettesName), kPaletteWindows);
    } else {
        fRecapture = true;
    }
    WriteBlock(stream, kApplicationWorkspacesKey);
}

KWorkspace* KWorkspaceManager::WriteDocumentWorkspace(TStream& stream) {
    // A manager of its own keeps the document's workspace out of the program's lists, and the id
    // -1 makes BuildWorkspaceMenu return at once. The default copy that CaptureWorkspace makes
    // goes into this manager too and is freed with it.
    KWorkspaceManager manager(-1);
    KWorkspace* workspace = manager.CaptureWorkspace(TString31(kDocumentWindowsName), kDocumentWindows);
    manager.WriteBlock(stream, kWorkspaceManagerKey);
    // Taken out before the local manager ends, since its destructor deletes what its lists hold.
    // The caller owns the workspace afterwards, and its manager pointer is set to one that lives
    // on.
    manager.GetSavedWorkspaces().Remove(workspace);
    workspace->SetManager(this);
    return workspace;
}

KWorkspace* KWorkspaceManager::ReadDocumentWorkspace(TStream& stream) {
    KWorkspaceManager manager(-1);
    manager.ReadBlock(stream);
    // The first workspace of the block is used; further ones are freed with the local manager.
    // Null tells the caller that the block held none.
    auto* workspace = static_cast<KWorkspace*>(manager.GetSavedWorkspaces().First());
    if (!workspace) return nullptr;
    manager.GetSavedWorkspaces().Remove(workspace);
    workspace->SetManager(this);
    return workspace;
}

int32_t KWorkspaceManager::GetWorkspaceCommand(int32_t index) const {
    // Workspace 1 stands right after the fixed items of the menu. DoWorkspaceCommand subtracts the
    // same constant to get back to the index, so the two must stay in step.
    return MenuItemToCommand(fMenuId, int16_t(index + kFixedWorkspaceItems));
}

void KWorkspaceManager::BuildWorkspaceMenu() {
    if (fMenuId < 0 || !GetMenuBar()) return;
    // The old workspace items go first, or a rebuild would list them twice. The items come from
    // fSaved and not from the current list, so a rebuild inside an application scope still shows
    // the saved ones.
    DeleteMenuItems(fMenuId, kFixedWorkspaceItems + 1);
    for (int32_t i = 1; i <= fSaved.Count(); ++i)
        InsertMenuItem(fMenuId, static_cast<KWorkspace*>(fSaved.At(i))->GetName(), kAppendMenuItem, GetWorkspaceCommand(i), 0);
}

void KWorkspaceManager::SetupWorkspaceMenu() {
    KApplication* application = GetApplication();
    KWindow* front = application ? application->GetFrontWindow() : nullptr;
    if (!front || !front->GetDocument() || !IsListed(*front)) return;
    // DoWorkspaceCommand asks whether this command is enabled to choose between applying a
    // workspace to all windows and to the palettes alone.
    EnableCommand(kDocumentWorkspaceCommand, true);
    if (fSaved.Count() > 0) EnableCommand(kManageWorkspacesCommand, true);
    for (int32_t i = 1; i <= fSaved.Count(); ++i) EnableCommand(GetWorkspaceCommand(i), true);
}

bool KWorkspaceManager::DoWorkspaceCommand(int32_t command) {
    int16_t menu = 0, item = 0;
    // For other commands menu and item stay 0, and the item test below then fails.
    if (IsMenuItemCommand(command) && fMenuId >= 0) CommandToMenuItem(command, menu, item);
    if (menu == fMenuId && item > kFixedWorkspaceItems) {
        KApplication* application = GetApplication();
        KWindow* front = application ? application->GetFrontWindow() : nullptr;
        KContentHandler* document = front ? front->GetDocument() : nullptr;
        // The menu was built from the saved list, so the index is valid there; ApplyWorkspace
        // looks it up in the current list.
        TCurrentListScope scope(*this, fSaved);
        const int32_t index = item - kFixedWorkspaceItems;
        if (document && IsCommandEnabled(kDocumentWorkspaceCommand))
            ApplyWorkspace(index, kAllWindows, document);
        else
            ApplyWorkspace(index, kPaletteWindows, nullptr);
        return true;
    }
    if (command == kSaveWorkspaceCommand) {
        RunSaveDialog();
        return true;
    }
    if (command == kManageWorkspacesCommand) {
        RunManageDialog();
        return true;
    }
    return false;
}

void KWorkspaceManager::GetNextWorkspaceName(TString& name) {
    TString255 base;
    GetIndexedString(base, kWorkspaceNameStrings, 1);
    int32_t largest = 0;
    // An empty base text ends the loop before it starts, and the name is then just "1".
    for (int32_t i = 1; i <= fSaved.Count() && base.GetByteLength() > 0; ++i) {
        const TString31& saved = static_cast<KWorkspace*>(fSaved.At(i))->GetName();
        const int32_t at = saved.Find(base, 1);
        if (at == 0) continue;
        // Find counts from 1 and CharAt from 0. With the base "Set " and the saved name "Set 4",
        // `at` is 1 and the index becomes 4, the place of the digit.
        int32_t index = at - 1 + base.GetByteLength();
        while (saved.CharAt(index) == ' ') ++index;
        int32_t number = 0;
        bool digits = false;
        // The bound stops a long row of digits at 999999 at most, well before the 32-bit number
        // could overflow.
        for (char c = saved.CharAt(index); c >= '0' && c <= '9' && number < 100000; c = saved.CharAt(++index)) {
            number = number * 10 + (c - '0');
            digits = true;
        }
        if (digits && number > largest) largest = number;
    }
    TString15 next;
    // One more than the largest number in use, so gaps are not filled: "Set 2" and "Set 5" lead to
    // "Set 6".
    next.SetInteger(largest + 1);
    name.Assign(base);
    name.Append(next);
}

void KWorkspaceManager::StoreApplicationCopy(const KWorkspace& workspace, const char* name) {
    // Copied before the old one goes: `workspace` may be that one.
    auto copy = std::make_unique<KWorkspace>(workspace);
    const TString31 wanted(name);
    copy->SetName(wanted);
    // FindWorkspace and DeleteWorkspace work on the current list; without the scope they could
    // remove a saved workspace of the same name.
    TCurrentListScope scope(*this, fApplication);
    DeleteWorkspace(FindWorkspace(wanted));
    fApplication.Append(copy.release());
}

void InitWorkspaceManager() {
    if (!gWorkspaceManager) gWorkspaceManager = new KWorkspaceManager;
}

void FreeWorkspaceManager() {
    delete gWorkspaceManager;
    // Cleared so that GetWorkspaceManager answers null from here on and InitWorkspaceManager can
    // make a new manager.
    gWorkspaceManager = nullptr;
}

KWorkspaceManager* GetWorkspaceManager() {
    return gWorkspaceManager;
}
