#pragma once

#include <string>

#include "analysis/SharedText.h"

namespace tolvane {

// One found address with where it was found, in the results table's column order.
struct ResultRow {
    std::string email;
    SharedText pageTitle;  // shared by the rows of one page
    SharedText pageLocation;
    std::string emailCaption;
    // Whether the address's domain can receive mail ("mx", "null-mx", ...): empty unless the
    // search checks domains.
    std::string domainStatus = {};
    bool operator==(const ResultRow&) const = default;
};

// Where harvesting appends its rows; the results list implements it.
class ResultSink {
  public:
    virtual ~ResultSink() = default;
    virtual void AddResultRow(ResultRow row) = 0;
};

}  // namespace tolvane
