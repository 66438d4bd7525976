#pragma once

#include <array>
#include <string_view>

namespace tolvane {

// The columns of the results table, in the order of a row's fields; the value is the index the
// window reports for a header click.
// DomainStatus is shown only while domains are checked.
enum class ResultColumn {
    Email = 0,
    PageTitle = 1,
    PageLocation = 2,
    EmailCaption = 3,
    DomainStatus = 4
};

struct ResultColumnForm {
    ResultColumn column;
    std::string_view header;
    int widthPixels;
};

inline constexpr std::array<ResultColumnForm, 4> kResultColumns{{
    {ResultColumn::Email, "E-mail", 150},
    {ResultColumn::PageTitle, "Page Title", 200},
    {ResultColumn::PageLocation, "Page Location", 250},
    {ResultColumn::EmailCaption, "E-mail caption", 105},
}};

// The column of the domains' mail statuses, after the others.
inline constexpr ResultColumnForm kDomainColumn{ResultColumn::DomainStatus, "Domain", 80};

}  // namespace tolvane
