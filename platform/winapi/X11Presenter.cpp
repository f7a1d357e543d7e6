// platform/winapi/X11Presenter.cpp: the X11 window of the virtual screen, its input, files
// dropped on it and the CLIPBOARD selection.
#include "platform/winapi/X11Presenter.h"

#include "platform/winapi/Kernel.h"
#include "platform/winapi/KeyboardLayout.h"
#include "platform/winapi/RawInput.h"
#include "platform/winapi/Shell.h"
#include "platform/winapi/WinApi.h"
#include "platform/winapi/detail/Clipboard.h"
#include "platform/winapi/detail/MallocAllocator.h"
#include "platform/winapi/detail/Utf8.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#undef None // Xlib's would hide MouseButton::None

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace winapi {

namespace {

constexpr Atom kNoAtom = 0; // Xlib's None
// Written into the XdndAware property of the window, which tells drag sources the highest protocol
// version they may speak to it.
constexpr long kXdndVersion = 5;
// One budget for a whole fetch: FetchOtherText computes its deadline once, so both target forms
// and all incremental pieces share these two seconds.
constexpr auto kSelectionPatience = std::chrono::seconds(2); // for another client's answer

// Text between the clipboard (Windows-1252, lines ending in CR LF) and X11's selections (UTF-8
// or Latin-1, lines ending in LF).

// The next character of UTF-8 text at `at` (moved past it); U+FFFD for a bad sequence.
char32_t NextUtf8Character(const unsigned char* bytes, size_t length, size_t& at) {
    // The caller must guarantee at < length, since the lead byte is read without a check; the
    // bytes that follow are checked one by one.
    unsigned char lead = bytes[at++];
    if (lead < 0x80) return lead;
    int extra;
    char32_t value;
    // C0 and C1 could only begin overlong two-byte forms, so the range starts at C2; stray
    // continuation bytes and F5 to FF reach the else branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        // A byte that does not continue the sequence is not consumed, so the next call reads it as
        // a lead byte and one broken character does not swallow the good one after it.
        if (at >= length || (bytes[at] & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 0x02 to 0x82 to
        // 0x20AC, the euro sign.
        value = value << 6 | (bytes[at++] & 0x3F);
    }
    // Rejects what the lead byte alone cannot rule out: three- and four-byte overlong forms,
    // values beyond U+10FFFF and the UTF-16 surrogates. By now the sequence is consumed, so it
    // gives a single U+FFFD.
    if ((extra == 2 && value < 0x800) || (extra == 3 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

// Converts byte by byte through the ANSI code page, which works because each clipboard character
// is one byte. With latin1 set, a character above 0xFF becomes '?': byte 0x80 is U+20AC and so
// turns into '?', while the UTF-8 form keeps it.
String SelectionTextOf(const String& clipboardText, bool latin1) {
    String out;
    for (size_t i = 0; i < clipboardText.size(); ++i) {
        char byte = clipboardText[i];
        // Drops the CR only when an LF follows, so "a\r\nb" becomes "a\nb" and a lone CR survives.
        if (byte == '\r' && i + 1 < clipboardText.size() && clipboardText[i + 1] == '\n') continue;
        WCHAR unicode = '?';
        MultiByteToWideChar(CP_ACP, 0, &byte, 1, &unicode, 1);
        if (latin1)
            out += unicode <= 0xFF ? char(unicode) : '?';
        else
            AppendUtf8(out, unicode);
    }
    return out;
}

// Characters that Windows-1252 lacks become '?'; the text ends at a zero character.
String ClipboardTextOf(const unsigned char* bytes, size_t length, bool latin1) {
    String out;
    size_t at = 0;
    while (at < length) {
        char32_t unicode = latin1 ? bytes[at++] : NextUtf8Character(bytes, length, at);
        if (unicode == 0) break;
        // Adds the CR only if the text so far does not end in one, so "a\nb" becomes "a\r\nb" and
        // text that already has CR LF is not doubled.
        if (unicode == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
        char byte = '?';
        // Characters past U+FFFF do not fit one WCHAR and keep the '?' set above. U+FFFD from a
        // bad sequence goes through the conversion and ends as '?' through usedDefault.
        if (unicode <= 0xFFFF) {
            WCHAR wide = WCHAR(unicode);
            BOOL usedDefault = FALSE;
            WideCharToMultiByte(CP_ACP, 0, &wide, 1, &byte, 1, nullptr, &usedDefault);
            if (usedDefault) byte = '?';
        }
        out += byte;
    }
    return out;
}

// Requests that touch other clients' windows, which may be gone by now, must not end the
// program: their errors are dropped while one of these lives.
int DropXError(Display*, XErrorEvent*) {
    return 0;
}

// Installs DropXError for its lifetime and puts the previous handler back at the end, so instances
// may nest as long as they end in reverse order. The handler is global to Xlib and not tied to one
// display.
class XErrorsIgnored {
public:
    explicit XErrorsIgnored(Display* display) : fDisplay(display), fPrevious(XSetErrorHandler(&DropXError)) {}
    ~XErrorsIgnored() {
        // X reports errors asynchronously. The round trip brings in the errors of every request
        // sent in this scope while DropXError is still installed; without it they would reach the
        // previous handler.
        XSync(fDisplay, False);
        XSetErrorHandler(fPrevious);
    }
    // A copy would restore the handler a second time, possibly in the middle of another instance's
    // scope.
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

private:
    Display* fDisplay;
    int (*fPrevious)(Display*, XErrorEvent*);
};

// An event of `window` awaited while the others stay queued.
struct AwaitedXEvent {
    Window window;
    int type; ///< SelectionNotify (of the selection `atom`) or PropertyNotify (a new value of `atom`)
    Atom atom;
};

// The predicate for XCheckIfEvent, which runs it on queued events while Xlib holds its state; it
// must not call Xlib itself, so it only compares fields.
Bool IsAwaitedXEvent(Display*, XEvent* event, XPointer argument) {
    const auto* awaited = reinterpret_cast<const AwaitedXEvent*>(argument);
    if (event->type != awaited->type || event->xany.window != awaited->window) return False;
    if (event->type == SelectionNotify) return event->xselection.selection == awaited->atom;
    // Deleting a property also raises PropertyNotify. Only a new value counts, otherwise our own
    // deletions while reading would look like arriving data.
    return event->xproperty.atom == awaited->atom && event->xproperty.state == PropertyNewValue;
}

// Alternates between searching Xlib's queue and sleeping on the connection until the deadline.
// Events that do not match stay queued in order, so PumpInput still sees input that arrived during
// the wait. The queue is searched at least once, even when the deadline has already passed.
bool AwaitXEvent(Display* display, AwaitedXEvent awaited, XEvent& event,
                 std::chrono::steady_clock::time_point deadline) {
    XFlush(display);
    for (;;) {
        if (XCheckIfEvent(display, &event, &IsAwaitedXEvent, reinterpret_cast<XPointer>(&awaited)))
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        // The remainder is cut to whole milliseconds, so less than one millisecond left counts as
        // expired.
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        // Wakes as soon as the server sends anything, and after 100 ms at the latest to look at
        // the queue and the clock again. With 250 ms left it sleeps at most 100, with 30 left at
        // most 30.
        poll(&fd, 1, int(std::min<long long>(left.count(), 100)));
    }
}

} // namespace

// Everything one open window needs: the X resources, the input state, and the clipboard and drag
// protocols. It is also the clipboard bridge registered with the window manager, so it must stay
// alive until Close has taken that registration back.
struct X11Presenter::State final : wm::ClipboardBridge {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Atom deleteWindow = 0;
    int width = 0, height = 0;
    XImage* image = nullptr;
    // Meaningful only while usesShm is true; Close detaches and unmaps the segment through it.
    XShmSegmentInfo shm{};
    bool usesShm = false;
    Cursor cursor = 0;
    // Indexed by X keycode, not by virtual key, so left and right Shift are tracked apart. It
    // decides whether a press is a repeat.
    bool keyDown[256] = {};
    // The buttons held now, as BitOf bits; it goes out with each mouse event.
    uint8_t buttons = 0;
    // The rectangles of the last Present call, kept for LastUploads; answering an Expose leaves
    // them as they were.
    Vector<ScreenRect> lastUploads;

    Atom clipboard = 0, targets = 0, utf8String = 0, textPlainUtf8 = 0, compoundText = 0, incr = 0;
    // Two separate properties, so a clipboard fetch made while a dropped list is under way cannot
    // overwrite or delete that list.
    Atom transfer = 0, dropTransfer = 0; // properties of our window that selections arrive in
    Atom xdndAware = 0, xdndEnter = 0, xdndPosition = 0, xdndStatus = 0, xdndLeave = 0, xdndDrop = 0;
    Atom xdndFinished = 0, xdndSelection = 0, xdndTypeList = 0, xdndActionCopy = 0, uriList = 0;
    // What we last learned of the ownership. It is set by OfferClipboard and cleared when a
    // SelectionClear arrives or when a query finds another owner.
    bool ownsClipboard = false;

    // The drag over the window: its source, whether it offers a uri-list, whether the files
    // would be taken at the last position, and whether the dropped list is awaited.
    Window dragSource = 0;
    // dragAccepted can only become true when dragOffersUris is. dragAwaitingList is true from the
    // request for the list until its answer, a leave or a new enter.
    bool dragOffersUris = false, dragAccepted = false, dragAwaitingList = false;
    POINT dragPoint{};

    // Interns all atoms in one round trip. The entries of names and slots are matched by position,
    // so an addition must go into both at the same place. The slot compoundText holds the atom
    // "TEXT".
    void InternAtoms() {
        const char* names[] = {"CLIPBOARD",    "TARGETS",        "UTF8_STRING",  "text/plain;charset=utf-8",
                               "TEXT",         "INCR",           "TESSERA_CLIP", "TESSERA_DROP",
                               "XdndAware",    "XdndEnter",      "XdndPosition", "XdndStatus",
                               "XdndLeave",    "XdndDrop",       "XdndFinished", "XdndSelection",
                               "XdndTypeList", "XdndActionCopy", "text/uri-list"};
        Atom* slots[] = {&clipboard,     &targets,      &utf8String,     &textPlainUtf8, &compoundText,
                         &incr,          &transfer,     &dropTransfer,   &xdndAware,     &xdndEnter,
                         &xdndPosition,  &xdndStatus,   &xdndLeave,      &xdndDrop,      &xdndFinished,
                         &xdndSelection, &xdndTypeList, &xdndActionCopy, &uriList};
        Atom atoms[std::size(names)];
        XInternAtoms(display, const_cast<char**>(names), int(std::size(names)), False, atoms);
        for (size_t i = 0; i < std::size(names); ++i) *slots[i] = atoms[i];
    }

    // The clipboard bridge ---------------------------------------------------------------------

    void OfferClipboard() override {
        // The server may refuse the ownership without an error, so the owner is asked for
        // afterwards and only that answer sets ownsClipboard.
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        ownsClipboard = XGetSelectionOwner(display, clipboard) == window;
    }

    bool OtherOwnerPresent() override {
        Window owner = XGetSelectionOwner(display, clipboard);
        // Corrects the flag even if the SelectionClear event is still waiting in the queue.
        if (owner != window) ownsClipboard = false;
        return owner != 0 && owner != window;
    }

    // Asks the owner for UTF-8 first and falls back to Latin-1 if that form is refused. A timeout
    // or an unreadable answer ends the attempt at once, leaving `text` untouched; only an explicit
    // refusal moves on to the next form.
    bool FetchOtherText(String& text) override {
        auto deadline = std::chrono::steady_clock::now() + kSelectionPatience;
        for (Atom target : {utf8String, Atom(XA_STRING)}) {
            // Removes leftovers of an earlier transfer, so that whatever is read later belongs to
            // this request.
            XDeleteProperty(display, window, transfer);
            XConvertSelection(display, clipboard, target, transfer, window, CurrentTime);
            XEvent event;
            if (!AwaitXEvent(display, {window, SelectionNotify, clipboard}, event, deadline)) return false;
            if (event.xselection.property == kNoAtom) continue; // not offered in this form
            String bytes;
            Atom type = 0;
            if (!ReadTransfer(bytes, type, deadline)) return false;
            // The type that arrived decides how the bytes are decoded, not the target that was
            // asked for.
            text = ClipboardTextOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                   type == XA_STRING);
            return true;
        }
        return false;
    }

    // Reads (and deletes) the selection that arrived in `transfer`, in pieces when the owner
    // sends it incrementally.
    bool ReadTransfer(String& bytes, Atom& type, std::chrono::steady_clock::time_point deadline) {
        // Reading deletes the property. For an INCR notice that deletion is the signal that tells
        // the owner to send the first piece, and for each later piece it asks for the next.
        if (!ReadProperty(transfer, bytes, type)) return false;
        if (type != incr) return true;
        bytes.clear();
        // Each piece is a new value of the property and an empty value ends them. A notice of a
        // value already read (or of the INCR notice itself) finds no property and is passed over.
        for (;;) {
            XEvent event;
            if (!AwaitXEvent(display, {window, PropertyNotify, transfer}, event, deadline)) return false;
            String piece;
            Atom pieceType = kNoAtom;
            if (!ReadProperty(transfer, piece, pieceType)) return false;
            // A property that does not exist reads as successful with no type, and that tells a
            // stale notice apart from the empty but typed value that ends the transfer.
            if (pieceType == kNoAtom) continue;
            if (piece.empty()) return true;
            // The notice's own type was INCR; the real type, which FetchOtherText needs for
            // decoding, comes with the pieces.
            type = pieceType;
            bytes += piece;
        }
    }

    // Reads and deletes a property of 8-bit items of our window (an INCR notice counts too).
    bool ReadProperty(Atom property, String& bytes, Atom& type) {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 4-byte units, so the limit is just under 2 GiB and the value comes
        // whole. With True the server deletes the property once it has been read to its end, even
        // when the result is found unusable below.
        if (XGetWindowProperty(display, window, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type,
                               &format, &items, &after, &data) != Success)
            return false;
        // An absent or empty property is usable and leaves `bytes` as it was. An INCR value is in
        // 32-bit items and passes by its type, but its content is not copied.
        bool usable = type == incr || format == 8 || items == 0;
        if (usable && type != incr && items) bytes.assign(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
        return usable;
    }

    // Another client asks for the clipboard's contents.
    void AnswerSelectionRequest(const XSelectionRequestEvent& request) {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = kNoAtom; // refused unless answered below
        Atom property = request.property != kNoAtom ? request.property : request.target; // old clients
        // Lives to the end of the method, so it covers both the property change and the reply if
        // the requestor's window has gone.
        XErrorsIgnored ignored(display);
        if (request.selection == clipboard && ownsClipboard) {
            bool latin1 = request.target == XA_STRING;
            if (request.target == targets) {
                Atom offered[] = {targets, utf8String, textPlainUtf8, compoundText, XA_STRING};
                // Without text on the clipboard only the first entry, TARGETS itself, is
                // announced, so it has to stay first in the array.
                int count = IsClipboardFormatAvailable(CF_TEXT) ? int(std::size(offered)) : 1;
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(offered), count);
                reply.xselection.property = property;
            } else if (latin1 || request.target == utf8String || request.target == textPlainUtf8 ||
                       request.target == compoundText) {
                String text;
                if (wm::ClipboardTextForBridge(text)) {
                    String bytes = SelectionTextOf(text, latin1);
                    // One request carries it; larger texts would need the incremental transfer.
                    size_t limit = size_t(XMaxRequestSize(display)) * 4 - 1024;
                    if (bytes.size() <= limit) {
                        // "TEXT" lets the owner choose the encoding, so the data is labelled with
                        // the type it really has, UTF8_STRING. The other targets are answered
                        // under their own name.
                        XChangeProperty(display, request.requestor, property,
                                        latin1                           ? Atom(XA_STRING)
                                        : request.target == compoundText ? utf8String
                                                                         : request.target,
                                        8, PropModeReplace,
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        int(bytes.size()));
                        reply.xselection.property = property;
                    }
                }
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    }

    // Files dragged over the window (XDND) ------------------------------------------------------

    void SendToDragSource(Atom kind, long l1, long l2, long l4) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = dragSource;
        message.xclient.message_type = kind;
        message.xclient.format = 32;
        message.xclient.data.l[0] = long(window);
        message.xclient.data.l[1] = l1;
        message.xclient.data.l[2] = l2;
        message.xclient.data.l[4] = l4;
        XErrorsIgnored ignored(display);
        XSendEvent(display, dragSource, False, NoEventMask, &message);
    }

    void FinishDrop(bool accepted) {
        // The message goes out before the state is cleared, since SendToDragSource addresses
        // dragSource.
        SendToDragSource(xdndFinished, accepted ? 1 : 0, accepted ? long(xdndActionCopy) : 0, 0);
        dragSource = 0;
        dragAccepted = dragAwaitingList = dragOffersUris = false;
    }

    // Bit 0 of l[1] says whether there are more than three types. If it is clear, l[2] to l[4]
    // hold them directly, with zero for unused places. Otherwise the list is read from dragSource,
    // which must be set before this call.
    bool SourceOffersUriList(const XClientMessageEvent& enter) {
        if (!(enter.data.l[1] & 1)) {
            for (int i = 2; i <= 4; ++i)
                if (Atom(enter.data.l[i]) == uriList) return true;
            return false;
        }
        // More than three types: the source lists them in a property of its window.
        XErrorsIgnored ignored(display);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(display, dragSource, xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format,
                               &items, &after, &data) == Success &&
            format == 32) {
            // Xlib hands out 32-bit items as an array of C longs, which are 8 bytes wide on 64-bit
            // systems; reading them as 32-bit integers would give wrong atoms.
            const auto* types = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < items; ++i) found = found || Atom(types[i]) == uriList;
        }
        if (data) XFree(data);
        return found;
    }

    // Answers whether the message is one of the drag's.
    bool HandleDragMessage(const XClientMessageEvent& message) {
        Atom kind = message.message_type;
        if (kind != xdndEnter && kind != xdndPosition && kind != xdndLeave && kind != xdndDrop) return false;
        Window source = Window(message.data.l[0]);
        if (kind == xdndEnter) {
            // A new enter replaces whatever drag was recorded before, and clearing
            // dragAwaitingList makes a late list of the old one be ignored.
            dragSource = source;
            dragAccepted = dragAwaitingList = false;
            dragOffersUris = SourceOffersUriList(message);
            return true;
        }
        // Messages of a source that is not the one that entered are still the drag's, so they are
        // consumed without effect.
        if (source != dragSource || !dragSource) return true;
        if (message.message_type == xdndPosition) {
            unsigned long packed = static_cast<unsigned long>(message.data.l[2]);
            int x = 0, y = 0;
            Window child = 0;
            // The position comes in root coordinates, x in the upper 16 bits: 0x012C00C8 is x 300,
            // y 200. The server translates it to our window, so the result is right wherever the
            // window stands.
            XTranslateCoordinates(display, DefaultRootWindow(display), window, int((packed >> 16) & 0xFFFF),
                                  int(packed & 0xFFFF), &x, &y, &child);
            dragPoint = POINT{x, y};
            // Worked out anew for each position; the value at the last position before the drop
            // decides whether the drop is taken.
            dragAccepted = dragOffersUris && FindDropTarget(dragPoint) != nullptr;
            // Bit 1: send every position, since the window under the pointer decides.
            SendToDragSource(xdndStatus, dragAccepted ? 3 : 2, 0, dragAccepted ? long(xdndActionCopy) : 0);
        } else if (message.message_type == xdndLeave) {
            dragSource = 0;
            dragAccepted = dragAwaitingList = dragOffersUris = false;
        } else if (message.message_type == xdndDrop) {
            if (!dragAccepted) {
                // A refused drop must be finished too, because the source waits for XdndFinished.
                FinishDrop(false);
                return true;
            }
            XDeleteProperty(display, window, dropTransfer);
            // Uses the time stamp of the drop message, so the source can tell which drop the
            // request belongs to. dragSource and dragPoint are kept until the list arrives.
            XConvertSelection(display, xdndSelection, uriList, dropTransfer, window, Time(message.data.l[2]));
            dragAwaitingList = true;
        }
        return true;
    }

    // The dropped uri-list arrived (or was refused).
    void ReceiveDropList(const XSelectionEvent& notify) {
        if (!dragAwaitingList) return;
        dragAwaitingList = false;
        String list;
        Atom type = 0;
        HWND target = nullptr;
        // An incremental transfer is not followed for drops, so an INCR answer counts as a
        // refusal, like a missing property. In each of these cases target stays null and the
        // source is told that the drop failed.
        if (notify.property != kNoAtom && ReadProperty(dropTransfer, list, type) && type != incr)
            target = DropUriList(dragPoint, list.data(), list.size());
        FinishDrop(target != nullptr);
    }
};

namespace {

// Set only by StartScreen and closed by StopScreen; null while running without a display.
X11Presenter* gStarted = nullptr;
// The beep handler takes no argument, so the display it rings on is kept here. Close clears it
// before closing that display.
Display* gBellDisplay = nullptr;
// Set by NoteShmError, because an X error handler has no other way to report back to Open.
bool gShmFailed = false;

int NoteShmError(Display*, XErrorEvent*) {
    gShmFailed = true;
    return 0;
}

void RingBell() {
    if (gBellDisplay) {
        XBell(gBellDisplay, 0);
        // Without the flush the bell would stay in Xlib's output buffer until some later request
        // or event check sent it.
        XFlush(gBellDisplay);
    }
}

// The Windows virtual key of a keysym; 0 when none.
uint8_t VirtualKeyOf(KeySym sym) {
    // Letters share one virtual key in both cases. The digit keysyms equal their ASCII codes, as
    // the virtual keys do, and the function and keypad digits are consecutive in both sets, so an
    // offset is enough.
    if (sym >= XK_a && sym <= XK_z) return static_cast<uint8_t>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z) return static_cast<uint8_t>(sym);
    if (sym >= XK_0 && sym <= XK_9) return static_cast<uint8_t>(sym);
    if (sym >= XK_F1 && sym <= XK_F24) return static_cast<uint8_t>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<uint8_t>(VK_NUMPAD0 + (sym - XK_KP_0));
    struct Pair {
        KeySym sym;
        uint8_t key;
    };
    // Left and right modifiers share one virtual key here; ScanCodeOfKeysym tells them apart. The
    // keypad's navigation keysyms, which come when Num Lock is off, give the same keys as the
    // separate navigation block.
    static constexpr Pair kKeys[] = {
        {XK_BackSpace, VK_BACK},
        {XK_Tab, VK_TAB},
        {XK_ISO_Left_Tab, VK_TAB},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},
        {XK_space, VK_SPACE},
        {XK_Shift_L, VK_SHIFT},
        {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL},
        {XK_Control_R, VK_CONTROL},
        {XK_Alt_L, VK_MENU},
        {XK_Alt_R, VK_MENU},
        {XK_Meta_L, VK_MENU},
        {XK_ISO_Level3_Shift, VK_MENU},
        {XK_Caps_Lock, VK_CAPITAL},
        {XK_Num_Lock, VK_NUMLOCK},
        {XK_Scroll_Lock, VK_SCROLL},
        {XK_Pause, VK_PAUSE},
        {XK_Print, VK_SNAPSHOT},
        {XK_Home, VK_HOME},
        {XK_End, VK_END},
        {XK_Prior, VK_PRIOR},
        {XK_Next, VK_NEXT},
        {XK_Left, VK_LEFT},
        {XK_Right, VK_RIGHT},
        {XK_Up, VK_UP},
        {XK_Down, VK_DOWN},
        {XK_Insert, VK_INSERT},
        {XK_Delete, VK_DELETE},
        {XK_Help, VK_HELP},
        {XK_KP_Home, VK_HOME},
        {XK_KP_End, VK_END},
        {XK_KP_Prior, VK_PRIOR},
        {XK_KP_Next, VK_NEXT},
        {XK_KP_Left, VK_LEFT},
        {XK_KP_Right, VK_RIGHT},
        {XK_KP_Up, VK_UP},
        {XK_KP_Down, VK_DOWN},
        {XK_KP_Insert, VK_INSERT},
        {XK_KP_Delete, VK_DELETE},
        {XK_KP_Begin, VK_CLEAR},
        {XK_KP_Multiply, VK_MULTIPLY},
        {XK_KP_Add, VK_ADD},
        {XK_KP_Subtract, VK_SUBTRACT},
        {XK_KP_Decimal, VK_DECIMAL},
        {XK_KP_Divide, VK_DIVIDE},
        {XK_semicolon, VK_OEM_1},
        {XK_equal, VK_OEM_PLUS},
        {XK_comma, VK_OEM_COMMA},
        {XK_minus, VK_OEM_MINUS},
        {XK_period, VK_OEM_PERIOD},
        {XK_slash, VK_OEM_2},
        {XK_grave, VK_OEM_3},
        {XK_bracketleft, VK_OEM_4},
        {XK_backslash, VK_OEM_5},
        {XK_bracketright, VK_OEM_6},
        {XK_apostrophe, VK_OEM_7},
    };
    for (const Pair& p : kKeys)
        if (p.sym == sym) return p.key;
    return 0;
}

// The scan code, with the right-hand modifiers told apart.
uint16_t ScanCodeOfKeysym(KeySym sym, uint8_t virtualKey) {
    if (sym == XK_Shift_R) return 0x36;
    if (sym == XK_Control_R) return 0xE01D;
    if (sym == XK_Alt_R || sym == XK_ISO_Level3_Shift) return 0xE038;
    if (sym == XK_KP_Enter) return 0xE01C;
    // The range runs from KP_Home to KP_Delete and holds the keypad's navigation keys. The mask
    // removes an E0 prefix in the high byte, so a code 0xE047 would become 0x47, the keypad's own
    // key.
    if (sym >= XK_KP_Home && sym <= XK_KP_Delete)
        return ScanCodeOf(virtualKey) & 0xFF; // keypad: not extended
    return ScanCodeOf(virtualKey);
}

// The Windows-1252 byte a keysym types; false when it types none or one outside the code page.
bool CharacterOf(KeySym sym, char& character) {
    char16_t unicode = 0;
    // Keysyms in these two ranges equal their Latin-1 codes. The next test takes Unicode keysyms,
    // which are 0x01000000 plus the code point: 0x01000152 is U+0152.
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
        unicode = static_cast<char16_t>(sym);
    else if ((sym & 0xFF000000) == 0x01000000 && (sym & 0xFFFFFF) <= 0xFFFF)
        unicode = static_cast<char16_t>(sym & 0xFFFF);
    else if (sym == XK_EuroSign)
        unicode = 0x20AC;
    else if (sym == XK_Return || sym == XK_KP_Enter)
        unicode = '\r';
    else if (sym == XK_Tab || sym == XK_ISO_Left_Tab)
        unicode = '\t';
    else if (sym == XK_BackSpace)
        unicode = '\b';
    else if (sym == XK_Escape)
        unicode = 0x1B;
    else if (sym >= XK_KP_0 && sym <= XK_KP_9)
        unicode = static_cast<char16_t>('0' + (sym - XK_KP_0));
    else if (sym == XK_KP_Decimal)
        unicode = '.';
    else if (sym == XK_KP_Multiply)
        unicode = '*';
    else if (sym == XK_KP_Add)
        unicode = '+';
    else if (sym == XK_KP_Subtract)
        unicode = '-';
    else if (sym == XK_KP_Divide)
        unicode = '/';
    if (!unicode) return false;
    BOOL usedDefault = FALSE;
    char byte = 0;
    WideCharToMultiByte(CP_ACP, 0, &unicode, 1, &byte, 1, nullptr, &usedDefault);
    // The code page's substitute character is not what the key types, so it counts as no
    // character.
    if (usedDefault) return false;
    character = byte;
    return true;
}

bool CapsLockOn(Display* display, Window window) {
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask = 0;
    // The pointer query serves only for its modifier mask; the other results are required by the
    // call and dropped.
    XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask);
    return (mask & LockMask) != 0;
}

MouseButton ButtonOf(unsigned button) {
    switch (button) {
    case Button1:
        return MouseButton::Left;
    case Button2:
        return MouseButton::Middle;
    case Button3:
        return MouseButton::Right;
    default:
        return MouseButton::None; // wheel steps and extra buttons
    }
}

// Any value other than Left or Right yields the middle bit, so None must be filtered out before
// the call, as PumpInput does.
uint8_t BitOf(MouseButton button) {
    return button == MouseButton::Left    ? kLeftButton
           : button == MouseButton::Right ? kRightButton
                                          : kMiddleButton;
}

} // namespace

// Opens the connection, makes the screen if there is none, creates and maps the window, and
// registers the bell and the clipboard bridge. Returns null when the display cannot be opened or
// has an unsuitable pixel layout; the caller installs the result as presenter and input source.
// Release it with Close.
X11Presenter* X11Presenter::Open(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return nullptr;
    int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    // The framebuffer's pixels are sent without conversion, so the server must take the same
    // layout: depth 24, red in the high byte, little-endian.
    if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
        visual->blue_mask != 0xFF || ImageByteOrder(display) != LSBFirst) {
        XCloseDisplay(display);
        return nullptr;
    }
    // A screen made earlier is kept with its size; the display's size matters only when a new one
    // is created.
    if (!ScreenPixels()) {
        int width = 0, height = 0;
        ChooseScreenSize(DisplayWidth(display, screen), DisplayHeight(display, screen), width, height);
        InitScreen(width, height);
    }
    State* s = MallocNew<State>();
    s->display = display;
    s->width = ScreenWidth();
    s->height = ScreenHeight();

    // The window: fixed at the screen's size, black until the first upload.
    Window root = RootWindow(display, screen);
    s->window = XCreateSimpleWindow(display, root, 0, 0, unsigned(s->width), unsigned(s->height), 0,
                                    BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, s->window, "Tessera");
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize | PPosition;
    // Equal minimum and maximum sizes ask the window manager not to let the user resize the
    // window.
    hints->min_width = hints->max_width = s->width;
    hints->min_height = hints->max_height = s->height;
    XSetWMNormalHints(display, s->window, hints);
    XFree(hints);
    s->deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this the close button sends a client message that PumpInput turns into a Closed event;
    // otherwise the window manager may simply cut the connection.
    XSetWMProtocols(display, s->window, &s->deleteWindow, 1);
    // StructureNotifyMask is needed for the wait for MapNotify below, and PropertyChangeMask for
    // the pieces of an incremental clipboard transfer.
    XSelectInput(display, s->window,
                 ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                     PointerMotionMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask);
    s->InternAtoms();
    // Format 32 data is passed to Xlib as C longs, hence a long and not an int.
    long xdndVersion = kXdndVersion;
    XChangeProperty(display, s->window, s->xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&xdndVersion), 1);
    Bool detectable = False;
    // Makes a held key send presses without releases in between. The result is not looked at,
    // because PumpInput also recognises the release and press pairs of a server that lacks this.
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    s->gc = XCreateGC(display, s->window, 0, nullptr);

    // The upload image: shared memory when the server offers it, else the framebuffer itself.
    if (XShmQueryExtension(display)) {
        s->image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &s->shm, unsigned(s->width),
                                   unsigned(s->height));
        if (s->image) {
            // The segment is sized by the image's own row length, which may include padding beyond
            // width * 4.
            s->shm.shmid =
                shmget(IPC_PRIVATE, size_t(s->image->bytes_per_line) * s->height, IPC_CREAT | 0600);
            if (s->shm.shmid >= 0) {
                s->shm.shmaddr = s->image->data = static_cast<char*>(shmat(s->shm.shmid, nullptr, 0));
                s->shm.readOnly = False;
                gShmFailed = false;
                // XShmAttach reports a failure only through a later X error, for instance when the
                // server runs on another machine. The XSync makes that error arrive while
                // NoteShmError is installed, so gShmFailed is settled before it is read.
                auto previous = XSetErrorHandler(&NoteShmError);
                bool attached = s->shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &s->shm);
                XSync(display, False);
                XSetErrorHandler(previous);
                // Must come after the XSync, when the server has attached. The kernel keeps a
                // removed segment until the last detach, so nothing is left behind even if the
                // program dies.
                shmctl(s->shm.shmid, IPC_RMID, nullptr); // gone once both sides detach
                s->usesShm = attached && !gShmFailed;
                if (!s->usesShm && s->shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(s->shm.shmaddr);
            }
            if (!s->usesShm) {
                // The segment is unmapped or was never mapped, so the image must not hold on to
                // it. With the image null, the fallback below takes over.
                s->image->data = nullptr;
                XDestroyImage(s->image);
                s->image = nullptr;
            }
        }
    }
    if (!s->image) {
        // This image wraps the framebuffer without a copy, at four bytes a pixel, so Close has to
        // take the pointer away before destroying it.
        s->image = XCreateImage(display, visual, 24, ZPixmap, 0, reinterpret_cast<char*>(ScreenPixels()),
                                unsigned(s->width), unsigned(s->height), 32, s->width * 4);
    }

    XMapWindow(display, s->window);
    XEvent event;
    // Drawing into a window that is not mapped yet is lost, so Open waits. XWindowEvent takes only
    // structure events; an Expose stays queued for PumpInput.
    XWindowEvent(display, s->window, StructureNotifyMask, &event);
    while (event.type != MapNotify) XWindowEvent(display, s->window, StructureNotifyMask, &event);
    gBellDisplay = display;
    SetBeepHandler(&RingBell);
    wm::SetClipboardBridge(s);
    // Allocated with malloc and constructed in place; Close undoes it with an explicit destructor
    // call and free, so the object must not be deleted in the usual way.
    void* memory = std::malloc(sizeof(X11Presenter));
    if (!memory) std::abort();
    auto* presenter = ::new (memory) X11Presenter(s);
    presenter->CursorChanged();
    return presenter;
}

// First withdraws every registration that could call back into this object, then frees the X
// resources, and closes the display last because the others need it. Accepts null. Each
// registration is withdrawn only if it is still this presenter's.
void X11Presenter::Close(X11Presenter* presenter) {
    if (!presenter) return;
    State* s = presenter->fState;
    if (GetScreenPresenter() == presenter) SetScreenPresenter(nullptr);
    if (GetInputSource() == presenter) SetInputSource(nullptr);
    if (gBellDisplay == s->display) {
        SetBeepHandler(nullptr);
        gBellDisplay = nullptr;
    }
    if (wm::GetClipboardBridge() == s) wm::SetClipboardBridge(nullptr);
    if (s->usesShm) {
        XShmDetach(s->display, &s->shm);
        // Waits until the server has handled the detach and the uploads before it, so it no longer
        // reads the segment when it is unmapped.
        XSync(s->display, False);
        shmdt(s->shm.shmaddr);
    }
    s->image->data = nullptr; // the framebuffer or the detached segment: not XLib's to free
    XDestroyImage(s->image);
    if (s->cursor) XFreeCursor(s->display, s->cursor);
    XFreeGC(s->display, s->gc);
    XDestroyWindow(s->display, s->window);
    XCloseDisplay(s->display);
    MallocDelete(s);
    presenter->fState = nullptr;
    presenter->~X11Presenter();
    std::free(presenter);
}

// Uploads the given rectangles of the framebuffer to the window. Right and bottom are clipped to
// the window; left and top are not, so they must not be negative.
void X11Presenter::Present(const ScreenRect* rects, size_t count) {
    State* s = fState;
    // Recorded before the size check and the clipping, so LastUploads gives the rectangles as they
    // were passed, even if nothing was drawn.
    s->lastUploads.assign(rects, rects + count);
    const uint32_t* pixels = ScreenPixels();
    // The window keeps the size it was opened with; a screen made anew since is not shown.
    if (!pixels || ScreenWidth() != s->width || ScreenHeight() != s->height) return;
    // A screen remade at the same size may have its pixels elsewhere, so the wrapped pointer is
    // refreshed on every call.
    if (!s->usesShm) s->image->data = reinterpret_cast<char*>(ScreenPixels());
    for (size_t i = 0; i < count; ++i) {
        ScreenRect r = rects[i];
        r.right = std::min(r.right, s->width);
        r.bottom = std::min(r.bottom, s->height);
        if (r.IsEmpty()) continue;
        unsigned w = unsigned(r.right - r.left), h = unsigned(r.bottom - r.top);
        if (s->usesShm) {
            // Copied row by row because the two sides may have different row lengths: the segment
            // counts in bytes_per_line, the framebuffer in ScreenWidth pixels.
            for (int y = r.top; y < r.bottom; ++y)
                std::memcpy(s->image->data + size_t(y) * s->image->bytes_per_line + size_t(r.left) * 4,
                            pixels + size_t(y) * ScreenWidth() + r.left, size_t(w) * 4);
            XShmPutImage(s->display, s->window, s->gc, s->image, r.left, r.top, r.left, r.top, w, h, False);
        } else {
            XPutImage(s->display, s->window, s->gc, s->image, r.left, r.top, r.left, r.top, w, h);
        }
    }
    XFlush(s->display);
}

// Builds a two-colour X cursor from the screen's cursor image. An empty image removes the window's
// own cursor, so the parent window's shows; the last created cursor is kept and freed at the next
// change or by Close.
void X11Presenter::CursorChanged() {
    State* s = fState;
    const CursorImage& c = ScreenCursor();
    if (c.width <= 0 || c.height <= 0) {
        XUndefineCursor(s->display, s->window);
        return;
    }
    // Two bitmaps: the shape (1 black, 0 white) and the mask (1 drawn).
    int stride = (c.width + 7) / 8;
    // Rows are packed to whole bytes, so width 20 gives a stride of 3. The buffers suffice as long
    // as width and height stay within kMaxCursorSize.
    char source[kMaxCursorSize * kMaxCursorSize / 8] = {};
    char mask[kMaxCursorSize * kMaxCursorSize / 8] = {};
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // The source image always has rows of kMaxCursorSize pixels, however narrow the shape;
            // only the output rows use the stride.
            size_t at = size_t(y) * kMaxCursorSize + x;
            uint32_t color = c.color[at] & 0xFFFFFF;
            // Where the AND mask is set, colour zero leaves the screen as it is and any other
            // colour inverts it. X cursors cannot invert, so such pixels are drawn black.
            bool drawn = !c.andMask[at] || color != 0;
            bool black =
                c.andMask[at] ? true : ((color >> 16) + ((color >> 8) & 0xFF) + (color & 0xFF)) < 384;
            // The lowest bit is the leftmost pixel, as XCreateBitmapFromData expects: x = 10 sets
            // bit 2 of byte 1.
            char bit = static_cast<char>(1 << (x % 8));
            if (drawn) mask[y * stride + x / 8] |= bit;
            if (drawn && black) source[y * stride + x / 8] |= bit;
        }
    Pixmap sourceMap =
        XCreateBitmapFromData(s->display, s->window, source, unsigned(c.width), unsigned(c.height));
    Pixmap maskMap =
        XCreateBitmapFromData(s->display, s->window, mask, unsigned(c.width), unsigned(c.height));
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    black.flags = white.flags = DoRed | DoGreen | DoBlue;
    // The hot spot must lie inside the bitmap or the server rejects the request, hence the
    // clamping.
    Cursor cursor = XCreatePixmapCursor(s->display, sourceMap, maskMap, &black, &white,
                                        unsigned(std::clamp(c.hotX, 0, c.width - 1)),
                                        unsigned(std::clamp(c.hotY, 0, c.height - 1)));
    XFreePixmap(s->display, sourceMap);
    XFreePixmap(s->display, maskMap);
    XDefineCursor(s->display, s->window, cursor);
    // The old cursor is released only after the window has the new one.
    if (s->cursor) XFreeCursor(s->display, s->cursor);
    s->cursor = cursor;
    XFlush(s->display);
}

void X11Presenter::WaitForInput(int milliseconds) {
    State* s = fState;
    FlushScreen(); // what was drawn is seen before the program waits
    // Events Xlib has already read from the socket do not wake poll, so the queue is checked
    // first; otherwise the program could sleep with input at hand.
    if (!XPending(s->display)) {
        pollfd fd{ConnectionNumber(s->display), POLLIN, 0};
        poll(&fd, 1, milliseconds);
    }
    PumpInput();
}

// Empties the event queue without blocking and turns each event into a raw input event, a redraw
// or a step of the selection and drag protocols. It works on the same queue as AwaitXEvent, which
// takes out only the answers it waits for.
void X11Presenter::PumpInput() {
    State* s = fState;
    FlushScreen(); // a program polling for input between steps of work shows each step
    while (XPending(s->display)) {
        XEvent event;
        XNextEvent(s->display, &event);
        // Comes before the window test because this event concerns the whole keyboard and belongs
        // to no window of ours.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (event.xany.window != s->window) continue;
        uint64_t now = Now();
        switch (event.type) {
        case Expose: {
            // Right and bottom are exclusive: x 10 with width 20 gives right 30.
            ScreenRect r{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height};
            Vector<ScreenRect> kept = s->lastUploads; // answering Expose is no flush
            Present(&r, 1);
            s->lastUploads = kept;
            break;
        }
        case KeyPress:
        case KeyRelease: {
            XKeyEvent& key = event.xkey;
            bool down = event.type == KeyPress;
            // Without detectable auto-repeat a repeat is a release followed at once by a press.
            if (!down && XEventsQueued(s->display, QueuedAfterReading)) {
                XEvent next;
                XPeekEvent(s->display, &next);
                if (next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time)
                    break;
            }
            char text[8] = {};
            KeySym typed = NoSymbol;
            int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
            // Index 0 is the key without modifiers. The virtual key comes from it, so Shift+1 on a
            // US layout is still the key '1', while `typed` holds the '!' for the character.
            KeySym base = XLookupKeysym(&key, 0);
            // On the keypad the modified keysym names the key, because Num Lock decides between,
            // for example, NUMPAD7 and HOME.
            bool keypad = typed >= XK_KP_Space && typed <= XK_KP_9;
            KeySym named = keypad ? typed : base;
            uint8_t virtualKey = VirtualKeyOf(named);
            if (!virtualKey) break;
            unsigned code = key.keycode & 0xFF;
            RawEvent raw = RawEvent::Key(virtualKey, ScanCodeOfKeysym(named, virtualKey), down, now);
            if (down) {
                // Must read the old state; keyDown is updated only after this.
                raw.repeat = s->keyDown[code];
                char character = 0;
                // Has to come before CharacterOf: for Ctrl+C the text is 0x03 while the keysym is
                // still 'c', which would be taken as the plain letter.
                if (length == 1 && (static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F)) {
                    raw.hasCharacter = true; // control characters (Ctrl+letter, Return, Tab...)
                    raw.character = text[0];
                } else if (CharacterOf(typed, character)) {
                    raw.hasCharacter = true;
                    raw.character = character;
                }
            }
            s->keyDown[code] = down;
            PostRawEvent(raw);
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            MouseButton button = ButtonOf(event.xbutton.button);
            if (button == MouseButton::None) break;
            bool down = event.type == ButtonPress;
            // Updated before posting, so the event carries the state after the change: a press
            // includes its own button and a release no longer does.
            if (down)
                s->buttons |= BitOf(button);
            else
                s->buttons &= static_cast<uint8_t>(~BitOf(button));
            PostRawEvent(RawEvent::Mouse(down ? MouseAction::Down : MouseAction::Up, button, event.xbutton.x,
                                         event.xbutton.y, s->buttons, now));
            break;
        }
        case MotionNotify:
            PostRawEvent(RawEvent::Mouse(MouseAction::Move, MouseButton::None, event.xmotion.x,
                                         event.xmotion.y, s->buttons, now));
            break;
        case FocusIn:
            // NotifyPointer only tells that the pointer is in the window while the focus is on the
            // root; the window itself has neither gained nor lost it.
            if (event.xfocus.detail == NotifyPointer) break;
            // Caps Lock may have been toggled while another window had the focus, so its present
            // state is passed along.
            PostRawEvent(RawEvent::Screen(ScreenAction::FocusGained, CapsLockOn(s->display, s->window), now));
            break;
        case FocusOut:
            if (event.xfocus.detail == NotifyPointer) break;
            // Keys released while another window has the focus send us nothing. Without this their
            // next press would count as a repeat.
            std::fill(std::begin(s->keyDown), std::end(s->keyDown), false);
            PostRawEvent(RawEvent::Screen(ScreenAction::FocusLost, false, now));
            break;
        case ClientMessage:
            if (event.xclient.format != 32 || s->HandleDragMessage(event.xclient)) break;
            // Only reports the wish to close; the window stays until Close is called.
            if (Atom(event.xclient.data.l[0]) == s->deleteWindow)
                PostRawEvent(RawEvent::Screen(ScreenAction::Closed, false, now));
            break;
        case SelectionRequest:
            s->AnswerSelectionRequest(event.xselectionrequest);
            break;
        case SelectionClear:
            if (event.xselectionclear.selection == s->clipboard) s->ownsClipboard = false;
            break;
        case SelectionNotify:
            // Clipboard answers are normally taken out by AwaitXEvent. One that comes after its
            // deadline ends up here and is ignored.
            if (event.xselection.selection == s->xdndSelection) s->ReceiveDropList(event.xselection);
            break;
        default:
            break;
        }
    }
}

void* X11Presenter::XDisplay() const {
    return fState->display;
}

unsigned long X11Presenter::XWindow() const {
    return fState->window;
}

bool X11Presenter::UsesSharedMemory() const {
    return fState->usesShm;
}

// Copies at most `capacity` rectangles but returns the full count, so a result above `capacity`
// tells the caller that some were left out.
size_t X11Presenter::LastUploads(ScreenRect* rects, size_t capacity) const {
    std::copy_n(fState->lastUploads.begin(), std::min(capacity, fState->lastUploads.size()), rects);
    return fState->lastUploads.size();
}

// Returns the presenter, or null when the program runs on a screen in memory only. A display that
// cannot be opened leads to the same fallback as headless mode, so null is no error.
X11Presenter* StartScreen() {
    const char* headless = std::getenv("TESSERA_HEADLESS");
    const char* display = std::getenv("DISPLAY");
    // TESSERA_HEADLESS counts as off when unset, empty or exactly "0"; any other value, such as
    // "1", forces headless mode even with DISPLAY set.
    bool wantDisplay = display && *display && !(headless && *headless && std::strcmp(headless, "0") != 0);
    if (wantDisplay) gStarted = X11Presenter::Open(nullptr);
    if (gStarted) {
        SetScreenPresenter(gStarted);
        SetInputSource(gStarted);
        FlushScreen();
        return gStarted;
    }
    if (!ScreenPixels()) {
        // There is no display to measure, so zeros are passed and ChooseScreenSize picks the size;
        // an existing screen is left alone.
        int width = 0, height = 0;
        ChooseScreenSize(0, 0, width, height);
        InitScreen(width, height);
    }
    return nullptr;
}

// May be called without a started screen or twice, since Close accepts null and the pointer is
// cleared.
void StopScreen() {
    X11Presenter::Close(gStarted);
    gStarted = nullptr;
}

} // namespace winapi
