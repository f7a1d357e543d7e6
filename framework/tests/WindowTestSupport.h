// Test helpers for windows: the headless platform with an application (windows shown on its
// virtual screen), a port that keeps its origin and records what is drawn, windows made in code,
// and a posted event that runs a piece of a test.
#pragma once

#include "foundation/KEvent.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KPort.h"
#include "framework/KWindow.h"
#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace window_test {

/// A port that keeps its origin and clip and records the calls made on it as short texts
/// ("SetOrigin 0 0", "FrameRect 1 2 3 4", ...). The texts go to a shared record, so that the
/// ports of several windows and of the screen write to one list.
class TWindowPort final : public KPort {
public:
    explicit TWindowPort(std::vector<std::string>& record) : fRecord(record) {}

    void SetOrigin(int16_t h, int16_t v) override {
        fOrigin = {h, v};
        Record("SetOrigin", {h, v});
    }
    void GetOrigin(int16_t& h, int16_t& v) override {
        h = fOrigin.h;
        v = fOrigin.v;
    }
    void SetClipRegion() override {
        fClip = {-32767, -32767, 32767, 32767};
        Record("SetClipRegion", {});
    }
    void ClipRect(const Rect16& rect) override { fClip = fClip.Intersect(rect); }
    void GetClipRect(Rect16& rect) override { rect = fClip; }
    void SetPen(int32_t mode, int32_t style, int16_t width, uint16_t red, uint16_t green,
                uint16_t blue) override {
        Record("SetPen", {mode, style, width, red, green, blue});
    }
    void SetPenNormal() override { Record("SetPenNormal", {}); }
    void EraseRect(const Rect16& r) override { Record("EraseRect", {r.top, r.left, r.bottom, r.right}); }
    void FrameRect(const Rect16& r) override { Record("FrameRect", {r.top, r.left, r.bottom, r.right}); }

private:
    void Record(const char* name, std::initializer_list<int32_t> values) {
        std::string call = name;
        for (int32_t v : values) call += " " + std::to_string(v);
        fRecord.push_back(call);
    }

    std::vector<std::string>& fRecord;
    Point16 fOrigin;
    Rect16 fClip{-32767, -32767, 32767, 32767};
};

/// The headless platform with an application and the window classes initialised: the screen is
/// 1280 x 1024, the default maximum window size 1280 x 1016. Ports record into `Drawn()`.
class TWindowWorld {
public:
    TWindowWorld() : fPlatform("/nowhere/tessera") {
        fPlatform.SetPortMaker([this] { return new TWindowPort(fDrawn); });
        fApplication = new KApplication;
        InitWindowClasses();
    }
    ~TWindowWorld() { delete fApplication; }
    TWindowWorld(const TWindowWorld&) = delete;
    TWindowWorld& operator=(const TWindowWorld&) = delete;

    THeadlessPlatform& Platform() { return fPlatform; }
    KApplication& Application() { return *fApplication; }
    std::vector<std::string>& Drawn() { return fDrawn; }

private:
    std::vector<std::string> fDrawn; // outlives the ports that write to it
    THeadlessPlatform fPlatform;
    KApplication* fApplication;
};

/// A window made in code: the frame (location in pixels), the title, listed in the window list,
/// finished as a tree is (its limit rectangle computed, the application keeps it).
template <class Window = KWindow>
std::unique_ptr<Window> NewListedWindow(const Rect32& frame, const char* title = "") {
    auto window = std::make_unique<Window>();
    window->SetFrame(frame, false, false);
    window->SetTitle(TString255(title));
    AddToWindowList(window.get());
    window->PostCreate(nullptr);
    return window;
}

/// A posted event that runs a piece of a test when it is processed.
class TTestEvent : public KPostedEvent {
public:
    explicit TTestEvent(std::function<void()> body)
        : KPostedEvent(1000, nullptr, nullptr), fBody(std::move(body)) {}
    void Process() override { fBody(); }

private:
    std::function<void()> fBody;
};

/// Posts an event that answers the modal dialog up when it runs: `fill` (may be empty) sets the
/// dialog up, then `item` dismisses it. A test failure when no modal dialog is up.
inline void AnswerModalDialog(KApplication& application, OSType item,
                              std::function<void(KWindow&)> fill = {}) {
    application.PostEvent(new TTestEvent([&application, item, fill] {
        KWindow* dialog = application.GetFrontModalWindow();
        ASSERT_NE(nullptr, dialog);
        if (fill) fill(*dialog);
        dialog->DismissDialog(item, false);
    }));
}

/// A key event.
inline std::unique_ptr<KEvent> NewKeyEvent(uint16_t character, bool ctrl = false) {
    auto event = std::make_unique<KEvent>(nullptr);
    event->fType = kKeyDownEvent;
    event->fCharacter = character;
    event->fCommandModifier = ctrl;
    return event;
}

/// A window-system event of that type for the window, with its second point.
inline std::unique_ptr<KEvent> NewWindowEvent(int32_t type, KWindow* window, Point16 second = {}) {
    auto event = std::make_unique<KEvent>(nullptr);
    event->fType = type;
    event->fWindow = window;
    event->fSecondPoint = second;
    return event;
}

/// The texts of the record that begin with `prefix`.
inline std::vector<std::string> Starting(const std::vector<std::string>& record, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& text : record)
        if (text.compare(0, prefix.size(), prefix) == 0) found.push_back(text);
    return found;
}

inline std::string IdText(OSType id) {
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

} // namespace window_test
