/*
 * Keeps robots.txt rules per origin, keyed by the robots.txt address. Check asks for an origin's
 * file the first time one of its pages comes and holds the host until Read stores the rules. Read
 * then sets a Crawl-delay gap and releases the host when the gate obeys. A file that cannot be
 * read disallows the whole origin, and the gate posts a notice about it when it obeys.
 */
#include "engine/RobotsGate.h"

#include "analysis/MessageText.h"
#include "analysis/links/LinkQueue.h"

namespace tolvane {

void RobotsGate::Start(bool obeys) {
    obeys_ = obeys;
    origins_.clear();
    skipped_ = 0;
}

void RobotsGate::Request(const std::string& robotsAddress) {
    // try_emplace adds a Pending entry and fails for an address already present, so each
    // robots.txt is fetched at most once per search.
    if (!origins_.try_emplace(robotsAddress).second) return;
    CrawlRequest file;
    file.kind = FetchKind::RobotsTxt;
    file.address = robotsAddress;
    file.site = robotsAddress;
    files_.Add(std::move(file));
    if (obeys_) pace_.SetAwaitingRobots(HostKeyOf(robotsAddress), true);
}

RobotsGate::Answer RobotsGate::Check(std::string_view address, std::string_view host) {
    const std::string robotsAddress = RobotsTxtAddress(address);
    const auto known = origins_.find(robotsAddress);
    // A Pending entry means the file is already on its way. Request then does nothing new, and the
    // page waits with its host held.
    if (known == origins_.end() || known->second.state == RulesState::Pending) {
        Request(robotsAddress);
        pace_.SetAwaitingRobots(host, true);
        return Answer::Wait;
    }
    if (known->second.rules.Allows(RobotsPath(address))) return Answer::Allow;
    ++skipped_;
    return Answer::Deny;
}

std::optional<RobotsTxt> RobotsGate::Read(const CrawlRequest& request, std::string_view body,
                                          const RequestOutcome& outcome) {
    const std::string& robotsAddress = request.site;
    // operator[] makes the entry when it is missing, so a response is stored even if it was never
    // requested through Request.
    OriginRules& origin = origins_[robotsAddress];
    origin.state = RulesState::Known;
    // A failed request carries no status; 0 stands for it here and in the notice text below.
    const int status = outcome.kind == RequestOutcome::Kind::Failed ? 0 : outcome.status;
    // A request the time-out cut off had no answer, whatever status it had begun with.
    const bool answered = outcome.kind != RequestOutcome::Kind::Aborted;
    std::optional<RobotsTxt> file;
    // An aborted request is treated as unreadable whatever status it began with, so it disallows
    // the origin.
    switch (answered ? RobotsAvailabilityOf(status) : RobotsAvailability::DisallowAll) {
        case RobotsAvailability::Rules:
            file.emplace(body);
            origin.rules = file->ForAgent(kRobotsAgentToken);
            break;
        case RobotsAvailability::AllowAll:
            origin.rules = RobotsAgentRules();
            break;
        case RobotsAvailability::DisallowAll:
            origin.rules = RobotsAgentRules::DisallowingAll();
            if (obeys_) {
                const std::string why = !answered ? "no answer in time"
                                        : status == 0
                                            ? outcome.error
                                            : "the server answered " + std::to_string(status);
                view_.ShowNotice(QuotedInMessage(robotsAddress) + " cannot be read (" + why +
                                 "): the site's pages are not fetched in this search.");
            }
            break;
    }
    if (obeys_) {
        const std::string host = HostKeyOf(robotsAddress);
        if (const std::optional<double> delay = origin.rules.CrawlDelay()) {
            // Crawl-delay is in seconds and the host gap in milliseconds: 2.5 becomes 2500.
            pace_.SetHostGap(host, static_cast<std::uint32_t>(*delay * 1000.0));
        }
        // The host is released only when the gate obeys, since only then was it held waiting for
        // the rules.
        pace_.SetAwaitingRobots(host, false);
    }
    return file;
}

}  // namespace tolvane
