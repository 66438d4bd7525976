#include "sources/SitemapReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "analysis/MessageText.h"

namespace tolvane {

namespace {

constexpr std::string_view kSitemapNamespace = "http://www.sitemaps.org/schemas/sitemap/0.9";
constexpr unsigned char kGzipMagic[] = {0x1F, 0x8B};
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// zlib counts its input and output in 32 bits.
constexpr std::size_t kLargestZlibStep = std::size_t{1} << 30;
constexpr std::size_t kLookaheadStep = 4096;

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
// ends exactly at the limit from one that goes on.
class SitemapBytes {
  public:
    SitemapBytes(std::string_view body, std::size_t maxBytes)
        : body_(body), maxBytes_(maxBytes), gzip_(StartsWithGzipMagic(body)) {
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
        if (lookaheadAt_ == lookahead_.size()) return ReadBounded(out, size);
        const std::size_t count = std::min(size, lookahead_.size() - lookaheadAt_);
        std::memcpy(out, lookahead_.data() + lookaheadAt_, count);
        lookaheadAt_ += count;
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
    std::size_t delivered_ = 0;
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

// Faults of a reference, which spoil the text they stand in and nothing around it: a bare "&"
// (sites write "?a=1&b=2" unescaped), an entity never declared, and a "<" that starts no tag
// (libxml2 tells that one and a bare "& " alike: a name is required). The parser goes on after
// them; any other fault ends the reading.
bool IsReferenceFault(int code) {
    switch (code) {
        case XML_ERR_ENTITYREF_SEMICOL_MISSING:
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY:
        case XML_ERR_NAME_REQUIRED:
            return true;
        default:
            return false;
    }
}

// One XML sitemap read through libxml2's SAX2 callbacks. They run as the parser reaches each
// part, so a fault is known at the <loc> it is in, and what came before it is all handed on.
struct XmlSitemapRead {
    XmlSitemapRead(SitemapBytes& bytes, const SitemapLimits& limits, SitemapContent& content)
        : bytes(bytes), limits(limits), content(content) {}

    // Whether the reading has ended; the parser is stopped the first time this is asked after,
    // at a callback, where libxml2 expects to be stopped.
    bool Ended() {
        if (ended) xmlStopParser(parser);
        return ended;
    }

    void End() {
        ended = true;
        xmlStopParser(parser);
    }

    // The <loc> just ended: its address kept, or the entry named as skipped.
    void TakeLoc() {
        const std::string_view address = Trimmed(loc);
        if (!locFault.empty()) {
            const std::string_view before = Trimmed(locBeforeFault);
            Skip(locFaultLine,
                 before.empty() ? "an entry"
                                : "the entry beginning \"" + QuotedInMessage(before) + "\"",
                 locFault);
        } else if (address.empty()) {
            Skip(locLine, "an entry", "its <loc> is empty");
        } else if (!IsWebAddress(address)) {
            Skip(locLine, "the entry \"" + QuotedInMessage(address) + "\"",
                 "not an http:// or https:// address");
        } else if (!Keep(address, limits, content)) {
            End();
        }
    }

    void Skip(int line, const std::string& entry, std::string_view why) {
        ++content.skippedEntryCount;
        if (content.skippedEntries.size() >= limits.maxSkippedEntriesNamed) return;
        content.skippedEntries.push_back("line " + std::to_string(line) + ": " + entry +
                                         " is skipped: " + std::string(why));
    }

    // The first fault in the <loc> being read spoils it; the text before it names the entry.
    void NoteLocFault(int line, std::string_view why) {
        if (!locFault.empty()) return;
        locFault = why;
        locFaultLine = line;
        locBeforeFault = loc;
    }

    xmlParserCtxtPtr parser = nullptr;
    SitemapBytes& bytes;
    const SitemapLimits& limits;
    SitemapContent& content;
    bool ended = false;  // a limit, a fault or the wrong root: nothing more is read
    int depth = 0;
    std::string rootNamespace;
    std::string_view entryName;
    bool inEntry = false;
    bool inLoc = false;
    int locLine = 0;
    std::string loc;
    // Why the <loc> being read cannot be used, where, and its text up to there.
    std::string locFault;
    int locFaultLine = 0;
    std::string locBeforeFault;
    // The fault that ended the reading, to tell a person why.
    std::string firstFatal;
};

// The parser's input: nothing more once the reading has ended.
int ReadXmlBytes(void* context, char* buffer, int size) {
    auto* read = static_cast<XmlSitemapRead*>(context);
    if (size <= 0 || read->ended) return 0;
    return static_cast<int>(read->bytes.Read(buffer, static_cast<std::size_t>(size)));
}

// The sitemap's read when the callback comes from its own parser. Nothing when it comes from
// the parser libxml2 runs over the content of a declared entity to check it: that content is
// built as nodes by libxml2's own callbacks, so that the entity is parsed once however often it
// is named (left unbuilt, every reference would parse it again).
XmlSitemapRead* SitemapReadOf(void* context) {
    const auto parser = static_cast<xmlParserCtxtPtr>(context);
    auto* read = static_cast<XmlSitemapRead*>(parser->_private);
    return read != nullptr && read->parser == parser ? read : nullptr;
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                    const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                    int attributeCount, int defaultedCount, const xmlChar** attributes) {
    XmlSitemapRead* read = SitemapReadOf(context);
    if (read == nullptr) {
        xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces,
                              attributeCount, defaultedCount, attributes);
        return;
    }
    if (read->Ended()) return;
    // An element whose prefix names no namespace keeps the prefix in its name, as in a tree.
    const std::string qualified =
        prefix != nullptr && uri == nullptr
            ? std::string(View(prefix)) + ":" + std::string(View(localName))
            : std::string();
    const std::string_view name = qualified.empty() ? View(localName) : qualified;
    const std::string_view ns = View(uri);
    if (read->depth == 0) {
        if (name == "urlset") {
            read->content.kind = SitemapContent::Kind::UrlSet;
            read->entryName = "url";
        } else if (name == "sitemapindex") {
            read->content.kind = SitemapContent::Kind::Index;
            read->entryName = "sitemap";
        } else {
            read->content.problem =
                "the root element is <" + std::string(name) + ">, not <urlset> or <sitemapindex>";
            read->End();
            return;
        }
        read->rootNamespace = ns;
    } else if (read->depth == 1) {
        read->inEntry = name == read->entryName && InSitemapNamespace(ns, read->rootNamespace);
    } else if (read->depth == 2 && read->inEntry && name == "loc" &&
               InSitemapNamespace(ns, read->rootNamespace)) {
        read->inLoc = true;
        read->loc.clear();
        read->locFault.clear();
        read->locLine = xmlSAX2GetLineNumber(context);
    }
    ++read->depth;
}

void OnEndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                  const xmlChar* uri) {
    XmlSitemapRead* read = SitemapReadOf(context);
    if (read == nullptr) {
        xmlSAX2EndElementNs(context, localName, prefix, uri);
        return;
    }
    if (read->Ended()) return;
    --read->depth;
    if (read->depth == 2 && read->inLoc) {
        read->inLoc = false;
        read->TakeLoc();
    } else if (read->depth == 1) {
        read->inEntry = false;
    }
}

// Text directly inside a <loc>; white space and CDATA count, text of an element within does not.
void OnText(void* context, const xmlChar* text, int length) {
    XmlSitemapRead* read = SitemapReadOf(context);
    if (read == nullptr) {
        xmlSAX2Characters(context, text, length);
        return;
    }
    if (read->Ended() || !read->inLoc || read->depth != 3 || length <= 0) return;
    read->loc.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// A declared entity, left unexpanded: its text would be missing from the address.
void OnReference(void* context, const xmlChar* name) {
    XmlSitemapRead* read = SitemapReadOf(context);
    if (read == nullptr) {
        xmlSAX2Reference(context, name);
        return;
    }
    if (read->Ended() || !read->inLoc || read->depth != 3) return;
    read->NoteLocFault(
        xmlSAX2GetLineNumber(context),
        "it uses the entity &" + std::string(View(name)) + ";, which is not expanded");
}

#if LIBXML_VERSION >= 21200
void OnXmlError(void* context, const xmlError* error) {
#else
void OnXmlError(void* context, xmlErrorPtr error) {
#endif
    // The faults of an entity's content come back as a fault of the reference to it.
    XmlSitemapRead* read = SitemapReadOf(context);
    if (error == nullptr || read == nullptr || read->ended) return;
    const std::string_view message =
        Trimmed(error->message != nullptr ? error->message : "unknown error");
    if (IsReferenceFault(error->code)) {
        if (read->inLoc) read->NoteLocFault(error->line, message);
        return;
    }
    // Lesser errors (an undeclared namespace prefix) leave the XML well-formed.
    if (error->level != XML_ERR_FATAL) return;
    read->firstFatal = "line " + std::to_string(error->line) + ": " + std::string(message);
    // The parser is stopped at its next callback: stopping it inside its error report would
    // pull its input from under the code that raised it.
    read->ended = true;
}

// libxml2 prints these unless they are replaced; the structured handler says it all.
void IgnoreXmlMessage(void*, const char*, ...) {
}

struct ParserFree {
    void operator()(xmlParserCtxtPtr parser) const {
        if (parser->myDoc != nullptr) xmlFreeDoc(parser->myDoc);
        parser->myDoc = nullptr;
        xmlFreeParserCtxt(parser);
    }
};

void ReadXmlSitemap(SitemapBytes& bytes, const SitemapLimits& limits, SitemapContent& content) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });

    xmlSAXHandler handler{};
    xmlSAXVersion(&handler, 2);
    handler.startElementNs = OnStartElement;
    handler.endElementNs = OnEndElement;
    handler.characters = OnText;
    handler.ignorableWhitespace = OnText;
    handler.cdataBlock = OnText;
    handler.reference = OnReference;
    handler.comment = nullptr;
    handler.processingInstruction = nullptr;
    handler.serror = OnXmlError;
    handler.warning = IgnoreXmlMessage;
    handler.error = IgnoreXmlMessage;
    handler.fatalError = IgnoreXmlMessage;

    // The default SAX2 callbacks that are kept (the document and its DTD) take the parser
    // itself as their context, so no user data is given.
    XmlSitemapRead read(bytes, limits, content);
    const std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlCreateIOParserCtxt(
        &handler, nullptr, ReadXmlBytes, nullptr, &read, XML_CHAR_ENCODING_NONE));
    if (!parser) {
        content.problem = "the XML reader cannot start";
        return;
    }
    // No XML_PARSE_NOENT (entities stay references), no XML_PARSE_DTDLOAD, XML_PARSE_DTDATTR
    // or XML_PARSE_DTDVALID (nothing outside the body is read), no XML_PARSE_HUGE (libxml2's
    // limits on text and on entity amplification hold). XML_PARSE_RECOVER lets the parser go
    // on after a reference fault; every other fault ends the reading all the same.
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_RECOVER);
    read.parser = parser.get();
    parser->_private = &read;
    xmlParseDocument(parser.get());

    if (!content.problem.empty()) return;  // a limit or the wrong root
    // Bytes that ended early explain the XML fault they cause.
    if (TellEndedEarly(bytes, limits, content)) return;
    if (!read.firstFatal.empty()) {
        content.problem = read.firstFatal;
    } else if (content.kind == SitemapContent::Kind::Unreadable) {
        content.problem = "the XML has no root element";
    }
}

}  // namespace

SitemapContent ReadSitemap(std::string_view body, const SitemapLimits& limits) {
    SitemapContent content;
    SitemapBytes bytes(body, limits.maxBytes);
    const std::optional<char> first = bytes.SkipToFirstSignificantByte();
    if (!first) {
        if (!TellEndedEarly(bytes, limits, content)) content.problem = "the sitemap is empty";
        return content;
    }
    if (*first == '<') {
        ReadXmlSitemap(bytes, limits, content);
        return content;
    }
    ReadTextSitemap(bytes, limits, content);
    if (!content.truncated) TellEndedEarly(bytes, limits, content);
    return content;
}

}  // namespace tolvane
