#include "app/SavedSettings.h"

#include <gtest/gtest.h>

#include "storage/SettingsStore.h"
#include "storage/SettingsText.h"
#include "storage/TempFolder.h"

namespace tolvane::cli {
namespace {

using testing::TempFolder;
using testing::WriteTestFile;

TEST(ReadSavedSettings, EmptyDataFolderGivesTheDefaultsAndBuiltInLists) {
    TempFolder folder;
    const SavedSettings saved = ReadSavedSettings(folder.Path());
    EXPECT_TRUE(saved.notices.empty());
    EXPECT_EQ(saved.settings, Settings());
    EXPECT_EQ(saved.files.filters.domainExclusions, ".mil\r\n.gov\r\n.edu");
    EXPECT_TRUE(saved.files.recentAddresses.empty());
}

TEST(ReadSavedSettings, StoppedLoadAndUnreadableFilesAreNoticed) {
    TempFolder folder;
    std::string text = FormatSettingsText(Settings());
    text.replace(text.find("CheckBox17=0"), 12, "CheckBox17=maybe");
    WriteTestFile(folder.Path() / "optset.dat", EncodeSettingsFile(text));
    std::filesystem::create_directory(folder.Path() / "userfilter.dat");
    const SavedSettings saved = ReadSavedSettings(folder.Path());
    ASSERT_EQ(saved.notices.size(), 2u);
    EXPECT_NE(saved.notices[0].find("userfilter.dat"), std::string::npos) << saved.notices[0];
    EXPECT_NE(saved.notices[1].find("'maybe' of CheckBox17 stops the load"), std::string::npos)
        << saved.notices[1];
    EXPECT_NE(saved.files.filters.userNameExclusions.find("webmaster"), std::string::npos);
}

TEST(SettingsListing, OneLineEachInTheFilesOrderWithoutPasswords) {
    Settings settings;
    settings.SetText(SettingKey::SitePassword, "secret");
    settings.SetNumber(SettingKey::MaxThreads, 25);
    const std::string listing = SettingsListing(settings);
    EXPECT_TRUE(listing.starts_with("CheckBox1=0\nCheckBox10=0\n"));
    EXPECT_NE(listing.find("\nSpinEdit2=25\n"), std::string::npos);
    // optset.dat's 50, then the 10 of "options.txt".
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 60);
    EXPECT_TRUE(listing.ends_with("\nReadSitemaps=0\nRetryBusy=0\nSkipJunkAddresses=0\n"))
        << listing;
    EXPECT_EQ(listing.find('\r'), std::string::npos);
    EXPECT_EQ(listing.find("secret"), std::string::npos);
    EXPECT_EQ(listing.find("Edit17"), std::string::npos);
}

TEST(UseSavedSettings, SavedValuesReplaceTheDefaultsAndTheCommandLineWins) {
    TempFolder folder;
    Settings settings;
    settings.SetNumber(SettingKey::MaxThreads, 3);
    settings.SetNumber(SettingKey::TimeoutSeconds, 200);
    settings.SetChoice(SettingKey::SiteDepth, 1);
    settings.SetChoice(SettingKey::BrowserIdentity, 0);
    settings.SetChoice(SettingKey::StartingUrl, 0);
    settings.SetFlag(SettingKey::ContentFilterOn, true);
    settings.SetText(SettingKey::ContentAllWords, "plumbing");
    DataFiles files;
    files.recentAddresses = {"http://recent.example/"};
    files.filters = {"boss", "", "", "elsewhere.example"};
    ASSERT_FALSE(SaveSettingsFile(folder.Path(), settings).has_value());
    ASSERT_TRUE(SaveDataFiles(folder.Path(), files, RecentAddressesFile::Write).empty());

    auto command = std::get<CrawlCommand>(ParseCliArguments(
        {"site", "--saved-settings", "--threads", "7", "--content-any", "pipes", "http://x/"}));
    UseSavedSettings(ReadSavedSettings(folder.Path()), command);
    const SearchOptions& o = command.Options();
    EXPECT_EQ(o.connection.maxThreads, 7) << "the command line wins";
    EXPECT_EQ(o.connection.timeoutSeconds, 200);
    EXPECT_EQ(o.site.depthItem, 1);
    EXPECT_EQ(o.connection.agent, "Mozilla/3.0 (compatible)");
    EXPECT_EQ(o.site.startingUrl, "http://x/") << "not the picked recent address";
    EXPECT_TRUE(o.filters.contentFilter.enabled);
    EXPECT_EQ(o.filters.contentFilter.allWords, "plumbing");
    EXPECT_EQ(o.filters.contentFilter.anyWords, "pipes");
    EXPECT_FALSE(EmailFiltersAccept(o.filters.emailFilters, "boss@x.org"));
    EXPECT_TRUE(EmailFiltersAccept(o.filters.emailFilters, "webmaster@x.org"))
        << "the saved list replaces the built-in one";
    EXPECT_TRUE(EmailFiltersAccept(o.filters.emailFilters, "a@b.edu"));
    EXPECT_TRUE(o.filters.siteFilter.AnyOccursIn("http://elsewhere.example/"));
    EXPECT_FALSE(o.filters.siteFilter.AnyOccursIn("http://facebook.com/"));
    EXPECT_EQ(o.activeTab, SearchTab::Site);
}

}  // namespace
}  // namespace tolvane::cli
