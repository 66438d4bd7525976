/*
 * Tests how a parsed crawl command is completed before it runs. CompleteCrawlOptions reads the
 * list and filter files named on the command line and the passwords from the given stream. It
 * returns an error or nothing, and appends a notice for each skipped line. SelectEngineProfile
 * picks the engine section of the profile text for keyword searches. Each test parses first and
 * then completes, and a failure quotes the path involved.
 */
#include "app/CrawlSetup.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sources/EngineProfiles.h"
#include "storage/TempFolder.h"

namespace tolvane::cli {
namespace {

// Folder of test data for these commands; the list and filter files below are read from it.
const std::string kData = std::string(TOLVANE_TEST_DATA_DIR) + "/cli/";

// The site password is read before the proxy password, one line each. The same include.txt serves
// as a domain include list and as a site filter.
TEST(CompleteCrawlOptions, ReadsListFiltersAndPasswordsInOrder) {
    auto command = std::get<CrawlCommand>(ParseCliArguments(
        {"list", "--password-stdin", "--proxy-password-stdin", "--domain-include",
         kData + "include.txt", "--site-filter", kData + "include.txt", kData + "addresses.txt"}));
    // The first line ends in CR LF and the second in LF alone; both passwords come back without
    // the line end.
    std::istringstream input("site secret\r\nproxy secret\n");
    std::vector<std::string> notices;
    ASSERT_FALSE(CompleteCrawlOptions(command, input, notices).has_value());
    EXPECT_TRUE(notices.empty());
    const SearchOptions& o = command.Options();
    // The blank line of addresses.txt stays in the list as an empty entry.
    EXPECT_EQ(o.list.addressList,
              (std::vector<std::string>{"http://one.test/", "", "http://two.test/"}));
    EXPECT_EQ(o.connection.sitePassword, "site secret");
    EXPECT_EQ(o.connection.proxyPassword, "proxy secret");
    EXPECT_TRUE(o.filters.emailFilters.requireDomains);
    // The domain filter accepts a subdomain of a listed domain and refuses others; the site filter
    // finds the domain inside a whole URL.
    EXPECT_TRUE(EmailFiltersAccept(o.filters.emailFilters, "a@mail.example.org"));
    EXPECT_FALSE(EmailFiltersAccept(o.filters.emailFilters, "a@other.net"));
    EXPECT_TRUE(o.filters.siteFilter.AnyOccursIn("http://www.example.org/"));
}

// The message quotes the failing path, whether it names the address list or a filter file.
TEST(CompleteCrawlOptions, UnreadableFileIsNamed) {
    auto command = std::get<CrawlCommand>(ParseCliArguments({"list", "/nonexistent/urls.txt"}));
    std::istringstream input;
    std::vector<std::string> notices;
    auto error = CompleteCrawlOptions(command, input, notices);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "cannot read '/nonexistent/urls.txt'");

    command = std::get<CrawlCommand>(
        ParseCliArguments({"site", "--user-filter", "/nonexistent/f", "http://a/"}));
    error = CompleteCrawlOptions(command, input, notices);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "cannot read '/nonexistent/f'");
}

// A FIFO with no writer and a symlink to /dev/zero would block or never end if read. Both are
// refused before reading, so the symlink is judged by the device it points to.
TEST(CompleteCrawlOptions, PipesAndDevicesAreRefusedWithoutWaiting) {
    testing::TempFolder folder;
    ASSERT_TRUE(testing::MakeFifo(folder.Path() / "pipe"));
    std::filesystem::create_symlink("/dev/zero", folder.Path() / "zero");
    const std::string pipe = (folder.Path() / "pipe").string();
    const std::string zero = (folder.Path() / "zero").string();
    const std::vector<std::vector<std::string>> commands = {
        {"list", pipe},
        {"list", zero},
        {"site", "--user-filter", pipe, "http://a/"},
        {"site", "--domain-filter", zero, "http://a/"},
        {"site", "--site-filter", zero, "http://a/"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        auto command = std::get<CrawlCommand>(ParseCliArguments(arguments));
        std::istringstream input;
        std::vector<std::string> notices;
        const auto error = CompleteCrawlOptions(command, input, notices);
        ASSERT_TRUE(error.has_value()) << arguments[1];
        // The path is at index 1 for the two-word list commands and at index 2 for site commands,
        // after the option name.
        EXPECT_EQ(error->message, "cannot read '" + arguments[arguments.size() == 2 ? 1 : 2] +
                                      "': not a regular file");
    }
    auto keywords =
        std::get<CrawlCommand>(ParseCliArguments({"keywords", "--all", "a", "--profiles", pipe}));
    const auto error = SelectEngineProfile(keywords, folder.Path());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "cannot read '" + pipe + "': not a regular file");
}

// The long line is 9 + 50,000,000 = 50,000,009 bytes. It is dropped with one notice that counts
// lines from 1, quotes its first 200 bytes plus "..." and gives its full size. The lines around it
// are kept.
TEST(CompleteCrawlOptions, ListLineLongerThanAnyFetchableAddressIsSkippedAndQuotedShort) {
    testing::TempFolder folder;
    const std::filesystem::path list = folder.Path() / "list.txt";
    const std::string huge = "http://a/" + std::string(50'000'000, 'x');
    testing::WriteTestFile(list, "http://one.test/\r\n" + huge + "\nhttp://two.test/\n");
    auto command = std::get<CrawlCommand>(ParseCliArguments({"list", list.string()}));
    std::istringstream input;
    std::vector<std::string> notices;
    ASSERT_FALSE(CompleteCrawlOptions(command, input, notices).has_value());
    EXPECT_EQ(command.Options().list.addressList,
              (std::vector<std::string>{"http://one.test/", "http://two.test/"}));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "line 2 of '" + list.string() +
                              "' skipped: longer than any address that can be fetched: " +
                              huge.substr(0, 200) + "... (50000009 bytes)");
}

// Reads the url key of the chosen section, the search template holding %search% and %page%.
std::string SelectedUrl(const CrawlCommand& command) {
    return ProfileValue(command.Options().keywords.selectedProfile, "url");
}

// --profiles is used first, else searchengines.txt in the program folder, else the built-in text.
// Section names match in any letter case, and --engine wins over the saved engine choice.
TEST(SelectEngineProfile, TakesTheChosenSectionOfTheTextInUse) {
    testing::TempFolder programFolder;
    const auto keywords = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "keywords");
        return std::get<CrawlCommand>(ParseCliArguments(arguments));
    };
    // The built-in text: Google by default, any section by name, letter case ignored.
    CrawlCommand command = keywords({"--all", "x"});
    ASSERT_FALSE(SelectEngineProfile(command, programFolder.Path()).has_value());
    EXPECT_NE(SelectedUrl(command).find("/search?q=%search%&num=100"), std::string::npos);
    command = keywords({"--all", "x", "--engine", "yahoo"});
    ASSERT_FALSE(SelectEngineProfile(command, programFolder.Path()).has_value());
    EXPECT_NE(SelectedUrl(command).find("&b=%page%"), std::string::npos);
    EXPECT_EQ(command.Options().keywords.engineItem, 5) << "the drop-down's Yahoo";
    command = keywords({"--all", "x", "--engine", "Bing"});
    ASSERT_FALSE(SelectEngineProfile(command, programFolder.Path()).has_value());
    EXPECT_NE(SelectedUrl(command).find("&FORM=PERE2"), std::string::npos);
    // The engine choice of the saved settings, when --engine is not given.
    command = keywords({"--all", "x"});
    // With no --engine, saved choice 0 selects AltaVista.
    command.settings.SetChoice(SettingKey::EngineChoice, 0);
    ASSERT_FALSE(SelectEngineProfile(command, programFolder.Path()).has_value());
    EXPECT_NE(SelectedUrl(command).find("&stq=%page%"), std::string::npos) << "AltaVista";

    // The assignment runs first, so the freshly parsed command is what gets checked. An unknown
    // name lists every section in the text's order.
    auto error =
        SelectEngineProfile(command = keywords({"--engine", "Nope"}), programFolder.Path());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message,
              "unknown engine 'Nope': the profile text has Alexa, AltaVista, AskJeeves, Bing, "
              "DMOZ, Euroseek, AllTheWeb, Google, Lycos, HotBot, MSN, SearchHippo, AskEngine, "
              "WiseNut and Yahoo");

    // The program folder's searchengines.txt replaces the built-in text; --profiles replaces
    // both.
    testing::WriteTestFile(programFolder.Path() / "searchengines.txt",
                           "[Google]\nurl=http://folder.test/?q=%search%\n");
    const std::string profiles = (programFolder.Path() / "mine.txt").string();
    // Lines here end in CR alone, and the lower-case [google] section still answers the default
    // Google lookup.
    testing::WriteTestFile(profiles, "[google]\rurl=http://mine.test/?q=%search%\r[Own]\r");
    command = keywords({"--all", "x"});
    ASSERT_FALSE(SelectEngineProfile(command, programFolder.Path()).has_value());
    EXPECT_EQ(SelectedUrl(command), "http://folder.test/?q=%search%");
    command = keywords({"--all", "x", "--profiles", profiles});
    ASSERT_FALSE(SelectEngineProfile(command, programFolder.Path()).has_value());
    EXPECT_EQ(SelectedUrl(command), "http://mine.test/?q=%search%");
    error = SelectEngineProfile(command = keywords({"--profiles", profiles, "--engine", "Yahoo"}),
                                programFolder.Path());
    ASSERT_TRUE(error.has_value());
    // Section names are quoted as the file spells them, with the last joined by "and".
    EXPECT_EQ(error->message, "unknown engine 'Yahoo': the profile text has google and Own");

    // Other searches read no profile text.
    command = std::get<CrawlCommand>(ParseCliArguments({"site", "http://a/"}));
    // Only keyword searches read profile text, so a folder that does not exist gives no error and
    // no section is selected.
    ASSERT_FALSE(SelectEngineProfile(command, "/nonexistent").has_value());
    EXPECT_TRUE(command.Options().keywords.selectedProfile.empty());
}

}  // namespace
}  // namespace tolvane::cli
