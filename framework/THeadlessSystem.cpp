// framework/THeadlessSystem.cpp - the platform without a display.
#include "framework/THeadlessSystem.h"

#include "foundation/CharTranslation.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KPrinter.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KClassicDialog.h"
#include "framework/KEditPeer.h"
#include "framework/KFileType.h"
#include "framework/KFloatWindow.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindow.h"
#include "framework/THeadlessControlPeer.h"
#include "framework/THeadlessMenu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <thread>

namespace {

// The virtual screen of a run without a display.
constexpr Rect16 kScreen{0, 0, 1024, 1280};
// The sector size file specs count free room in.
constexpr int32_t kSectorBytes = 512;

void SetText(TString& text, const std::string& value) {
    text.SetBytes(value.data(), static_cast<int32_t>(value.size()));
}

// The printer of a machine that has none: the print commands stay dimmed, and a dialog asked
// for anyway is cancelled at once. Whatever else is asked is the base's (-3).
class TNoPrinter final : public KPrinter {
public:
    bool DoPrintDialog() override { return false; }
    bool DoPrintSetupDialog() override { return false; }
    bool HasPrinter() override { return false; }
    void SetShowRasterize(bool) override {}
};

// A native dialog that shows nothing and records what it is asked.
class THeadlessDialogPeer final : public KClassicDialogPeer {
public:
    THeadlessDialogPeer(THeadlessPlatform& platform, KClassicDialog& dialog, int16_t itemHit)
        : fPlatform(platform), fDialog(dialog), fItemHit(itemHit) {}

    // Answers the item number given at construction without waiting for input. A modal dialog 130
    // with the items "OK" and "Cancel" is recorded as "DialogRun 130 modal: OK|Cancel". Items are
    // numbered from 1, and a dialog with no items leaves the call ending at the colon.
    int16_t Run() override {
        std::string call = "DialogRun " + std::to_string(fDialog.GetResourceId()) +
                           (fDialog.IsModal() ? " modal:" : " modeless:");
        for (int32_t i = 1; i <= fDialog.CountItems(); ++i)
            call += (i == 1 ? " " : "|") + std::string(fDialog.GetItem(i)->GetText().GetText());
        fPlatform.Record(call);
        return fItemHit;
    }
    void Close() override { fPlatform.Record("DialogClose " + std::to_string(fDialog.GetResourceId())); }
    void SetItemText(int16_t item, const TString& text) override {
        fPlatform.Record("DialogSetItemText " + std::to_string(fDialog.GetResourceId()) + " " +
                         std::to_string(item) + " " + text.GetText());
    }

private:
    THeadlessPlatform& fPlatform;
    KClassicDialog& fDialog;
    int16_t fItemHit;
};

// A text field's peer that keeps the text, the selection and the enabled state; it shows
// nothing, so clicks, keys, drawing, placing, the caret and the font do nothing, and it performs
// no edit command.
class THeadlessEditPeer final : public KEditPeer {
public:
    void TrackClick(Point16, KEvent&) override {}
    void HandleKey(KEvent&) override {}
    void Redraw() override {}
    // Keeps the selection where it was as far as the new text reaches: with 3..8 selected, a text
    // of 5 bytes leaves 3..5.
    void SetText(const TString& text) override {
        fText.assign(text.GetText(), size_t(text.GetByteLength()));
        ClampSelection();
    }
    void GetText(TString& text) override { text.SetBytes(fText.data(), int32_t(fText.size())); }
    void Place(KWindowPeer*) override {}
    void Invalidate(bool) override {}
    void Blink() override {}
    // A negative start becomes 0, and an end before the start collapses onto it. The clamp then
    // cuts both to the text. With 5 bytes of text, (-1, 9) gives 0..5 and (4, 2) gives 4..4.
    void SetSelection(int16_t start, int16_t end) override {
        fStart = std::max<int32_t>(start, 0);
        fEnd = std::max<int32_t>(end, fStart);
        ClampSelection();
    }
    void GetSelection(int16_t& start, int16_t& end) override {
        start = int16_t(fStart);
        end = int16_t(fEnd);
    }
    int32_t GetTextLength() override { return int32_t(fText.size()); }
    void SetFont(const KFontSpec&) override {}
    bool DoEditCommand(int32_t) override { return false; }
    void GetCaretRect(Rect16& rect) override { rect = {}; }
    void HideCaret() override {}
    void SetEnabled(bool enabled) override { fEnabled = enabled; }
    bool IsEnabled() override { return fEnabled; }
    void SetHidesText(bool) override {}

private:
    // Cuts both ends to the same length, so fStart <= fEnd still holds afterwards. Has to run
    // after each change of the text or of the selection.
    void ClampSelection() {
        const auto length = int32_t(fText.size());
        fStart = std::min(fStart, length);
        fEnd = std::min(fEnd, length);
    }

    std::string fText;
    int32_t fStart = 0, fEnd = 0;
    bool fEnabled = true;
};

// The rectangles of windows and of the document area on the virtual screen.
class THeadlessWindowIterator final : public KFloatingWindowIterator {
public:
    THeadlessWindowIterator(THeadlessPlatform& platform, KWindowFilter filter, void* data)
        : KFloatingWindowIterator(filter, data), fPlatform(platform) {}

protected:
    // A window with a headless peer is placed by the peer's screen rectangle, which takes in the
    // frame's client origin for windows that do not float. With another peer, or none, the
    // window's own frame is taken as it is.
    void GetWindowRect(KWindow& window, Rect16& rect) override {
        if (auto* peer = dynamic_cast<THeadlessWindowPeer*>(window.GetWindowPeer()))
            rect = peer->GetScreenRect();
        else
            rect = window.GetFrame().ToRect16();
    }
    // The document area is kept relative to the frame's client origin, so it is shifted here to be
    // comparable with the screen rectangles of GetWindowRect.
    void GetDocumentAreaRect(Rect16& rect) override {
        fPlatform.GetDocumentAreaRect(rect);
        Point16 origin;
        fPlatform.GetFrameClientOrigin(origin);
        rect.Offset(origin.h, origin.v);
    }

private:
    THeadlessPlatform& fPlatform;
};

std::string TitleOf(THeadlessWindowPeer& peer) {
    TString63 title;
    peer.GetTitle(title);
    return title.GetText();
}

} // namespace

// THeadlessPlatform Definition

THeadlessPlatform::THeadlessPlatform(const char* programPath)
    : fProgramPath(programPath), fDocumentArea(kScreen) {
    // The platform replaced here is put back by the destructor, so platforms that overlap in time
    // must be destroyed in the reverse order of their making.
    fPrevious = SetPlatform(this);
}

// Frees the events nobody took and the screen port. The system and the window peers are not freed
// here, and their destructors still reach into this platform, so they must be gone before it.
THeadlessPlatform::~THeadlessPlatform() {
    for (KEvent* event : fScript) delete event;
    delete fScreenPort;
    SetPlatform(fPrevious);
}

// Takes ownership: the event must come from `new`, since it is deleted with the platform if it is
// never taken.
void THeadlessPlatform::QueueEvent(KEvent* event) {
    fScript.push_back(event);
}

void THeadlessPlatform::QueueMenuCommand(int32_t command) {
    auto* event = new KEvent(nullptr);
    event->fType = kMenuCommandEvent;
    event->fMenuCommand = command;
    QueueEvent(event);
}

void THeadlessPlatform::Record(std::string call) {
    fCalls.push_back(std::move(call));
}

// Answers copies in the order of recording. A call shorter than the prefix does not match, and an
// empty prefix matches every call. Tool tip and popup calls are kept in lists of their own and are
// not found here.
std::vector<std::string> THeadlessPlatform::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const std::string& call : fCalls)
        if (call.compare(0, prefix.size(), prefix) == 0) calls.push_back(call);
    return calls;
}

// Hands out the events first in, first out, and ownership goes to the caller. The poll is counted
// even when the script is empty and null is answered.
KEvent* THeadlessPlatform::TakeScriptedEvent() {
    ++fPolls;
    if (fScript.empty()) return nullptr;
    KEvent* event = fScript.front();
    fScript.pop_front();
    return event;
}

// The platform only remembers the system and does not delete it. The system's destructor clears
// the pointer again.
KSystem* THeadlessPlatform::NewSystem(KApplication&) {
    Record("NewSystem");
    fSystem = new THeadlessSystem(*this);
    return fSystem;
}

// Passes the platform along, which is what makes the spec record its Exists calls.
KFileSpec* THeadlessPlatform::NewFileSpec() {
    return new THeadlessFileSpec(this);
}

// Dialog panels are not made on this platform: asking for one raises failure -5.
KDialogPanel* THeadlessPlatform::NewDialogPanel(KView&, int16_t, bool) {
    Failure(-5, 0);
    return nullptr;
}

void THeadlessPlatform::ReportMissingFile(const char* path) {
    Record(std::string("ReportMissingFile ") + path);
}

void THeadlessPlatform::LoadCharTranslationResource() {
    Record("LoadCharTranslationResource");
    KResourceRef table = GetResource('TRSL', 128);
    // Without the resource nothing is loaded, and the translation in force stays as it is.
    if (table) LoadCharTranslation(table->GetData(), static_cast<size_t>(table->GetSize()));
}

void THeadlessPlatform::FreeCharTranslationResource() {
    Record("FreeCharTranslationResource");
    DisposeCharTranslation();
}

void THeadlessPlatform::ShowHelp(int32_t command, int32_t context) {
    Record("ShowHelp " + std::to_string(command) + " " + std::to_string(context));
}

void THeadlessPlatform::SetCursorById(int16_t id) {
    fCursorId = id;
}

void THeadlessPlatform::ShowToolTip(Point16 where, const TString& text, int32_t) {
    fToolTipCalls.push_back("ShowToolTip " + std::to_string(where.h) + " " + std::to_string(where.v) + " " +
                            text.GetText());
}

void THeadlessPlatform::HideToolTip() {
    fToolTipCalls.push_back("HideToolTip");
}

void THeadlessPlatform::GetGlobalMouse(Point16& where) {
    where = fMouse;
}

bool THeadlessPlatform::IsMouseUpWaiting() {
    return fMouseUpWaiting;
}

// Leaves `where` untouched when no press is known, so the caller must look at the answer first.
bool THeadlessPlatform::GetPressPoint(Point16& where) {
    if (fPressKnown) where = fPressPoint;
    return fPressKnown;
}

// Walks the peers twice, floating windows first and then the rest. Each pass goes from front to
// back, so the first hit is the topmost window, and a floating window wins even over a document
// window that stands earlier in the list. Hidden windows are passed over; null when nothing is
// hit.
KWindow* THeadlessPlatform::FindWindowAtPoint(Point16 where) {
    // Floating windows lie above the others.
    for (bool floating : {true, false})
        for (THeadlessWindowPeer* peer : fPeers)
            if (peer->IsVisible() && peer->GetAttributes().floating == floating &&
                peer->GetScreenRect().ContainsPoint(where))
                return &peer->GetWindow();
    return nullptr;
}

namespace {

// Whether the window counts in the front-to-back walk of document windows.
bool IsFrontCandidate(THeadlessWindowPeer* peer) {
    return peer->IsVisible() && !peer->GetAttributes().floating;
}

} // namespace

// fPeers is ordered front to back, so the first visible window that does not float is the front
// one. Null when there is none.
KWindow* THeadlessPlatform::GetFrontWindow() const {
    for (THeadlessWindowPeer* peer : fPeers)
        if (IsFrontCandidate(peer)) return &peer->GetWindow();
    return nullptr;
}

// The peer enters itself into the platform's list and is handed to the window here, so the caller
// need not attach it. Null when window making is switched off, and the window then gets no peer
// from this call.
KWindowPeer* THeadlessPlatform::NewWindowPeer(const KWindowAttributes& attributes, KWindow& window) {
    if (!fCanMakeWindows) return nullptr;
    auto* peer = new THeadlessWindowPeer(*this, attributes, window);
    window.SetWindowPeer(peer);
    return peer;
}

KFloatingWindowIterator* THeadlessPlatform::NewWindowIterator(KWindowFilter filter, void* data) {
    return new THeadlessWindowIterator(*this, filter, data);
}

// Null starts the walk at the front window; after that each answer is passed back in to get the
// one behind it. The given window may itself be hidden or floating, as it serves only as the
// starting place. A window without a peer in the list ends the walk. The place is looked up anew
// on each call, so bringing windows to the front during a walk can repeat or skip some.
KWindow* THeadlessPlatform::GetNextFrontWindow(KWindow* window) {
    if (!window) return GetFrontWindow();
    auto peer = std::find_if(fPeers.begin(), fPeers.end(),
                             [window](THeadlessWindowPeer* p) { return &p->GetWindow() == window; });
    if (peer == fPeers.end()) return nullptr;
    for (++peer; peer != fPeers.end(); ++peer)
        if (IsFrontCandidate(*peer)) return &(*peer)->GetWindow();
    return nullptr;
}

void THeadlessPlatform::GetDocumentAreaRect(Rect16& rect) {
    rect = fDocumentArea;
}

void THeadlessPlatform::GetFrameClientOrigin(Point16& origin) {
    origin = fFrameClientOrigin;
}

// Made on first use and then shared by later calls. It stays the platform's, so callers must not
// delete it.
KPort* THeadlessPlatform::GetScreenPort() {
    if (!fScreenPort) fScreenPort = MakePort();
    return fScreenPort;
}

KPrinter* THeadlessPlatform::NewPrinter() {
    return new TNoPrinter;
}

KMenu* THeadlessPlatform::NewMenu(bool menuBar) {
    return new THeadlessMenu(menuBar);
}

// Records the popup as it would be shown and answers the choice set beforehand, whether or not the
// menu holds it. At h 10, v 20, an item "Cut" and a checked item "Wrap" give "TrackSubMenu 10 20:
// Cut|+Wrap". If the id is not held, or the menu is not a headless one, the call ends at the
// colon.
int32_t THeadlessPlatform::TrackSubMenu(KMenu& menu, int16_t menuId, KWindow*, Point16 where, int32_t,
                                        int32_t) {
    std::string call = "TrackSubMenu " + std::to_string(where.h) + " " + std::to_string(where.v) + ":";
    const auto* headless = dynamic_cast<THeadlessMenu*>(&menu);
    if (const THeadlessMenu::Menu* popup = headless ? headless->FindMenu(menuId) : nullptr) {
        const char* separator = " ";
        for (const THeadlessMenu::Item& item : popup->items) {
            call += separator + std::string(item.checked ? "+" : "") + item.text;
            separator = "|";
        }
    }
    fPopupCalls.push_back(std::move(call));
    return fPopupChoice;
}

KControlPeer* THeadlessPlatform::NewControlPeer(KWindowPeer*, const Rect16&, const TString& title,
                                                int16_t value, int16_t minimum, int16_t maximum, int32_t,
                                                int32_t type, KControlPeerOwner& control) {
    switch (type) {
    case kPushButtonPeer:
    case kCheckBoxPeer:
    case kRadioButtonPeer:
    case kScrollBarPeer:
        break;
    // A popup's value is an item number counted from 1, so the range passed in is replaced: four
    // items give 1..4.
    case kPopupPeer:
        minimum = 1;
        maximum = control.CountItems();
        break;
    // Other types get no peer, and the request is not recorded.
    default:
        return nullptr;
    }
    Record("NewControlPeer " + std::to_string(type) + " " + title.GetText());
    return new THeadlessControlPeer(type, title, value, minimum, maximum);
}

KPort* THeadlessPlatform::MakePort() {
    return fPortMaker ? fPortMaker() : new THeadlessPort;
}

// Moves the peer to the start of the list and leaves the order of the others alone: A, B, C with C
// brought forward becomes C, A, B. The lookup comes first, so a peer that is not in the list is
// never added.
void THeadlessPlatform::BringToFront(THeadlessWindowPeer* peer) {
    auto found = std::find(fPeers.begin(), fPeers.end(), peer);
    if (found == fPeers.end()) return;
    fPeers.erase(found);
    fPeers.insert(fPeers.begin(), peer);
}

bool THeadlessPlatform::LeftButtonDown() {
    return fLeftDown;
}
bool THeadlessPlatform::RightButtonDown() {
    return fRightDown;
}
bool THeadlessPlatform::IsInComponentEvent() {
    return fInComponentEvent;
}

void THeadlessPlatform::GetScreenRect(Rect16& rect) {
    rect = kScreen;
}

void THeadlessPlatform::MessageBeep(int32_t kind) {
    Record("Beep " + std::to_string(kind));
}

// The item to answer is copied into the peer now, so a later change of fDialogItemHit does not
// reach a dialog already made. Null when dialogs are switched off.
KClassicDialogPeer* THeadlessPlatform::NewClassicDialogPeer(KClassicDialog& dialog) {
    return fCanMakeDialogs ? new THeadlessDialogPeer(*this, dialog, fDialogItemHit) : nullptr;
}

KEditPeer* THeadlessPlatform::NewEditPeer(KView&, bool, bool) {
    return new THeadlessEditPeer;
}

uint32_t THeadlessPlatform::GetModifierKeys() {
    return fModifierKeys;
}

// A hook takes the place of the sleep, so a scripted run need not spend real time. The pause is
// counted either way.
void THeadlessPlatform::Pause(int32_t milliseconds) {
    ++fPauses;
    if (fPauseHook)
        fPauseHook(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void THeadlessPlatform::GetDialogBaseUnits(int16_t& horizontal, int16_t& vertical) {
    horizontal = fDialogUnitH;
    vertical = fDialogUnitV;
}

// THeadlessSystem Definition

THeadlessSystem::THeadlessSystem(THeadlessPlatform& platform) : fPlatform(platform) {
    fProgramFile = new THeadlessFileSpec;
    // A relative program path is resolved against the working folder of this moment; later changes
    // of folder do not move it.
    fProgramFile->SetPath(platform.GetProgramPath().c_str(), false);
    fUserProgramFile = new THeadlessFileSpec;
    fFrameBounds = kScreen;
}

THeadlessSystem::~THeadlessSystem() {
    delete fProgramFile;
    delete fUserProgramFile;
    // A newer system may have taken this one's place in the platform, and its pointer must then
    // survive.
    if (fPlatform.fSystem == this) fPlatform.fSystem = nullptr;
}

KWindow* THeadlessSystem::GetFrontWindow() {
    return fPlatform.GetFrontWindow();
}
// Does not ask whether the window is modal: the front document window is answered here too.
KWindow* THeadlessSystem::GetFrontModalWindow() {
    return fPlatform.GetFrontWindow();
}
void THeadlessSystem::SetClientInsets(const Rect16&) {
    fPlatform.Record("SetClientInsets");
}

// Calls the hook once with zeros and records its answer, or "-" without a hook. An empty
// fOpenChoicePath stands for a cancelled dialog, and `file` and `type` are then left untouched.
bool THeadlessSystem::ChooseFileToOpen(int32_t command, KFileSpec& file, const TPointerList& fileTypes,
                                       OSType& type, bool, KFileDialogHook hook, void* hookData, intptr_t) {
    const std::string answer = hook ? std::to_string(hook(hookData, 0, 0, 0, 0)) : "-";
    fPlatform.Record("ChooseFileToOpen " + std::to_string(command) + " " + std::to_string(fileTypes.Count()) +
                     " hook " + answer);
    if (fPlatform.fOpenChoicePath.empty()) return false;
    file.SetPath(fPlatform.fOpenChoicePath.c_str(), false);
    type = fPlatform.fOpenChoiceType;
    return true;
}

// Behaves like a dialog that is cancelled every time.
bool THeadlessSystem::ChooseFileToSave(int32_t, KFileSpec&, const TPointerList&, OSType&, KFileDialogHook,
                                       void*, intptr_t, intptr_t) {
    fPlatform.Record("ChooseFileToSave");
    return false;
}

// Does not wait: null comes back at once when the script is empty.
KEvent* THeadlessSystem::GetNextEvent(int32_t) {
    return fPlatform.TakeScriptedEvent();
}

void THeadlessSystem::ArrangeWindows(int32_t how) {
    fPlatform.Record("ArrangeWindows " + std::to_string(how));
}
void THeadlessSystem::Init() {
    fPlatform.Record("Init");
}
void THeadlessSystem::MakeFrameBrush() {
    fPlatform.Record("MakeFrameBrush");
}
void THeadlessSystem::Shutdown() {
    fPlatform.Record("Shutdown");
}
void THeadlessSystem::GetUIMetrics(KUIDefaults& defaults) {
    fPlatform.Record("GetUIMetrics");
    defaults.flag2 = 1; // preferences in an ini file
}
void THeadlessSystem::ShowFrame() {
    fPlatform.Record("ShowFrame");
}
void THeadlessSystem::SetFrameBounds(const Rect16& bounds, bool) {
    fFrameBounds = bounds;
}
void THeadlessSystem::GetFrameBounds(Rect16& bounds) {
    bounds = fFrameBounds;
}
void THeadlessSystem::GetScreenArea(Rect16& area) {
    area = kScreen;
}
void THeadlessSystem::SetFrameState(int16_t state) {
    fFrameState = state;
}
int16_t THeadlessSystem::GetFrameState() {
    return fFrameState;
}
KFileSpec* THeadlessSystem::GetProgramFileSpec() {
    return fProgramFile;
}
// Falls back to the program's own file while no user program path is set. Otherwise the path is
// set again on each call, so a change in the platform is followed. Both specs stay the system's
// property.
KFileSpec* THeadlessSystem::GetProgramFileSpec2() {
    if (fPlatform.GetUserProgramPath().empty()) return fProgramFile;
    fUserProgramFile->SetPath(fPlatform.GetUserProgramPath().c_str(), false);
    return fUserProgramFile;
}
void THeadlessSystem::GetVersionString(int32_t&, int32_t&, char&, int32_t&) {}
void THeadlessSystem::GetProductVersion(TString& text) {
    text.SetText("");
}

// Checks with flag 0 are only counted, which keeps them out of the recorded calls. The answer is
// the same code for every flag.
int16_t THeadlessSystem::CheckRequirements(int32_t flag) {
    if (flag == 0)
        ++fPlatform.fIdleChecks;
    else
        fPlatform.Record("CheckRequirements " + std::to_string(flag));
    return fPlatform.fRequirementsCode;
}

void THeadlessSystem::DispatchNativeMessage(KEvent&) {
    fPlatform.Record("DispatchNativeMessage");
}

bool THeadlessSystem::CanRun() {
    fPlatform.Record("CanRun");
    return fPlatform.fCanRun;
}

// THeadlessWindowPeer Definition

THeadlessWindowPeer::THeadlessWindowPeer(THeadlessPlatform& platform, const KWindowAttributes& attributes,
                                         KWindow& window)
    : fPlatform(platform), fWindow(window) {
    fAttributes = attributes;
    SetPort(platform.MakePort());
    // A new window starts behind all others; Select, or SetShown with `activate`, brings it
    // forward.
    platform.fPeers.push_back(this);
}

// The platform holds plain pointers and follows them when it looks for windows, so the peer must
// leave the list before it goes.
THeadlessWindowPeer::~THeadlessWindowPeer() {
    auto& peers = fPlatform.fPeers;
    peers.erase(std::remove(peers.begin(), peers.end(), this), peers.end());
}

void THeadlessWindowPeer::Record(const char* what) {
    fPlatform.Record(std::string(what) + " " + TitleOf(*this));
}

// The rectangle of a document window is relative to the frame's client origin, that of a floating
// window is already in screen coordinates. With left 10, top 20 and an origin of h 5, v 40, a
// document window lies at h 15, v 60 and a floating one at h 10, v 20.
Point16 THeadlessWindowPeer::ScreenTopLeft() const {
    Point16 topLeft{fAttributes.windowRect.left, fAttributes.windowRect.top};
    if (!fAttributes.floating) topLeft += fPlatform.fFrameClientOrigin;
    return topLeft;
}

Rect16 THeadlessWindowPeer::GetScreenRect() const {
    const Point16 topLeft = ScreenTopLeft();
    const Point16 size = fAttributes.windowRect.Size();
    // Rect16 takes top, left, bottom, right, hence v before h.
    return {topLeft.v, topLeft.h, static_cast<int16_t>(topLeft.v + size.v),
            static_cast<int16_t>(topLeft.h + size.h)};
}

void THeadlessWindowPeer::ScrollRect(const Rect16& rect, int16_t, int16_t) {
    // Nothing keeps the pixels: what moved is painted again.
    InvalidateRect(rect);
}

// The rectangle comes in the port's coordinates and is brought back to client coordinates by the
// port's origin, then cut to the client area. The pending area is a single rectangle, so two
// distant pieces also cover what lies between them: 0..10 and 90..100 become 0..100.
void THeadlessWindowPeer::InvalidateRect(const Rect16& rect) {
    int16_t h = 0, v = 0;
    if (fPort) fPort->GetOrigin(h, v);
    Rect16 client;
    GetClientRect(client);
    const Rect16 area = rect.MovedBack({h, v}).Intersect(client);
    if (!area.IsAllZeros()) fUpdateArea = fUpdateArea.Union(area);
}

// Clears the pending area only when the rectangle covers all of it. A partial cover changes
// nothing, as the rest might not form one rectangle.
void THeadlessWindowPeer::ValidateRect(const Rect16& rect) {
    int16_t h = 0, v = 0;
    if (fPort) fPort->GetOrigin(h, v);
    if (rect.MovedBack({h, v}).ContainsRect(fUpdateArea)) fUpdateArea = {};
}

void THeadlessWindowPeer::SetOrigin(int16_t h, int16_t v) {
    if (fPort) fPort->SetOrigin(h, v);
}

void THeadlessWindowPeer::SetShown(bool show, bool activate) {
    fVisible = show;
    Record(show ? "ShowWindow" : "HideWindow");
    // Showing without activating, and hiding, leave the window's place in the front-to-back order
    // unchanged.
    if (show && activate) fPlatform.BringToFront(this);
}

void THeadlessWindowPeer::GetClientRect(Rect16& rect) {
    const Point16 size = fAttributes.windowRect.Size();
    rect = {0, 0, size.v, size.h};
}

void THeadlessWindowPeer::SetBounds(const Rect16& rect, bool) {
    // Has to be worked out before the old rectangle is overwritten. A mere move leaves the pending
    // area alone, while a new size marks the whole client area for painting.
    const bool resized = !(rect.Size() == fAttributes.windowRect.Size());
    fAttributes.windowRect = rect;
    if (!resized) return;
    Rect16 client;
    GetClientRect(client);
    fUpdateArea = client.IsAllZeros() ? Rect16{} : client;
}

// Cuts the title to the bytes the attribute's string can hold.
void THeadlessWindowPeer::SetTitle(const TString& title) {
    fAttributes.title.SetBytes(title.GetText(),
                               std::min(title.GetByteLength(), fAttributes.title.GetCapacity()));
}

void THeadlessWindowPeer::GetTitle(TString& title) {
    title.Assign(fAttributes.title);
}

bool THeadlessWindowPeer::IsVisible() {
    return fVisible;
}

void THeadlessWindowPeer::Select() {
    Record("SelectWindow");
    fPlatform.BringToFront(this);
}

void THeadlessWindowPeer::ClipRect(const Rect16& rect) {
    if (fPort) fPort->ClipRect(rect);
}
void THeadlessWindowPeer::ExcludeClipRect(const Rect16& rect) {
    if (fPort) fPort->ExcludeClipRect(rect);
}
void THeadlessWindowPeer::PeerHookA(intptr_t) {}
void THeadlessWindowPeer::GetClipRect(Rect16& rect) {
    if (fPort) fPort->GetClipRect(rect);
}
// Resets the clip first, as RestoreClip does, so that the earlier clip does not limit the new
// rectangle.
void THeadlessWindowPeer::SetClipRect(const Rect16& rect) {
    if (!fPort) return;
    fPort->SetClipRegion();
    fPort->ClipRect(rect);
}

bool THeadlessWindowPeer::GetUpdateRect() {
    return !fUpdateArea.IsAllZeros();
}

// The call is recorded even when nothing is pending, but the window is asked to paint only when
// something is. The pending area is not cleared here; BeginPaint does that.
void THeadlessWindowPeer::Update() {
    Record("UpdateWindow");
    if (GetUpdateRect()) fWindow.HandleUpdate();
}

// Hands over the pending area and empties it before any drawing, so whatever is invalidated during
// the painting stays pending for the next update. The origin goes back to 0, 0 because the area is
// in client coordinates.
void THeadlessWindowPeer::BeginPaint(Rect16& area) {
    area = fUpdateArea;
    fUpdateArea = {};
    fPainting = true;
    if (fPort) fPort->SetOrigin(0, 0);
}

void THeadlessWindowPeer::RestoreClip() {
    if (fPort) fPort->SetClipRegion();
}

void THeadlessWindowPeer::EndPaint() {
    fPainting = false;
}

void THeadlessWindowPeer::DrawFrame(const Rect16&) {}

// Takes off the window's place on the screen and adds the port's origin. For a window at h 15, v
// 60 with an origin of h 0, v 100, the global point h 25, v 70 becomes h 10, v 110.
void THeadlessWindowPeer::GlobalToLocal(Point16& point) {
    int16_t h = 0, v = 0;
    if (fPort) fPort->GetOrigin(h, v);
    point -= ScreenTopLeft();
    point += {h, v};
}

// The exact reverse of GlobalToLocal: h 10, v 110 in that example gives h 25, v 70 again.
void THeadlessWindowPeer::LocalToGlobal(Point16& point) {
    int16_t h = 0, v = 0;
    if (fPort) fPort->GetOrigin(h, v);
    point -= {h, v};
    point += ScreenTopLeft();
}

// Also changes what windowRect is relative to, see ScreenTopLeft; the rectangle itself is not
// converted.
void THeadlessWindowPeer::SetFloating(bool floating) {
    fAttributes.floating = floating;
}

// THeadlessFileSpec Definition

THeadlessFileSpec::~THeadlessFileSpec() = default;

// Separators are normalized first, since the test for a full path looks for a leading "/". Any
// other path is joined to the working folder: "docs/a.txt" in "/work" becomes "/work/docs/a.txt".
// If that folder cannot be read, the path stays relative. `isFolder` is only remembered, for
// Create; the disk is not asked.
void THeadlessFileSpec::SetPath(const char* path, bool isFolder) {
    THeapString normalized(path);
    NormalizeSeparators(normalized);
    fPath = normalized.GetText();
    if (fPath.empty() || fPath[0] != '/') {
        char folder[PATH_MAX];
        if (getcwd(folder, sizeof folder)) fPath = std::string(folder) + "/" + fPath;
    }
    fIsFolder = isFolder;
}

// Goes through the public calls, so a spec of another class can be copied too. A headless spec
// passes on its folder flag as set, since its folder may not exist yet. The open stream and the
// access mode are not copied.
void THeadlessFileSpec::CopyFrom(KFileSpec& other) {
    TString1023 path;
    other.GetPathString(path);
    fPath = path.GetText();
    fCreator = other.GetCreator();
    auto* headless = dynamic_cast<THeadlessFileSpec*>(&other);
    fIsFolder = headless ? headless->fIsFolder : other.IsFolder();
}

int16_t THeadlessFileSpec::GetMaxNameLength() {
    return NAME_MAX;
}

void THeadlessFileSpec::Close() {
    // Moved out first, so the spec already counts as closed if the writing back fails.
    std::unique_ptr<TFileStream> stream = std::move(fStream);
    if (stream) stream->Close(); // written back here, so that a failure is raised, not dropped
}

// Does nothing while a stream is open, as creating would empty the file under it. A folder name
// that already exists is accepted; an existing file is cut to zero length. Other errors raise
// failure -36.
void THeadlessFileSpec::Create() {
    if (fStream) return;
    if (fIsFolder) {
        if (mkdir(fPath.c_str(), 0777) != 0 && errno != EEXIST) Failure(-36, 0);
        return;
    }
    const int descriptor = open(fPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) {
        Failure(-36, 0);
        return;
    }
    close(descriptor);
}

// Uses lstat so that a symbolic link is removed itself, not its target, even when the target is
// gone. A folder must be empty, otherwise rmdir fails and -36 is raised.
void THeadlessFileSpec::Delete() {
    struct stat info;
    if (fPath.empty() || lstat(fPath.c_str(), &info) != 0) return; // nothing to delete
    fStream.reset();
    if ((S_ISDIR(info.st_mode) ? rmdir(fPath.c_str()) : unlink(fPath.c_str())) != 0) Failure(-36, 0);
}

// Access mode 2 opens for writing, 3 and 4 for both, and anything else for reading. A stream
// already open is kept, and the new buffer size is then ignored.
void THeadlessFileSpec::Open(int32_t bufferSize) {
    if (fStream) return;
    uint32_t mode = kStreamReadable;
    if (fAccessMode == 2) mode = kStreamWritable;
    if (fAccessMode == 3 || fAccessMode == 4) mode = kStreamReadable | kStreamWritable;
    fStream = std::make_unique<TFileStream>(fPath.c_str(), mode, bufferSize);
}

// Follows symbolic links, so a link whose target is gone does not exist here.
bool THeadlessFileSpec::Exists() {
    if (fPlatform) fPlatform->Record("Exists " + fPath);
    struct stat info;
    return !fPath.empty() && stat(fPath.c_str(), &info) == 0;
}

uint32_t THeadlessFileSpec::GetCreationTime() {
    struct stat info;
    if (fPath.empty() || stat(fPath.c_str(), &info) != 0) return 0;
    return static_cast<uint32_t>(info.st_ctime);
}

void THeadlessFileSpec::GetPathString(TString& path) {
    SetText(path, fPath);
}

void THeadlessFileSpec::GetName(TString& name) {
    SetText(name, fPath.substr(FindNameOffset(fPath)));
}

void THeadlessFileSpec::GetFolder(TString& folder) {
    SetText(folder, fPath.substr(0, FindNameOffset(fPath)));
}

// A dot counts only from the start of the name on, so one in a folder's name is ignored:
// "/a.b/readme" gives "readme". The last dot decides: "/tmp/report.v2.txt" gives "report.v2".
void THeadlessFileSpec::GetBaseName(TString& name) {
    const size_t start = FindNameOffset(fPath);
    const size_t dot = fPath.rfind('.');
    SetText(name,
            fPath.substr(start, dot != std::string::npos && dot >= start ? dot - start : std::string::npos));
}

// Splits as GetBaseName does and keeps folder and extension: "/tmp/old.txt" with "new" becomes
// "/tmp/new.txt". Only the path in the spec changes, not the file on disk.
void THeadlessFileSpec::SetBaseName(const TString& name) {
    const size_t start = FindNameOffset(fPath);
    const size_t dot = fPath.rfind('.');
    const size_t end = dot != std::string::npos && dot >= start ? dot : fPath.size();
    fPath.replace(start, end - start, name.GetText(), static_cast<size_t>(name.GetByteLength()));
}

// Expects the extension without its dot. "/tmp/a.txt" with "DTA" becomes "/tmp/a.DTA", and a name
// without an extension gains one.
void THeadlessFileSpec::SetExtension(const char* extension) {
    const size_t dot = FindExtensionDot(fPath);
    if (dot != std::string::npos) fPath.erase(dot);
    fPath += ".";
    fPath += extension;
}

// A missing file also answers 0, so 0 does not prove an empty file. Sizes past INT32_MAX are cut
// to it.
int32_t THeadlessFileSpec::GetSize() {
    struct stat info;
    if (fPath.empty() || stat(fPath.c_str(), &info) != 0) return 0;
    return static_cast<int32_t>(std::min<off_t>(info.st_size, INT32_MAX));
}

int32_t THeadlessFileSpec::GetBytesPerSector() {
    return kSectorBytes;
}

// Asks about the folder, since the file itself may not exist yet. 1000 available blocks of 4096
// bytes give 8000 sectors. The product is taken in 64 bits and the answer cut to INT32_MAX; 0 when
// the file system cannot be asked.
int32_t THeadlessFileSpec::GetFreeSectors() {
    struct statvfs info;
    const std::string folder = fPath.substr(0, FindNameOffset(fPath));
    if (statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return 0;
    const uint64_t sectors = uint64_t{info.f_bavail} * info.f_frsize / kSectorBytes;
    return static_cast<int32_t>(std::min<uint64_t>(sectors, INT32_MAX));
}

// Compares the path texts only: two paths that reach one file through a link count as different.
bool THeadlessFileSpec::IsSameFile(KFileSpec& other) {
    TString1023 path;
    other.GetPathString(path);
    return fPath == path.GetText();
}

// Closes first, so buffered data reaches the file before it is renamed. An existing file at the
// target is replaced, and a move to another file system fails. The spec takes the new path only
// after success.
void THeadlessFileSpec::MoveTo(KFileSpec& other) {
    Close();
    TString1023 path;
    other.GetPathString(path);
    if (rename(fPath.c_str(), path.GetText()) != 0) {
        Failure(-36, 0);
        return;
    }
    fPath = path.GetText();
}

void THeadlessFileSpec::GetFileType(OSType& type) {
    type = GetFileTypeOfName(fPath.c_str() + FindNameOffset(fPath));
}

// Checks the rights only of a file that exists, as a missing one may still be created. A refusal
// raises -45 and keeps the earlier mode. The mode matters at the next Open; a stream already open
// is not changed.
void THeadlessFileSpec::SetAccessMode(int32_t mode) {
    int wanted = 0;
    if (mode == 1) wanted = R_OK;
    if (mode == 2) wanted = W_OK;
    if (mode == 3 || mode == 4) wanted = R_OK | W_OK;
    struct stat info;
    if (wanted != 0 && !fPath.empty() && stat(fPath.c_str(), &info) == 0 &&
        access(fPath.c_str(), wanted) != 0) {
        Failure(-45, 0);
        return;
    }
    fAccessMode = mode;
}

// Null unless a stream is open for reading. The spec keeps ownership. In access modes 3 and 4 this
// and GetStream2 answer the same stream, so they share one position.
TStream* THeadlessFileSpec::GetStream() {
    return fStream && (fStream->GetMode() & kStreamReadable) ? fStream.get() : nullptr;
}

TStream* THeadlessFileSpec::GetStream2() {
    return fStream && (fStream->GetMode() & kStreamWritable) ? fStream.get() : nullptr;
}

// Asks the disk and not the flag given to SetPath, so a folder not yet created answers false.
bool THeadlessFileSpec::IsFolder() {
    struct stat info;
    return stat(fPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The caller owns the new spec. It gets the path with its extension replaced by "DTA", and the
// creator, but neither the stream nor the access mode.
KFileSpec* THeadlessFileSpec::NewResourceFileSpec() {
    auto* spec = new THeadlessFileSpec(fPlatform);
    spec->fPath = fPath;
    spec->fCreator = fCreator;
    spec->SetExtension("DTA");
    return spec;
}
