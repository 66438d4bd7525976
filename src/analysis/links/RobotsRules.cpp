#include "analysis/links/RobotsRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "analysis/Ascii.h"
#include "analysis/links/UrlParts.h"

namespace tolvane {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRobotsTxtPath = "/robots.txt";

enum class Key { UserAgent, Allow, Disallow, CrawlDelay, Sitemap, Unknown };

struct KeySpelling {
    std::string_view name;
    Key key;
};

// Keys as lowered text, with the misspellings that sites often write and large crawlers accept.
constexpr KeySpelling kKeySpellings[] = {
    {"user-agent", Key::UserAgent},   {"useragent", Key::UserAgent},
    {"user agent", Key::UserAgent},   {"allow", Key::Allow},
    {"disallow", Key::Disallow},      {"dissallow", Key::Disallow},
    {"dissalow", Key::Disallow},      {"disalow", Key::Disallow},
    {"diasllow", Key::Disallow},      {"disallaw", Key::Disallow},
    {"crawl-delay", Key::CrawlDelay}, {"crawldelay", Key::CrawlDelay},
    {"sitemap", Key::Sitemap},        {"site-map", Key::Sitemap},
};

Key KeyNamed(std::string_view name) {
    const std::string lowered = AsciiLowered(name);
    for (const KeySpelling& spelling : kKeySpellings) {
        if (spelling.name == lowered) return spelling.key;
    }
    return Key::Unknown;
}

struct Line {
    Key key = Key::Unknown;
    std::string_view value;
};

// "key: value", or "key value" for a known key written without its colon; a comment runs from
// "#" to the end of the line.
Line ReadLine(std::string_view text) {
    text = TrimAsciiWhitespace(text.substr(0, text.find('#')));
    if (text.empty()) return {};
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        const Key key = KeyNamed(TrimAsciiWhitespace(text.substr(0, colon)));
        if (key != Key::Unknown) return {key, TrimAsciiWhitespace(text.substr(colon + 1))};
    }
    // Without its colon: the key ends at the first white space ("Sitemap http://h/s.xml").
    const auto space = std::ranges::find_if(text, IsAsciiWhitespace);
    const std::size_t keyEnd = static_cast<std::size_t>(space - text.begin());
    return {KeyNamed(text.substr(0, keyEnd)), TrimAsciiWhitespace(text.substr(keyEnd))};
}

constexpr bool IsProductTokenCharacter(char c) {
    return IsAsciiAlpha(c) || c == '-' || c == '_';
}

// The product token a User-agent value or a crawler's name begins with, lowered; "*" for a
// value that begins with one (RFC 9309 §2.2.1).
std::string ProductToken(std::string_view text) {
    if (!text.empty() && text.front() == '*') return "*";
    const auto end = std::ranges::find_if_not(text, IsProductTokenCharacter);
    return AsciiLowered(text.substr(0, static_cast<std::size_t>(end - text.begin())));
}

std::optional<double> CrawlDelayValue(std::string_view value) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (error != std::errc() || end == value.data() || !std::isfinite(seconds) || seconds < 0)
        return std::nullopt;
    return std::min(seconds, kLongestCrawlDelay);
}

// Unreserved characters of RFC 3986 §2.3: their escapes mean the same as the characters.
constexpr bool IsUnreserved(unsigned char c) {
    return IsAsciiAlphanumeric(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' ||
           c == '~';
}

// Bytes that RFC 3986 (§2, appendix A) never allows raw in a path or query: controls, space,
// the delimiters `"<>\^`{|}`, and everything past ASCII. They are compared encoded.
constexpr bool MustBeEncoded(unsigned char c) {
    switch (c) {
        case '"':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return c <= 0x20 || c >= 0x7F;
    }
}

void AppendEscape(std::string& out, unsigned char byte) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// What text is being brought into the compared form: the path of an address, or a rule's pattern,
// whose raw "*" and final "$" are its wildcard and end anchor.
enum class RobotsText { Path, Pattern };

// A path or a pattern in the one form they are compared in (RFC 9309 §2.2.2): escapes of
// unreserved characters decoded, other escapes with upper-case digits, the bytes RFC 3986 never
// allows raw percent-encoded, and a "*" or "$" meant as itself written %2A and %24 (RFC 9309
// §2.2.3), so that an escaped one in a rule matches one written raw in an address and the other
// way round.
std::string Normalized(std::string_view text, RobotsText kind) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            const auto decoded = static_cast<unsigned char>(HexDigitValue(text[i + 1]) * 16 +
                                                            HexDigitValue(text[i + 2]));
            if (IsUnreserved(decoded))
                out += static_cast<char>(decoded);
            else
                AppendEscape(out, decoded);
            i += 2;
        } else if (byte == '%' || MustBeEncoded(byte)) {
            // A "%" that starts no escape stands for itself.
            AppendEscape(out, byte);
        } else if (byte == '*' && kind == RobotsText::Path) {
            AppendEscape(out, byte);
        } else if (byte == '$' && (kind == RobotsText::Path || i + 1 != text.size())) {
            AppendEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// A pattern's text with a leading "/" where the site left it out, in the form of the paths.
std::string PatternOf(std::string_view value) {
    std::string pattern = Normalized(value, RobotsText::Pattern);
    if (pattern.front() != '/' && pattern.front() != '*') pattern.insert(pattern.begin(), '/');
    return pattern;
}

// Whether the pattern matches the start of the path ("*" any run of bytes, a final "$" the end of
// the path). Keeps every position in the path that the pattern read so far can reach.
bool PatternMatches(std::string_view pattern, std::string_view path) {
    std::vector<std::size_t> reached{0};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '$' && i + 1 == pattern.size()) return reached.back() == path.size();
        if (c == '*') {
            const std::size_t first = reached.front();
            reached.resize(path.size() - first + 1);
            for (std::size_t k = 0; k < reached.size(); ++k)
                reached[k] = first + k;
            continue;
        }
        std::size_t kept = 0;
        for (const std::size_t position : reached) {
            if (position < path.size() && path[position] == c) reached[kept++] = position + 1;
        }
        if (kept == 0) return false;
        reached.resize(kept);
    }
    return true;
}

}  // namespace

std::string NormalizedRobotsPath(std::string_view path) {
    return Normalized(path, RobotsText::Path);
}

std::string RobotsPath(std::string_view address) {
    address = address.substr(0, address.find('#'));
    const std::size_t scheme = address.find("://");
    if (scheme != std::string_view::npos) {
        const std::string_view rest = address.substr(scheme + 3);
        const std::size_t pathStart = rest.find_first_of("/?");
        address = pathStart == std::string_view::npos ? std::string_view() : rest.substr(pathStart);
    }
    if (address.empty() || address.front() != '/') return "/" + std::string(address);
    return std::string(address);
}

std::string RobotsTxtAddress(std::string_view address) {
    std::string scratch;
    const UrlView parts = SplitUrlView(address, scratch);
    if (parts.protocol.empty() || parts.host.empty()) return {};
    std::string robots = std::string(parts.protocol) + "://" + std::string(parts.host);
    if (!parts.port.empty()) robots += ":" + std::string(parts.port);
    return robots + std::string(kRobotsTxtPath);
}

RobotsAvailability RobotsAvailabilityOf(long status) {
    constexpr long kTooManyRequests = 429;
    if (status >= 200 && status < 300) return RobotsAvailability::Rules;
    if (status >= 300 && status < 500 && status != kTooManyRequests)
        return RobotsAvailability::AllowAll;
    return RobotsAvailability::DisallowAll;
}

RobotsAgentRules RobotsAgentRules::DisallowingAll() {
    RobotsAgentRules rules;
    rules.rules_.push_back({false, "/"});
    return rules;
}

bool RobotsAgentRules::Allows(std::string_view pathAndQuery) const {
    if (pathAndQuery.substr(0, pathAndQuery.find('?')) == kRobotsTxtPath) return true;
    const std::string path = NormalizedRobotsPath(pathAndQuery);
    bool allowed = true;
    std::size_t longest = 0;
    bool matched = false;
    for (const RobotsRule& rule : rules_) {
        if (matched && (rule.pattern.size() < longest ||
                        (rule.pattern.size() == longest && (allowed || !rule.allow))))
            continue;
        if (!PatternMatches(rule.pattern, path)) continue;
        matched = true;
        longest = rule.pattern.size();
        allowed = rule.allow;
    }
    return allowed;
}

RobotsTxt::RobotsTxt(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (text.size() > kRobotsTxtReadLimit) {
        text = text.substr(0, kRobotsTxtReadLimit);
        const std::size_t lastEnd = text.find_last_of("\r\n");
        text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd);
    }
    // A User-agent line after a rule starts a new group; one after another User-agent line adds
    // a crawler to the same group (RFC 9309 §2.1). Other lines, Crawl-delay among them, neither
    // end nor start a group (RFC 9309 §2.2.4).
    bool afterRule = true;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const Line line = ReadLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        switch (line.key) {
            case Key::UserAgent:
                if (afterRule) groups_.emplace_back();
                afterRule = false;
                if (std::string token = ProductToken(line.value); !token.empty())
                    groups_.back().agents.push_back({std::move(token), std::nullopt});
                break;
            case Key::Allow:
            case Key::Disallow:
                afterRule = true;
                // An empty pattern matches nothing: "Disallow:" alone allows everything.
                if (!groups_.empty() && !line.value.empty())
                    groups_.back().rules.push_back({line.key == Key::Allow, PatternOf(line.value)});
                break;
            case Key::CrawlDelay:
                // Sites write "User-agent: a / Crawl-delay: 1 / User-agent: b / Crawl-delay: 2"
                // meaning a delay for each: a delay belongs to the crawlers named since the
                // group's last one, and a second delay for the same crawlers is ignored.
                if (!groups_.empty()) {
                    if (const std::optional<double> delay = CrawlDelayValue(line.value)) {
                        Group& group = groups_.back();
                        for (std::size_t i = group.agentsAwaitingDelay; i < group.agents.size();
                             ++i)
                            group.agents[i].crawlDelay = delay;
                        group.agentsAwaitingDelay = group.agents.size();
                    }
                }
                break;
            case Key::Sitemap:
                if (!line.value.empty()) sitemaps_.emplace_back(line.value);
                break;
            case Key::Unknown:
                break;
        }
    }
}

RobotsAgentRules RobotsTxt::ForAgent(std::string_view agent) const {
    const std::string token = ProductToken(agent);
    const auto find = [](const Group& group, std::string_view name) {
        return std::ranges::find(group.agents, name, &Agent::token);
    };
    const bool named =
        !token.empty() && token != "*" && std::ranges::any_of(groups_, [&](const Group& g) {
            return find(g, token) != g.agents.end();
        });
    const std::string_view wanted = named ? std::string_view(token) : std::string_view("*");
    RobotsAgentRules merged;
    for (const Group& group : groups_) {
        const auto agent = find(group, wanted);
        if (agent == group.agents.end()) continue;
        merged.rules_.insert(merged.rules_.end(), group.rules.begin(), group.rules.end());
        if (!merged.crawlDelay_) merged.crawlDelay_ = agent->crawlDelay;
    }
    return merged;
}

}  // namespace tolvane
