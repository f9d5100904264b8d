#include "engine/nav/NavMeshCache.h"

#include <atomic>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace engine {
namespace {

void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}
std::uint64_t GetU64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

NavMeshCache::Found Miss(NavMeshCache::Outcome outcome, std::string why) {
    NavMeshCache::Found f;
    f.outcome = outcome;
    f.why = std::move(why);
    return f;
}

}  // namespace

std::filesystem::path NavMeshCache::FileFor(std::string_view sceneName) const {
    std::string name(sceneName.empty() ? std::string_view("scene") : sceneName);
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) c = '_';
    return folder_ / (name + ".navmesh");
}

NavMeshCache::Found NavMeshCache::Find(std::string_view sceneName, std::uint64_t key) const {
    const std::filesystem::path path = FileFor(sceneName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Miss(Outcome::NoFile, {});
    std::ifstream in(path, std::ios::binary);
    if (!in) return Miss(Outcome::Damaged, "cannot be opened");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return Miss(Outcome::Damaged, "cannot be read");
    if (bytes.size() < HeaderSize)
        return Miss(Outcome::Damaged, std::to_string(bytes.size()) + " bytes, shorter than its header");
    if (GetU32(bytes.data()) != Magic) return Miss(Outcome::Damaged, "not a navigation mesh cache");
    if (GetU32(bytes.data() + 4) != FileVersion)
        return Miss(Outcome::Stale, "written by another version (file version " + std::to_string(GetU32(bytes.data() + 4)) + ")");
    if (GetU64(bytes.data() + 8) != key) return Miss(Outcome::Stale, "baked from other geometry or settings");
    const std::uint64_t blobSize = GetU64(bytes.data() + 16);
    if (blobSize != bytes.size() - HeaderSize)
        return Miss(Outcome::Damaged, "holds " + std::to_string(bytes.size() - HeaderSize) + " bytes of mesh, its header says " +
                                          std::to_string(blobSize));
    Found f;
    std::string why;
    f.mesh = NavMesh::LoadQuiet(std::span<const std::uint8_t>(bytes).subspan(HeaderSize), &why);
    if (!f.mesh) return Miss(Outcome::Damaged, why);
    f.outcome = Outcome::Hit;
    return f;
}

bool NavMeshCache::Store(std::string_view sceneName, std::uint64_t key, const NavMesh& mesh, std::string* why) const {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) return fail("cannot create the folder " + folder_.string() + ": " + ec.message());

    const std::vector<std::uint8_t> blob = mesh.Serialize();
    std::uint8_t header[HeaderSize];
    PutU32(header, Magic);
    PutU32(header + 4, FileVersion);
    PutU64(header + 8, key);
    PutU64(header + 16, blob.size());

    // A name of this writer's own, so that two writers never share a temporary file.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path path = FileFor(sceneName);
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header), HeaderSize);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return fail("cannot write " + temp.string());
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        const std::string message = ec.message();
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + path.string() + ": " + message);
    }
    return true;
}

}  // namespace engine
