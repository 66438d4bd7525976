#include "app/CrawlSetup.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tolvane::cli {
namespace {

const std::string kData = std::string(TOLVANE_TEST_DATA_DIR) + "/cli/";

TEST(CompleteCrawlOptions, ReadsListFiltersAndPasswordsInOrder) {
    auto command = std::get<CrawlCommand>(ParseCliArguments(
        {"list", "--password-stdin", "--proxy-password-stdin", "--domain-include",
         kData + "include.txt", "--site-filter", kData + "include.txt", kData + "addresses.txt"}));
    std::istringstream input("site secret\r\nproxy secret\n");
    ASSERT_FALSE(CompleteCrawlOptions(command, input).has_value());
    const SearchOptions& o = command.options;
    EXPECT_EQ(o.list.addressList,
              (std::vector<std::string>{"http://one.test/", "", "http://two.test/"}));
    EXPECT_EQ(o.settings.sitePassword, "site secret");
    EXPECT_EQ(o.settings.proxyPassword, "proxy secret");
    EXPECT_TRUE(o.options.emailFilters.requireDomains);
    EXPECT_TRUE(EmailFiltersAccept(o.options.emailFilters, "a@mail.example.org"));
    EXPECT_FALSE(EmailFiltersAccept(o.options.emailFilters, "a@other.net"));
    EXPECT_TRUE(o.options.siteFilter.AnyOccursIn("http://www.example.org/"));
}

TEST(CompleteCrawlOptions, UnreadableFileIsNamed) {
    auto command = std::get<CrawlCommand>(ParseCliArguments({"list", "/nonexistent/urls.txt"}));
    std::istringstream input;
    auto error = CompleteCrawlOptions(command, input);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "cannot read '/nonexistent/urls.txt'");

    command = std::get<CrawlCommand>(
        ParseCliArguments({"site", "--user-filter", "/nonexistent/f", "http://a/"}));
    error = CompleteCrawlOptions(command, input);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "cannot read '/nonexistent/f'");
}

}  // namespace
}  // namespace tolvane::cli
