#pragma once

namespace tolvane {

// How a page or a file is read for addresses, beyond the e-mail filters. Taken when a page or a
// file begins, so one document is read one way throughout.
struct AddressScanOptions {
    // Also find the addresses a page hides from a scan of its bytes: Cloudflare's e-mail
    // protection, character references, comments or inline markup inside an address, and
    // bracketed "at" and "dot" (see html::HiddenAddressReader).
    bool findHidden = false;
    // Also find the addresses with letters outside ASCII (RFC 6531), and show every domain in its
    // Unicode form (see InternationalAddressScanner).
    bool international = false;
};

}  // namespace tolvane
