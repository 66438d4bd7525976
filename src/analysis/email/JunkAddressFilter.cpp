/*
 * Decides whether a found address should be dropped as junk, and tallies the drops of one search.
 * Check splits the address at its first "@" and tries its tests in order, returning the first
 * reason that fires: the bytes around the match, then an image resolution label at the start of
 * the domain, then CheckDomain's domain rules, then the placeholder list, then a key-like user
 * part. JunkTally keeps each dropped address once, keyed by its lower-case form, with a count per
 * reason. Forget undoes a count, and Summary orders the reasons by count.
 */
#include "analysis/email/JunkAddressFilter.h"

#include <algorithm>
#include <span>

#include "analysis/Ascii.h"
#include "analysis/email/InternationalAddress.h"
#include "analysis/lists/PublicSuffixList.h"
#include "data/BuiltinTables.h"

namespace tolvane {

namespace {

// A user part of at least 24 hex digits, or of at least 32 bytes with no vowel, is taken for a
// key; shorter ones pass.
constexpr std::size_t kShortestHexKey = 24;
constexpr std::size_t kShortestVowelFreeKey = 32;

// Top-level names that RFC 2606 and RFC 6761 keep out of the DNS.
constexpr std::string_view kReservedTopLevel[] = {"example", "test", "invalid", "localhost"};
// Second-level names that RFC 2606 reserves for documentation.
constexpr std::string_view kReservedDomains[] = {"example.com", "example.net", "example.org"};

SortedStringList MakeList(std::span<const std::string_view> entries) {
    SortedStringList list;
    for (std::string_view entry : entries)
        list.Add(entry);
    return list;
}

// Lengths are compared first, so texts of unequal size differ without reading a byte.
bool EqualFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ToAsciiLower(x) == ToAsciiLower(y);
           });
}

// Whether the domain is `name` or a host under it.
bool IsOrIsUnder(std::string_view domain, std::string_view name) {
    if (domain.size() < name.size()) return false;
    if (!EqualFolded(domain.substr(domain.size() - name.size()), name)) return false;
    // "mail.example.com" against "example.com" matches, since the tail is equal and the byte
    // before it is "."; "badexample.com" does not, since that byte is "d".
    return domain.size() == name.size() || domain[domain.size() - name.size() - 1] == '.';
}

bool AllOf(std::string_view text, bool (*test)(char)) {
    // Unlike std::all_of alone, empty text gives false, so an empty label is never all digits or
    // all hex.
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

bool IsVowel(char c) {
    switch (ToAsciiLower(c)) {
        case 'a':
        case 'e':
        case 'i':
        case 'o':
        case 'u':
            return true;
        default:
            return false;
    }
}

bool IsMachineKey(std::string_view local) {
    if (local.size() >= kShortestHexKey &&
        AllOf(local, [](char c) { return HexDigitValue(c) >= 0; })) {
        return true;
    }
    // Only a, e, i, o and u count as vowels, so a long run that holds "y" but no other vowel still
    // counts as a key.
    return local.size() >= kShortestVowelFreeKey &&
           std::none_of(local.begin(), local.end(), IsVowel);
}

// "2x", "3x": the resolution suffix of an image's name (logo@2x.png).
bool IsResolutionSuffix(std::string_view label) {
    // "2x" and "10X" match; a lone "x" fails the size test, so the digit part is never empty.
    return label.size() >= 2 && ToAsciiLower(label.back()) == 'x' &&
           AllOf(label.substr(0, label.size() - 1), [](char c) { return IsAsciiDigit(c); });
}

}  // namespace

std::string_view JunkReasonName(JunkReason reason) {
    switch (reason) {
        case JunkReason::Placeholder:
            return "placeholder";
        case JunkReason::MachineKey:
            return "machine key";
        case JunkReason::ReservedDomain:
            return "reserved domain";
        case JunkReason::SshPath:
            return "ssh path";
        case JunkReason::VersionString:
            return "version string";
        case JunkReason::Handle:
            return "handle";
        case JunkReason::UrlCredential:
            return "url credential";
        case JunkReason::AssetName:
            return "asset name";
    }
    // Reached only for a value that is none of the enumerators.
    return "junk";
}

JunkAddressFilter::JunkAddressFilter(const SortedStringList& tldList)
    : tldList_(tldList),
      placeholders_(MakeList(data::JunkPlaceholderAddresses)),
      ingestHosts_(MakeList(data::JunkIngestHosts)) {
}

std::optional<JunkReason> JunkAddressFilter::Check(std::string_view address,
                                                   std::string_view before,
                                                   std::string_view after) const {
    // With more than one "@", everything after the first one becomes the domain.
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);

    // What the text around it says comes first: the same letters are a mailbox elsewhere.
    if (before.ends_with('@')) return JunkReason::Handle;
    // A byte after the colon above space (a byte of 0x80 or more counts too) marks a path; a colon
    // followed by a space or a control byte does not.
    if (before.ends_with("://")) return JunkReason::UrlCredential;
    // A colon right after the domain and a path after it; "write to a@b.org: ..." stays.
    if (after.size() >= 2 && after[0] == ':' && static_cast<unsigned char>(after[1]) > ' ') {
        return JunkReason::SshPath;
    }

    const std::size_t firstDot = domain.find('.');
    if (firstDot != std::string_view::npos && IsResolutionSuffix(domain.substr(0, firstDot))) {
        return JunkReason::AssetName;
    }
    if (const auto verdict = CheckDomain(domain)) return verdict;
    if (placeholders_.Contains(address)) return JunkReason::Placeholder;
    if (IsMachineKey(local)) return JunkReason::MachineKey;
    return std::nullopt;
}

std::optional<JunkReason> JunkAddressFilter::CheckDomain(std::string_view domain) const {
    // The last label is the text after the last dot, or the whole domain when it has no dot.
    const std::size_t lastDot = domain.rfind('.');
    std::string_view last = lastDot == std::string_view::npos ? domain : domain.substr(lastDot + 1);
    // A label in Unicode is looked up in its A-label form, as the lists hold it.
    std::optional<std::string> asciiLast;
    if (std::any_of(last.begin(), last.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        asciiLast = AsciiDomainName(last);
        // A non-ASCII label that has no ASCII form cannot be in the table, so it is reserved.
        if (!asciiLast) return JunkReason::ReservedDomain;
        last = *asciiLast;
    }
    if (AllOf(last, [](char c) { return IsAsciiDigit(c); })) return JunkReason::VersionString;
    // The search's table keeps a few labels that have left the DNS ("yu", "tp"): an address
    // there may be on an old page, but no mail reaches it.
    if (lastDot == std::string_view::npos || !tldList_.Contains(last) ||
        !IsPublicTopLevelDomain(last)) {
        // A domain with no dot, or whose last label is missing from the table or is not a public
        // top-level domain, is dropped here.
        return JunkReason::ReservedDomain;
    }
    for (std::string_view reserved : kReservedTopLevel) {
        if (EqualFolded(last, reserved)) return JunkReason::ReservedDomain;
    }
    for (std::string_view reserved : kReservedDomains) {
        if (IsOrIsUnder(domain, reserved)) return JunkReason::ReservedDomain;
    }
    // An entry that starts with "." matches only hosts strictly below it: ".ingest.example"
    // matches "a.ingest.example" but not "ingest.example", which the size test turns away. Any
    // other entry must equal the domain, ignoring case.
    for (const std::string& host : ingestHosts_) {
        const bool matches = host.starts_with('.')
                                 ? IsOrIsUnder(domain, std::string_view(host).substr(1)) &&
                                       domain.size() > host.size() - 1
                                 : EqualFolded(domain, host);
        if (matches) return JunkReason::MachineKey;
    }
    return std::nullopt;
}

namespace {

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = ToAsciiLower(c);
    return lower;
}

}  // namespace

// A duplicate, in any letter case, keeps the reason it was first counted under, and its count is
// not raised.
bool JunkTally::Count(std::string_view address, JunkReason reason) {
    if (!dropped_.emplace(LowerCase(address), reason).second) return false;
    ++counts_[static_cast<std::size_t>(reason)];
    return true;
}

void JunkTally::Forget(std::string_view address) {
    // Returning early when nothing was dropped saves the lower-case copy.
    if (dropped_.empty()) return;
    const auto it = dropped_.find(LowerCase(address));
    if (it == dropped_.end()) return;
    // The count lowered is that of the stored reason, not of any reason given now.
    --counts_[static_cast<std::size_t>(it->second)];
    dropped_.erase(it);
}

bool JunkTally::Contains(std::string_view address) const {
    return dropped_.contains(LowerCase(address));
}

void JunkTally::Clear() {
    dropped_.clear();
    counts_.fill(0);
}

std::string JunkTally::Summary() const {
    std::string text = std::to_string(Total()) + " dropped";
    std::array<std::size_t, kJunkReasonCount> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable, so reasons with equal counts keep their enum order: two placeholders and
    // two SSH paths list "placeholder" first.
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return counts_[a] > counts_[b]; });
    const char* separator = ": ";
    for (std::size_t reason : order) {
        // Counts are sorted largest first, so the first zero means all the rest are zero too.
        if (counts_[reason] == 0) break;
        text += separator;
        text += std::to_string(counts_[reason]) + " ";
        text += JunkReasonName(static_cast<JunkReason>(reason));
        separator = ", ";
    }
    return text;
}

}  // namespace tolvane
