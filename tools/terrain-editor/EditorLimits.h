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
// Placement rules: the editor's bound of each field sits in their field table
// (terrain/geometry/PrefabRuleFields.h), beside what a rule file may hold.

// Undo history: entries and the bytes their snapshots hold.
inline constexpr int kMaxUndoSteps = 200;
inline constexpr long long kMaxUndoBytes = 64ll << 20;

}  // namespace gpr::editor_limits
