// paint_view/PaintViewModuleDrawing.cpp - the paint view module's mouse, cursor and drawing over
// the view: the paint tools' trackers, the brush outline at the mouse, and the shape outlines and
// handle markers on the view's overlay.
#include "paint_view/PaintViewModule.h"

#include "app/ShaderEditorAccess.h"
#include "controls/AlertWithSkip.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KPolygon.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/ModifierKeys.h"
#include "interfaces/LineDrawerInterface.h"
#include "paint/shapes/TPaintBrush.h"
#include "paint/shapes/TPaintShape.h"
#include "paint/shapes/TPaintShapeList.h"
#include "paint_view/PaintTrackers.h"
#include "paint_view/TPaintStroke.h"
#include "paint_view/TShapeOutlineProjector.h"
#include "rendering/TRendererComponent.h"
#include "scene/TBoundedNode.h"
#include "scene_view/EVView.h"
#include "scene_view/TPortLineDrawer.h"
#include "scene_view/TViewDrawingPort.h"
#include "shader_editor/ShaderEditorModule.h"

namespace {

/// The cursors of the paint tools: the brush outline is shown; the brush tool without a brush;
/// the select tool with Ctrl (the open hand).
constexpr int16_t kBrushOutlineCursor = 9811;
constexpr int16_t kNoBrushCursor = 9814;
constexpr int16_t kHandCursor = 9403;
/// The navigation tool of the 3D views (zoom in, zoom out).
constexpr int16_t kNavigationTool = 9401;
/// The 5 x 5 handle marker, every pixel set.
constexpr uint32_t kHandleMarker = 0x1FFFFFF;
/// The clip rectangle of a handle pass over the whole view.
constexpr int32_t kHandleClipLimit = 0x7FF0;

/// UV point of a corner of `bounds`: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right.
Vector2 CornerOf(const UVRect& bounds, int16_t corner) {
    // Any value outside 1 to 4 yields the top-left corner, because neither test matches, so
    // callers keep `corner` in range themselves: DrawHandles by its loop, GetHandleRect by an
    // explicit check. Corner 3, for example, takes `left` and `bottom`.
    const bool right = corner == 2 || corner == 4;
    const bool bottom = corner == 3 || corner == 4;
    return {right ? bounds.right : bounds.left, bottom ? bounds.bottom : bounds.top};
}

/// Whether the target node's display level lets its shapes be drawn.
bool ShowsShapes(const TBoundedNode& node) {
    // Levels 0 and 1 hide the outlines and handles, 2 and above show them, and -1 is the one
    // negative level that shows them too.
    const int32_t level = node.GetShown();
    return level > 1 || level == -1;
}

/// The pen of the brush outline: inverting, one pixel wide, in `color`.
void SetBrushOutlinePen(KPort& port, RGBColor16 color) {
    // Drawing and erasing must both go through this pen with the same colour, since an inverting
    // line disappears only when the identical line is drawn over it.
    port.SetPen(kPenModeInvert, kPenSolid, 1, color.red, color.green, color.blue);
}

/// Clears the in-handle-pass byte when the pass ends, however it ends.
class HandlePassGuard {
public:
    // The flag must be tested before a guard is made: a guard made inside a running pass would
    // clear the flag on its way out while the outer pass was still drawing.
    explicit HandlePassGuard(uint8_t& flag) : fFlag(flag) { fFlag = 1; }
    ~HandlePassGuard() { fFlag = 0; }
    // A copy would clear the flag in its own destructor and end the pass early, so copying is
    // ruled out.
    HandlePassGuard(const HandlePassGuard&) = delete;
    HandlePassGuard& operator=(const HandlePassGuard&) = delete;

private:
    uint8_t& fFlag;
};

} // namespace

// Mouse and cursor ---------------------------------------------------------------------------------

bool PaintViewModule::DoMouseDown(Point32 point, KEvent& event) {
    // Turns a click into at most one tracker, chosen by the current tool, and posts it to the
    // command handler at the end. Cases that finish their work here leave `tracker` null, so
    // nothing is posted. The click counts as handled in every case, even without a view or with an
    // unlisted tool.
    EVView* view = GetView();
    if (!view) return true;
    KView* scroller = view->GetScroller(false);
    KTracker* tracker = nullptr;
    switch (GetCurrentTool()) {
    case kNavigationTool:
        view->DoNavigationClick(point, event);
        break;
    case kSelectShapeTool:
        // Only a count of exactly 2 opens the shader editor; the first click of the pair has
        // already come through here with another count and started a selection tracker.
        if (event.fClickCount == 2) {
            if (auto* editor = dynamic_cast<ShaderEditorModule*>(GetShaderEditorModule())) {
                // The editor is told to follow this module before its window is opened and
                // selected. The refresh after this block runs even when the cast finds no editor.
                editor->FollowShader(this);
                if (KWindow* window = editor->GetWindow()) {
                    window->Open();
                    window->Select();
                }
            }
            RefreshShaderEditor();
        } else {
            tracker = new TSelectShapeTracker(GetDocument(), view, scroller, point, event.IsShiftKeyDown());
        }
        break;
    case kRectShapeTool:
        tracker = new TNewRectShapeTracker(GetDocument(), view, scroller, point);
        break;
    case kPolygonShapeTool:
        // A double click therefore makes two trackers in turn: the first click adds a point, the
        // second closes the polygon.
        if (event.fClickCount == 2)
            tracker = new TClosePolygonTracker(GetDocument(), view, scroller, point);
        else
            tracker = new TPolygonPointTracker(GetDocument(), view, scroller, point);
        break;
    case kOvalShapeTool:
        tracker = new TNewOvalShapeTracker(GetDocument(), view, scroller, point);
        break;
    case kBrushTool:
        // Painting needs a render mode above 4. Below that the click only asks: if the alert
        // returns true the view goes to mode 5, and the user has to click again to paint, because
        // no tracker is made here.
        if (view->GetRenderMode() > 4) {
            if (fBrush)
                tracker = new TBrushStrokeTracker(GetDocument(), view, scroller, point);
            else
                tracker = new TImageRegionTracker(GetDocument(), view, scroller, point);
        } else if (AlertWithSkip(kBrushRenderModeAlert, nullptr)) {
            view->SetRenderMode(5, false);
        }
        break;
    case kPickShapeTool:
        tracker = new TPickShapeTracker(GetDocument(), view, scroller, point);
        break;
    case kRenderRectTool:
        tracker = new TRenderRectTracker(GetDocument(), view, scroller, point);
        break;
    default:
        break;
    }
    if (tracker) GetCommandHandler()->PostCommand(tracker);
    return true;
}

// Returns true only for the tools whose cursor is settled here; false leaves the choice to the
// caller. With the brush tool this is also what moves the brush outline along with the mouse.
bool PaintViewModule::AdjustCursor(Point32 point) {
    switch (GetCurrentTool()) {
    case kSelectShapeTool:
        if (EVView* view = GetView()) view->SetCursor(IsCtrlKeyDown() ? kHandCursor : kArrowCursor);
        return true;
    case kBrushTool:
        ShowBrushOutline(point);
        return true;
    default:
        return false;
    }
}

void PaintViewModule::MouseEnterLeave(bool entered) {
    if (!entered) HideBrushOutline();
}

// The brush outline ---------------------------------------------------------------------------------

void PaintViewModule::ShowBrushOutline(Point32 point) {
    // Moves the outline in a fixed order: erase the old one, project the brush at the new point,
    // keep a copy of the polygon, then draw that copy with the inverting pen. `fBrushOutline` is
    // set only when there is an outline to take away later.
    EVView* view = GetView();
    if (!view || !view->Focus(true, nullptr)) return;
    const Point16 at{int16_t(point.h), int16_t(point.v)};
    // Repeated calls for a mouse at rest stop here, which spares a new pick and keeps the outline
    // from flickering.
    if (at == fBrushOutlinePoint) return;
    // This has to come before `fBrushOutline` is replaced, as the old polygon is needed to invert
    // the old pixels back.
    HideBrushOutline();
    if (!fBrush) {
        view->SetCursor(kNoBrushCursor);
        return;
    }
    view->SetCursor(kBrushOutlineCursor);
    fBrush->SetContext(GetOutlineProjector(), this);
    // The point is stored before the projection, so a spot where the brush hits nothing is
    // remembered too and is not picked again until the mouse moves.
    fBrushOutlinePoint = at;
    const KPolygon* outline = ProjectedOutline(*fBrush, at);
    if (!outline) return;
    // The projected polygon belongs to the brush, which may change it at the next position. The
    // module's own copy stays as drawn, so HideBrushOutline can invert exactly the same pixels.
    fBrushOutline = outline->Clone();
    // Setting the cursor focused the scroller: the outline is drawn in the view's own
    // coordinates, with the pen that takes it away again.
    if (!view->Focus(true, nullptr)) return;
    if (KPort* port = view->GetPort()) {
        SetBrushOutlinePen(*port, GetOutlineColor());
        port->Polyline(*fBrushOutline);
    }
}

// May be called at any time: without an outline it only sets the pen. When the view cannot be
// focused, the polygon is still dropped, so the next ShowBrushOutline starts clean of it.
void PaintViewModule::HideBrushOutline() {
    EVView* view = GetView();
    if (!view) return;
    // A view that cannot be focused shows nothing to take away.
    KPort* port = view->Focus(true, nullptr) ? view->GetPort() : nullptr;
    if (port) SetBrushOutlinePen(*port, GetOutlineColor());
    if (!fBrushOutline) return;
    // Inverting the same pixels again takes the outline away.
    if (port) port->Polyline(*fBrushOutline);
    fBrushOutline.reset();
}

// Outlines and handles -------------------------------------------------------------------------------

TShapeOutlineProjector* PaintViewModule::GetOutlineProjector() {
    // Made on first use and then kept; null as long as there is no view. The drawing port given
    // here is the one current at that moment, which is why DrawOverlay sets it again before each
    // use.
    if (!fOutlineProjector && GetView())
        fOutlineProjector = std::make_unique<TShapeOutlineProjector>(*GetView(), GetView()->GetDrawingPort());
    return fOutlineProjector.get();
}

// Serves render modes 2 to 4 and draws the outlines of all shapes, where DrawOverRender serves the
// modes above 4 and outlines only the selected ones. It uses a projector that already exists and
// does not make one. The inherited overlay follows unless a user stop is passed on.
void PaintViewModule::DrawOverlay(const Rect32& area, ILineDrawer* drawer) {
    EVView* view = GetView();
    if (fOutlineProjector && view) {
        // The overlay is drawn through the view's current drawing port (the one Activate gives).
        fOutlineProjector->SetPort(view->GetDrawingPort());
        const int32_t mode = view->GetRenderMode();
        if (mode >= 2 && mode <= 4) {
            TFailureFrame frame;
            try {
                DrawOutlines(area, drawer, false);
                // Handles come after the outlines so that the markers lie on top of the lines.
                if (!fTarget.HasNoTarget()) DrawHandles(drawer, true, area);
                frame.Remove();
            } catch (const TFailure& failure) {
                // Only the user's stop goes on; the overlay is drawn again with the next picture.
                if (failure.Number() == kProjectorUserStopped) Failure(failure.Number(), failure.Message());
            }
        }
    }
    ViewModule::DrawOverlay(area, drawer);
}

void PaintViewModule::DrawOverRender(KPort* port, const Rect32& clip) {
    EVView* view = GetView();
    if (view && port && view->GetRenderMode() > 4) {
        TViewDrawingPort* drawingPort = view->GetDrawingPort();
        const float s = drawingPort ? drawingPort->GetScale() : 1.0f;
        // The vertical scale is negative because the vertical axis is flipped between the
        // projected points and the port; the page height in the offset makes up for the flip.
        // Scale 2, origins 10 and 20 and page height 400 give scale (2, -2) and offset (10, 380).
        const Vector2 scale{s, -s};
        const Vector2 offset{drawingPort ? drawingPort->GetOriginH() : 0.0f,
                             view->GetPageHeight() - (drawingPort ? drawingPort->GetOriginV() : 0.0f)};
        TPortLineDrawer* sink = TPortLineDrawer::Create(*port);
        sink->SetTransform(&offset, &scale);
        TFailureFrame frame;
        try {
            DrawOutlines(clip, sink, true);
            if (!fTarget.HasNoTarget()) DrawHandles(sink, true, clip);
            // `fBrushOutline` stands for an outline that is on the screen. Once a new picture has
            // covered it, it must be drawn again, or the next HideBrushOutline would invert it
            // into view instead of away.
            if (fBrushOutline && GetPaintPrefs()) {
                if (KPort* viewPort = view->GetPort()) {
                    SetBrushOutlinePen(*viewPort, GetOutlineColor());
                    viewPort->Polyline(*fBrushOutline);
                }
            }
            frame.Remove();
        } catch (const TFailure& failure) {
            // The drawer is released on this path as well, before the failure is passed on, since
            // the line after the block is then not reached.
            sink->Release();
            Failure(failure.Number(), failure.Message());
        }
        sink->Release();
    }
    ViewModule::DrawOnPort(port, clip);
}

// Aims the projector at the target node and UV space for the length of this call, routes its lines
// to `sink` and walks the shape list, which counts from 1. Without a node or projector nothing is
// drawn.
void PaintViewModule::DrawOutlines(const Rect32& clip, ILineDrawer* sink, bool selectedOnly) {
    TBoundedNode* node = fTarget.GetNode();
    TShapeOutlineProjector* projector = GetOutlineProjector();
    if (!node || !projector) return;
    ProjectorTargetGuard guard(*projector, node, fTarget.GetUVSpaceIndex(), fTarget.UsesMaster());
    TFailureFrame frame;
    try {
        projector->SetPenMode(kPenModeCopy);
        projector->SetOverlaySink(sink);
        fClipRect = clip.ToRect16();
        TPaintShapeList* list = fTarget.GetShapeList();
        // A guard that could not set the target, a missing list or a hidden node skips the loop
        // but still goes on to detach the sink.
        if (guard.IsSet() && list && ShowsShapes(*node)) {
            for (int32_t i = 1; i <= list->CountShapes(); ++i) {
                TPaintShapeBase* shape = list->GetShape(i);
                if (!selectedOnly || shape->IsSelected()) projector->DrawShapeOutline(*shape);
            }
        }
        projector->SetOverlaySink(nullptr);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The sink belongs to the caller, who may release it right after this call, so the
        // projector must not keep pointing at it after a failure either.
        projector->SetOverlaySink(nullptr);
        Failure(failure.Number(), failure.Message());
    }
}

void PaintViewModule::DrawHandles(ILineDrawer* sink, bool show, const Rect32& clip) {
    // A pass started while another is running returns at once, so the two never share the
    // projector's sink and shape space.
    if (fInHandlePass) return;
    HandlePassGuard pass(fInHandlePass);
    EVView* view = GetView();
    // This happens before the tests below, so even a pass that draws nothing leaves the port with
    // its normal pen.
    if (KPort* port = view ? view->GetPort() : nullptr) port->SetPenNormal();
    TBoundedNode* node = fTarget.GetNode();
    TShapeOutlineProjector* projector = GetOutlineProjector();
    // The hide pass changes nothing: the view redraws after every change that hides handles.
    if (!show || !sink || !node || !projector || !ShowsShapes(*node)) return;
    ProjectorTargetGuard guard(*projector, node, fTarget.GetUVSpaceIndex(), fTarget.UsesMaster());
    TPaintShapeList* list = fTarget.GetShapeList();
    if (!guard.IsSet() || !list) return;
    TFailureFrame frame;
    try {
        fClipRect = clip.ToRect16();
        projector->SetOverlaySink(sink);
        projector->BeginOutline();
        for (int32_t i = 1; i <= list->CountShapes(); ++i) {
            TPaintShapeBase* shape = list->GetShape(i);
            const UVRect& bounds = shape->GetBounds();
            // A shape whose bounds are a single point gets no handles, as all four would fall on
            // one spot. A shape that is flat in one direction only, such as left = right = 0.5
            // with top 0.2 and bottom 0.8, still gets them.
            if (!shape->IsSelected() || (bounds.left == bounds.right && bounds.top == bounds.bottom))
                continue;
            if (!projector->SetShapeSpace(shape)) continue;
            for (int16_t corner = 1; corner <= 4; ++corner) {
                Vector2 at;
                float depth = 0;
                // A corner that does not project is left out by itself; the shape's other corners
                // still get their markers.
                if (!projector->ProjectUVPoint(CornerOf(bounds, corner), at, false, true, &depth)) continue;
                // The depth goes along with the position, so the sink receives a full 3D point for
                // the marker.
                const Vector3 point{at.x, at.y, depth};
                sink->MoveTo(&point);
                sink->DrawMarker(kHandleMarker);
            }
        }
        projector->SetOverlaySink(nullptr);
        frame.Remove();
    } catch (const TFailure& failure) {
        projector->SetOverlaySink(nullptr);
        Failure(failure.Number(), failure.Message());
    }
}

void PaintViewModule::ShowHandles(bool show) {
    EVView* view = GetView();
    TRendererComponent* renderer = view ? view->GetRenderer() : nullptr;
    // The limit is 32752, just inside the 16-bit range, so DrawHandles can turn the rectangle into
    // a Rect16 without overflow.
    const Rect32 all{-kHandleClipLimit, -kHandleClipLimit, kHandleClipLimit, kHandleClipLimit};
    // Hiding, or having no renderer, ends in a call with a null sink, which DrawHandles answers
    // without drawing a marker.
    if (!show || !renderer) {
        DrawHandles(nullptr, show, all);
        return;
    }
    // The handles go onto the renderer's picture, mapped as the view maps its overlay.
    TLineDrawerPlacement placement{};
    auto* drawer = static_cast<ILineDrawer*>(renderer->GetLineDrawer(&placement));
    if (!drawer) return;
    TViewDrawingPort* drawingPort = view->GetDrawingPort();
    const float s = drawingPort ? drawingPort->GetScale() : 1.0f;
    const Vector2 scale{s, -s};
    // Unlike in DrawOverRender, the corner of the drawn area is added. With origins 10 and 20,
    // page height 400 and a drawn area starting at left 50, top 30, the offset is (60, 410).
    const Vector2 offset{(drawingPort ? drawingPort->GetOriginH() : 0.0f) + float(view->GetDrawnArea().left),
                         view->GetPageHeight() - (drawingPort ? drawingPort->GetOriginV() : 0.0f) +
                             float(view->GetDrawnArea().top)};
    drawer->SetTransform(&offset, &scale);
    TFailureFrame frame;
    try {
        DrawHandles(drawer, true, all);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The drawer is borrowed from the renderer and must go back on both the failing and the
        // normal path.
        renderer->ReleaseLineDrawer(drawer);
        Failure(failure.Number(), failure.Message());
    }
    renderer->ReleaseLineDrawer(drawer);
}

// Sets neither the projector's target nor its shape space: the corner is projected with whatever
// the projector holds, so the caller has to set these first. When it returns false, `rect` is
// unchanged.
bool PaintViewModule::GetHandleRect(const UVRect& bounds, int16_t corner, Rect16& rect) {
    TShapeOutlineProjector* projector = GetOutlineProjector();
    if (!projector || corner < 1 || corner > 4) return false;
    Vector2 at;
    if (!projector->ProjectUVPoint(CornerOf(bounds, corner), at, false, false)) return false;
    const auto h = static_cast<int16_t>(at.x), v = static_cast<int16_t>(at.y);
    // The order is top, left, bottom, right. A corner at (100.7, 50.2) is cut to h 100, v 50 and
    // gives {49, 99, 52, 102}, three units each way with the corner in the middle cell.
    rect = {int16_t(v - 1), int16_t(h - 1), int16_t(v + 2), int16_t(h + 2)};
    return true;
}
