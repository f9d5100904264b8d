#pragma once
// The navigation mesh cache format; internal to the nav layer (its tests forge blobs with it).
//
// Layout: "SDNV", format version, Detour data version, payload size, FNV-1a 64 checksum of the
// payload (all little-endian). The payload: the tile grid (origin x y z, tile width and depth as
// floats; most tiles, most polygons per tile, tile count as 32-bit), then each tile as its size
// and its bytes exactly as Detour keeps them, padded to 4.
// Detour trusts every count and index inside a tile, so a tile is checked in full before Detour
// sees it: a checksum only catches accidents, not a crafted file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <recastnavigation/DetourNavMesh.h>

namespace engine::navblob {

inline constexpr std::uint32_t Magic = 0x564E4453u;  // "SDNV" read little-endian
inline constexpr std::uint32_t FormatVersion = 1;
inline constexpr std::size_t HeaderSize = 24;

std::uint64_t Checksum(std::span<const std::uint8_t> data);

struct Contents {
    dtNavMeshParams params{};
    std::vector<std::span<const std::uint8_t>> tiles;  // views into the blob, not aligned
};

std::vector<std::uint8_t> Wrap(const dtNavMeshParams& params, const std::vector<std::span<const std::uint8_t>>& tiles);

// The grid and the tiles inside a blob, or false with the reason. The tiles are not yet checked.
bool Unwrap(std::span<const std::uint8_t> blob, Contents* out, std::string* why);

// True when Detour can take the tile into a mesh of these params without reading or writing out
// of bounds. data must be 4-byte aligned (Detour's own requirement).
bool CheckTile(const unsigned char* data, std::size_t size, const dtNavMeshParams& params, std::string* why);

// dtCreateNavMeshData reserves one bounding-volume node more than it fills; left zeroed it reads
// as a leaf naming polygon 0 and answers queries near the mesh's minimum corner with it. Marks
// that node as an empty branch. Idempotent.
void SealBvTree(unsigned char* data, std::size_t size);

}  // namespace engine::navblob
