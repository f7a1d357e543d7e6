// scene_view/ObjectEditViews.h - the edit views the scene windows share: an object's link address
// and its placement, and the two radio clusters of the new-camera dialogs. Main thread only.
#pragma once

#include "controls/KGroupView.h"
#include "foundation/Matrix.h"
#include "framework/KView.h"

#include <array>
#include <cstdint>

class KControl;

/// The subviews of the URL edit view: the address text and the address kind.
constexpr OSType kEditURLTextId = 'URL ';
constexpr OSType kEditURLKindId = 'URLK';

/// The edit view of an object's link address. Registered as "KEditURLView".
class KEditURLView : public KView {
public:
    /// The view's post-create; 'URL ' and 'URLK' are required (-5).
    void DoPostCreate(KContentHandler* document) override;

    KView* GetURLText() const { return fURL; }
    KView* GetURLKind() const { return fKind; }

private:
    KView* fURL = nullptr;
    KView* fKind = nullptr;
};

/// The controls of the transform edit view, in the order it keeps them.
constexpr std::array<OSType, 20> kEditTransformControlIds = {
    'NAME', 'CLAS', 'CLAT', 'X   ', 'Y   ', 'Z   ', 'SCAL', 'phy ', 'thet', 'psy ',
    'Mirr', 'Cloa', 'Anim', 'HPX ', 'HPY ', 'HPZ ', 'SCAX', 'SCAY', 'SCAZ', 'sxyz'};
/// The animation control, dimmed while no animation engine is installed.
constexpr OSType kEditTransformAnimId = 'Anim';

/// The edit view of an object's name, class and placement. Registered as "KEditTransformView".
class KEditTransformView : public KView {
public:
    /// The view's post-create; every control of `kEditTransformControlIds` is required (-5).
    /// Without the animation engine 'Anim' and its subviews are dimmed, without redraw.
    void DoPostCreate(KContentHandler* document) override;

    /// The control `id` of `kEditTransformControlIds`; null for another id or before creation.
    KControl* GetControl(OSType id) const;
    /// The rotation the view edits; the identity until set.
    const Matrix3& GetMatrix() const { return fMatrix; }
    void SetMatrix(const Matrix3& matrix) { fMatrix = matrix; }

private:
    Matrix3 fMatrix;
    std::array<KControl*, kEditTransformControlIds.size()> fControls{};
};

/// The ids of the new-camera dialogs' clusters and the views they dim.
constexpr OSType kCameraPosPopupId = 'Posi';
constexpr OSType kCameraPosByViewId = 'RPos';
constexpr OSType kCameraPosAtCameraId = 'CuCa';
constexpr OSType kCameraPosAtOriginId = 'AtOr';
constexpr OSType kNewCameraChoiceId = 'NewC';
constexpr OSType kOldCameraChoiceId = 'OldC';
constexpr OSType kNewCameraSettingsId = 'came';

/// The radio cluster that chooses how a new camera is placed: by a standard view ('RPos', which
/// alone leaves the pop-up 'Posi' enabled), where the current camera is ('CuCa') or at the
/// origin ('AtOr'). Registered as "TCameraPosCluster".
class TCameraPosCluster : public KGroupView {
public:
    /// The group's post-create; 'Posi' is required (-5).
    void DoPostCreate(KContentHandler* document) override;
    /// The group's handling; then a chosen member (event 12) dims 'Posi' and its subviews, with
    /// redraw, unless it is 'RPos'.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    KView* GetPositionPopup() const { return fPosition; }

private:
    KView* fPosition = nullptr;
};

/// The radio cluster of a new window's camera: a new camera ('NewC') or an existing one
/// ('OldC'). Registered as "TNewPersCluster".
class TNewPersCluster : public KGroupView {
public:
    /// The group's handling; then a chosen member (event 12) dims the window's view 'came' (looked
    /// up on the first event; it may be absent) unless it is 'NewC'.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    KView* fSettings = nullptr;
    bool fLookedUp = false;
};

/// The four classes are known to the view server once the program links this (their
/// registrations run before `main`); calling it keeps them linked.
void RegisterObjectEditViews();
