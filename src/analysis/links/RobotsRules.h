#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The most of a robots.txt file that is read; the rest is ignored (RFC 9309 §2.5 asks for at
// least 500 KiB).
inline constexpr std::size_t kRobotsTxtReadLimit = 500 * 1024;
// The longest Crawl-delay honoured, in seconds; a site asking for more gets this.
inline constexpr double kLongestCrawlDelay = 30.0;

// One Allow or Disallow line, its path pattern in the form paths are compared in.
struct RobotsRule {
    bool allow = false;
    std::string pattern;
};

// What a robots.txt file says to one crawler: the rules of every group naming it (or, when none
// does, of every "*" group), merged.
class RobotsAgentRules {
  public:
    // Rules that allow everything: a file that is missing, or names no rule for the crawler.
    RobotsAgentRules() = default;
    // Rules that disallow everything: a server that cannot say what it allows.
    static RobotsAgentRules DisallowingAll();

    // Whether the path and query of an address (see RobotsPath) may be fetched: the rule with
    // the longest pattern that matches decides, Allow when an Allow and a Disallow are as long;
    // no matching rule allows. /robots.txt itself is always allowed.
    bool Allows(std::string_view pathAndQuery) const;
    // The crawler's Crawl-delay in seconds, at most kLongestCrawlDelay; nothing when it has none.
    std::optional<double> CrawlDelay() const { return crawlDelay_; }
    const std::vector<RobotsRule>& Rules() const { return rules_; }

  private:
    friend class RobotsTxt;
    std::vector<RobotsRule> rules_;
    std::optional<double> crawlDelay_;
};

// A parsed robots.txt file (RFC 9309), read as leniently as the large crawlers read it: keys in
// any letter case, a missing colon after a known key, a few common misspellings, lines that are
// not understood ignored without ending a group.
class RobotsTxt {
  public:
    // Parses the first kRobotsTxtReadLimit bytes of the text; a line cut by that limit is dropped.
    explicit RobotsTxt(std::string_view text);

    // The rules for the crawler whose product token is the start of `agent` ("Tolvane" of
    // "Tolvane/1.12"), matched without regard to letter case.
    RobotsAgentRules ForAgent(std::string_view agent) const;
    // The Sitemap addresses, in the order of the file.
    const std::vector<std::string>& Sitemaps() const { return sitemaps_; }

  private:
    struct Agent {
        std::string token;  // lowered product token; "*" for every crawler
        std::optional<double> crawlDelay;
    };
    struct Group {
        std::vector<Agent> agents;
        std::vector<RobotsRule> rules;
        // The agents from this one on have been named since the group's last Crawl-delay.
        std::size_t agentsAwaitingDelay = 0;
    };
    std::vector<Group> groups_;
    std::vector<std::string> sitemaps_;
};

// The part of an address that robots.txt rules are matched against: its path and query, without
// the fragment; "/" when the path is empty.
std::string RobotsPath(std::string_view address);

// The address of the robots.txt that rules an address: its scheme, host and port with the path
// "/robots.txt"; empty when the address names no scheme and host.
std::string RobotsTxtAddress(std::string_view address);

// What the answer to a robots.txt request means for the site (RFC 9309 §2.3.1).
enum class RobotsAvailability {
    Rules,        // 2xx: the file's rules hold
    AllowAll,     // 4xx but 429, or redirects without end: as if there were no file
    DisallowAll,  // 5xx, 429, or no answer at all: the server cannot say what it allows
};
// The status is the final response's HTTP status; 0 when none came.
RobotsAvailability RobotsAvailabilityOf(long status);

// The path and query of an address in the form rules are compared in (RFC 9309 §2.2.2): escapes
// of unreserved characters decoded, other escapes with upper-case digits, and the bytes RFC 3986
// never allows raw, "%" that starts no escape, "*" and "$" percent-encoded.
std::string NormalizedRobotsPath(std::string_view path);

}  // namespace tolvane
