#include "sources/documents/XmlPartReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <algorithm>
#include <climits>
#include <mutex>

#include "analysis/MessageText.h"

namespace tolvane {

namespace {

std::string_view View(const xmlChar* text) {
    return text != nullptr ? std::string_view(reinterpret_cast<const char*>(text))
                           : std::string_view();
}

void IgnoreXmlMessage(void*, const char*, ...) {
}

}  // namespace

std::string XmlAttributes::Value(std::string_view localName, std::string_view ns) const {
    // Five pointers each: local name, prefix, namespace, value start, value end.
    for (int i = 0; i < count_; ++i) {
        const unsigned char** attribute = attributes_ + 5 * i;
        if (View(attribute[0]) != localName || View(attribute[2]) != ns) continue;
        const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                     static_cast<std::size_t>(attribute[4] - attribute[3]));
        // Without entity substitution libxml2 hands an escaped "&" over as "&#38;".
        std::string decoded;
        for (std::size_t at = 0; at < value.size();) {
            if (value.substr(at).starts_with("&#38;")) {
                decoded += '&';
                at += 5;
            } else {
                decoded += value[at++];
            }
        }
        return decoded;
    }
    return {};
}

struct XmlPartReader::Parse {
    XmlPartHandler& handler;
    std::string partName;
    xmlParserCtxtPtr parser = nullptr;
    std::string fault;  // the first fatal error
};

namespace {

XmlPartReader::Parse* ParseOf(void* context) {
    return static_cast<XmlPartReader::Parse*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri,
                    int, const xmlChar**, int attributeCount, int, const xmlChar** attributes) {
    XmlPartReader::Parse* parse = ParseOf(context);
    if (!parse->fault.empty()) return;
    parse->handler.StartElement(View(localName), View(uri),
                                XmlAttributes(attributes, attributeCount));
}

void OnEndElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri) {
    XmlPartReader::Parse* parse = ParseOf(context);
    if (!parse->fault.empty()) return;
    parse->handler.EndElement(View(localName), View(uri));
}

void OnText(void* context, const xmlChar* text, int length) {
    XmlPartReader::Parse* parse = ParseOf(context);
    if (!parse->fault.empty() || length <= 0) return;
    parse->handler.Text(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
}

// A declared entity is never expanded: its text is left out.
void OnReference(void*, const xmlChar*) {
}

// Parts of Office Open XML (ECMA-376 part 2, 8.1.4) and OpenDocument packages carry no DTD; one
// that does is made to declare entities, so the part is not read at all. Called before the
// internal subset is parsed, so not one of its declarations takes effect.
void OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    XmlPartReader::Parse* parse = ParseOf(context);
    if (parse->fault.empty()) parse->fault = parse->partName + " declares a DTD; it is not read";
    xmlStopParser(parse->parser);
}

#if LIBXML_VERSION >= 21200
void OnXmlError(void* context, const xmlError* error) {
#else
void OnXmlError(void* context, xmlErrorPtr error) {
#endif
    if (error == nullptr || error->level != XML_ERR_FATAL) return;
    XmlPartReader::Parse* parse = ParseOf(context);
    if (!parse->fault.empty()) return;
    std::string message = error->message != nullptr ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    parse->fault =
        parse->partName + " line " + std::to_string(error->line) + ": " + QuotedInMessage(message);
}

}  // namespace

XmlPartReader::XmlPartReader(std::string partName, XmlPartHandler& handler)
    : parse_(new Parse{handler, std::move(partName), nullptr, {}}) {
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });

    xmlSAXHandler sax{};
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = OnStartElement;
    sax.endElementNs = OnEndElement;
    sax.characters = OnText;
    sax.cdataBlock = OnText;
    sax.ignorableWhitespace = OnText;
    sax.reference = OnReference;
    sax.comment = nullptr;
    sax.processingInstruction = nullptr;
    // No tree is built: the document callbacks are dropped too.
    sax.startDocument = nullptr;
    sax.endDocument = nullptr;
    sax.internalSubset = OnDoctype;
    sax.externalSubset = nullptr;
    sax.entityDecl = nullptr;
    sax.getEntity = nullptr;
    sax.getParameterEntity = nullptr;
    sax.resolveEntity = nullptr;
    sax.serror = OnXmlError;
    sax.warning = IgnoreXmlMessage;
    sax.error = IgnoreXmlMessage;
    sax.fatalError = IgnoreXmlMessage;
    parse_->parser = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
    if (parse_->parser == nullptr) {
        parse_->fault = parse_->partName + ": the XML reader cannot start";
        return;
    }
    // No XML_PARSE_NOENT, DTDLOAD, DTDATTR or HUGE: entities stay references, nothing outside
    // the part is read and libxml2's own size limits hold.
    xmlCtxtUseOptions(parse_->parser, XML_PARSE_NONET);
    parse_->parser->_private = parse_.get();
}

XmlPartReader::~XmlPartReader() {
    if (parse_->parser != nullptr) {
        if (parse_->parser->myDoc != nullptr) xmlFreeDoc(parse_->parser->myDoc);
        xmlFreeParserCtxt(parse_->parser);
    }
}

bool XmlPartReader::Feed(std::string_view bytes) {
    while (parse_->fault.empty() && !bytes.empty()) {
        const std::size_t step = std::min<std::size_t>(bytes.size(), INT_MAX / 2);
        xmlParseChunk(parse_->parser, bytes.data(), static_cast<int>(step), 0);
        bytes.remove_prefix(step);
    }
    problem_ = parse_->fault;
    return parse_->fault.empty();
}

bool XmlPartReader::Finish() {
    if (parse_->fault.empty()) xmlParseChunk(parse_->parser, nullptr, 0, 1);
    problem_ = parse_->fault;
    return parse_->fault.empty();
}

}  // namespace tolvane
