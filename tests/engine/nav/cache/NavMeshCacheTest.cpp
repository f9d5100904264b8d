/*
 * Bakes a small two-wall level, writes the mesh through the on-disk cache and checks when a lookup
 * gives it back and when it is refused. The fixture makes a fresh mesh and its key for each test,
 * in a folder of that test's own. The tests store the mesh under a level name and then look it up
 * after changing the key or the file, or make the write itself fail. A lookup answers with an
 * outcome, a reason text and a mesh that comes only with a hit, so these are checked together.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavTestLevels.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using navtest::Doorways;

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test binaries running at once apart, and the test name does the
        // same for tests within one process. The removal that follows clears what a crashed run
        // with the same id may have left.
        folder = fs::temp_directory_path() / ("sd_navcache_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        geometry = Doorways::Geometry(true);
        // The key must come from the same triangles and settings as the mesh built next. Store
        // takes the two separately, so nothing else ties them together.
        key = NavMesh::BakeKey(geometry.Verts(), geometry.Tris(), {});
        mesh = NavMesh::Build(geometry.Verts(), geometry.Tris());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can dereference
        // the mesh without checking it.
        ASSERT_NE(mesh, nullptr);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<char> Bytes(const fs::path& p) {
        // A file that cannot be opened gives an empty vector, not an error.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Rewrite(const fs::path& p, const std::vector<char>& bytes) {
        // Truncating drops the old tail, so a shortened copy really is shorter on disk. The stream
        // is a temporary that closes at the end of this statement, so the next Find reads the
        // complete new content.
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }

    fs::path folder;
    NavGeometry geometry;
    std::uint64_t key = 0;
    std::unique_ptr<NavMesh> mesh;
};

TEST_F(NavMeshCacheTest, AStoredMeshIsFoundAgainAsTheBakedOne) {
    const NavMeshCache cache(folder / "deeper");  // the folder is made on the first write
    std::string why;
    ASSERT_TRUE(cache.Store("School Day", key, *mesh, &why)) << why;
    NavMeshCache::Found found = cache.Find("School Day", key);
    ASSERT_EQ(found.outcome, NavMeshCache::Outcome::Hit) << found.why;
    ASSERT_NE(found.mesh, nullptr);
    EXPECT_EQ(found.mesh->PolyCount(), mesh->PolyCount());
    // Both walls stand between x = 1 and x = 19, so the route has to bend through the two
    // doorways. The corners are compared exactly, with no tolerance, because loading should give
    // back the very same mesh data.
    std::vector<glm::vec3> baked, loaded;
    EXPECT_EQ(mesh->CalculatePath({1, 0, 5}, {19, 0, 5}, baked), PathStatus::Complete);
    EXPECT_EQ(found.mesh->CalculatePath({1, 0, 5}, {19, 0, 5}, loaded), PathStatus::Complete);
    EXPECT_EQ(loaded, baked);
    // The temporary file was renamed into place: one file, under a name safe for any file system.
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(folder / "deeper")) names.push_back(e.path().filename().string());
    // Comparing the whole listing also catches a temporary file left beside the real one.
    EXPECT_EQ(names, std::vector<std::string>{"School_Day.navmesh"});
}

TEST_F(NavMeshCacheTest, OtherGeometryOrSettingsMakeTheFileStale) {
    const NavMeshCache cache(folder);
    ASSERT_TRUE(cache.Store("Level", key, *mesh, nullptr));
    const NavGeometry noIsland = Doorways::Geometry(false);
    NavMeshBuildSettings wider;
    wider.agentRadius = 0.5f;
    NavMeshBuildSettings moreThreads;
    moreThreads.buildThreads = 3;
    struct Case {
        const char* what;
        std::uint64_t key;
        NavMeshCache::Outcome outcome;
    } cases[] = {
        {"other geometry", NavMesh::BakeKey(noIsland.Verts(), noIsland.Tris(), {}), NavMeshCache::Outcome::Stale},
        {"another agent", NavMesh::BakeKey(geometry.Verts(), geometry.Tris(), wider), NavMeshCache::Outcome::Stale},
        // Threads change how fast a mesh bakes, not the mesh.
        {"more threads", NavMesh::BakeKey(geometry.Verts(), geometry.Tris(), moreThreads), NavMeshCache::Outcome::Hit},
    };
    // The stored file stays the same throughout; each case only asks for it under another key.
    for (const Case& c : cases) {
        NavMeshCache::Found found = cache.Find("Level", c.key);
        EXPECT_EQ(found.outcome, c.outcome) << c.what;
        EXPECT_EQ(found.mesh != nullptr, c.outcome == NavMeshCache::Outcome::Hit) << c.what;
        if (c.outcome == NavMeshCache::Outcome::Stale) {
            EXPECT_EQ(found.why, "baked from other geometry or settings") << c.what;
        }
    }
    EXPECT_EQ(cache.Find("Elsewhere", key).outcome, NavMeshCache::Outcome::NoFile);
}

TEST_F(NavMeshCacheTest, DamagedFilesAreRefusedWithTheReason) {
    const NavMeshCache cache(folder);
    ASSERT_TRUE(cache.Store("Level", key, *mesh, nullptr));
    const fs::path file = cache.FileFor("Level");
    const std::vector<char> good = Bytes(file);
    // The edits below touch bytes 0 and 4 and the middle one and cut 7 off the end, which would be
    // out of range on an empty read.
    ASSERT_GT(good.size(), NavMeshCache::HeaderSize + 64);
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
        const char* reason;  // part of the reason given
    } cases[] = {
        {"empty", [](std::vector<char>& b) { b.clear(); }, "shorter than its header"},
        {"not ours", [](std::vector<char>& b) { b[0] = 'X'; }, "not a navigation mesh cache"},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 7); }, "its header says"},
        {"a flipped byte in the mesh", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
        {"an old file version", [](std::vector<char>& b) { b[4] = 9; }, "another version"},
    };
    for (const Case& c : cases) {
        // Each case starts from the good bytes, so damage does not pile up and a reason belongs to
        // one fault. The version case works because byte 4 is the lowest byte of the version
        // field, as in Header below.
        std::vector<char> bytes = good;
        c.damage(bytes);
        Rewrite(file, bytes);
        NavMeshCache::Found found = cache.Find("Level", key);
        EXPECT_NE(found.outcome, NavMeshCache::Outcome::Hit) << c.what;
        EXPECT_EQ(found.mesh, nullptr) << c.what;
        EXPECT_NE(found.why.find(c.reason), std::string::npos) << c.what << ": " << found.why;
    }
    // A good write puts it right.
    ASSERT_TRUE(cache.Store("Level", key, *mesh, nullptr));
    EXPECT_EQ(cache.Find("Level", key).outcome, NavMeshCache::Outcome::Hit);
}

// A header of this cache's layout for `key`, claiming a mesh of `blobSize` bytes.
std::vector<char> Header(std::uint64_t key, std::uint64_t blobSize) {
    // The vector starts zeroed, so header bytes from offset 24 on, which are not written here,
    // stay zero.
    std::vector<char> h(NavMeshCache::HeaderSize);
    auto put = [&](size_t at, std::uint64_t v, int n) {
        // Lowest byte first, whatever the machine's own order. A blobSize of 5368709120 is hex
        // 140000000, so offsets 16 to 23 become 00 00 00 40 01 00 00 00.
        for (int i = 0; i < n; ++i) h[at + size_t(i)] = char(v >> (8 * i));
    };
    put(0, NavMeshCache::Magic, 4);
    put(4, NavMeshCache::FileVersion, 4);
    put(8, key, 8);
    put(16, blobSize, 8);
    return h;
}

TEST_F(NavMeshCacheTest, WhatCannotBeACacheMissesUntilReplaced) {
    const NavMeshCache cache(folder);
    ASSERT_TRUE(cache.Store("Level", key, *mesh, nullptr));
    const fs::path file = cache.FileFor("Level");
    const std::vector<char> good = Bytes(file);
    // 5368709120, too large for 32 bits, hence the 64-bit operand. The last case looks for this
    // number in the reason text.
    const std::uint64_t huge = std::uint64_t{5} << 30;
    struct Case {
        const char* what;
        std::function<void()> make;
        NavMeshCache::Outcome outcome;
        const char* reason;  // part of the reason given
    } cases[] = {
        {"a folder", [&] { fs::create_directory(file); }, NavMeshCache::Outcome::Blocked, "a folder"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << std::strerror(errno); }, NavMeshCache::Outcome::Damaged,
         "a FIFO"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, NavMeshCache::Outcome::Damaged,
         "a character device"},
        {"a 5 GB sparse file under a good header",
         [&] {
             Rewrite(file, Header(key, huge));
             // Growing the file to the size its header claims leaves no length mismatch to report,
             // so the refusal has to come from the size itself. No data is written for the added
             // part.
             fs::resize_file(file, NavMeshCache::HeaderSize + huge);
         },
         NavMeshCache::Outcome::Damaged, "more than any mesh"},
        {"a header cut short", [&] { Rewrite(file, {good.begin(), good.begin() + 10}); }, NavMeshCache::Outcome::Damaged,
         "shorter than its header"},
        {"a header claiming more than the file holds",
         [&] {
             // The real mesh bytes follow, so only the claimed size is wrong.
             std::vector<char> bytes = Header(key, huge);
             bytes.insert(bytes.end(), good.begin() + NavMeshCache::HeaderSize, good.end());
             Rewrite(file, bytes);
         },
         NavMeshCache::Outcome::Damaged, "its header says 5368709120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored file or the folder of an earlier case would make the next create call fail.
        // For a symlink this removes the link and not its target.
        fs::remove_all(file);
        c.make();
        // Find runs on its own thread because a blocking open of a FIFO waits for a writer and
        // /dev/zero never ends. The timed wait turns such a hang into a failure.
        auto finding = std::async(std::launch::async, [&] { return cache.Find("Level", key); });
        if (finding.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "Find is still waiting on it";
            // Give a reader stuck on the FIFO its writer, so the test ends.
            if (int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
        }
        // get blocks until Find returns, so it has to come after the attempt to release a stuck
        // reader.
        NavMeshCache::Found found = finding.get();
        EXPECT_EQ(found.outcome, c.outcome);
        EXPECT_EQ(found.mesh, nullptr);
        EXPECT_NE(found.why.find(c.reason), std::string::npos) << found.why;

        // The link, the FIFO or the file is replaced, never written through; a folder stays.
        std::string why;
        const bool stored = cache.Store("Level", key, *mesh, &why);
        EXPECT_EQ(stored, c.outcome != NavMeshCache::Outcome::Blocked) << why;
        // A store that reports success must leave a file that loads; after a failed one the folder
        // still blocks the lookup.
        EXPECT_EQ(cache.Find("Level", key).outcome, stored ? NavMeshCache::Outcome::Hit : NavMeshCache::Outcome::Blocked);
    }
}

TEST_F(NavMeshCacheTest, AFolderThatCannotBeMadeFailsTheWriteWithTheReason) {
    fs::create_directories(folder);
    // A plain file stands where a parent folder is needed, so making the folder fails for any
    // user, unlike a permission bit, which root passes by.
    std::ofstream(folder / "file") << "in the way";
    std::string why;
    EXPECT_FALSE(NavMeshCache(folder / "file" / "sub").Store("Level", key, *mesh, &why));
    EXPECT_NE(why.find("cannot create the folder"), std::string::npos) << why;
}

}  // namespace
}  // namespace engine
