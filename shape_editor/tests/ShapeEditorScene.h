// shape_editor/tests/ShapeEditorScene.h - a pane, a port, a command handler, a drawing and a
// recording host editor over them, with paths built from point lists, for the editor's tests.
#pragma once

#include "draw2d/TDrawingPort.h"
#include "foundation/KCommand.h"
#include "framework/KView.h"
#include "shape_editor/TShapeCommand.h"
#include "shape_editor/TShapeEditor.h"
#include "shapes2d/TPathShape.h"
#include "shapes2d/TShapeDrawing.h"
#include "shapes2d/TTextStyle.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace shape_editor_test {

/// Every hook call in order, as "BeforeDo" or "CommandDone 1553".
using CallLog = std::vector<std::string>;

class TRecordingObserver final : public TShapeEditObserver {
public:
    explicit TRecordingObserver(CallLog& log) : TShapeEditObserver(7), fLog(&log) {}
    void BeforeDo() override { fLog->push_back("BeforeDo"); }
    void BeforeUndo() override { fLog->push_back("BeforeUndo"); }
    void BeforeRedo() override { fLog->push_back("BeforeRedo"); }
    void AfterDo() override { fLog->push_back("AfterDo"); }
    void AfterUndo() override { fLog->push_back("AfterUndo"); }
    void AfterRedo() override { fLog->push_back("AfterRedo"); }

private:
    CallLog* fLog;
};

/// A pane that counts its whole-view invalidations.
class TCountingPane final : public KView {
public:
    void InvalidateAll() override { ++invalidations; }
    int invalidations = 0;
};

/// A handler that counts the change notifications of the commands it performs and keeps the
/// commands posted to it.
class TCountingHandler final : public KCommandHandler {
public:
    void Changed(int32_t, KObject*) override { ++changes; }
    void PostCommand(KCommand* command) override { posted.emplace_back(command); }
    /// The command posted last, taken from the posted list as `Command` (null when it is
    /// another class or none was posted; it is deleted then).
    template <class Command>
    std::unique_ptr<Command> TakePosted() {
        if (posted.empty()) return nullptr;
        std::unique_ptr<KCommand> command = std::move(posted.back());
        posted.pop_back();
        auto* typed = dynamic_cast<Command*>(command.get());
        if (!typed) return nullptr;
        command.release();
        return std::unique_ptr<Command>(typed);
    }
    int changes = 0;
    std::vector<std::unique_ptr<KCommand>> posted;
};

/// A host editor that records its notifications and the clipboard copies.
class TRecordingEditor final : public TShapeEditor {
public:
    enum class Host { No, Yes };
    TRecordingEditor(KView* pane, TDrawingPort* port, KCommandHandler* handler, CallLog& log, Host host)
        : TShapeEditor(pane, port), fHandler(handler), fLog(&log) {
        fHostFlag = host == Host::Yes ? 1 : 0;
    }
    KCommandHandler* GetCommandHandler() override { return fHandler; }
    void CommandDone(int32_t command) override { fLog->push_back("CommandDone " + std::to_string(command)); }
    void CommandUndone(int32_t command) override {
        fLog->push_back("CommandUndone " + std::to_string(command));
    }
    void CommandRedone(int32_t command) override {
        fLog->push_back("CommandRedone " + std::to_string(command));
    }
    void CommandAbandoned(int32_t command) override {
        fLog->push_back("CommandAbandoned " + std::to_string(command));
    }
    void SelectionChanged() override { fLog->push_back("SelectionChanged"); }
    /// How `AskSize` answers: as the base editor (failure 1022), confirming `sizeAnswer`, or
    /// cancelled.
    enum class SizeAnswer { Base, Confirm, Cancel };
    bool AskSize(Vector2& size) override {
        if (sizeMode == SizeAnswer::Base) return TShapeEditor::AskSize(size);
        fLog->push_back("AskSize " + std::to_string(size.x) + " " + std::to_string(size.y));
        if (sizeMode == SizeAnswer::Cancel) return false;
        size = sizeAnswer;
        return true;
    }
    /// Moves the grid.
    void SetGrid(Vector2 origin, Vector2 spacing) {
        fGridOrigin[0] = origin.x;
        fGridOrigin[1] = origin.y;
        fGridSpacing[0] = spacing.x;
        fGridSpacing[1] = spacing.y;
    }
    void CopyToClipboard(int32_t command, const TPointerList& shapes) override {
        fLog->push_back("CopyToClipboard " + std::to_string(command) + " " + std::to_string(shapes.Count()));
    }
    int16_t GetToolMode() override { return toolMode; }
    void SetToolMode(int16_t mode) override {
        fLog->push_back("SetToolMode " + std::to_string(mode));
        toolMode = mode;
    }
    void GetTextStyle(TTextStyle& style) override { style = textStyle; }
    void SetTextStyle(const TTextStyle& style) override { textStyle = style; }
    /// Scaling and rotation confirm the answers given here.
    bool AskScale(Vector2& factors) override {
        factors = scaleAnswer;
        return true;
    }
    bool AskRotation(float& angle, bool& aboutCentre) override {
        angle = rotationAnswer;
        aboutCentre = false;
        return true;
    }
    void SetExtraKeys(bool on) { fExtraKeys = on ? 1 : 0; }
    void SetHostModule(TShapeEditorHostModule* module) { fHostModule = module; }
    using TShapeEditor::SetSingleShape;

    SizeAnswer sizeMode = SizeAnswer::Base;
    Vector2 sizeAnswer;
    int16_t toolMode = 0;
    TTextStyle textStyle;
    Vector2 scaleAnswer{1, 1};
    float rotationAnswer = 0;

private:
    KCommandHandler* fHandler;
    CallLog* fLog;
};

/// A drawing edited by a recording host editor whose commands a counting handler performs.
struct TEditorScene {
    explicit TEditorScene(TRecordingEditor::Host host = TRecordingEditor::Host::No) {
        // The port draws nowhere: no intermediate pixels, which would need a platform.
        const bool doubleBuffering = GetDrawingPortDoubleBuffering();
        SetDrawingPortDoubleBuffering(false);
        port = std::make_unique<TDrawingPort>(100.0f, nullptr);
        SetDrawingPortDoubleBuffering(doubleBuffering);
        editor = std::make_unique<TRecordingEditor>(&pane, port.get(), &handler, log, host);
        editor->SetDocument(drawing.get(), nullptr);
    }
    ~TEditorScene() {
        // Commands first: none of them may need the drawing to free what it holds.
        handler.posted.clear();
        handler.FreeUndoList();
    }

    TShapeGroup& Root() { return drawing->GetRoot(); }
    /// Performs the command as the framework does (kept for undo when undoable).
    void Perform(KCommand* command) { handler.PerformCommand(command); }
    void Undo() { handler.PerformCommand(new KUndoRedoCommand(kUndoCommand, &handler)); }
    void Redo() { handler.PerformCommand(new KUndoRedoCommand(kRedoCommand, &handler)); }
    /// Adds `shape` (owned by the drawing) on top; answers it.
    template <class Shape>
    Shape* Add(Shape* shape) {
        Root().AddChild(shape);
        return shape;
    }

    CallLog log;
    TCountingHandler handler;
    TCountingPane pane;
    std::unique_ptr<TShapeDrawing> drawing = std::make_unique<TShapeDrawing>();
    std::unique_ptr<TDrawingPort> port;
    std::unique_ptr<TRecordingEditor> editor;
};

/// A new open polyline through `points` (owned by the caller).
inline TPathShape* NewPolyline(std::initializer_list<Vector2> points) {
    auto* path = new TPathShape;
    bool first = true;
    for (Vector2 p : points) {
        if (first) {
            path->BeginAt(p);
        } else {
            path->LineTo(p);
        }
        first = false;
    }
    path->UpdateEnds();
    return path;
}

/// The segment's points in curve order, own positions.
inline std::vector<Vector2> CurvePoints(const TSegment& segment) {
    TControlPoint *first = nullptr, *second = nullptr;
    const int32_t handles = segment.GetHandles(first, second);
    std::vector<Vector2> positions{segment.GetStart()->Position()};
    if (handles >= 1) positions.push_back(first->Position());
    if (handles >= 2) positions.push_back(second->Position());
    positions.push_back(segment.GetEnd()->Position());
    return positions;
}

/// The path's segment objects in order.
inline std::vector<TSegment*> Segments(const TPathShape& path) {
    std::vector<TSegment*> segments;
    for (int32_t i = 1; i <= path.CountSegments(); ++i) segments.push_back(path.GetSegment(i));
    return segments;
}

/// The root's children in order.
inline std::vector<TShape2D*> Children(const TShapeGroup& group) {
    std::vector<TShape2D*> children;
    for (int32_t i = 1; i <= group.CountChildren(); ++i) children.push_back(group.GetChild(i));
    return children;
}

} // namespace shape_editor_test
