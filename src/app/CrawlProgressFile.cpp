/*
 * Saves and reloads a crawl's progress, so that a site, list or keywords search can go on where it
 * stood. SearchIdentity fingerprints the mode and target. ReadResumedSearch refuses a state whose
 * mode or fingerprint differs, and turns its tab-separated row lines back into rows and known
 * e-mails. CrawlProgressWriter gathers each row found as a line through AddRow. On each Write it
 * snapshots the engine's queue and visited addresses, takes out passwords and saves the whole
 * state.
 */
#include "app/CrawlProgressFile.h"

#include <cstdio>
#include <variant>

#include "analysis/links/UserInformation.h"
#include "app/CliMessages.h"
#include "app/ExitCode.h"

namespace tolvane::cli {

namespace {

// 64-bit FNV-1a over the parts, each ended by a zero byte so that no two lists of parts give
// the same bytes.
class Fingerprint {
  public:
    // The zero byte after each part keeps ["ab","c"] and ["a","bc"] apart: they mix "ab\0c\0" and
    // "a\0bc\0".
    void Add(std::string_view part) {
        for (const char c : part)
            Mix(static_cast<unsigned char>(c));
        Mix(0);
    }
    std::string Hex() const {
        char text[17];
        // The value is zero-padded to 16 hex digits; the 17th char holds the terminator.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

  private:
    void Mix(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ULL;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

// A row's fields go into one line separated by tabs; a tab inside a field becomes a space.
std::string WithoutTabs(std::string_view text) {
    std::string plain(text);
    for (char& c : plain) {
        if (c == '\t') c = ' ';
    }
    return plain;
}

// Takes the passwords out of the addresses (or queue entries) the state keeps: a starting address
// typed with one, or a link that carries one. An address with user information is never
// fetched, and keeps some (see WithoutPassword), so a resumed crawl treats it as before.
void TakeOutPasswords(std::vector<std::string>& addresses, bool queueEntries) {
    for (std::string& address : addresses) {
        // An address with no '@' carries no user information and is left as it stands.
        if (address.find('@') == std::string::npos) continue;
        address = queueEntries ? EntryWithoutPassword(address) : WithoutPassword(address);
    }
}

}  // namespace

std::string StateModeName(SearchTab tab) {
    switch (tab) {
        case SearchTab::Site:
            return "site";
        case SearchTab::List:
            return "list";
        case SearchTab::Keywords:
            return "keywords";
        // Files and any other tab get an empty name, so their identity hashes only that empty
        // mode.
        default:
            return "";
    }
}

std::string SearchIdentity(SearchTab tab, const SearchOptions& options) {
    Fingerprint print;
    print.Add(StateModeName(tab));
    switch (tab) {
        case SearchTab::Site:
            print.Add(options.site.startingUrl);
            break;
        case SearchTab::List:
            for (const std::string& address : options.list.addressList)
                print.Add(address);
            break;
        case SearchTab::Keywords: {
            const KeywordsTabOptions& k = options.keywords;
            for (const std::string* field :
                 {&k.allWords, &k.exactPhrase, &k.withoutWords, &k.anyWords, &k.siteText}) {
                print.Add(*field);
            }
            for (const std::string& line : k.selectedProfile)
                print.Add(line);
            print.Add(std::to_string(k.pagesItem));
            break;
        }
        default:
            break;
    }
    // The readable mode prefix comes before the hash.
    return StateModeName(tab) + ":" + print.Hex();
}

std::string StateRowLine(const ResultRow& row) {
    return WithoutTabs(row.email) + '\t' + WithoutTabs(row.pageTitle) + '\t' +
           WithoutTabs(row.pageLocation) + '\t' + WithoutTabs(row.emailCaption);
}

std::optional<ResultRow> StateRowOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // Splits at every tab: "a\tb" gives "a" and "b". A line ending in a tab gives an empty
        // last field, and substr with npos takes the rest of the line.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // Since StateRowLine turns tabs inside fields into spaces, a row it wrote always splits into
    // exactly four fields.
    if (fields.size() != 4 || fields[0].empty()) return std::nullopt;
    return ResultRow{std::string(fields[0]), SharedText(fields[1]), SharedText(fields[2]),
                     std::string(fields[3])};
}

std::variant<ResumedSearch, std::string> ReadResumedSearch(const std::string& file, SearchTab tab,
                                                           const std::string& identity) {
    std::variant<CrawlState, std::string> loaded = LoadCrawlState(file);
    if (std::string* failure = std::get_if<std::string>(&loaded)) return std::move(*failure);
    CrawlState& state = std::get<CrawlState>(loaded);
    // The mode is checked before the identity, so a state from another kind of search names both
    // kinds.
    if (state.mode != StateModeName(tab)) {
        return file + ": the state of a " + state.mode + " search cannot resume a " +
               StateModeName(tab) + " search";
    }
    if (state.identity != identity) {
        return file + ": the state of another search (its starting " +
               (tab == SearchTab::Keywords ? "keywords" : "addresses") + " differ)";
    }
    ResumedSearch resumed;
    resumed.point.queue = std::move(state.queue);
    resumed.point.visited = std::move(state.visited);
    for (const std::string& line : state.emails) {
        std::optional<ResultRow> row = StateRowOf(line);
        // One damaged line refuses the whole file instead of resuming with part of the rows.
        if (!row) return file + ": a result row is damaged";
        // The resume point carries every e-mail already found, alongside the rows themselves.
        resumed.point.knownEmails.push_back(row->email);
        resumed.rows.push_back(std::move(*row));
    }
    return resumed;
}

CrawlProgressWriter::CrawlProgressWriter(std::string file, SearchTab tab, std::string identity,
                                         std::vector<std::string> settingsLines)
    : file_(std::move(file)) {
    state_.mode = StateModeName(tab);
    state_.identity = std::move(identity);
    state_.settings = std::move(settingsLines);
}

void CrawlProgressWriter::Write(const SearchEngine& engine) {
    CrawlResumePoint point = engine.Snapshot();
    state_.queue = std::move(point.queue);
    state_.visited = std::move(point.visited);
    TakeOutPasswords(state_.queue, true);
    TakeOutPasswords(state_.visited, false);
    state_.pagesDone = state_.visited.size();
    // The rows are lent to the state for the write, not copied.
    state_.emails.swap(rowLines_);
    const std::optional<StorageError> failure = SaveCrawlState(file_, state_);
    state_.emails.swap(rowLines_);
    // The address lists are dropped after each save; the next Write refills them from a fresh
    // snapshot.
    state_.queue.clear();
    state_.visited.clear();
    // Only the first failure is printed. failureTold_ also answers WriteFailed, so that the run's
    // exit code can tell of it.
    if (failure && !failureTold_) {
        failureTold_ = true;
        PrintMessage("the state cannot be written: " + failure->Message() +
                     "; the crawl goes on, and ends with exit code " +
                     std::to_string(ExitStatus(ExitCode::StateNotWritten)));
    }
}

}  // namespace tolvane::cli
