#pragma once
// How a navigation mesh is baked from level geometry. The agent values describe the child the
// mesh is made for; the voxel and simplification values derive from them when left at 0.

namespace engine {

// How walkable voxels are cut into regions before they become polygons.
enum class NavPartition {
    Watershed,  // the nicest polygons; slow, and pathological when small obstacles pepper big floors
    Monotone,   // fastest; long thin polygons
    Layers,     // fast, no holes, polygons nearly as good as watershed
};

struct NavMeshBuildSettings {
    // The agent the mesh is baked for: walls are kept this far away, ceilings lower than the
    // height are not walkable, steps up to the climb are, slopes up to the angle (degrees) are.
    float agentRadius = 0.35f;
    float agentHeight = 1.6f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;

    // Voxel size across and up, in metres. 0 derives them: radius / 2 and cell size / 2.
    float cellSize = 0.0f;
    float cellHeight = 0.0f;

    float edgeMaxLength = 12.0f;      // metres; longer border edges are split
    float edgeMaxError = 1.3f;        // cells a simplified border may stray from the voxels
    int regionMinSize = 8;            // cells per side: smaller islands are dropped
    int regionMergeSize = 20;         // cells per side: smaller regions merge into neighbours
    int vertsPerPoly = 6;             // 3 to 6
    float detailSampleDistance = 6.0f;  // in cells; 0 turns height detail off
    float detailSampleMaxError = 1.0f;  // in cell heights
    NavPartition partition = NavPartition::Watershed;

    // The level is baked in square tiles of this many cells a side, which keeps Recast's polygon
    // step fast on big floors full of furniture; paths cross tile borders seamlessly.
    int tileSize = 96;
    int buildThreads = 0;  // tiles baked in parallel; 0: one per hardware thread (at most 8)

    float ResolvedCellSize() const { return cellSize > 0.0f ? cellSize : agentRadius * 0.5f; }
    float ResolvedCellHeight() const { return cellHeight > 0.0f ? cellHeight : ResolvedCellSize() * 0.5f; }
};

}  // namespace engine
