// paint_view/TShBrushSetupView.h - the brush window's panel: the brush kind tools, the size,
// spacing, hardness, flatness, angle and opacity sliders and a live preview of the brush of the
// paint module it is given. Main thread only.
#pragma once

#include "controls/Toolbars.h"
#include "framework/KView.h"

#include <cstdint>

class PaintViewModule;
class TPaintBrush;

/// The brush kind tools: soft brush, screen brush, soft brush erasing, no brush.
constexpr int16_t kSoftBrushTool = 9811;
constexpr int16_t kScreenBrushTool = 9812;
constexpr int16_t kEraseBrushTool = 9813;
constexpr int16_t kNoBrushTool = 9814;
/// The tool bar of the brush kind tools.
constexpr int16_t kBrushKindToolbar = 17010;
/// The panel's events: a control changed, a setting changed, the preview follows a drag.
constexpr int32_t kPaletteValueEvent = 12;
constexpr int32_t kPaletteSettingsEvent = 1600;
constexpr int32_t kPalettePreviewEvent = 1601;
/// The brush mode that erases.
constexpr int32_t kEraseBrushMode = 2;
/// The largest hardness the panel gives a brush (the falloff divides by 1 - hardness).
constexpr float kMaxBrushHardness = 0.9f;

/// Whether `ApplyBrush` hands the brush it makes to the module.
enum class BrushInstall { No, Yes };

/// Registered as "TShBrushSetupView"; the brush window's subview 'BRSH'.
class TShBrushSetupView : public KView {
public:
    /// The kind tool of `brush`: none 9814; 'brgs' or 'brsf' 9813 in erase mode, else 9811;
    /// 'brsc' 9812; any other kind 0.
    static int16_t KindToolOf(const TPaintBrush* brush);

    /// The module's brush into the controls (size per kind, advance, hardness, flatness, angle,
    /// opacity, the kind tool); the preview is redrawn. Nothing without a module or brush.
    void ShowBrush();
    /// Makes a brush from the controls (none for tool 9814); with `BrushInstall::Yes` the module
    /// takes it as its current brush. Nothing without a module.
    void ApplyBrush(BrushInstall install);
    /// Null forgets the module; another one than the shown module is remembered and shown. The
    /// preview is given the module in every case. Not owned.
    void SetModule(PaintViewModule* module);
    PaintViewModule* GetModule() const { return fModule; }
    int16_t GetLastTool() const { return fLastTool; }

    /// 12 and 1600: the brush applied, 'slid' and 'NOSC' dimmed for the new tool, the preview
    /// drawn; 1601: the brush applied and the preview drawn, the window's target kept. Other
    /// events go on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    void DrawPreviewNow();

    PaintViewModule* fModule = nullptr;
    int16_t fLastTool = kSoftBrushTool;
};

/// Draws the current brush of its module. Registered as "TShBrushPreview".
class TShBrushPreview : public KView {
public:
    void SetModule(PaintViewModule* module) { fModule = module; }
    PaintViewModule* GetModule() const { return fModule; }
    /// The module's brush's preview over the extent; nothing without a module or brush.
    void Draw(KPort& port, const Rect32& area) override;

private:
    PaintViewModule* fModule = nullptr;
};

/// The brush kind tools, laid out as a column; a tool change posts 1600 from the tool bar, which
/// the setup panel above it takes. Registered as "TShBrushKindView".
class TShBrushKindView : public TLocalToolbarView {
public:
    /// The local tool bar's, then one column.
    void DoPostCreate(KContentHandler* document) override;
};

/// Registers the panel, its preview and its kind tools by name again (start-up; they register
/// themselves at static initialisation).
void RegisterBrushPanelClasses();
