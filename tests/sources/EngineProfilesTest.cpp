#include "sources/EngineProfiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "analysis/TextHelpers.h"
#include "data/BuiltinTables.h"
#include "sources/KeywordQuery.h"
#include "storage/SettingsTable.h"
#include "storage/TextLines.h"

namespace tolvane {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

TEST(EngineProfilesTest, ParseRulesDecideSectionsKeysAndSkippedLines) {
    struct Row {
        const char* name;
        Lines text;
        const char* engine;
        Lines selected;
    };
    const Row rows[] = {
        {"prose before the first section belongs to none",
         {"do NOT edit", "url=prose", "", "[Google]", "url=g"},
         "Google",
         {"url=g"}},
        {"a section name is matched ignoring case and trimmed",
         {"[  google\t]", "url=g"},
         "Google",
         {"url=g"}},
        {"key and value are trimmed around the first equals sign",
         {"[G]", "  URL = http://a/?q=%search%&b=1 \t"},
         "G",
         {"URL=http://a/?q=%search%&b=1"}},
        {"a line opening with [ but not closing with ] is a line of the current section",
         {"[G]", "url=g", "[Yahoo", "ignore=x"},
         "G",
         {"url=g", "[Yahoo", "ignore=x"}},
        {"the line above opens no section", {"[G]", "url=g", "[Yahoo", "ignore=x"}, "Yahoo", {}},
        {"a semicolon line is a comment even with a key",
         {"[G]", "; url=commented", "  ;url=also", "url=g"},
         "G",
         {"url=g"}},
        {"of two sections with one name the last is found",
         {"[Yahoo]", "url=first", "[YAHOO]", "url=second"},
         "yahoo",
         {"url=second"}},
        {"a line without equals is kept as it is", {"[G]", "  just words  "}, "G", {"just words"}},
        {"an engine without a section has no lines", {"[Google]", "url=g"}, "Euroseek", {}},
        {"empty brackets open a section without a name", {"[G]", "a=1", "[]", "b=2"}, "G", {"a=1"}},
    };
    for (const Row& row : rows) {
        const EngineProfiles profiles = ParseEngineProfiles(row.text);
        EXPECT_EQ(SelectedProfile(profiles, row.engine), row.selected) << row.name;
        EXPECT_EQ(profiles.text, row.text) << row.name;
    }
}

TEST(EngineProfilesTest, ProfileValueTakesTheFirstMatchingKeyAndAllAfterItsFirstEquals) {
    const Lines selected = {"no key here", "URL=http://a/?q=%search%&n=1", "url=second",
                            "ignore=", "startpage=1"};
    struct Row {
        const char* key;
        const char* value;
    };
    const Row rows[] = {
        {"url", "http://a/?q=%search%&n=1"},
        {"Url", "http://a/?q=%search%&n=1"},
        {"ignore", ""},
        {"startpage", "1"},
        {"increment", ""},
        {"no key here", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProfileValue(selected, row.key), row.value) << row.key;
}

// What the built-in text is for: every engine the drop-down offers has its section, and a keyword
// Start on it builds result pages, secure addresses that carry the query and count the pages from
// the section's start page by its increment, with the engine's own pages to ignore.
TEST(EngineProfilesTest, EveryOfferedEngineBuildsItsResultPagesFromTheBuiltInText) {
    const EngineProfiles profiles = BuiltinEngineProfiles();
    const KeywordFields fields{"red", "", "", "", ""};
    const int wanted = PagesWanted(9);
    for (std::string_view engine : Setting(SettingKey::EngineChoice).items) {
        SCOPED_TRACE(std::string(engine));
        const std::vector<std::string> selected = SelectedProfile(profiles, engine);
        ASSERT_FALSE(selected.empty());
        const auto built = BuildResultPages(selected, fields, wanted);
        ASSERT_TRUE(std::holds_alternative<ResultPages>(built))
            << std::get<ProfileFailure>(built).reason;
        const ResultPages& pages = std::get<ResultPages>(built);
        EXPECT_FALSE(pages.ignoreWords.empty());
        const int perPage = std::stoi(ProfileValue(selected, "linksonpage"));
        const int first = std::stoi(ProfileValue(selected, "startpage"));
        const int step = std::stoi(ProfileValue(selected, "increment"));
        ASSERT_EQ(pages.resultPageList.size(),
                  static_cast<std::size_t>(std::nearbyint(static_cast<double>(wanted) / perPage)));
        const std::string url = ProfileValue(selected, "url");
        for (std::size_t i = 0; i < pages.resultPageList.size(); ++i) {
            const std::string& page = pages.resultPageList[i];
            EXPECT_TRUE(page.starts_with("https://")) << page;
            EXPECT_NE(page.find("red"), std::string::npos) << page;
            const std::string number = std::to_string(first + static_cast<int>(i) * step);
            EXPECT_EQ(page, ReplaceAll("%page%", number, ReplaceAll("%search%", "red", url, false),
                                       false));
        }
    }
    // The old name of an engine is kept as the same engine.
    EXPECT_EQ(ProfileValue(SelectedProfile(profiles, "MSN"), "url"),
              ProfileValue(SelectedProfile(profiles, "Bing"), "url"));
}

TEST(EngineProfilesTest, BuiltinTextIsKeptWholeWithItsFirstLineAndBlankLines) {
    const EngineProfiles profiles = BuiltinEngineProfiles();
    ASSERT_GE(profiles.text.size(), 3u);
    EXPECT_EQ(profiles.text[0], "do NOT edit this file" + std::string(35, '!'));
    EXPECT_EQ(profiles.text[1], "");
    EXPECT_EQ(profiles.text[2], "[Alexa]");
    EXPECT_EQ(profiles.text, SplitLines(data::EngineProfileText));
}

TEST(EngineProfilesTest, BuiltinIgnoreWordsAndTheSectionsThatShareThem) {
    const EngineProfiles profiles = BuiltinEngineProfiles();
    const auto ignore = [&](const char* engine) {
        return ProfileValue(SelectedProfile(profiles, engine), "ignore");
    };
    const auto words = [&](const char* engine) {
        Lines split;
        SplitWords(ignore(engine), ByteSet(" "), split);
        return split;
    };
    EXPECT_EQ(ignore("MSN"), ignore("Bing"));
    EXPECT_EQ(ignore("AskEngine"), ignore("AskJeeves"));
    // The stored Google value has two spaces before its third and its fifth word.
    const std::string google = ignore("Google");
    EXPECT_EQ(words("Google").size(), 5u) << google;
    EXPECT_EQ(words("Google")[3], "cache:");
    EXPECT_NE(google.find(std::string("  ") + words("Google")[2]), std::string::npos);
    EXPECT_NE(google.find("  " + words("Google")[4]), std::string::npos);
    EXPECT_EQ(ignore("Lycos"), "lycos");
    EXPECT_EQ(ignore("WiseNut"), "wisenut");
    EXPECT_EQ(words("Yahoo").front(), "yahoo");
    EXPECT_EQ(words("Yahoo").back(), "/cache");
    EXPECT_EQ(words("Alexa").back(), "docache");
    EXPECT_EQ(words("AltaVista").back(), "answers.");
    EXPECT_EQ(words("AskJeeves").size(), 6u);
    EXPECT_EQ(words("AskJeeves").back(), "askcache");
    EXPECT_EQ(words("Bing")[1], "msnscache");
    const Lines dmoz = words("DMOZ");
    EXPECT_EQ(Lines(dmoz.begin() + 1, dmoz.end()),
              (Lines{"AltaVista", "A9", "AOL", "Clusty", "Gigablast", "Google", "Lycos", "MSN",
                     "Teoma", "Wisenut", "Yahoo"}));
    EXPECT_EQ(words("HotBot").size(), 4u);
    for (std::string_view engine : kEngineChoices) {
        EXPECT_FALSE(SelectedProfile(profiles, engine).empty()) << engine;
    }
    EXPECT_EQ(kEngineChoices[kDefaultEngineChoice], "Google");
}

class ProgramFolder : public ::testing::Test {
  protected:
    ProgramFolder() { fs::create_directories(folder_); }
    ~ProgramFolder() override { fs::remove_all(folder_); }
    void WriteProfileFile(const std::string& bytes) {
        std::ofstream(folder_ / "searchengines.txt", std::ios::binary) << bytes;
    }

    fs::path folder_ = fs::temp_directory_path() /
                       ("tolvane-profiles-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ProgramFolder, FileInTheProgramFolderReplacesTheBuiltinTextWhole) {
    WriteProfileFile("own text\r\n[Google]\rurl=http://g/?q=%search%\nstartpage=3\r\n");
    const EngineProfiles profiles = LoadEngineProfiles(folder_);
    EXPECT_EQ(profiles.text,
              (Lines{"own text", "[Google]", "url=http://g/?q=%search%", "startpage=3"}));
    EXPECT_EQ(SelectedProfile(profiles, "Google"),
              (Lines{"url=http://g/?q=%search%", "startpage=3"}));
    EXPECT_TRUE(SelectedProfile(profiles, "Euroseek").empty())
        << "not taken from the built-in text";
}

TEST_F(ProgramFolder, WithoutAReadableFileTheBuiltinTextIsUsed) {
    EXPECT_EQ(LoadEngineProfiles(folder_).text, BuiltinEngineProfiles().text);
    fs::create_directory(folder_ / "searchengines.txt");  // exists, cannot be read as a file
    EXPECT_EQ(LoadEngineProfiles(folder_).text, BuiltinEngineProfiles().text);
}

TEST(EngineProfilesTest, LogoIsTheEnginesNamePlateInTheLogosFolder) {
    EXPECT_EQ(EngineLogoPath("/opt/tolvane", "Google"), fs::path("/opt/tolvane/logos/Google.bmp"));
    // The committed plates: one per offered engine, 237 x 82 pixels.
    const fs::path committed = fs::path(TOLVANE_TEST_DATA_DIR) / ".." / ".." / "data";
    for (std::string_view engine : kEngineChoices) {
        std::ifstream file(EngineLogoPath(committed, engine), std::ios::binary);
        ASSERT_TRUE(file) << engine;
        char header[26] = {};
        file.read(header, sizeof header);
        ASSERT_TRUE(file) << engine;
        const auto little = [&](int at) {
            return static_cast<unsigned char>(header[at]) |
                   static_cast<unsigned char>(header[at + 1]) << 8;
        };
        EXPECT_EQ(std::string(header, 2), "BM") << engine;
        EXPECT_EQ(little(18), 237) << engine;
        EXPECT_EQ(little(22), 82) << engine;
    }
}

}  // namespace
}  // namespace tolvane
