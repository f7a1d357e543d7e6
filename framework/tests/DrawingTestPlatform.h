// Test helper: a platform that makes in-memory pixel maps and recording ports and answers a
// fixed font line height, counting the measurements. Installed while it lives.
#pragma once

#include "foundation/Failure.h"
#include "framework/KPlatform.h"
#include "framework/tests/MemoryPixMap.h"
#include "framework/tests/RecordingPort.h"

// Puts itself in as the current platform when it is constructed and puts the previous one back
// when it is destroyed, so nested instances must end in reverse order of their construction. New
// pixel maps and ports belong to the code that asked for them. The platform keeps a bare pointer
// to the newest of each for the test to look at, and that pointer dangles once the owner deletes
// the object. The two counters go up per call, which lets a test tell a remembered result from a
// repeated request.
class TDrawingTestPlatform : public KPlatform {
public:
    static constexpr int16_t kLineHeight = 15;

    TDrawingTestPlatform() : fPrevious(SetPlatform(this)) {}
    ~TDrawingTestPlatform() { SetPlatform(fPrevious); }
    TDrawingTestPlatform(const TDrawingTestPlatform&) = delete;
    TDrawingTestPlatform& operator=(const TDrawingTestPlatform&) = delete;

    KPixMap* NewPixMap() override {
        fLastPixMap = new TMemoryPixMap;
        return fLastPixMap;
    }
    KPort* NewPort() override {
        fLastPort = new TRecordingPort;
        ++fPortsMade;
        return fLastPort;
    }
    // The font is ignored, so expected layouts do not depend on installed fonts; two calls with
    // the same font still count as 2.
    int16_t GetFontLineHeight(const KFontSpec&) override {
        ++fMeasurements;
        return kLineHeight;
    }

    int GetMeasurements() const { return fMeasurements; }
    int GetPortsMade() const { return fPortsMade; }
    /// The last pixel map and port made (owned by whoever asked for them).
    TMemoryPixMap* GetLastPixMap() const { return fLastPixMap; }
    TRecordingPort* GetLastPort() const { return fLastPort; }

    // The rest of the platform: nothing.
    KSystem* NewSystem(KApplication&) override { return nullptr; }
    KFileSpec* NewFileSpec() override { return nullptr; }
    // Raises failure -5 where the other makers below answer null, so a test that needs a panel
    // stops at the request itself.
    KDialogPanel* NewDialogPanel(KView&, int16_t, bool) override {
        Failure(-5, 0);
        return nullptr;
    }
    void ReportMissingFile(const char*) override {}
    void LoadCharTranslationResource() override {}
    void FreeCharTranslationResource() override {}
    void ShowHelp(int32_t, int32_t) override {}
    void SetCursorById(int16_t) override {}
    void GetGlobalMouse(Point16&) override {}
    KWindow* FindWindowAtPoint(Point16) override { return nullptr; }
    bool LeftButtonDown() override { return false; }
    bool RightButtonDown() override { return false; }
    bool IsInComponentEvent() override { return false; }
    void GetScreenRect(Rect16&) override {}
    void MessageBeep(int32_t) override {}
    KClassicDialogPeer* NewClassicDialogPeer(KClassicDialog&) override { return nullptr; }
    uint32_t GetModifierKeys() override { return 0; }
    void Pause(int32_t) override {}

private:
    KPlatform* fPrevious;
    TMemoryPixMap* fLastPixMap = nullptr;
    TRecordingPort* fLastPort = nullptr;
    int fMeasurements = 0;
    int fPortsMade = 0;
};
