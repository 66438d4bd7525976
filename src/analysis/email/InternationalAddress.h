#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Addresses written in scripts other than Latin ("Find international addresses", RFC 6531):
// a user part with letters, marks and digits outside ASCII, and a domain of U-labels
// ("bücher.de", "例子.广告") or A-labels ("xn--bcher-kva.de"), read with IDNA 2008 and the
// UTS #46 mapping (libidn2).

// Whether the address's domain has a byte outside ASCII or a label in A-label form ("xn--"),
// so that it has a U-label form of its own.
bool HasInternationalDomain(std::string_view address);

// The address with its domain as UTS #46 maps it and in U-labels, the form in which rows show and
// compare it ("info@XN--BCHER-KVA.de" and "info@Bücher.de" both give "info@bücher.de"); its user
// part as written. Nothing when the domain is no valid IDNA 2008 name.
std::optional<std::string> WithUnicodeDomain(std::string_view address);

// The A-label form of a domain or of one label ("bücher.de" gives "xn--bcher-kva.de"), in lower
// case; the text itself when it is all ASCII. Nothing when it is no valid IDNA 2008 name.
std::optional<std::string> AsciiDomainName(std::string_view domain);

// Finds the candidates of a text that hold a byte outside ASCII: around each "@", the run of user
// characters before it (ASCII letters, digits, "_", "-", "." and the letters, marks and digits of
// other scripts) and the run of domain characters after it (the same without "_", with "." and
// the ideographic and full-width full stops). An all-ASCII candidate is left to the ASCII scan.
// What it gives still needs WithUnicodeDomain and the label test. A text that arrives in pieces
// is read with Feed and Finish, which find what a scan of the whole text finds.
class InternationalAddressScanner {
  public:
    using OnCandidate = std::function<void(std::string_view candidate)>;

    explicit InternationalAddressScanner(OnCandidate onCandidate);

    // One whole text.
    void Scan(std::string_view text);
    void Feed(std::string_view chunk);
    void Finish();
    void Reset();

  private:
    // Reads the "@"s of buffer_ from scanFrom_ on; those whose domain may go on past the end wait
    // unless the text is finished.
    void ScanBuffer(bool finished);

    OnCandidate onCandidate_;
    std::string buffer_;
    std::size_t scanFrom_ = 0;
};

}  // namespace tolvane
