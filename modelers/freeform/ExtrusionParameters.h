// modelers/freeform/ExtrusionParameters.h - the animatable parameters of extrusion objects: their
// display names (indices into the parameter names) and the indices their declarations answered,
// kept for the value-changed notices.
#pragma once

#include <cstdint>

constexpr int32_t kNamePath = 21;
constexpr int32_t kNamePathPoint = 22;
constexpr int32_t kNamePointAndHandles = 23;
constexpr int32_t kNameEnvelope = 24;
constexpr int32_t kNameCrossSection = 25;
constexpr int32_t kNameOutline = 26;

/// The object's path ('3DPA').
extern int16_t gPathParameter;
/// A path's vertices ('ASAP').
extern int16_t gVertexParameter;
/// A vertex's handles and position ('CENT').
extern int16_t gCentreParameter;
/// A vertex's envelope values ('ENVE').
extern int16_t gEnvelopeParameter;
/// A vertex's section ('CROS').
extern int16_t gSectionParameter;
/// A section's drawing ('SHAP').
extern int16_t gShapeParameter;
