/*
 * Keeps one baked mesh per scene on disk and hands it back only when the caller's key matches the
 * stored one. Find and Store are thin wrappers that turn exceptions into results; Read and Write
 * do the work. Read runs its checks from cheap to dear: the kind of file, its size, the header
 * fields, then the blob itself, so each step may rely on the ones before it. Write builds the
 * complete file under a temporary name and renames it over the old one as its last step.
 */
#include "engine/nav/NavMeshCache.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// Lowest byte first whatever the machine's own order: 0x434E4453 is stored as 53 44 4E 43.
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    // The byte is widened before the shift; as a plain int, a byte of 0x80 or more shifted by 24
    // would run into the sign bit.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}
std::uint64_t GetU64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{p[i]} << (8 * i);
    return v;
}

// Closes the descriptor on each way out of Read, including an exception from an allocation. It
// must hold an open descriptor and must not be copied, or the same number would be closed twice.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() { ::close(fd); }
};

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    return "something else";
}

// Exactly `n` bytes, or false with the reason (a file that shrank while being read ends early).
bool ReadAll(int fd, std::uint8_t* out, std::size_t n, std::string* why) {
    // One read may return fewer bytes than asked for, so the loop goes on from where the last one
    // stopped.
    while (n > 0) {
        const ssize_t got = ::read(fd, out, n);
        // A signal arrived before any byte was read; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *why = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
        if (got == 0) {
            *why = "ended before the size it had when opened";
            return false;
        }
        out += got;
        n -= std::size_t(got);
    }
    return true;
}

NavMeshCache::Found Miss(NavMeshCache::Outcome outcome, std::string why) {
    NavMeshCache::Found f;
    f.outcome = outcome;
    f.why = std::move(why);
    return f;
}

}  // namespace

// Dots and slashes are replaced too, so the file stays directly inside the folder: "../x" becomes
// "___x.navmesh". Different names can share a file, as "Hall 1" and "Hall_1" do; the key then
// decides whose mesh it holds.
std::filesystem::path NavMeshCache::FileFor(std::string_view sceneName) const {
    std::string name(sceneName.empty() ? std::string_view("scene") : sceneName);
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_')) c = '_';
    return folder_ / (name + ".navmesh");
}

NavMeshCache::Found NavMeshCache::Find(std::string_view sceneName, std::uint64_t key) const {
    try {
        return Read(FileFor(sceneName), key);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, which would otherwise take it with a
        // less helpful reason.
        return Miss(Outcome::Damaged, "too large to read into memory");
    } catch (const std::exception& e) {
        return Miss(Outcome::Damaged, std::string("cannot be read: ") + e.what());
    }
}

NavMeshCache::Found NavMeshCache::Read(const std::filesystem::path& path, std::uint64_t key) const {
    // lstat looks at the name itself, not at what a link leads to. Only a real folder is Blocked,
    // because a rename cannot replace it; a link to a folder passes here and is turned down after
    // fstat as Damaged.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so no file can be there either.
        if (errno == ENOENT || errno == ENOTDIR) return Miss(Outcome::NoFile, {});
        return Miss(Outcome::Damaged, std::string("cannot be examined: ") + std::strerror(errno));
    }
    if (S_ISDIR(link.st_mode)) return Miss(Outcome::Blocked, "a folder, not a file");
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Miss(Outcome::Damaged, std::string("cannot be opened: ") + std::strerror(errno));
    const FileDescriptor file{fd};
    // The opened file itself, not the name: a link may point anywhere, and the name may change.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Miss(Outcome::Damaged, std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Miss(Outcome::Damaged, std::string("not a regular file but ") + KindOf(st.st_mode));
    const std::uint64_t size = std::uint64_t(st.st_size);
    // Must come before the subtraction below: the sizes are unsigned, and 10 - 24 would wrap to a
    // huge number.
    if (size < HeaderSize) return Miss(Outcome::Damaged, std::to_string(size) + " bytes, shorter than its header");
    if (size - HeaderSize > MaxBlobSize)
        return Miss(Outcome::Damaged, std::to_string(size) + " bytes, more than any mesh this game bakes");

    std::uint8_t header[HeaderSize];
    std::string why;
    if (!ReadAll(fd, header, HeaderSize, &why)) return Miss(Outcome::Damaged, why);
    if (GetU32(header) != Magic) return Miss(Outcome::Damaged, "not a navigation mesh cache");
    // Checked before the key and the blob size, since another version may lay out those fields
    // differently.
    if (GetU32(header + 4) != FileVersion)
        return Miss(Outcome::Stale, "written by another version (file version " + std::to_string(GetU32(header + 4)) + ")");
    if (GetU64(header + 8) != key) return Miss(Outcome::Stale, "baked from other geometry or settings");
    const std::uint64_t blobSize = GetU64(header + 16);
    // Ties the header's claim to the real size, already held to MaxBlobSize, so the allocation
    // below cannot exceed that limit.
    if (blobSize != size - HeaderSize)
        return Miss(Outcome::Damaged,
                    "holds " + std::to_string(size - HeaderSize) + " bytes of mesh, its header says " + std::to_string(blobSize));

    std::vector<std::uint8_t> blob(blobSize);
    if (!ReadAll(fd, blob.data(), blob.size(), &why)) return Miss(Outcome::Damaged, why);
    Found f;
    f.mesh = NavMesh::LoadQuiet(blob, &why);
    if (!f.mesh) return Miss(Outcome::Damaged, why);
    f.outcome = Outcome::Hit;
    return f;
}

bool NavMeshCache::Store(std::string_view sceneName, std::uint64_t key, const NavMesh& mesh, std::string* why) const {
    try {
        return Write(sceneName, key, mesh, why);
    } catch (const std::exception& e) {
        if (why) *why = std::string("cannot write the cache: ") + e.what();
        return false;
    }
}

bool NavMeshCache::Write(std::string_view sceneName, std::uint64_t key, const NavMesh& mesh, std::string* why) const {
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
    // The temporary file sits beside the final one, because a rename is atomic only within one
    // file system. The process id separates processes and the serial separates threads, as in
    // "Hall.navmesh.tmp-4242-0".
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header), HeaderSize);
        out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        // Closing flushes the last buffered bytes, so a full disk may show only here. The single
        // test after it covers the open, both writes and the close.
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            return fail("cannot write " + temp.string());
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // Copied first, because the remove below overwrites ec.
        const std::string message = ec.message();
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + path.string() + ": " + message);
    }
    return true;
}

}  // namespace engine
