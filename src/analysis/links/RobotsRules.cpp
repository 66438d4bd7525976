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

void AppendEscape(std::string& out, unsigned char byte) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    out += '%';
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

// A pattern's text with a leading "/" where the site left it out, in the form of the paths.
std::string PatternOf(std::string_view value) {
    std::string pattern = NormalizedRobotsPath(value);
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
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (byte == '%' && i + 2 < path.size() && HexDigitValue(path[i + 1]) >= 0 &&
            HexDigitValue(path[i + 2]) >= 0) {
            const auto decoded = static_cast<unsigned char>(HexDigitValue(path[i + 1]) * 16 +
                                                            HexDigitValue(path[i + 2]));
            if (IsUnreserved(decoded))
                out += static_cast<char>(decoded);
            else
                AppendEscape(out, decoded);
            i += 2;
        } else if (byte <= 0x20 || byte >= 0x7F) {
            AppendEscape(out, byte);
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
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
    // a crawler to the same group (RFC 9309 §2.1).
    bool afterUserAgent = false;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const Line line = ReadLine(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        switch (line.key) {
            case Key::UserAgent:
                if (!afterUserAgent) groups_.emplace_back();
                afterUserAgent = true;
                if (std::string token = ProductToken(line.value); !token.empty())
                    groups_.back().agents.push_back(std::move(token));
                break;
            case Key::Allow:
            case Key::Disallow:
                afterUserAgent = false;
                // An empty pattern matches nothing: "Disallow:" alone allows everything.
                if (!groups_.empty() && !line.value.empty())
                    groups_.back().rules.push_back({line.key == Key::Allow, PatternOf(line.value)});
                break;
            case Key::CrawlDelay:
                afterUserAgent = false;
                if (!groups_.empty() && !groups_.back().crawlDelay)
                    groups_.back().crawlDelay = CrawlDelayValue(line.value);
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
    const auto names = [](const Group& group, std::string_view name) {
        return std::ranges::find(group.agents, name) != group.agents.end();
    };
    const bool named =
        !token.empty() && token != "*" &&
        std::ranges::any_of(groups_, [&](const Group& g) { return names(g, token); });
    const std::string_view wanted = named ? std::string_view(token) : std::string_view("*");
    RobotsAgentRules merged;
    for (const Group& group : groups_) {
        if (!names(group, wanted)) continue;
        merged.rules_.insert(merged.rules_.end(), group.rules.begin(), group.rules.end());
        if (!merged.crawlDelay_) merged.crawlDelay_ = group.crawlDelay;
    }
    return merged;
}

}  // namespace tolvane
