// modeler_windows/TmdlrNumView.h - the free-form modeler's numeric views in the properties
// palette: the exact coordinates of one selected outline point with its two handles
// (`TmdlrNumPathView`, 'View' 9517 in the section editor, 9519 in a path editor), the bounds of
// one selected group or text (`TmdlrNumGroupView`, 'View' 9518), and the read-only bounds of any
// other selection (`TmdlrNumView`, 'View' 9521).
//
// Values are in the current plane editor's drawing, shown relative to its origin offset (the
// grid origin the module gives the section editor); handles are shown relative to their point.
// Applying (event 4003 from the palette) posts one shape replacement (1550) through the module's
// command handler, and only while the section editor is current: in a path editor the views
// only show values. Main thread only.
#pragma once

#include "foundation/Vector.h"
#include "framework/KView.h"

#include <cstdint>

class FreeFormModelerModule;
struct TControlPoint;
class TFixedNumberText;
class TPathShape;
class TPlaneEditor;
class TShape2D;
class TShapeDocument;

/// The palette's events to the views: show the selection, apply the fields.
constexpr int32_t kNumViewShowEvent = 4002;
constexpr int32_t kNumViewApplyEvent = 4003;
/// The events of a button, a check box, a committed number and a stepped number.
constexpr int32_t kNumViewButtonEvent = 3;
constexpr int32_t kNumViewCheckBoxEvent = 4;
constexpr int32_t kNumViewFieldChanged = 1500;
constexpr int32_t kNumViewFieldStepped = 1501;
/// The command number of the replacement the views post.
constexpr int32_t kNumViewReplaceCommand = 1550;

/// The subviews of the point view.
constexpr OSType kNumViewPointXField = 'x   ';
constexpr OSType kNumViewPointYField = 'y   ';
constexpr OSType kNumViewPreviousXField = 'px  ';
constexpr OSType kNumViewPreviousYField = 'py  ';
constexpr OSType kNumViewNextXField = 'nx  ';
constexpr OSType kNumViewNextYField = 'ny  ';
constexpr OSType kNumViewPreviousHandleGroup = 'clup';
constexpr OSType kNumViewNextHandleGroup = 'clun';
constexpr OSType kNumViewCornerButton = 'corn';
constexpr OSType kNumViewRetractPreviousButton = 'retp';
constexpr OSType kNumViewRetractNextButton = 'retn';
/// The subviews of the bounds views.
constexpr OSType kNumViewLeftField = 'left';
constexpr OSType kNumViewTopField = 'top ';
constexpr OSType kNumViewWidthField = 'wdth';
constexpr OSType kNumViewHeightField = 'hght';
constexpr OSType kNumViewKeepProportionsBox = 'keep';
constexpr OSType kNumViewProportionsLock = 'lock';

/// Whether an apply may make the module's 3D view the application's target first.
enum class Retarget : bool { Yes, No };

/// The base of the numeric views: knows its owner module. As the root of 'View' 9521 it shows
/// the bounds of the whole selection of the current editor, read-only.
class TmdlrNumView : public KView {
public:
    /// The module that made the view (not owned); null until it is set.
    void SetOwner(FreeFormModelerModule* owner) { fOwner = owner; }
    FreeFormModelerModule* GetOwner() const { return fOwner; }

    /// Event 4002 shows the bounds of the current editor's selected shapes in 'left', 'top ',
    /// 'wdth' and 'hght' (each field that the view has); other events the base handling.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// Nothing unless the fields validate and `path` and `point` are given (and `point` is one
    /// of the path's points). With `Retarget::Yes` the module's 3D view becomes the target. A
    /// clone of the path gets at `point`'s index the position origin + ('x   ', 'y   ') and each
    /// existing handle that position + its handle fields; when that changes the path, the
    /// replacement 1550 of the path by the clone is posted for the current editor.
    void ApplyPoint(TPathShape* path, TControlPoint* point, Retarget retarget = Retarget::Yes);

protected:
    /// The owner's current plane editor; null without owner or editor.
    TPlaneEditor* GetCurrentEditor() const;
    /// Its drawing; null without one.
    TShapeDocument* GetCurrentDocument() const;
    /// Whether the current editor is the owner's section editor (the only one that applies).
    bool IsSectionEditorCurrent() const;
    /// The current editor's origin offset; (0, 0) without editor.
    Vector2 GetOrigin() const;
    /// The number field `id`; null when the view has none.
    TFixedNumberText* Field(OSType id);
    /// The field's value; 0 without the field.
    float FieldValue(OSType id);
    /// Shows `value` in the field, when there is one.
    void ShowValue(OSType id, float value);
    /// Makes the module's 3D view the application's target.
    void TargetModuleView();
    /// Posts the replacement (1550) of `shape` by `clone` (taken) through the current editor.
    void PostReplacement(TShape2D* shape, TShape2D* clone);
    /// Shows the bounds (relative to the origin) in 'left', 'top ', 'wdth' and 'hght'.
    void ShowBounds(float minX, float maxX, float minY, float maxY);

private:
    FreeFormModelerModule* fOwner = nullptr;
};

/// 'View' 9517 and 9519: the first selected point of the selected path and its two handles.
class TmdlrNumPathView : public TmdlrNumView {
public:
    /// 4002 shows the point (the fields of a missing handle read 0 and its group is dimmed);
    /// 3 from 'corn', 'retp', 'retn' puts both, the previous or the next handle into the point;
    /// 4003 applies (`ApplyPoint`) while the section editor is current.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    /// The current editor's selected path (one with selected points) and its first selected
    /// point; false when there is none.
    bool FindPoint(TPathShape*& path, TControlPoint*& point) const;
    void ShowPoint();
};

/// 'View' 9518: the bounds of the selected group, else of the selected text.
class TmdlrNumGroupView : public TmdlrNumView {
public:
    /// 4002 shows the shape's bounds (nothing without one) and the lock while 'keep' is
    /// checked; 4 from 'keep' shows or hides the lock; 1500 and 1501 keep the proportions for
    /// the changed field; 4003 applies (`ApplyBounds`) while the section editor is current.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// For 'wdth' or 'hght' with a shape and 'keep' checked: the other size follows in the
    /// shape's proportions (nothing for a shape of width or height 0).
    void KeepProportions(TShape2D* shape, OSType field);
    /// Nothing unless the fields validate and `shape` is given. The proportions rule runs for
    /// the focused field; with `Retarget::Yes` the module's 3D view becomes the target. When the
    /// fields differ from the shape's shown bounds and the shape has a width and a height, a
    /// clone scaled to 'wdth' x 'hght' with its top left corner at origin + ('left', 'top ')
    /// replaces the shape (1550).
    void ApplyBounds(TShape2D* shape, Retarget retarget = Retarget::Yes);

private:
    /// The current editor's selected group, else its selected text; null when none.
    TShape2D* FindShape() const;
    bool IsKeepChecked();
    void ShowLock();
};

/// Registers the three classes by name ("TmdlrNumView", "TmdlrNumPathView",
/// "TmdlrNumGroupView"); a second call does nothing.
void RegisterNumericViewClasses();
