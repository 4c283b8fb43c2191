// The shape, faces, collider and cap of a terrain (a data asset shared by reference).
#pragma once

#include <cstdint>

#include "platform/assets/AssetRef.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/ExtraFields.h"

namespace gpr {

// One face of the terrain slab.
struct TerrainSide {
    bool enabled = false;  // whether the face is built at all
    AssetRef material;     // render material of the face's sub-mesh; empty for none
    ExtraFields extraFields;
};

// Optional band of its own material along the top edge of the front, back, left and right
// faces. Copied by value.
struct Cap {
    bool enabled = false;  // builds the bands and shortens the side faces by height
    float width = 0.0f;    // world units; stored only, nothing reads it
    float height = 0.0f;   // world units, measured straight down from the ground line
    AssetRef material;     // render material of every cap band
    ExtraFields extraFields;
};

struct TerrainDataCea : DataAsset {
    enum class Collider : int32_t {
        TwoD = 0,    // 2D edge collider through the ground points, with physicMaterial2D
        ThreeD = 1,  // 3D mesh collider on the render mesh, with physicMaterial
    };

    float segmentsLength = 0.25f;  // world units between consecutive ground points
    float width = 1.0f;            // world units: slab depth along +z (back face at z = width)
    float height = 1.0f;           // world units: slab thickness, or the flat base's depth
    bool flatBotttom = false;      // lower edge on y = -height instead of following the ground
    TerrainSide front;             // plane z = 0, facing the viewer
    TerrainSide back;              // plane z = width, facing away
    TerrainSide left;              // end face at the terrain's first point
    TerrainSide right;             // end face at the terrain's last point
    TerrainSide top;               // ground surface from z = 0 to z = width
    TerrainSide bottom;            // underside of the slab
    Collider collider = Collider::ThreeD;
    AssetRef physicMaterial;    // 3D physics material of a mesh collider
    AssetRef physicMaterial2D;  // 2D physics material of an edge collider
    Cap cap{false, 0.0f, 0.1f, AssetRef(), ExtraFields()};
};

}  // namespace gpr
