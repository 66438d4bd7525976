#include "sources/SitemapReader.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlversion.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tolvane {

namespace {

constexpr std::string_view kSitemapNamespace = "http://www.sitemaps.org/schemas/sitemap/0.9";
constexpr unsigned char kGzipMagic[] = {0x1F, 0x8B};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// zlib counts its input and output in 32 bits.
constexpr std::size_t kLargestZlibStep = std::size_t{1} << 30;
constexpr std::size_t kLookaheadStep = 4096;
constexpr std::size_t kWholePieces = SIZE_MAX;
// Far more than the XML reader parses ahead of the nodes it hands on.
constexpr std::size_t kErrorMargin = 64 * 1024;

bool StartsWithGzipMagic(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == kGzipMagic[0] &&
           static_cast<unsigned char>(bytes[1]) == kGzipMagic[1];
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != prefix[i]) return false;
    }
    return true;
}

// http:// or https:// followed by something.
bool IsWebAddress(std::string_view address) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (StartsWithNoCase(address, scheme) && address.size() > scheme.size()) return true;
    }
    return false;
}

// The body's bytes, gunzipped if they are gzip, handed out in pieces and never more than
// maxBytes of them. One byte beyond the limit is asked of the source, to tell a body that
// ends exactly at the limit from one that goes on. From byte `oneByOneFrom` on, Read hands out
// one byte at a time.
class SitemapBytes {
  public:
    SitemapBytes(std::string_view body, std::size_t maxBytes, std::size_t oneByOneFrom)
        : body_(body),
          maxBytes_(maxBytes),
          oneByOneFrom_(oneByOneFrom),
          gzip_(StartsWithGzipMagic(body)) {
        if (gzip_) {
            if (inflateInit2(&zlib_, 15 + 16) == Z_OK) {
                zlibReady_ = true;
            } else {
                problem_ = "the gzip decompressor cannot start";
                ended_ = true;
            }
        }
    }
    SitemapBytes(const SitemapBytes&) = delete;
    SitemapBytes& operator=(const SitemapBytes&) = delete;
    ~SitemapBytes() {
        if (zlibReady_) inflateEnd(&zlib_);
    }

    // Up to size bytes into out; 0 at the end, at the limit and after damage.
    std::size_t Read(char* out, std::size_t size) {
        size = std::min(size, handedOut_ < oneByOneFrom_ ? oneByOneFrom_ - handedOut_ : 1);
        std::size_t count = 0;
        if (lookaheadAt_ < lookahead_.size()) {
            count = std::min(size, lookahead_.size() - lookaheadAt_);
            std::memcpy(out, lookahead_.data() + lookaheadAt_, count);
            lookaheadAt_ += count;
        } else {
            count = ReadBounded(out, size);
        }
        handedOut_ += count;
        return count;
    }

    // Passes over a UTF-8 byte order mark and the white space after it; the first byte that
    // follows, which Read hands out next, or nothing when there is none.
    std::optional<char> SkipToFirstSignificantByte() {
        FillLookahead(kUtf8Bom.size());
        if (std::string_view(lookahead_).substr(lookaheadAt_).starts_with(kUtf8Bom))
            lookaheadAt_ += kUtf8Bom.size();
        for (;;) {
            while (lookaheadAt_ < lookahead_.size() && IsSpace(lookahead_[lookaheadAt_]))
                ++lookaheadAt_;
            if (lookaheadAt_ < lookahead_.size()) return lookahead_[lookaheadAt_];
            if (!FillLookahead(1)) return std::nullopt;
        }
    }

    std::size_t HandedOut() const { return handedOut_; }
    bool ReachedLimit() const { return reachedLimit_; }
    // The input did not end as it should: the gzip data was damaged or cut short.
    const std::string& Problem() const { return problem_; }

  private:
    // Reads on into the lookahead until it holds at least `count` bytes not yet handed out;
    // false when the input ran out first.
    bool FillLookahead(std::size_t count) {
        lookahead_.erase(0, lookaheadAt_);
        lookaheadAt_ = 0;
        while (lookahead_.size() < count) {
            const std::size_t had = lookahead_.size();
            lookahead_.resize(had + kLookaheadStep);
            const std::size_t got = ReadBounded(lookahead_.data() + had, kLookaheadStep);
            lookahead_.resize(had + got);
            if (got == 0) return false;
        }
        return true;
    }

    std::size_t ReadBounded(char* out, std::size_t size) {
        if (delivered_ >= maxBytes_) {
            char probe = 0;
            if (!reachedLimit_ && Produce(&probe, 1) > 0) reachedLimit_ = true;
            return 0;
        }
        const std::size_t count = Produce(out, std::min(size, maxBytes_ - delivered_));
        delivered_ += count;
        return count;
    }

    std::size_t Produce(char* out, std::size_t size) {
        if (ended_ || size == 0) return 0;
        if (!gzip_) {
            const std::size_t count = std::min(size, body_.size() - bodyAt_);
            std::memcpy(out, body_.data() + bodyAt_, count);
            bodyAt_ += count;
            if (bodyAt_ == body_.size()) ended_ = true;
            return count;
        }
        return Inflate(out, size);
    }

    std::size_t Inflate(char* out, std::size_t size) {
        zlib_.next_out = reinterpret_cast<Bytef*>(out);
        zlib_.avail_out = static_cast<uInt>(std::min(size, kLargestZlibStep));
        const std::size_t offered = zlib_.avail_out;
        while (zlib_.avail_out == offered && !ended_) {
            if (zlib_.avail_in == 0 && bodyAt_ < body_.size()) {
                const std::size_t step = std::min(body_.size() - bodyAt_, kLargestZlibStep);
                zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body_.data() + bodyAt_));
                zlib_.avail_in = static_cast<uInt>(step);
                bodyAt_ += step;
            }
            const int result = inflate(&zlib_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                // Members may follow one another; what follows the last one is not gzip's.
                const std::size_t at = bodyAt_ - zlib_.avail_in;
                if (StartsWithGzipMagic(body_.substr(at)) && inflateReset(&zlib_) == Z_OK) {
                    continue;
                }
                ended_ = true;
            } else if (result == Z_BUF_ERROR && zlib_.avail_in == 0 && bodyAt_ == body_.size()) {
                problem_ = "the gzip data is cut short";
                ended_ = true;
            } else if (result != Z_OK && result != Z_BUF_ERROR) {
                problem_ = std::string("the gzip data is damaged (") +
                           (zlib_.msg != nullptr ? zlib_.msg : "zlib error") + ")";
                ended_ = true;
            }
        }
        return offered - zlib_.avail_out;
    }

    std::string_view body_;
    std::size_t bodyAt_ = 0;
    const std::size_t maxBytes_;
    const std::size_t oneByOneFrom_;
    std::size_t delivered_ = 0;
    std::size_t handedOut_ = 0;
    bool reachedLimit_ = false;
    bool ended_ = false;
    const bool gzip_;
    z_stream zlib_{};
    bool zlibReady_ = false;
    std::string problem_;
    std::string lookahead_;
    std::size_t lookaheadAt_ = 0;
};

// Keeps web addresses up to the limit; the first one beyond it marks the content truncated.
// False once the limit is reached, so the reading can stop.
bool Keep(std::string_view address, const SitemapLimits& limits, SitemapContent& content) {
    address = Trimmed(address);
    if (!IsWebAddress(address)) return true;
    if (content.addresses.size() >= limits.maxAddresses) {
        content.truncated = true;
        content.problem = "the sitemap lists more than " + std::to_string(limits.maxAddresses) +
                          " addresses; the first " + std::to_string(limits.maxAddresses) +
                          " are kept";
        return false;
    }
    content.addresses.emplace_back(address);
    return true;
}

// Tells why the bytes ended before the body did, if they did: damaged gzip data or the byte
// limit.
bool TellEndedEarly(const SitemapBytes& bytes, const SitemapLimits& limits,
                    SitemapContent& content) {
    if (!bytes.Problem().empty()) {
        content.problem = bytes.Problem();
        return true;
    }
    if (bytes.ReachedLimit()) {
        content.truncated = true;
        content.problem = "the sitemap is larger than " + std::to_string(limits.maxBytes) +
                          " bytes; only its beginning was read";
        return true;
    }
    return false;
}

void ReadTextSitemap(SitemapBytes& bytes, const SitemapLimits& limits, SitemapContent& content) {
    content.kind = SitemapContent::Kind::Text;
    std::string line;
    char buffer[kLookaheadStep];
    bool reading = true;
    while (reading) {
        const std::size_t got = bytes.Read(buffer, sizeof buffer);
        if (got == 0) break;
        std::string_view piece(buffer, got);
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            line.append(piece.substr(0, end));
            if (end == std::string_view::npos) break;
            piece.remove_prefix(end + 1);
            reading = Keep(line, limits, content);
            line.clear();
            if (!reading) break;
        }
    }
    // A last line without its line end is whole only when the file ended as it should.
    if (reading && !bytes.ReachedLimit() && bytes.Problem().empty()) Keep(line, limits, content);
}

int ReadXmlBytes(void* context, char* buffer, int size) {
    if (size <= 0) return 0;
    return static_cast<int>(
        static_cast<SitemapBytes*>(context)->Read(buffer, static_cast<std::size_t>(size)));
}

// The first error libxml2 raised, to tell a person why the XML could not be read.
struct XmlErrors {
    std::string first;
    std::string firstFatal;
};

#if LIBXML_VERSION >= 21200
void NoteXmlError(void* context, const xmlError* error) {
#else
void NoteXmlError(void* context, xmlErrorPtr error) {
#endif
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    auto& errors = *static_cast<XmlErrors*>(context);
    std::string& slot = error->level == XML_ERR_FATAL ? errors.firstFatal : errors.first;
    if (!slot.empty()) return;
    const std::string_view message =
        Trimmed(error->message != nullptr ? error->message : "unknown error");
    slot = "line " + std::to_string(error->line) + ": " + std::string(message);
}

struct XmlReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

std::string_view View(const xmlChar* text) {
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text))
                           : std::string_view();
}

// The sitemap elements are matched on their local names. An element of another vocabulary
// that happens to share a name (<image:loc>) has its own namespace, so an element counts when
// it has none, the sitemaps.org one or the root element's.
bool InSitemapNamespace(std::string_view ns, std::string_view rootNamespace) {
    return ns.empty() || ns == kSitemapNamespace || ns == rootNamespace;
}

// True when the reading ended at malformed XML (or at XML cut short), where the reader may not
// have handed on the nodes it parsed last.
bool ReadXmlSitemap(SitemapBytes& bytes, const SitemapLimits& limits, SitemapContent& content) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });

    // No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR
    // or XML_PARSE_DTDVALID (nothing outside the body is read), no XML_PARSE_HUGE (libxml2's
    // limits on text and on entity amplification hold).
    const int options = XML_PARSE_NONET;
    XmlErrors errors;
    const std::unique_ptr<xmlTextReader, XmlReaderFree> reader(
        xmlReaderForIO(ReadXmlBytes, nullptr, &bytes, nullptr, nullptr, options));
    if (!reader) {
        content.problem = "the XML reader cannot start";
        return false;
    }
    xmlTextReaderSetStructuredErrorHandler(reader.get(), NoteXmlError, &errors);

    std::string rootNamespace;
    std::string_view entryName;
    bool inEntry = false;
    bool inLoc = false;
    bool locHasReference = false;
    std::string loc;
    int result = 0;
    bool reading = true;
    while (reading && (result = xmlTextReaderRead(reader.get())) == 1) {
        const int type = xmlTextReaderNodeType(reader.get());
        const int depth = xmlTextReaderDepth(reader.get());
        if (type == XML_READER_TYPE_ELEMENT) {
            const std::string_view name = View(xmlTextReaderConstLocalName(reader.get()));
            const std::string_view ns = View(xmlTextReaderConstNamespaceUri(reader.get()));
            if (depth == 0) {
                if (name == "urlset") {
                    content.kind = SitemapContent::Kind::UrlSet;
                    entryName = "url";
                } else if (name == "sitemapindex") {
                    content.kind = SitemapContent::Kind::Index;
                    entryName = "sitemap";
                } else {
                    content.problem = "the root element is <" + std::string(name) +
                                      ">, not <urlset> or <sitemapindex>";
                    return false;
                }
                rootNamespace = ns;
            } else if (depth == 1) {
                inEntry = name == entryName && InSitemapNamespace(ns, rootNamespace);
            } else if (depth == 2 && inEntry && name == "loc" &&
                       InSitemapNamespace(ns, rootNamespace)) {
                inLoc = !xmlTextReaderIsEmptyElement(reader.get());
                locHasReference = false;
                loc.clear();
            }
        } else if (type == XML_READER_TYPE_END_ELEMENT) {
            if (depth == 2 && inLoc) {
                inLoc = false;
                // An entity that was left unexpanded would be missing from the address.
                if (!locHasReference) reading = Keep(loc, limits, content);
            } else if (depth == 1) {
                inEntry = false;
            }
        } else if (inLoc && depth == 3) {
            if (type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
                type == XML_READER_TYPE_WHITESPACE ||
                type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE) {
                loc += View(xmlTextReaderConstValue(reader.get()));
            } else if (type == XML_READER_TYPE_ENTITY_REFERENCE) {
                locHasReference = true;
            }
        }
    }
    if (!reading) return false;
    // Bytes that ended early explain the XML error they cause.
    if (TellEndedEarly(bytes, limits, content)) return result != 0;
    if (result != 0) {
        content.problem = !errors.firstFatal.empty() ? errors.firstFatal
                          : !errors.first.empty()    ? errors.first
                                                     : "the XML is malformed";
    } else if (content.kind == SitemapContent::Kind::Unreadable) {
        content.problem = "the XML has no root element";
    }
    return result != 0;
}

struct Reading {
    SitemapContent content;
    bool xmlError = false;
    std::size_t handedOut = 0;
};

Reading Read(std::string_view body, const SitemapLimits& limits, std::size_t oneByOneFrom) {
    Reading reading;
    SitemapContent& content = reading.content;
    SitemapBytes bytes(body, limits.maxBytes, oneByOneFrom);
    const std::optional<char> first = bytes.SkipToFirstSignificantByte();
    if (!first) {
        if (!TellEndedEarly(bytes, limits, content)) content.problem = "the sitemap is empty";
        return reading;
    }
    if (*first == '<') {
        reading.xmlError = ReadXmlSitemap(bytes, limits, content);
        reading.handedOut = bytes.HandedOut();
        return reading;
    }
    ReadTextSitemap(bytes, limits, content);
    if (!content.truncated) TellEndedEarly(bytes, limits, content);
    return reading;
}

}  // namespace

SitemapContent ReadSitemap(std::string_view body, const SitemapLimits& limits) {
    Reading reading = Read(body, limits, kWholePieces);
    if (!reading.xmlError) return std::move(reading.content);
    // The XML reader parses a few kilobytes ahead of the nodes it has handed on, and an error
    // in that stretch loses them. Read again, one byte at a time from well before the error,
    // so that every address before it is kept; few sitemaps are malformed, so the slow way is
    // rarely taken.
    const std::size_t from =
        reading.handedOut > kErrorMargin ? reading.handedOut - kErrorMargin : 0;
    return Read(body, limits, from).content;
}

}  // namespace tolvane
