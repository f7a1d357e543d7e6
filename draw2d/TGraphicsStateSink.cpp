// draw2d/TGraphicsStateSink.cpp - group state, path state and the user-device mapping.
#include "draw2d/TGraphicsStateSink.h"

TGraphicsStateSink::TGraphicsStateSink() = default;
TGraphicsStateSink::~TGraphicsStateSink() = default;

void TGraphicsStateSink::BeginPicture(const TDrawBounds& bounds) {
    TPathCollector::BeginPicture(bounds);
    // Only the counters restart here; scale and origin carry over from one picture to the next.
    fElementCount = 0;
    fClipDepth = 0;
    fCompoundDepth = 0;
    fCompoundPathCount = 0;
}

void TGraphicsStateSink::BeginGroup(const TDrawFillMode& mode) {
    // The push comes before the changes below because it must hold the parent's values. Compound
    // depth is not saved, since EndGroup can count it back down.
    fStates.push_back({fFillMode, fElementCount, fClipDepth});
    TPathCollector::BeginGroup(mode);
    // Read before the assignment below overwrites the parent's mode.
    const bool inherited = fFillMode.mode == kDrawTargetMode;
    fFillMode = mode;
    if (inherited) fFillMode.mode = kDrawTargetMode;
    // Must precede the clip test at the end: a clip group nested in one at depth 1 goes to 2 here,
    // then to 1 there, and EndGroup restores the saved 1.
    if (fClipDepth != 0) ++fClipDepth;
    fElementCount = 0;
    if (fCompoundDepth != 0) ++fCompoundDepth;
    // Comes after the increment, so the outermost compound group starts at 1 and not 2. A compound
    // group nested in it only deepens the count, and its paths add to the same total.
    if (mode.type == kDrawCompoundPath && fCompoundDepth == 0) fCompoundDepth = fCompoundPathCount = 1;
    if (mode.type == kDrawClipGroup) fClipDepth = 1;
}

void TGraphicsStateSink::BeginPath(const Vector2& start, const TDrawStyle& style) {
    TPathCollector::BeginPath(start, style);
    fPathStart = start;
    fCurrentPoint = start;
    fPathStyle = style;
}

void TGraphicsStateSink::LineTo(const Vector2& end) {
    TPathCollector::LineTo(end);
    fCurrentPoint = end;
}

void TGraphicsStateSink::QuadTo(const Vector2& control, const Vector2& end) {
    TPathCollector::QuadTo(control, end);
    fCurrentPoint = end;
}

void TGraphicsStateSink::CurveTo(const Vector2& control1, const Vector2& control2, const Vector2& end) {
    TPathCollector::CurveTo(control1, control2, end);
    fCurrentPoint = end;
}

void TGraphicsStateSink::EndPath() {
    // Counted before the collector runs, because its EndPath may fill a captured outline and open
    // a group on this same object, which saves the count as it stands.
    ++fElementCount;
    ++fCompoundPathCount;
    TPathCollector::EndPath();
}

void TGraphicsStateSink::EndGroup() {
    // With one group nested in a compound group the depth runs 1, 2, 1, 0, and the path count is
    // dropped only at that 0.
    if (fCompoundDepth != 0 && --fCompoundDepth == 0) fCompoundPathCount = 0;
    if (!fStates.empty()) {
        const SavedState saved = fStates.back();
        fStates.pop_back();
        if (fStates.empty()) {
            fFillMode = TDrawFillMode{};
            fElementCount = 0;
            fClipDepth = 0;
        } else {
            fFillMode = saved.fillMode;
            fElementCount = saved.elementCount;
            fClipDepth = saved.clipDepth;
        }
    }
    // Added after the restore, so it goes to the parent: a parent with 2 elements has 3 after this
    // group, whatever the group held. After an outermost group the count is 0 + 1 = 1.
    ++fElementCount;
    TPathCollector::EndGroup();
}

void TGraphicsStateSink::BeginHitTest(int16_t h, int16_t v) {
    fHitTesting = 1;
    fHitH = h;
    fHitV = v;
    fHitFound = 0;
}

bool TGraphicsStateSink::EndHitTest() {
    fHitTesting = 0;
    return fHitFound != 0;
}

void TGraphicsStateSink::DevicePointToUser(Vector2& user, int16_t h, int16_t v) {
    DeviceToUser({float(h), float(v)}, user);
}

// With scale 2 and origin 10, user 3.3 maps to 16.6 and gives pixel 16, so a round trip through
// DevicePointToUser can lose the fraction.
void TGraphicsStateSink::UserPointToDevice(int16_t& h, int16_t& v, const Vector2& user) {
    Vector2 device;
    UserToDevice(user, device);
    h = TruncateToDevice(device.x);
    v = TruncateToDevice(device.y);
}

void TGraphicsStateSink::Scale(float factor) {
    fScale *= factor;
    // The origin must scale too. With scale 2 and origin 10, device 0 is user -5; a factor of 3
    // gives 6 and 30, and -5 x 6 + 30 is still 0.
    fOriginH *= factor;
    fOriginV *= factor;
}

void TGraphicsStateSink::ZoomAbout(float factor, int16_t h, int16_t v, int16_t& dh, int16_t& dv) {
    Vector2 user;
    // Taken before Scale, while the old mapping still applies. At scale 1 and origin 0, a factor
    // of 2 at h = 100 moves user 100 to device 200, so dh is 100.
    DevicePointToUser(user, h, v);
    Scale(factor);
    int16_t newH = 0, newV = 0;
    UserPointToDevice(newH, newV, user);
    // Subtracted as floats, so a distance beyond 16 bits is clamped instead of wrapping.
    dh = TruncateToDevice(float(newH) - float(h));
    dv = TruncateToDevice(float(newV) - float(v));
}

void TGraphicsStateSink::UserToDevice(const Vector2& user, Vector2& device) {
    device.Set(user.x * fScale + fOriginH, user.y * fScale + fOriginV);
}

void TGraphicsStateSink::DeviceToUser(const Vector2& device, Vector2& user) {
    // The inverse of UserToDevice; the scale must not be 0.
    user.Set((device.x - fOriginH) / fScale, (device.y - fOriginV) / fScale);
}
