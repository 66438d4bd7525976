/*
 * Checks ReadSitemap, which takes a fetched body, gzipped or not, and returns a SitemapContent.
 * That result holds the kind found (URL set, index, text or unreadable), the http and https
 * addresses read, whether SitemapLimits cut the reading short, a problem to tell, and the skipped
 * entries with their count. Helpers build the bodies: Gzip compresses pieces, UrlSet wraps
 * addresses in a sitemaps.org urlset, and Numbered and Lines make long inputs. Row-driven cases go
 * through Check. Further tests cover partial gzip data, entity expansion, unpacking limits, parser
 * silence on standard error, and how unusable entries are skipped and named.
 */
#include "sources/SitemapReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/TempFolder.h"

namespace {

using tolvane::ReadSitemap;
using tolvane::SitemapContent;
using tolvane::SitemapLimits;
using Kind = SitemapContent::Kind;

// Gives each kind a name, so that EXPECT_STREQ in Check prints a readable name on a mismatch. The
// final return covers a value outside the four enumerators.
const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::UrlSet:
            return "UrlSet";
        case Kind::Index:
            return "Index";
        case Kind::Text:
            return "Text";
        case Kind::Unreadable:
            return "Unreadable";
    }
    return "?";
}

// One gzip member of the pieces one after another; each piece is compressed as it comes, so a
// large input costs no more memory than its compressed form.
std::string Gzip(const std::vector<std::string>& pieces, std::size_t repeatLast = 1) {
    z_stream z{};
    // Window bits of 15 + 16 make zlib write a gzip header and trailer instead of a zlib wrapper.
    // The level is 9 and the memory level is 8.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out;
    char buffer[16384];
    auto feed = [&](const std::string& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        z.avail_in = static_cast<uInt>(bytes.size());
        // deflate is called again while it fills the whole buffer. Under Z_FINISH it also goes on
        // while input remains, so nothing is left behind before the trailer.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            const int result = deflate(&z, flush);
            EXPECT_NE(result, Z_STREAM_ERROR);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Only the last piece repeats. A megabyte fed 32 times thus yields 32 MB of input while
        // only one copy is ever held in memory.
        const std::size_t times = i + 1 == pieces.size() ? repeatLast : 1;
        for (std::size_t t = 0; t < times; ++t)
            feed(pieces[i], Z_NO_FLUSH);
    }
    // An empty final feed with Z_FINISH flushes what deflate still holds and writes the gzip
    // trailer.
    feed({}, Z_FINISH);
    deflateEnd(&z);
    return out;
}

std::string Gzip(const std::string& bytes) {
    return Gzip(std::vector<std::string>{bytes});
}

// The namespace attribute, with its leading space, is meant to be spliced right after the name of
// a root element.
const std::string kNs = R"( xmlns="http://www.sitemaps.org/schemas/sitemap/0.9")";

std::string UrlSet(const std::vector<std::string>& locs) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset" + kNs + ">\n";
    for (const std::string& loc : locs)
        xml += "  <url><loc>" + loc + "</loc><priority>0.5</priority></url>\n";
    return xml + "</urlset>\n";
}

// Makes distinct addresses ending in 0 to count-1, so order and truncation are easy to compare.
std::vector<std::string> Numbered(std::size_t count) {
    std::vector<std::string> addresses;
    for (std::size_t i = 0; i < count; ++i)
        addresses.push_back("https://a.example/page/" + std::to_string(i));
    return addresses;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Fields are filled by position. truncated and problem default to false for rows that read
// everything cleanly.
struct Row {
    const char* name;
    std::string body;
    SitemapLimits limits;
    Kind kind;
    std::vector<std::string> addresses;
    bool truncated = false;
    bool problem = false;  // whether a problem is told
};

// Changes only maxAddresses; every other limit keeps its SitemapLimits default.
SitemapLimits MaxAddresses(std::size_t count) {
    SitemapLimits limits;
    limits.maxAddresses = count;
    return limits;
}

// Changes only maxBytes; every other limit keeps its SitemapLimits default.
SitemapLimits MaxBytes(std::size_t count) {
    SitemapLimits limits;
    limits.maxBytes = count;
    return limits;
}

// Compares kind, addresses and truncated exactly. The problem is compared only as present or
// absent, and its text is printed when that check fails.
void Check(const Row& row) {
    SCOPED_TRACE(row.name);
    const SitemapContent content = ReadSitemap(row.body, row.limits);
    EXPECT_STREQ(KindName(content.kind), KindName(row.kind));
    EXPECT_EQ(content.addresses, row.addresses);
    EXPECT_EQ(content.truncated, row.truncated);
    EXPECT_EQ(!content.problem.empty(), row.problem) << content.problem;
}

TEST(SitemapReader, ReadsEachFormOfSitemap) {
    const std::string two = UrlSet({"https://a.example/", "http://a.example/b"});
    const std::vector<std::string> twoRead = {"https://a.example/", "http://a.example/b"};
    // brokenLong holds 5000 good entries, then one whose loc is never closed before </url>, so the
    // XML fault comes only after all of them have been read.
    std::string brokenLong = UrlSet(Numbered(5000));
    brokenLong.resize(brokenLong.rfind("</urlset>"));
    brokenLong += "<url><loc>https://a.example/broken</url></urlset>";
    const std::vector<Row> rows = {
        {"urlset in the sitemaps.org namespace", two, {}, Kind::UrlSet, twoRead},
        {"sitemap index",
         "<sitemapindex" + kNs +
             "><sitemap><loc>https://a.example/s1.xml.gz</loc><lastmod>2024-01-01</lastmod>"
             "</sitemap><sitemap><loc>https://a.example/s2.xml</loc></sitemap></sitemapindex>",
         {},
         Kind::Index,
         {"https://a.example/s1.xml.gz", "https://a.example/s2.xml"}},
        {"urlset without a namespace",
         "<urlset><url><loc>https://a.example/</loc></url></urlset>",
         {},
         Kind::UrlSet,
         {"https://a.example/"}},
        {"prefixed namespace",
         "<sm:urlset xmlns:sm=\"http://www.sitemaps.org/schemas/sitemap/0.9\"><sm:url>"
         "<sm:loc>https://a.example/p</sm:loc></sm:url></sm:urlset>",
         {},
         Kind::UrlSet,
         {"https://a.example/p"}},
        {"older namespace of the root",
         "<urlset xmlns=\"http://www.google.com/schemas/sitemap/0.84\"><url>"
         "<loc>https://a.example/old</loc></url></urlset>",
         {},
         Kind::UrlSet,
         {"https://a.example/old"}},
        {"white space round the address, entities and CDATA in it",
         "<urlset" + kNs +
             "><url><loc>\n   https://a.example/?a=1&amp;b=2\t\n</loc></url>"
             "<url><loc><![CDATA[https://a.example/?c=3&d=4]]></loc></url>"
             "<url><loc> <![CDATA[https://a.example/]]>x </loc></url>"
             "<url><loc>https://a.example/&#233;t&#xE9;&lt;&gt;&quot;&apos;</loc></url>"
             "</urlset>",
         {},
         Kind::UrlSet,
         {"https://a.example/?a=1&b=2", "https://a.example/?c=3&d=4", "https://a.example/x",
          "https://a.example/\xC3\xA9t\xC3\xA9<>\"'"}},
        {"loc of other vocabularies and in other places ignored",
         "<urlset" + kNs +
             " xmlns:image=\"http://www.google.com/schemas/sitemap-image/1.1\">"
             "<loc>https://a.example/under-root</loc>"
             "<url><loc>https://a.example/page</loc><image:image>"
             "<image:loc>https://a.example/picture.jpg</image:loc></image:image></url>"
             "<url><image:loc>https://a.example/direct.jpg</image:loc></url>"
             "<url><extra><loc>https://a.example/nested</loc></extra></url>"
             "<sitemap><loc>https://a.example/wrong-entry.xml</loc></sitemap>"
             "<url><undeclared:loc>https://a.example/undeclared</undeclared:loc></url>"
             "</urlset>",
         {},
         Kind::UrlSet,
         {"https://a.example/page"}},
        {"addresses that are not http or https dropped",
         UrlSet({"ftp://a.example/f", "javascript:alert(1)", "/relative", "mailto:a@b.example",
                 "http://", "", "HTTPS://A.example/Upper", "httpx://a.example/"}),
         {},
         Kind::UrlSet,
         {"HTTPS://A.example/Upper"}},
        {"empty elements",
         "<urlset><url/><url><loc/></url><url><loc>https://a.example/</loc></url></urlset>",
         {},
         Kind::UrlSet,
         {"https://a.example/"}},
        {"white space before the XML declaration",
         "\xEF\xBB\xBF\r\n  " + two,
         {},
         Kind::UrlSet,
         twoRead},
        {"text sitemap",
         "\xEF\xBB\xBF  https://a.example/\r\n\r\n  http://a.example/b \t\nftp://a.example/c\n"
         "not an address\n   \nhttps://a.example/last",
         {},
         Kind::Text,
         {"https://a.example/", "http://a.example/b", "https://a.example/last"}},
        {"text without addresses", "no addresses here\n", {}, Kind::Text, {}},
        {"gzipped urlset", Gzip(two), {}, Kind::UrlSet, twoRead},
        {"gzipped text sitemap",
         Gzip("https://a.example/\nhttp://a.example/b\n"),
         {},
         Kind::Text,
         twoRead},
        {"gzip members one after another",
         Gzip("<urlset><url><loc>https://a.example/</loc></url>") +
             Gzip("<url><loc>http://a.example/b</loc></url></urlset>"),
         {},
         Kind::UrlSet,
         twoRead},
        {"urlset longer than a read", UrlSet(Numbered(400)), {}, Kind::UrlSet, Numbered(400)},
        {"text longer than a read", Lines(Numbered(400)), {}, Kind::Text, Numbered(400)},
        {"gzipped urlset longer than a read",
         Gzip(UrlSet(Numbered(400))),
         {},
         Kind::UrlSet,
         Numbered(400)},
        {"as many addresses as allowed", two, MaxAddresses(2), Kind::UrlSet, twoRead},
        {"more addresses than allowed", UrlSet(Numbered(5)), MaxAddresses(3), Kind::UrlSet,
         Numbered(3), true, true},
        {"more text lines than allowed", Lines(Numbered(5)), MaxAddresses(3), Kind::Text,
         Numbered(3), true, true},
        {"dropped addresses do not count",
         UrlSet({"ftp://a.example/", "https://a.example/", "ftp://a.example/"}),
         MaxAddresses(1),
         Kind::UrlSet,
         {"https://a.example/"}},
        {"as many bytes as allowed", two, MaxBytes(two.size()), Kind::UrlSet, twoRead},
        {"cut by the byte limit inside the second address",
         two,
         MaxBytes(two.find("a.example/b")),
         Kind::UrlSet,
         {"https://a.example/"},
         true,
         true},
        {"gzipped, cut by the byte limit",
         Gzip(two),
         MaxBytes(two.find("a.example/b")),
         Kind::UrlSet,
         {"https://a.example/"},
         true,
         true},
        {"text cut by the byte limit inside a line",
         "https://a.example/\nhttps://a.example/cut-here",
         MaxBytes(std::string("https://a.example/\nhttps://a.example/cut").size()),
         Kind::Text,
         {"https://a.example/"},
         true,
         true},
        {"malformed midway",
         "<urlset><url><loc>https://a.example/</loc></url><url><loc>http://a.example/b</loc>"
         "</url><url><loc>https://a.example/c</url><url><loc>https://a.example/d</loc></url>"
         "</urlset>",
         {},
         Kind::UrlSet,
         twoRead,
         false,
         true},
        {"malformed far into a long urlset",
         brokenLong,
         {},
         Kind::UrlSet,
         Numbered(5000),
         false,
         true},
        {"gzipped, malformed far into a long urlset",
         Gzip(brokenLong),
         {},
         Kind::UrlSet,
         Numbered(5000),
         false,
         true},
        {"ends inside an address",
         "<sitemapindex><sitemap><loc>https://a.example/s1</loc></sitemap><sitemap>"
         "<loc>https://a.example/s2",
         {},
         Kind::Index,
         {"https://a.example/s1"},
         false,
         true},
        {"HTML page instead of a sitemap",
         "<!DOCTYPE html>\n<html><body><a href=\"https://a.example/\">a</a></body></html>",
         {},
         Kind::Unreadable,
         {},
         false,
         true},
        {"broken before the root", "<<<urlset>", {}, Kind::Unreadable, {}, false, true},
        {"XML without a root", "<?xml version=\"1.0\"?>\n", {}, Kind::Unreadable, {}, false, true},
        {"empty body", "", {}, Kind::Unreadable, {}, false, true},
        {"only white space", " \r\n\t", {}, Kind::Unreadable, {}, false, true},
        {"damaged gzip header",
         "\x1F\x8B\x08\xFFxxxxxxxxxxxx",
         {},
         Kind::Unreadable,
         {},
         false,
         true},
    };
    // When maxAddresses or maxBytes cuts the reading, the rows expect truncated and a problem
    // together. Addresses dropped for their scheme do not count toward the limit. The byte limit
    // counts unpacked bytes, since the gzipped row uses the plain text's offset. Malformed XML
    // keeps what was read before the fault and tells a problem without setting truncated.
    for (const Row& row : rows)
        Check(row);
}

// Half of a gzipped urlset holds its first addresses whole; they are kept, and the damage told.
TEST(SitemapReader, KeepsTheAddressesBeforeTheGzipDataEnds) {
    const std::string whole = Gzip(UrlSet(Numbered(400)));
    // Halving the compressed bytes leaves a stream without its end. The test expects a leading run
    // of the 400 addresses, in their order, and a problem that mentions gzip.
    const SitemapContent content = ReadSitemap(std::string_view(whole).substr(0, whole.size() / 2));
    EXPECT_EQ(content.kind, Kind::UrlSet);
    ASSERT_FALSE(content.addresses.empty());
    EXPECT_LT(content.addresses.size(), 400u);
    const std::vector<std::string> all = Numbered(400);
    EXPECT_EQ(content.addresses,
              std::vector<std::string>(all.begin(), all.begin() + content.addresses.size()));
    EXPECT_NE(content.problem.find("gzip"), std::string::npos) << content.problem;
}

// Entities that would expand to gigabytes, and entities that would read local files: none of
// them is expanded into an address, and the reading ends.
TEST(SitemapReader, ExpandsNoEntityBeyondThePredefinedOnes) {
    tolvane::testing::TempFolder folder;
    const std::filesystem::path secret = folder.Path() / "secret.txt";
    tolvane::testing::WriteTestFile(secret, "https://leak.example/file");
    const std::filesystem::path dtd = folder.Path() / "evil.dtd";
    tolvane::testing::WriteTestFile(dtd, "<!ENTITY leak \"https://leak.example/dtd\">");

    // Ten levels of entities, each naming the level below ten times, so expanding lol9 would give
    // 10^9 copies of the base address.
    std::string laughs = "<!ENTITY lol0 \"https://lol.example/\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    // One 100,000-character entity referenced 100,000 times would expand to about 10^10
    // characters.
    const std::string big(100000, 'a');
    std::string manyReferences;
    for (int i = 0; i < 100000; ++i)
        manyReferences += "&big;";

    // Each body places the reference twice, once after an address prefix and once as a whole loc,
    // between the before and after entries.
    auto document = [](const std::string& subset, const std::string& reference) {
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset [" + subset + "]>\n<urlset>" +
               "<url><loc>https://a.example/before</loc></url>" + "<url><loc>https://a.example/" +
               reference + "</loc></url>" + "<url><loc>" + reference + "</loc></url>" +
               "<url><loc>https://a.example/after</loc></url></urlset>";
    };
    // The external cases point at the temporary files written above, whose addresses must never
    // appear in the result.
    const struct {
        const char* name;
        std::string body;
    } bombs[] = {
        {"billion laughs", document(laughs, "&lol9;")},
        {"quadratic blowup",
         document("<!ENTITY big \"https://a.example/" + big + "\">", manyReferences)},
        {"external file entity",
         document("<!ENTITY leak SYSTEM \"file://" + secret.string() + "\">", "&leak;")},
        {"external parameter entity",
         document("<!ENTITY % evil SYSTEM \"file://" + dtd.string() + "\"> %evil;", "&leak;")},
        {"external subset",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE urlset SYSTEM \"file://" + dtd.string() +
             "\">\n<urlset><url><loc>https://a.example/before</loc></url><url><loc>&leak;</loc>"
             "</url></urlset>"},
    };
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        const SitemapContent content = ReadSitemap(bomb.body);
        // Either kind is allowed, but in both cases the reader must already have returned the
        // before address, and nothing else but the after address.
        EXPECT_TRUE(content.kind == Kind::UrlSet || content.kind == Kind::Unreadable);
        // Nothing of an entity's text comes through: only the plain addresses, in order.
        ASSERT_FALSE(content.addresses.empty());
        EXPECT_EQ(content.addresses.front(), "https://a.example/before");
        for (const std::string& address : content.addresses) {
            EXPECT_TRUE(address == "https://a.example/before" ||
                        address == "https://a.example/after")
                << address.substr(0, 80);
        }
    }
}

// A small gzip that unpacks to far more than the limit is unpacked only up to the limit. The
// bomb whose end is cut off shows it: its damage lies beyond the limit, so it is never seen.
TEST(SitemapReader, UnpacksAGzipBombOnlyUpToTheByteLimit) {
    const std::string start = "<urlset><url><loc>https://a.example/</loc></url>";
    // 32 repeats of one megabyte of zero bytes, and a urlset start followed by 32 MB of spaces.
    // The asserts below check that both compress to under 64 KiB.
    const std::string zeros = Gzip({std::string(1 << 20, '\0')}, 32);
    const std::string spaces = Gzip({start, std::string(1 << 20, ' ')}, 32);
    ASSERT_LT(zeros.size(), 64u * 1024);
    ASSERT_LT(spaces.size(), 64u * 1024);
    // Zero bytes are not XML, so they are read as text with no address, while the padded urlset
    // keeps its one address. Each case stops at 4096 unpacked bytes, is truncated, and names the
    // limit in its problem.
    const struct {
        const char* name;
        std::string body;
        Kind kind;
        std::vector<std::string> addresses;
    } bombs[] = {
        {"zeros", zeros, Kind::Text, {}},
        {"zeros, end cut off", zeros.substr(0, zeros.size() - 64), Kind::Text, {}},
        {"urlset padded with spaces", spaces, Kind::UrlSet, {"https://a.example/"}},
        {"urlset padded with spaces, end cut off",
         spaces.substr(0, spaces.size() - 64),
         Kind::UrlSet,
         {"https://a.example/"}},
    };
    for (const auto& bomb : bombs) {
        SCOPED_TRACE(bomb.name);
        const SitemapContent content = ReadSitemap(bomb.body, MaxBytes(4096));
        EXPECT_EQ(content.kind, bomb.kind);
        EXPECT_EQ(content.addresses, bomb.addresses);
        EXPECT_TRUE(content.truncated);
        EXPECT_NE(content.problem.find("4096 bytes"), std::string::npos) << content.problem;
    }
}

// For each malformed body, nothing from the XML parser may reach standard error, and at most the
// one good address is read. The bodies cover a mismatched tag, an unknown encoding, undefined or
// looping entities, an undeclared prefix, invalid bytes, two roots and a lone <.
TEST(SitemapReader, PrintsNothingForBadXml) {
    const std::string bodies[] = {
        "<urlset><url><loc>https://a.example/</url></urlset>",
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><urlset/>",
        "<urlset><url><loc>&undefined;</loc></url></urlset>",
        "<urlset><url><p:loc>https://a.example/</p:loc></url></urlset>",
        "<urlset><url><loc>https://a.example/\xFF\xFE</loc></url></urlset>",
        "<!DOCTYPE urlset [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><urlset><url><loc>&a;</loc>"
        "</url></urlset>",
        "<urlset></urlset><urlset/>",
        "<",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        // The capture begins just before the call and ends right after it, so only output printed
        // during ReadSitemap is compared.
        testing::internal::CaptureStderr();
        const SitemapContent content = ReadSitemap(body);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(content.addresses.empty() ||
                    content.addresses == std::vector<std::string>{"https://a.example/"});
    }
}

// A <loc> that cannot be used costs only its entry: the entries after it are read, it is named
// once with the line where it fails, and nothing is told as a problem.
TEST(SitemapReader, SkipsAnEntryWhoseLocCannotBeUsedAndReadsOn) {
    // Lines 1 and 2 hold the root and the first entry; the entry of the row begins on line 3.
    const auto around = [](const std::string& entry, const std::string& root = "urlset",
                           const std::string& doctype = "") {
        // An index uses sitemap elements for its entries and a URL set uses url. The optional
        // doctype goes before the root.
        const std::string item = root == "urlset" ? "url" : "sitemap";
        return doctype + "<" + root + kNs + ">\n<" + item + "><loc>https://a.example/1</loc></" +
               item + ">\n" + entry + "\n<" + item + "><loc>https://a.example/2</loc></" + item +
               ">\n</" + root + ">\n";
    };
    const std::vector<std::string> firstAndLast = {"https://a.example/1", "https://a.example/2"};
    struct SkipRow {
        const char* name;
        std::string body;
        std::vector<std::string> addresses;
        // Each line naming a skipped entry; one ending in ": " is only its start, libxml2's
        // words for the fault follow.
        std::vector<std::string> named;
    };
    // A fault inside a loc, such as a bare &, an undeclared or unexpanded entity, or a < that
    // starts no tag, skips only that entry. The message quotes the loc text before the fault, or
    // says an entry when nothing precedes it. Several faults in one loc name it once, and the line
    // given is where the fault lies. Non-http and empty locs are skipped and named too. A fault
    // outside the loc skips nothing.
    const std::vector<SkipRow> rows = {
        {"bare & before a name",
         around("<url><loc>https://a.example/?a=1&b=2</loc></url>"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/?a=1\" is skipped: "}},
        {"bare & before a space",
         around("<url><loc>https://a.example/a & b</loc></url>"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/a\" is skipped: "}},
        {"several faults in one loc, named once",
         around("<url><loc>https://a.example/?a&b&c&nbsp;</loc></url>"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/?a\" is skipped: "}},
        {"undeclared entity first",
         around("<url><loc>&nbsp;https://a.example/x</loc></url>"),
         firstAndLast,
         {"line 3: an entry is skipped: "}},
        {"< that starts no tag",
         around("<url><loc>https://a.example/a< b</loc></url>"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/a\" is skipped: "}},
        {"declared entity, not expanded",
         around("<url><loc>https://a.example/&e;</loc></url>", "urlset",
                "<!DOCTYPE urlset [<!ENTITY e \"x\">]>"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/\" is skipped: it uses the entity &e;, "
          "which is not expanded"}},
        {"the line where it fails",
         around("<url>\n<loc>\n  https://a.example/?a&b\n</loc>\n</url>"),
         firstAndLast,
         {"line 5: the entry beginning \"https://a.example/?a\" is skipped: "}},
        {"not a web address",
         around("<url><loc>ftp://a.example/f</loc></url>"),
         firstAndLast,
         {"line 3: the entry \"ftp://a.example/f\" is skipped: not an http:// or https:// "
          "address"}},
        {"empty loc",
         around("<url><loc> </loc></url>"),
         firstAndLast,
         {"line 3: an entry is skipped: its <loc> is empty"}},
        {"two bad entries in a row",
         around("<url><loc>https://a.example/x&y</loc></url><url><loc>/relative</loc></url>"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/x\" is skipped: ",
          "line 3: the entry \"/relative\" is skipped: not an http:// or https:// address"}},
        {"sitemap index",
         around("<sitemap><loc>https://a.example/s.xml?a&b</loc></sitemap>", "sitemapindex"),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/s.xml?a\" is skipped: "}},
        {"fault outside the loc costs nothing",
         around("<url><loc>https://a.example/x</loc><lastmod>a&b</lastmod></url>"),
         {"https://a.example/1", "https://a.example/x", "https://a.example/2"},
         {}},
        {"gzipped",
         Gzip(around("<url><loc>https://a.example/?a=1&b=2</loc></url>")),
         firstAndLast,
         {"line 3: the entry beginning \"https://a.example/?a=1\" is skipped: "}},
    };
    for (const SkipRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SitemapContent content = ReadSitemap(row.body);
        EXPECT_NE(content.kind, Kind::Unreadable);
        EXPECT_EQ(content.addresses, row.addresses);
        EXPECT_EQ(content.problem, "");
        // With at most two skips per row, the count and the named list are both expected to equal
        // the number of expected lines.
        EXPECT_EQ(content.skippedEntryCount, row.named.size());
        EXPECT_EQ(content.skippedEntries.size(), row.named.size());
        // min keeps the loop in range when the lengths differ, a mismatch the two checks above
        // already report.
        for (std::size_t i = 0; i < std::min(row.named.size(), content.skippedEntries.size());
             ++i) {
            const std::string& named = content.skippedEntries[i];
            // A full expected message is compared exactly. One ending in ": " is checked only as a
            // prefix followed by more text.
            if (!row.named[i].ends_with(": ")) {
                EXPECT_EQ(named, row.named[i]);
                continue;
            }
            // libxml2's words for the fault follow.
            EXPECT_EQ(named.rfind(row.named[i], 0), 0u) << named;
            EXPECT_GT(named.size(), row.named[i].size()) << named;
        }
    }
}

// A sitemap whose every entry has a bare "&" names only the first few; all are counted, and the
// good entry after them is read.
TEST(SitemapReader, NamesTheFirstSkippedEntriesAndCountsTheRest) {
    // Each of the 25 locs holds a bare & before sort, so every one is skipped, and only the good
    // address after them is read.
    std::vector<std::string> locs;
    for (int i = 0; i < 25; ++i)
        locs.push_back("https://a.example/?page=" + std::to_string(i) + "&sort=up");
    locs.push_back("https://a.example/good");
    SitemapLimits limits;
    limits.maxSkippedEntriesNamed = 3;
    const SitemapContent content = ReadSitemap(UrlSet(locs), limits);
    EXPECT_EQ(content.addresses, std::vector<std::string>{"https://a.example/good"});
    EXPECT_EQ(content.skippedEntryCount, 25u);
    ASSERT_EQ(content.skippedEntries.size(), 3u);
    EXPECT_EQ(content.skippedEntries[2].rfind(
                  "line 5: the entry beginning \"https://a.example/?page=2\" is skipped: ", 0),
              0u)
        << content.skippedEntries[2];
    EXPECT_EQ(content.problem, "");
}

// The problem of malformed XML says where and what, for a person to act on.
TEST(SitemapReader, ToldProblemNamesTheLineOfMalformedXml) {
    const SitemapContent content =
        ReadSitemap("<urlset>\n<url><loc>https://a.example/</loc></url>\n<url><loc>x</url>\n");
    EXPECT_EQ(content.kind, Kind::UrlSet);
    EXPECT_EQ(content.addresses, std::vector<std::string>{"https://a.example/"});
    EXPECT_EQ(content.problem.rfind("line 3: ", 0), 0u) << content.problem;
}

}  // namespace
