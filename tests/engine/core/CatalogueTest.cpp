// The .mo reader: files written here the way msgfmt writes them (little or big endian), and
// damaged copies of them, each refused with its reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Catalogue.h"

namespace {
using engine::Catalogue;

// Writes four bytes, low byte first, or high byte first when big is set: 28 becomes 1c 00 00 00 or
// 00 00 00 1c. MoFile passes the same flag to each call, so a file keeps one byte order
// throughout.
void Put(std::string& out, std::uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i) out.push_back(char(big ? (v >> (24 - 8 * i)) & 0xff : (v >> (8 * i)) & 0xff));
}

// A .mo file of these pairs (original, translation), in the order given.
std::string MoFile(const std::vector<std::pair<std::string, std::string>>& pairs, bool big = false) {
    const std::uint32_t n = std::uint32_t(pairs.size());
    // The header is seven 32-bit words, 28 bytes, and a table entry is two words, a length and an
    // offset. With the six pairs of kSpanish the originals table starts at 28, the translations
    // table at 76 and the strings at 124. The damaged copies below are patched by this layout.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    std::string head, otab, ttab, strings;
    Put(head, 0x950412de, big);
    Put(head, 0, big);
    Put(head, n, big);
    Put(head, originals, big);
    Put(head, translations, big);
    Put(head, 0, big);  // no hash table
    Put(head, 0, big);
    for (auto& [o, t] : pairs) {
        Put(otab, std::uint32_t(o.size()), big);
        Put(otab, at + std::uint32_t(strings.size()), big);
        // The NUL is stored but not counted in the length written above; offsets count from the
        // start of the file.
        strings += o + '\0';
    }
    for (auto& [o, t] : pairs) {
        Put(ttab, std::uint32_t(t.size()), big);
        Put(ttab, at + std::uint32_t(strings.size()), big);
        strings += t + '\0';
    }
    return head + otab + ttab + strings;
}

// The pairs are not sorted by original, so lookups have to work without that order. Two literals
// are split after \xA1 and \x04 because the B and c that follow are hex digits and would be read
// into the escape.
const std::vector<std::pair<std::string, std::string>> kSpanish = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Play", "Jugar"},
    {"Find the %s!", "\xC2\xA1" "Busca %s!"},
    {"the picture\x04" "cat", "el gato"},
    {"cat", "gato"},
    {"Untranslated", ""},
};

TEST(Catalogue, FindsEachTextOfAGoodFileInEitherByteOrder) {
    for (bool big : {false, true}) {
        Catalogue c;
        std::string err;
        ASSERT_TRUE(c.Load(MoFile(kSpanish, big), &err)) << err;
        ASSERT_NE(c.Find("Play"), nullptr);
        EXPECT_EQ(*c.Find("Play"), "Jugar");
        EXPECT_EQ(*c.Find("cat"), "gato");
        ASSERT_NE(c.Find("the picture", "cat"), nullptr);
        EXPECT_EQ(*c.Find("the picture", "cat"), "el gato");
        EXPECT_EQ(c.Translate("Find the %s!"), "\xC2\xA1" "Busca %s!");
        EXPECT_EQ(c.size(), 4u);  // the header and the empty translation are not texts
    }
}

TEST(Catalogue, MissingTextTranslatesToItself) {
    Catalogue c;
    ASSERT_TRUE(c.Load(MoFile(kSpanish)));
    EXPECT_EQ(c.Find("dog"), nullptr);
    EXPECT_EQ(c.Find("Untranslated"), nullptr);
    EXPECT_EQ(c.Find("the picture", "dog"), nullptr);
    EXPECT_EQ(c.Find("other", "cat"), nullptr);
    EXPECT_EQ(c.Translate("dog"), "dog");
    EXPECT_EQ(c.Find(""), nullptr);
}

TEST(Catalogue, DamagedFileIsRefusedWithItsReason) {
    const std::string good = MoFile(kSpanish);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string outside = good;
    // Bytes 28 to 31 hold the first length and 32 to 35 its offset, low byte first, so the offset
    // 124 becomes 65535.
    outside[32] = char(0xff);  // the first original's offset points past the end
    outside[33] = char(0xff);
    std::string noEnd = good;
    noEnd.back() = 'x';  // the last string loses its NUL
    // The byte 0xff occurs nowhere in valid UTF-8.
    std::string notUtf8 = MoFile({{"Play", "Jug\xff"}});
    // Both texts are plain ASCII, so the declared charset alone is the reason to refuse.
    std::string latin1 = MoFile({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"Play", "Jugar"}});
    std::string twice = MoFile({{"Play", "Jugar"}, {"Play", "Juega"}});
    std::string many = good;
    // The count sits in bytes 8 to 11, so 6 becomes 0x7f0006, which is 8323078.
    many[10] = char(0x7f);  // some eight million texts claimed
    const Case cases[] = {
        {"empty", "", "too short"},
        {"bad magic", badMagic, "magic"},
        {"cut header", good.substr(0, 12), "header"},
        {"cut tables", good.substr(0, 40), "outside"},
        {"offset outside", outside, "outside"},
        {"string without its end", noEnd, "outside"},
        {"not UTF-8", notUtf8, "UTF-8"},
        {"another charset", latin1, "charset"},
        {"a text twice", twice, "twice"},
        {"too many texts", many, "claims"},
    };
    for (const Case& k : cases) {
        Catalogue c;
        // A good load first, so that empty() below shows that a refused load also drops the texts
        // held before.
        ASSERT_TRUE(c.Load(good));
        std::string err;
        EXPECT_FALSE(c.Load(k.bytes, &err)) << k.what;
        EXPECT_NE(err.find(k.reason), std::string::npos) << k.what << ": " << err;
        EXPECT_TRUE(c.empty()) << k.what;  // nothing half-read stays
        EXPECT_EQ(err.find('\n'), std::string::npos) << k.what;
    }
}

TEST(Catalogue, MissingFileIsRefused) {
    Catalogue c;
    std::string err;
    EXPECT_FALSE(c.LoadFile("/nonexistent/es.mo", &err));
    EXPECT_FALSE(err.empty());
}

}  // namespace
