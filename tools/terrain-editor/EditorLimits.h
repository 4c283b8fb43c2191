// Bounds on every value the terrain editor accepts from a person or a script. They keep an edit
// from building meshes, clones or placement runs without limit, and are tighter than what the
// asset readers accept (TerrainLimits) where a live preview needs it.
#pragma once

#include "terrain/geometry/TerrainLimits.h"

namespace gpr::editor_limits {

// Generator-local coordinates of control points and clones, world units.
inline constexpr float kMaxCoordinate = 10000.0f;
// A clone's height above the ground, world units.
inline constexpr float kMaxOffset = 1000.0f;
// A clone's scale, per axis.
inline constexpr float kMinScale = 0.01f;
inline constexpr float kMaxScale = 100.0f;
// Curves of an editable terrain, clones of one template, templates of one terrain.
inline constexpr int kMaxCurves = 5000;
inline constexpr int kMaxClonesPerTemplate = 10000;
inline constexpr int kMaxTemplates = 100;

// Endless terrain: noise, chunk length and the preview's extent.
inline constexpr float kMaxFrequency = TerrainLimits::kMaxFrequency;
inline constexpr float kMaxAmplitude = TerrainLimits::kMaxAmplitude;
inline constexpr float kMaxChunkLength = 100.0f;
inline constexpr int kMaxPreviewChunks = 100;
inline constexpr float kMaxPreviewLength = 2000.0f;  // previewChunks x chunkLength
// Placement rules: a group's gap and spacing keep the clone count of a preview bounded.
inline constexpr float kMinRepeatDistance = 1.0f;
inline constexpr float kMaxRepeatDistance = 10000.0f;
inline constexpr float kMinGroupSpacing = 0.1f;
inline constexpr float kMaxGroupSpacing = 100.0f;
inline constexpr int kMaxGroupSize = 50;
inline constexpr float kMaxRuleHeight = 1000.0f;  // offsets and depths

// Undo history: entries and the bytes their snapshots hold.
inline constexpr int kMaxUndoSteps = 200;
inline constexpr long long kMaxUndoBytes = 64ll << 20;

}  // namespace gpr::editor_limits
