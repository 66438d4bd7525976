#pragma once

#include <array>
#include <string_view>

namespace tolvane {

// The columns of the results table, in the order of a row's fields; the value is the index the
// window reports for a header click.
enum class ResultColumn { Email = 0, PageTitle = 1, PageLocation = 2, EmailCaption = 3 };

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

}  // namespace tolvane
