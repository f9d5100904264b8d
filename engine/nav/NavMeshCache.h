#pragma once
// Baked navigation meshes kept on disk so that starting a scene need not bake again. One file
// per scene, "<folder>/<scene>.navmesh", holding the bake key (NavMesh::BakeKey) it was baked
// from; a file with another key is stale and a file that fails any check is damaged, and both
// are simply baked again and overwritten. Files are replaced atomically (a temporary file, then a
// rename), so a reader sees the old file or the new one, never half of one.
//
// Nothing here writes to the log, so a load may run it on another thread: the reason for a
// miss or a failed write comes back to the caller, who logs it. Nothing here throws either: a
// file that cannot be read, whatever stands at its path, is a miss with its reason.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshCache {
public:
    // Layout: "SDNC", file version, bake key, size of the mesh blob (all little-endian), then
    // the blob exactly as NavMesh::Serialize writes it (with its own checks).
    static constexpr std::uint32_t Magic = 0x434E4453u;  // "SDNC" read little-endian
    static constexpr std::uint32_t FileVersion = 1;
    static constexpr std::size_t HeaderSize = 24;
    // Far above the school's mesh; a larger claim is damage, and is refused before anything of
    // that size is read or allocated.
    static constexpr std::uint64_t MaxBlobSize = std::uint64_t{64} << 20;

    enum class Outcome {
        Hit,      // the mesh is in `mesh`
        NoFile,   // nothing saved for the scene yet
        Stale,    // saved from other geometry or settings, or by another version of the game
        Damaged,  // truncated, corrupted, unreadable or not a regular file
        Blocked,  // a folder stands at the path: nothing is read, and a write could not replace it
    };
    struct Found {
        Outcome outcome = Outcome::NoFile;
        std::unique_ptr<NavMesh> mesh;
        std::string why;  // for Stale and Damaged: what was wrong, for a log line
    };

    explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The file of a scene; characters other than letters, digits, '-' and '_' become '_'.
    std::filesystem::path FileFor(std::string_view sceneName) const;

    // Reads only a regular file, and never blocks on a FIFO or a device: the header and the
    // file's size are checked before the mesh is read.
    Found Find(std::string_view sceneName, std::uint64_t key) const;
    // Creates the folder when needed. False with the reason in *why.
    bool Store(std::string_view sceneName, std::uint64_t key, const NavMesh& mesh, std::string* why) const;

private:
    Found Read(const std::filesystem::path& path, std::uint64_t key) const;
    bool Write(std::string_view sceneName, std::uint64_t key, const NavMesh& mesh, std::string* why) const;

    std::filesystem::path folder_;
};

}  // namespace engine
