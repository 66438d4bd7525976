#include "analysis/html/Newlines.h"

#include <cstring>

namespace tolvane::html {

std::size_t CompactNewlines(const char* in, std::size_t size, char* out) {
    const char* p = in;
    const char* const end = in + size;
    char* o = out;
    while (p < end) {
        const auto* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        const char* stop = cr != nullptr ? cr : end;
        const auto run = static_cast<std::size_t>(stop - p);
        if (o != p) std::memmove(o, p, run);
        o += run;
        p = stop;
        if (cr == nullptr) break;
        *o++ = '\n';
        ++p;
        if (p < end && *p == '\n') ++p;
    }
    return static_cast<std::size_t>(o - out);
}

std::string_view NormalizedNewlines(std::string_view text, std::string& buffer) {
    if (std::memchr(text.data(), '\r', text.size()) == nullptr) return text;
    // Grown only while it is in use, so the bytes are not zeroed again for every page.
    if (buffer.size() < text.size()) buffer.resize(text.size());
    return std::string_view(buffer.data(),
                            CompactNewlines(text.data(), text.size(), buffer.data()));
}

void NormalizeNewlinesInPlace(std::string& text) {
    if (text.find('\r') == std::string::npos) return;
    text.resize(CompactNewlines(text.data(), text.size(), text.data()));
}

}  // namespace tolvane::html
