// Tests of the dialog manager: dialogs from in-memory templates and RT_DIALOG resources, the
// modal loop (owner disabled, the message filter), the dialog keyboard and the item calls.
#include "platform/winapi/ResourceTable.h"
#include "platform/winapi/WindowSystem.h"
#include "platform/winapi/tests/support/WindowRecorder.h"

#include <cstring>
#include <string>
#include <vector>

namespace DialogTestFile {

namespace {

using namespace windowtest;
using namespace winapi::testing;

// An in-memory template written word by word, as a resource compiler would lay it out, in the
// classic form or the extended one (help ids, 32-bit item ids, the font's weight, italic, set).
enum class Form { Classic, Extended };

// Describes the font block of a template. A null face means no font block is written at all. The
// classic form stores only points and face, so weight, italic and charSet reach the dialog only
// through the extended form.
struct FontFace {
    const char16_t* face = nullptr; // DS_SETFONT when set
    uint16_t points = 0;
    uint16_t weight = 400;
    uint8_t italic = 0, charSet = 1; // the extended form only
};

// Builds the template as a growing array of 16-bit words: the constructor writes the header, each
// Item call appends one control, and Get fills in the count. Item returns the object so that
// controls can be chained; their order in the chain is their tab order in the dialog.
class Template {
public:
    // Shorthand for the classic form, which has no place for a weight, italic flag or character
    // set.
    Template(uint32_t style, short x, short y, short cx, short cy, const char16_t* title,
             const char16_t* face = nullptr, uint16_t points = 0)
        : Template(Form::Classic, style, x, y, cx, cy, title, FontFace{face, points}) {}
    // The font block is written when font.face is set, but the style is stored just as given. A
    // caller that passes a face must therefore also set DS_SETFONT, or a reader would take the
    // font words for the first item.
    Template(Form form, uint32_t style, short x, short y, short cx, short cy, const char16_t* title,
             FontFace font = {})
        : fExtended(form == Form::Extended) {
        if (fExtended) {
            // The version word 1 and the signature 0xFFFF mark a template as extended. In that
            // form the help id and extended style come before the style, while the classic form
            // begins with the style itself.
            fWords.push_back(1);
            fWords.push_back(0xFFFF);
            Dword(0x4321); // help id
            Dword(0);
            Dword(style);
        } else {
            Dword(style);
            Dword(0);
        }
        // The position depends on the form: two double words precede the count in the classic form
        // (index 4), and two words plus three double words in the extended one (index 8).
        fCountAt = fWords.size();
        fWords.push_back(0); // item count, set by Get
        for (short v : {x, y, cx, cy}) fWords.push_back(uint16_t(v));
        // A zero word stands for "none" here and in the class field below, where it selects the
        // standard dialog class instead of a named one.
        fWords.push_back(0); // no menu
        fWords.push_back(0); // the dialog class
        Text(title);
        if (font.face) { // DS_SETFONT
            fWords.push_back(font.points);
            if (fExtended) {
                fWords.push_back(font.weight);
                // Italic fills the low byte and the character set the high byte of one word. The
                // defaults 0 and 1 give 0x0100; italic 1 with set 0 gives 0x0001.
                fWords.push_back(uint16_t(font.italic | font.charSet << 8));
            }
            Text(font.face);
        }
    }
    // Appends one control of a predefined class. The coordinates are dialog units, not pixels, and
    // the classic form keeps only the low 16 bits of the id, so an id such as 0x10001 needs the
    // extended form.
    Template& Item(uint32_t style, short x, short y, short cx, short cy, uint32_t id, uint16_t classOrdinal,
                   const char16_t* text) {
        // Every item must start on a double-word boundary. A classic header with the caption
        // "Modal" takes 11 + 6 = 17 words, so one word of padding follows; with "Keys" it takes 16
        // and needs none.
        if (fWords.size() % 2) fWords.push_back(0);
        if (fExtended) {
            Dword(0x77); // help id
            Dword(0);
            Dword(style);
        } else {
            Dword(style);
            Dword(0);
        }
        for (short v : {x, y, cx, cy}) fWords.push_back(uint16_t(v));
        if (fExtended) {
            Dword(id);
        } else {
            fWords.push_back(uint16_t(id));
        }
        // The 0xFFFF word tells the reader that a class ordinal follows in place of a class name
        // string.
        fWords.push_back(0xFFFF);
        fWords.push_back(classOrdinal);
        Text(text);
        fWords.push_back(0); // no creation data
        ++fCount;
        return *this;
    }
    // Call this after the last Item, since the count is stored only here. The pointer leads into
    // fWords, so it is good only while this object lives and no further Item call makes the vector
    // grow.
    const DLGTEMPLATE* Get() {
        fWords[fCountAt] = fCount;
        return reinterpret_cast<const DLGTEMPLATE*>(fWords.data());
    }
    // The template itself records no total length, so the resource tests take the size to
    // register, and the places to cut, from here.
    size_t Bytes() const { return fWords.size() * 2; }

private:
    // Stores the low word first, as a little-endian reader expects: 0x90C00081 becomes 0x0081,
    // then 0x90C0.
    void Dword(uint32_t v) {
        fWords.push_back(uint16_t(v));
        fWords.push_back(uint16_t(v >> 16));
    }
    // The terminating zero is part of the format: an empty text still takes one word.
    void Text(const char16_t* s) {
        while (*s) fWords.push_back(*s++);
        fWords.push_back(0);
    }
    bool fExtended = false;
    // Kept as an index and not a pointer, because fWords moves its storage as it grows.
    size_t fCountAt = 0;
    std::vector<uint16_t> fWords;
    uint16_t fCount = 0;
};

// The ordinals by which a template names the predefined control classes.
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kModalStyle = 0x90C00081; // popup, visible, caption, modal frame, absolute alignment
// These differ from IDOK (1) and IDCANCEL (2) and from each other, so a recorded id tells exactly
// which control had the focus or sent the command.
constexpr int kEditId = 11, kCheckId = 10, kApplyId = 5, kDisabledId = 3;

// The dialog of the keyboard tests: a label, an edit field, a check box, a disabled button,
// "OK" and "Apply" (every one but the label a tab stop).
Template KeyboardTemplate() {
    // No item has BS_DEFPUSHBUTTON, not even "OK". A test that expects Enter to give IDOK thus
    // checks the fallback used when no default button is set.
    Template t(kModalStyle, 10, 10, 120, 80, u"Keys");
    t.Item(kChild, 4, 4, 30, 8, 0xFFFF, kStatic, u"&Label")
        .Item(kChild | WS_TABSTOP | WS_BORDER, 40, 4, 60, 12, kEditId, kEdit, u"abc")
        .Item(kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 20, 60, 10, kCheckId, kButton, u"&Check")
        .Item(kChild | WS_TABSTOP | WS_DISABLED, 4, 34, 40, 14, kDisabledId, kButton, u"Off")
        .Item(kChild | WS_TABSTOP, 4, 60, 40, 14, IDOK, kButton, u"OK")
        .Item(kChild | WS_TABSTOP, 50, 60, 40, 14, kApplyId, kButton, u"Apply");
    return t;
}

// What the dialog procedure and the message filter saw.
struct Seen {
    // Holds copies of the messages, index for index with filterCodes, since the originals belong
    // to the loop.
    std::vector<MSG> filtered;     // the filter's messages
    std::vector<int> filterCodes;  // and their codes
    // Sampled at key-up because the matching key-down has been handled by then, so the entry shows
    // where that key moved the focus.
    std::vector<int> focusAtKeyUp; // the focused control's id at every key-up
    std::vector<int> commands;     // WM_COMMAND ids the dialog got
    int initFocusId = 0;           // the id of WM_INITDIALOG's wParam
    LPARAM initParam = 0;
    // Zero and above are sent as ids, so -1 is needed as the mark for sending nothing.
    int defaultId = -1;             // DM_SETDEFID sent at WM_INITDIALOG (-1 none)
    // Starts as true so that the test for a disabled owner fails if the timer never runs.
    bool ownerEnabledInLoop = true; // at the timer
    HWND owner = nullptr;
    UINT swallowKey = 0; // a key whose key-down the filter swallows
};

// Hook and dialog procedures are plain functions with no object to reach, so the tests share this
// one static record. It outlives each test and has to be reset before it is used again.
Seen& TheSeen() {
    static Seen seen;
    return seen;
}

// The hook's lParam points to the message about to be handled. The message is recorded before the
// decision to swallow it, so a swallowed key still appears in filtered.
LRESULT RecordingFilter(int code, WPARAM, LPARAM lParam) {
    Seen& s = TheSeen();
    const MSG& m = *reinterpret_cast<const MSG*>(lParam);
    s.filtered.push_back(m);
    s.filterCodes.push_back(code);
    if (m.message == WM_KEYUP) s.focusAtKeyUp.push_back(GetDlgCtrlID(GetFocus()));
    // A nonzero answer tells the dialog loop to drop the message. Only the key-down is held back;
    // the key-up of the same key goes through.
    return m.message == WM_KEYDOWN && s.swallowKey && m.wParam == s.swallowKey;
}

// Ends the dialog with every command it gets; a timer checks the owner and ends with 42.
INT_PTR RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    Seen& s = TheSeen();
    switch (message) {
    case WM_INITDIALOG:
        // In WM_INITDIALOG, wParam is the control that will receive the focus if the procedure
        // answers TRUE, as this one does.
        s.initFocusId = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        s.initParam = lParam;
        // Sent during initialisation so that the default button is in place before the loop takes
        // its first key from the queue.
        if (s.defaultId >= 0) SendMessage(dialog, DM_SETDEFID, WPARAM(s.defaultId), 0);
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return TRUE; // the edit field's notifications
        // Recorded before EndDialog, so the list also holds commands that end nothing. Only IDOK,
        // IDCANCEL and kApplyId end the dialog; any other id, such as kDisabledId, leaves it
        // running.
        s.commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kApplyId)
            EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_TIMER:
        // Must be read before EndDialog, while the owner is still in the state the modal loop gave
        // it.
        s.ownerEnabledInLoop = IsWindowEnabled(s.owner) != FALSE;
        EndDialog(dialog, 42);
        return TRUE;
    }
    return FALSE;
}

// Gives each test a fresh record, a visible owner window and an installed message filter. Tests
// queue their keys first and then run the dialog, whose modal loop takes them from the queue; a
// modal test must therefore queue something that ends the dialog, or set a timer for it.
class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The record is static, so without this reset the commands and focus ids of an earlier
        // test would show up in this one.
        TheSeen() = Seen{};
        fOwner = Popup(0, 0, 320, 240);
        TheSeen().owner = fOwner;
        fFilter = SetWindowsHookEx(WH_MSGFILTER, RecordingFilter, nullptr, 0);
    }
    void TearDown() override {
        // Removed before the base class tears down, so that the filter records nothing outside its
        // own test.
        UnhookWindowsHookEx(fFilter);
        WindowTest::TearDown();
    }
    // Queues a full press. The key-up matters as much as the key-down, because the filter samples
    // the focus there.
    static void Key(uint8_t vk) {
        KeyDown(vk);
        KeyUp(vk);
    }
    INT_PTR RunKeyboardDialog() {
        Template t = KeyboardTemplate();
        // The call returns only once the dialog has ended, so the local template outlives every
        // use of its pointer.
        return DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
    }
    HWND fOwner = nullptr;
    HHOOK fFilter = nullptr;
};

// The dialog a timer ends; its procedure records what its items are while it runs.
struct ItemFacts {
    std::string cls;
    // The whole style word; a test masks it with BS_TYPEMASK to get the button type.
    DWORD style;
    std::string text;
};
// Filled while the dialog runs and read after it has gone, when its controls can no longer be
// asked.
std::vector<ItemFacts>& Facts() {
    static std::vector<ItemFacts> facts;
    return facts;
}
// The client area in screen coordinates, stored for the same reason.
RECT& DialogClient() {
    static RECT r;
    return r;
}

// Takes its readings at WM_INITDIALOG, when the items already exist, and then passes each message
// on to RecordingDialogProc, which also handles the timer set here and ends the dialog with 42.
INT_PTR TimedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        Facts().clear();
        // The order of these ids fixes the order of Facts: index 0 is item 1, index 1 is item 7
        // and index 2 is item 8.
        for (int id : {1, 7, 8}) {
            HWND item = GetDlgItem(dialog, id);
            char cls[32] = {}, text[32] = {};
            if (item) {
                GetClassName(item, cls, 32);
                GetWindowText(item, text, 32);
            }
            // A missing item still adds an entry, with empty strings, so the later entries keep
            // their index and the comparison shows which item failed.
            Facts().push_back({cls, DWORD(GetWindowLongPtr(item, GWL_STYLE)), text});
        }
        GetClientRect(dialog, &DialogClient());
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        // GetClientRect answers a rectangle that starts at 0,0. Adding the origin to both edges
        // moves it to its place on the screen without changing its size.
        DialogClient().left += origin.x;
        DialogClient().right += origin.x;
        DialogClient().top += origin.y;
        DialogClient().bottom += origin.y;
        // No key is queued for this dialog, so this timer is what ends its loop.
        SetTimer(dialog, 1, 100, nullptr);
    }
    return RecordingDialogProc(dialog, message, wParam, lParam);
}

TEST_F(DialogTest, ModalTemplateMakesItsItemsDisablesTheOwnerAndAnswersEndDialogsValue) {
    Template t(kModalStyle, 20, 10, 100, 60, u"Modal");
    t.Item(kChild | WS_TABSTOP, 4, 40, 40, 14, 1, kButton, u"OK")
        .Item(kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 60, 10, 7, kButton, u"&Check")
        .Item(kChild | WS_TABSTOP | WS_BORDER, 4, 20, 60, 12, 8, kEdit, u"text");

    INT_PTR result = DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, TimedDialogProc, 0x1234);

    EXPECT_EQ(42, result);
    const Seen& s = TheSeen();
    EXPECT_EQ(0x1234, s.initParam);
    EXPECT_FALSE(s.ownerEnabledInLoop);
    // EndDialog has to enable the owner again; otherwise the application would be left with a
    // window that takes no input.
    EXPECT_TRUE(IsWindowEnabled(fOwner));
    ASSERT_EQ(3u, Facts().size());
    EXPECT_EQ("Button", Facts()[0].cls);
    EXPECT_EQ("OK", Facts()[0].text);
    EXPECT_EQ("Button", Facts()[1].cls);
    // The stored style also carries the window bits and the tab stop, so the type has to be masked
    // out before comparing.
    EXPECT_EQ(DWORD(BS_AUTOCHECKBOX), Facts()[1].style & BS_TYPEMASK);
    EXPECT_EQ("Edit", Facts()[2].cls);
    EXPECT_EQ("text", Facts()[2].text);
    // Absolute alignment and the system font's base units (8 × 16): a dialog unit is 2 pixels.
    EXPECT_EQ(40, DialogClient().left);
    // Vertically 8 units make 16 pixels: the top is 10 × 16 / 8 = 20 and the height 60 × 16 / 8 =
    // 120. Horizontally 4 units make 8 pixels, which turns the width of 100 into 200.
    EXPECT_EQ(20, DialogClient().top);
    EXPECT_EQ(200, DialogClient().right - DialogClient().left);
    EXPECT_EQ(120, DialogClient().bottom - DialogClient().top);
    // The loop's messages reached the filter as a dialog's (code 0), the timer among them.
    ASSERT_FALSE(s.filtered.empty());
    bool sawTimer = false;
    for (size_t i = 0; i < s.filtered.size(); ++i) {
        EXPECT_EQ(MSGF_DIALOGBOX, s.filterCodes[i]);
        sawTimer = sawTimer || s.filtered[i].message == WM_TIMER;
    }
    EXPECT_TRUE(sawTimer);
}

// Ends the dialog from within its own initialisation, before the modal loop has taken a message.
INT_PTR EndsAtOnce(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) EndDialog(dialog, 9);
    return message == WM_INITDIALOG;
}

TEST_F(DialogTest, EndDialogDuringInitialisationEndsBeforeTheLoop) {
    Template t(kModalStyle, 0, 0, 50, 30, u"Quick");
    // Neither a key nor a timer is queued, so the call can return 9 only if the loop notices that
    // the dialog has already ended.
    EXPECT_EQ(9, DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, EndsAtOnce, 0));
    EXPECT_TRUE(IsWindowEnabled(fOwner));
    // Looks for the dialog by its class and caption to show that the window was destroyed, not
    // just hidden.
    EXPECT_EQ(nullptr, FindWindow("#32770", "Quick"));
}

TEST_F(DialogTest, FocusStartsOnTheFirstTabStopAndTabMovesInOrderAndWraps) {
    // Tab, Tab, Tab, Shift+Tab, then Escape.
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    Key(VK_TAB);
    // Shift is pressed and released around the Tab so that the dialog sees it as held. Its release
    // is a key-up too, so the list gets six entries: four Tabs, the Shift+Tab and the Shift key.
    // Escape adds none, since its key-down already ends the loop.
    KeyDown(VK_SHIFT);
    Key(VK_TAB);
    KeyUp(VK_SHIFT);
    Key(VK_ESCAPE);

    EXPECT_EQ(IDCANCEL, RunKeyboardDialog());

    const Seen& s = TheSeen();
    EXPECT_EQ(kEditId, s.initFocusId);
    // After each Tab (the disabled button is passed over, the last wraps to the edit field),
    // then Shift+Tab back to "Apply" and the Shift key's release; Escape ends the dialog.
    std::vector<int> expected{kCheckId, IDOK, kApplyId, kEditId, kApplyId, kApplyId};
    EXPECT_EQ(expected, s.focusAtKeyUp);
}

TEST_F(DialogTest, TabbingIntoAnEditFieldSelectsItsText) {
    // A local struct with a static function gives the test its own dialog procedure, as a member
    // that needs an object could not serve as a DLGPROC.
    struct Probe {
        static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_INITDIALOG) { // the edit field has not had the focus yet
                // Starting on "Apply" makes the Tab key bring the edit field its first focus.
                // Answering FALSE keeps the dialog manager from moving the focus back to the first
                // tab stop.
                SetFocus(GetDlgItem(dialog, kApplyId));
                return FALSE;
            }
            if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
                // The selection is read when Escape's command arrives, while the edit field still
                // exists. Start and end are pushed before the call below records IDCANCEL, so
                // "abc" fully selected gives 0, 3, IDCANCEL.
                DWORD start = 0, end = 0;
                SendDlgItemMessage(dialog, kEditId, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                   reinterpret_cast<LPARAM>(&end));
                TheSeen().commands.push_back(int(start));
                TheSeen().commands.push_back(int(end));
            }
            return RecordingDialogProc(dialog, message, wParam, lParam);
        }
    };
    Key(VK_TAB); // from "Apply" round to the edit field
    Key(VK_ESCAPE);
    Template t = KeyboardTemplate();
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, Probe::Proc, 0));
    EXPECT_EQ((std::vector<int>{0, 3, IDCANCEL}), TheSeen().commands);
}

TEST_F(DialogTest, EnterAndEscapeSendTheirCommands) {
    struct Case {
        uint8_t key;
        int defaultId; // DM_SETDEFID at initialisation, -1 none
        int tabs;      // Tabs before the key (2 puts the focus on "OK", 3 on "Apply")
        int expected;
    };
    // Enter presses the focused push button if there is one, else the default button, else it
    // sends IDOK. That is why three Tabs give kApplyId with no default set. Escape sends IDCANCEL
    // whatever the default is.
    const Case kCases[] = {
        {VK_RETURN, -1, 0, IDOK},     {VK_RETURN, kApplyId, 0, kApplyId}, {VK_RETURN, -1, 3, kApplyId},
        {VK_ESCAPE, -1, 0, IDCANCEL}, {VK_ESCAPE, kApplyId, 0, IDCANCEL},
    };
    for (const Case& c : kCases) {
        TheSeen() = Seen{};
        // The reset above also cleared the owner, so it has to be set again on every pass.
        TheSeen().owner = fOwner;
        TheSeen().defaultId = c.defaultId;
        for (int i = 0; i < c.tabs; ++i) Key(VK_TAB);
        Key(c.key);
        EXPECT_EQ(c.expected, RunKeyboardDialog()) << int(c.key) << " " << c.defaultId << " " << c.tabs;
        // Comparing the whole list also shows that the key sent one command and not two.
        EXPECT_EQ(std::vector<int>{c.expected}, TheSeen().commands);
    }
}

// Records the commands it gets and ends with none of them.
INT_PTR IgnoresCommands(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (HIWORD(wParam) == BN_CLICKED) TheSeen().commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG ? RecordingDialogProc(dialog, message, wParam, lParam) : FALSE;
}

TEST_F(DialogTest, UnattendedTheDialogIsAnsweredAsEnterWouldElseAsEscapeAndWrittenToStandardError) {
    struct Case {
        int defaultId; // DM_SETDEFID at initialisation, -1 none
        DLGPROC proc;
        int expected;
        std::vector<int> commands;
    };
    // No case queues a key: the commands listed are those the dialog manager sends by itself. The
    // third case names the disabled button as the default; its command is recorded but ends
    // nothing, so IDCANCEL follows.
    const Case kCases[] = {
        {-1, RecordingDialogProc, IDOK, {IDOK}},
        {kApplyId, RecordingDialogProc, kApplyId, {kApplyId}},
        // The default button does not end it: Escape does.
        {kDisabledId, RecordingDialogProc, IDCANCEL, {kDisabledId, IDCANCEL}},
        // Nothing ends it: it ends as cancelled all the same.
        {-1, IgnoresCommands, IDCANCEL, {IDOK, IDCANCEL}},
    };
    // This setting outlives the dialog, so it is turned off again at the end. The loop uses EXPECT
    // and not ASSERT, because an early return would leave it on for later tests.
    winapi::SetUnattended(true);
    for (const Case& c : kCases) {
        TheSeen() = Seen{};
        TheSeen().owner = fOwner;
        TheSeen().defaultId = c.defaultId;
        Template t = KeyboardTemplate();
        // Capturing starts just before the dialog and stops right after it, so the comparison
        // covers what this one call wrote.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.expected, DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, c.proc, 0)) << c.defaultId;
        const std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.commands, TheSeen().commands) << c.defaultId;
        // The caption, then the texts, then the push buttons.
        EXPECT_EQ("Keys: &Label abc &Check [Off] [OK] [Apply]\n", written) << c.defaultId;
        EXPECT_TRUE(IsWindowEnabled(fOwner));
    }
    winapi::SetUnattended(false);
}

TEST_F(DialogTest, SetDefIdMovesTheDefaultButtonAndGetDefIdAnswersIt) {
    Template t(0x90800001, 0, 0, 120, 60, u"Modeless");
    t.Item(kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 4, 4, 40, 14, IDOK, kButton, u"OK")
        .Item(kChild | WS_TABSTOP, 50, 4, 40, 14, kApplyId, kButton, u"Apply");
    // This form returns at once and runs no modal loop, so the test sends messages to the dialog
    // directly and has to destroy it itself.
    HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    // Before any DM_SETDEFID the default push button answers.
    EXPECT_EQ(LRESULT(MAKELPARAM(IDOK, DC_HASDEFID)), SendMessage(dialog, DM_GETDEFID, 0, 0));
    SendMessage(dialog, DM_SETDEFID, kApplyId, 0);
    // The answer packs the id into the low word and DC_HASDEFID into the high word, which tells an
    // answer with a default button from one without.
    EXPECT_EQ(LRESULT(MAKELPARAM(kApplyId, DC_HASDEFID)), SendMessage(dialog, DM_GETDEFID, 0, 0));
    // The button styles must follow the id: the old default goes back to a plain push button as
    // the new one takes BS_DEFPUSHBUTTON, or two buttons would look like the default.
    EXPECT_EQ(DWORD(BS_PUSHBUTTON),
              DWORD(GetWindowLongPtr(GetDlgItem(dialog, IDOK), GWL_STYLE)) & BS_TYPEMASK);
    EXPECT_EQ(DWORD(BS_DEFPUSHBUTTON),
              DWORD(GetWindowLongPtr(GetDlgItem(dialog, kApplyId), GWL_STYLE)) & BS_TYPEMASK);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TheFilterSeesEveryMessageFirstAndMaySwallowIt) {
    TheSeen().swallowKey = VK_RETURN;
    Key(VK_RETURN); // swallowed: no IDOK
    Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, RunKeyboardDialog());
    const Seen& s = TheSeen();
    // Had Enter got past the filter, IDOK would stand here and the dialog would have ended before
    // Escape.
    EXPECT_EQ(std::vector<int>{IDCANCEL}, s.commands);
    std::vector<UINT> keys;
    for (size_t i = 0; i < s.filtered.size(); ++i) {
        EXPECT_EQ(0, s.filterCodes[i]);
        if (s.filtered[i].message == WM_KEYDOWN) keys.push_back(UINT(s.filtered[i].wParam));
    }
    // Both keys are listed, the swallowed one too, because the filter sees a key before the dialog
    // acts on it.
    EXPECT_EQ((std::vector<UINT>{VK_RETURN, VK_ESCAPE}), keys);
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndCheckItsRadioButtons) {
    Template t(kModalStyle, 0, 0, 120, 80, u"Radios");
    // WS_GROUP opens a group that runs up to the next item with that style. "A" starts the radio
    // group and "OK" starts the next one, so the arrows go round A, B and C and never reach "OK".
    t.Item(kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 4, 4, 60, 10, 21, kButton, u"A")
        .Item(kChild | BS_AUTORADIOBUTTON, 4, 16, 60, 10, 22, kButton, u"B")
        .Item(kChild | BS_AUTORADIOBUTTON, 4, 28, 60, 10, 23, kButton, u"C")
        .Item(kChild | WS_TABSTOP | WS_GROUP, 4, 50, 40, 14, IDOK, kButton, u"OK");
    struct Probe {
        static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
                for (int id : {21, 22, 23})
                    if (IsDlgButtonChecked(dialog, id)) TheSeen().commands.push_back(100 + id);
            // The arrows click the buttons they reach. Those commands are dropped here so that the
            // list holds only the final check state and IDCANCEL.
            if (message == WM_COMMAND && LOWORD(wParam) != IDCANCEL) return TRUE; // radio clicks
            return RecordingDialogProc(dialog, message, wParam, lParam);
        }
    };
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_DOWN); // wraps to A
    Key(VK_UP);   // back to C
    Key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, Probe::Proc, 0));
    EXPECT_EQ((std::vector<int>{22, 23, 21, 23}), TheSeen().focusAtKeyUp);
    // The 100 added in the procedure keeps check results apart from command ids. A single 123
    // means that only button 23 is checked, so each move cleared the button before it.
    EXPECT_EQ((std::vector<int>{123, IDCANCEL}), TheSeen().commands);
}

TEST_F(DialogTest, MnemonicsReachTheirControls) {
    struct Probe {
        static INT_PTR Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
                TheSeen().commands.push_back(100 + int(IsDlgButtonChecked(dialog, kCheckId)));
            if (message == WM_COMMAND && LOWORD(wParam) == kCheckId) {
                TheSeen().commands.push_back(kCheckId);
                return TRUE;
            }
            return RecordingDialogProc(dialog, message, wParam, lParam);
        }
    };
    Key(VK_TAB);
    // The mnemonics are typed without Alt, so the focus must be on a control that does not want
    // characters. In the edit field the same letters would be entered as text.
    Key(VK_TAB);   // on "OK", which takes no characters
    TypeText("c"); // the check box is checked and takes the focus
    Key(VK_TAB);
    Key(VK_TAB);   // on "Apply"
    TypeText("l"); // the label hands the focus to the edit field after it
    Key(VK_ESCAPE);
    Template t = KeyboardTemplate();
    EXPECT_EQ(IDCANCEL, DialogBoxIndirectParam(Instance(1), t.Get(), fOwner, Probe::Proc, 0));
    EXPECT_EQ((std::vector<int>{kCheckId, 101, IDCANCEL}), TheSeen().commands);
    const std::vector<int>& focus = TheSeen().focusAtKeyUp;
    // The typed letters bring a key-up each, so there is one entry for every Tab and every letter.
    // The last is the edit field, because a label cannot hold the focus itself and passes it to
    // the next control.
    EXPECT_EQ((std::vector<int>{kCheckId, IDOK, kCheckId, IDOK, kApplyId, kEditId}), focus);
}

// The creation parameter picks the branch: 0 answers TRUE and leaves the focus to the dialog
// manager, anything else sets the focus on the check box and answers FALSE to keep it there.
INT_PTR FocusOwnChoice(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    if (lParam == 0) return TRUE;
    SetFocus(GetDlgItem(dialog, kCheckId));
    return FALSE;
}

TEST_F(DialogTest, InitDialogAnsweringFalseKeepsTheProceduresFocus) {
    struct Case {
        LPARAM ownFocus;
        int focused;
    };
    for (const Case& c : {Case{0, kEditId}, Case{1, kCheckId}}) {
        Template t = KeyboardTemplate();
        HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, FocusOwnChoice, c.ownFocus);
        ASSERT_NE(nullptr, dialog);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(c.focused, GetDlgCtrlID(GetFocus())) << c.ownFocus;
        // Each pass destroys its dialog, so the next one starts without the previous window
        // holding the focus.
        DestroyWindow(dialog);
    }
}

TEST_F(DialogTest, DialogsComeFromResourcesByNameAndCutTemplatesAreRefused) {
    Template t = KeyboardTemplate();
    // This points into the template's own storage, which stays in place because no Item is added
    // after it.
    const auto* bytes = reinterpret_cast<const uint8_t*>(t.Get());
    size_t whole = t.Bytes();
    // Whole; cut inside the header; inside the caption; inside the last item's text.
    struct Case {
        size_t size;
        bool made;
    };
    // A classic header takes 22 bytes, so 24 bytes keep one letter of the caption. Leaving off the
    // last 6 bytes drops the "y" of "Apply", its terminator and the creation data word. The whole
    // template comes first, so a cut one would wrongly succeed if the earlier registration were
    // still used.
    for (const Case& c : {Case{whole, true}, Case{10, false}, Case{24, false}, Case{whole - 6, false}}) {
        winapi::RegisterResource(Instance(1), RT_DIALOG, "KEYS", bytes, c.size);
        // The name is registered as "KEYS" and asked for as "keys", which checks that resource
        // names match without regard to case.
        HWND dialog = CreateDialogParam(Instance(1), "keys", fOwner, RecordingDialogProc, 0);
        EXPECT_EQ(c.made, dialog != nullptr) << c.size;
        if (dialog) {
            char text[16] = {};
            EXPECT_EQ(3u, GetDlgItemText(dialog, kEditId, text, 16));
            EXPECT_STREQ("abc", text);
            DestroyWindow(dialog);
        }
    }
    // DialogBoxParam answers -1 when it cannot make the dialog, a value that none of the command
    // ids used here can be mistaken for.
    EXPECT_EQ(-1, DialogBoxParam(Instance(1), "MISSING", fOwner, RecordingDialogProc, 0));
    winapi::UnregisterResources(Instance(1));
}

TEST_F(DialogTest, ItemCallsReadAndWriteTheControls) {
    Template t = KeyboardTemplate();
    HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // Spaces around the number are accepted, but a stray letter, an empty text or a minus sign in
    // an unsigned read fails. The limits follow the requested type: 4294967295 is the largest
    // unsigned value, and 2147483648 is one too many for a signed one. A failed read gives 0, so
    // only the translated flag tells it from a real 0.
    const Case kCases[] = {{"  12 ", FALSE, 12, TRUE},
                           {"-5", TRUE, UINT(-5), TRUE},
                           {"-5", FALSE, 0, FALSE},
                           {"12a", FALSE, 0, FALSE},
                           {"4294967295", FALSE, 4294967295u, TRUE},
                           {"4294967296", FALSE, 0, FALSE},
                           {"2147483648", TRUE, 0, FALSE},
                           {"", FALSE, 0, FALSE}};
    for (const Case& c : kCases) {
        SetDlgItemText(dialog, kEditId, c.text);
        // 2 is neither TRUE nor FALSE, so the check below fails if the call leaves the flag
        // untouched.
        BOOL translated = 2;
        EXPECT_EQ(c.value, GetDlgItemInt(dialog, kEditId, &translated, c.isSigned)) << c.text;
        EXPECT_EQ(c.translated, translated) << c.text;
    }
    // The value travels as unsigned; the last argument makes it come out as "-7" and not as a
    // large positive number.
    SetDlgItemInt(dialog, kEditId, UINT(-7), TRUE);
    char text[16];
    GetDlgItemText(dialog, kEditId, text, 16);
    EXPECT_STREQ("-7", text);

    EXPECT_TRUE(CheckDlgButton(dialog, kCheckId, BST_CHECKED));
    EXPECT_EQ(UINT(BST_CHECKED), IsDlgButtonChecked(dialog, kCheckId));
    EXPECT_EQ(LRESULT(BST_CHECKED), SendDlgItemMessage(dialog, kCheckId, BM_GETCHECK, 0, 0));
    // No item has the id 99. The buffer still holds "-7" from above, so the empty text shows that
    // a failed read clears it.
    EXPECT_EQ(0u, GetDlgItemText(dialog, 99, text, 16));
    EXPECT_STREQ("", text);
    EXPECT_EQ(kApplyId, GetDlgCtrlID(GetDlgItem(dialog, kApplyId)));
    // The dialog is a top-level window and no one's control, so it has no control id to answer.
    EXPECT_EQ(0, GetDlgCtrlID(dialog));

    // With base units of 8 × 16, x values are multiplied by 8 / 4 and y values by 16 / 8. Both
    // double, so 4, 8, 10, 16 becomes 8, 16, 20, 32.
    RECT r{4, 8, 10, 16};
    EXPECT_TRUE(MapDialogRect(dialog, &r));
    EXPECT_EQ((RECT{8, 16, 20, 32}).left, r.left);
    EXPECT_EQ(16, r.top);
    EXPECT_EQ(20, r.right);
    EXPECT_EQ(32, r.bottom);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, CheckRadioButtonChecksOneOfTheRange) {
    Template t(0x90800001, 0, 0, 120, 60, u"Radios");
    // These are plain radio buttons, not automatic ones, so any clearing of the others has to come
    // from CheckRadioButton itself.
    t.Item(kChild | BS_RADIOBUTTON, 4, 4, 40, 10, 21, kButton, u"A")
        .Item(kChild | BS_RADIOBUTTON, 4, 16, 40, 10, 22, kButton, u"B")
        .Item(kChild | BS_RADIOBUTTON, 4, 28, 40, 10, 23, kButton, u"C")
        .Item(kChild | BS_RADIOBUTTON, 4, 40, 40, 10, 24, kButton, u"Outside");
    HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    CheckDlgButton(dialog, 21, BST_CHECKED);
    // Item 24 is checked but lies outside the range 21 to 23, so it must keep its check. Item 21
    // lies inside and must lose it to 22.
    CheckDlgButton(dialog, 24, BST_CHECKED);
    EXPECT_TRUE(CheckRadioButton(dialog, 21, 23, 22));
    std::vector<UINT> states;
    for (int id : {21, 22, 23, 24}) states.push_back(IsDlgButtonChecked(dialog, id));
    EXPECT_EQ((std::vector<UINT>{0, 1, 0, 1}), states);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TemplateFontSetsTheBaseUnitsAndReachesEveryItem) {
    Template t(0x90800001 | DS_SETFONT, 0, 0, 100, 40, u"Font", u"DejaVu Sans", 12);
    t.Item(kChild | WS_TABSTOP, 4, 4, 40, 14, IDOK, kButton, u"OK")
        .Item(kChild | WS_TABSTOP | WS_BORDER, 50, 4, 40, 12, kEditId, kEdit, u"x");
    HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    // The dialog answers with the font made from its template, and the items are expected to
    // answer with the very same handle.
    auto font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(nullptr, font);
    for (int id : {IDOK, kEditId})
        EXPECT_EQ(font, reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, id, WM_GETFONT, 0, 0))) << id;
    // A 12-point font is taller than the system font's 16 pixels: 8 vertical dialog units are
    // its height.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The old font is selected back before the device context is released, so that the dialog's
    // font is not left selected in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // 4 horizontal and 8 vertical units equal exactly one base unit each way, so the bottom edge
    // after mapping is the base height itself.
    RECT unit{0, 0, 4, 8};
    EXPECT_TRUE(MapDialogRect(dialog, &unit));
    EXPECT_EQ(tm.tmHeight, unit.bottom);
    EXPECT_GT(unit.bottom, 16);
    RECT size{0, 0, 100, 40}, client;
    MapDialogRect(dialog, &size);
    GetClientRect(dialog, &client);
    // The size in a template is that of the client area. The mapped 100 × 40 units must therefore
    // match the client rectangle, with the border added outside it.
    EXPECT_EQ(size.right, client.right);
    EXPECT_EQ(size.bottom, client.bottom);
    DestroyWindow(dialog);
}

// Uses the dialog's window bytes: the creation parameter is stored under DWLP_USER and the answer
// to a message of its own under DWLP_MSGRESULT.
INT_PTR UserDataProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtr(dialog, DWLP_USER, lParam);
    if (message == WM_USER + 50) {
        // A dialog procedure's return value only says whether it handled the message. The result
        // the sender gets must be placed here before answering TRUE.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 77);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

TEST_F(DialogTest, WindowBytesHoldTheProcedureTheResultAndUserData) {
    Template t(0x90800001, 0, 0, 60, 40, u"Bytes");
    HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, UserDataProc, 0x55);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(0x55, GetWindowLongPtr(dialog, DWLP_USER));
    EXPECT_EQ(reinterpret_cast<intptr_t>(&UserDataProc), GetWindowLongPtr(dialog, DWLP_DLGPROC));
    // A handled message answers DWLP_MSGRESULT.
    EXPECT_EQ(77, SendMessage(dialog, WM_USER + 50, 0, 0));
    char name[16] = {};
    GetClassName(dialog, name, 16);
    EXPECT_STREQ("#32770", name);
    // WM_CLOSE turns into IDCANCEL.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<intptr_t>(&RecordingDialogProc));
    // UserDataProc ignores commands, which is why the recording procedure was put in its place
    // first. Swapping it through DWLP_DLGPROC also shows that this slot decides who is called.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::vector<int>{IDCANCEL}, TheSeen().commands);
    // The procedure calls EndDialog on IDCANCEL, yet a dialog without a modal loop is not
    // destroyed by that. It has to be destroyed by its creator, as the next line does.
    EXPECT_TRUE(IsWindow(dialog));
    DestroyWindow(dialog);
}

// The item rectangles of a dialog in its client coordinates, by id.
std::vector<RECT> ItemRects(HWND dialog, const std::vector<int>& ids) {
    std::vector<RECT> rects;
    for (int id : ids) {
        // A missing item leaves an empty rectangle in the list, so the result always lines up with
        // ids, index for index.
        RECT r{};
        HWND item = GetDlgItem(dialog, id);
        if (item) {
            GetWindowRect(item, &r);
            // The null window stands for the screen. The rectangle is passed as two points, its
            // top left and bottom right corners, hence the count of 2.
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        }
        rects.push_back(r);
    }
    return rects;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Asks the window for its font and reads the font's description, so that fonts of two dialogs can
// be compared by content. The handles themselves would differ.
LOGFONT FontOf(HWND window) {
    LOGFONT f{};
    GetObject(reinterpret_cast<HFONT>(SendMessage(window, WM_GETFONT, 0, 0)), int(sizeof f), &f);
    return f;
}

TEST_F(DialogTest, ClassicAndExtendedTemplatesWithTheSameItemsLayOutAlike) {
    const DWORD style = 0x90800001 | DS_SETFONT;
    const std::vector<int> ids = {IDOK, kEditId, kCheckId};
    RECT dialogRects[2] = {};
    std::vector<RECT> itemRects[2];
    LOGFONT fonts[2] = {};
    int index = 0;
    for (Form form : {Form::Classic, Form::Extended}) {
        // The face and size are given in both forms. The weight of 400 is written only in the
        // extended one, so equal weights below show that the classic form falls back to the same
        // value.
        Template t(form, style, 6, 8, 120, 60, u"Same", FontFace{u"DejaVu Sans", 10});
        t.Item(kChild | WS_TABSTOP, 4, 40, 40, 14, IDOK, kButton, u"OK")
            .Item(kChild | WS_TABSTOP | WS_BORDER, 4, 20, 60, 12, kEditId, kEdit, u"text")
            .Item(kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 4, 4, 60, 10, kCheckId, kButton, u"Check");
        HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
        ASSERT_NE(nullptr, dialog) << index;
        // Everything is copied before the dialog is destroyed, since the two forms are compared
        // only after both windows are gone.
        GetWindowRect(dialog, &dialogRects[index]);
        itemRects[index] = ItemRects(dialog, ids);
        fonts[index] = FontOf(GetDlgItem(dialog, kEditId));
        char name[16] = {};
        GetClassName(GetDlgItem(dialog, IDOK), name, int(sizeof name));
        EXPECT_STREQ("Button", name) << index; // the system's own spelling
        DestroyWindow(dialog);
        ++index;
    }
    EXPECT_TRUE(SameRect(dialogRects[0], dialogRects[1]));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(SameRect(itemRects[0][i], itemRects[1][i])) << ids[i];
        // Two missing items would both give empty rectangles and count as the same, so this makes
        // sure that the items are really there.
        EXPECT_GT(itemRects[0][i].right, itemRects[0][i].left) << ids[i];
    }
    EXPECT_STREQ("DejaVu Sans", fonts[1].lfFaceName);
    EXPECT_STREQ(fonts[0].lfFaceName, fonts[1].lfFaceName);
    EXPECT_EQ(fonts[0].lfHeight, fonts[1].lfHeight);
    EXPECT_EQ(fonts[0].lfWeight, fonts[1].lfWeight);
    EXPECT_EQ(fonts[0].lfItalic, fonts[1].lfItalic);
}

TEST_F(DialogTest, ExtendedTemplateKeepsThirtyTwoBitIdsAndTheFontsWeightItalicAndSet) {
    Template t(Form::Extended, 0x90800001 | DS_SETFONT, 0, 0, 100, 40, u"Ids",
               FontFace{u"DejaVu Sans", 9, 700, 1, 0});
    // The low word of 0x6C6F6E67 is 0x6E67, which is the next item's id. The wide one comes first,
    // so a search by low word alone would find it for both ids.
    t.Item(kChild, 4, 4, 40, 10, 0x6C6F6E67, kStatic, u"long") // 'long'
        .Item(kChild, 4, 20, 40, 10, 0x6E67, kStatic, u"low word")
        .Item(kChild | WS_TABSTOP, 50, 4, 40, 14, IDOK, kButton, u"OK");
    HWND dialog = CreateDialogIndirectParam(Instance(1), t.Get(), fOwner, RecordingDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    HWND wide = GetDlgItem(dialog, 0x6C6F6E67);
    HWND low = GetDlgItem(dialog, 0x6E67);
    ASSERT_NE(nullptr, wide);
    ASSERT_NE(nullptr, low);
    EXPECT_NE(wide, low); // the full id decides, not its low word
    EXPECT_EQ(0x6C6F6E67, GetDlgCtrlID(wide));
    char text[16] = {};
    GetWindowText(wide, text, int(sizeof text));
    EXPECT_STREQ("long", text);
    // This id shares its low word with both items but equals neither in full, so nothing may be
    // found.
    EXPECT_EQ(nullptr, GetDlgItem(dialog, 0x6F6E67));
    // The values differ from the FontFace defaults of 400, 0 and 1, so they can only have come
    // from the template.
    LOGFONT f = FontOf(dialog);
    EXPECT_EQ(700, f.lfWeight);
    EXPECT_EQ(1, f.lfItalic);
    EXPECT_EQ(0, f.lfCharSet);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, CutExtendedTemplateMakesNoDialog) {
    Template t(Form::Extended, 0x90800001, 0, 0, 100, 40, u"Cut");
    t.Item(kChild, 4, 4, 40, 10, 0x10001, kStatic, u"item");
    const DLGTEMPLATE* whole = t.Get();
    // Copied as bytes so that it can be cut at any length; the template itself stays whole.
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(whole),
                               reinterpret_cast<const uint8_t*>(whole) + t.Bytes());
    // The first cut ends after the x coordinate. The header with "Cut" takes 19 words and one of
    // padding, so 40 bytes end exactly where the item should begin. The last cut leaves "it" of
    // the item's text, without a terminator.
    for (size_t keep : {size_t(20), size_t(40), bytes.size() - 8}) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(keep));
        winapi::RegisterResource(Instance(1), RT_DIALOG, MAKEINTRESOURCE(901), cut.data(), cut.size());
        EXPECT_EQ(nullptr, CreateDialogParam(Instance(1), MAKEINTRESOURCE(901), fOwner, RecordingDialogProc, 0))
            << keep;
        // Each cut is unregistered before the next is put under the same id, and before its bytes
        // go out of scope.
        winapi::UnregisterResources(Instance(1));
    }
    // The whole template, registered the same way, must work. This shows that the refusals above
    // came from the cuts and not from the id or the registration.
    winapi::RegisterResource(Instance(1), RT_DIALOG, MAKEINTRESOURCE(901), bytes.data(), bytes.size());
    HWND dialog = CreateDialogParam(Instance(1), MAKEINTRESOURCE(901), fOwner, RecordingDialogProc, 0);
    EXPECT_NE(nullptr, GetDlgItem(dialog, 0x10001));
    DestroyWindow(dialog);
    winapi::UnregisterResources(Instance(1));
}

} // namespace

}  // namespace DialogTestFile
