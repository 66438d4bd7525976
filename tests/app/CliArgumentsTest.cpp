#include "app/CliArguments.h"

#include <gtest/gtest.h>

#include "app/CliHelp.h"
#include "app/CliOptions.h"

namespace tolvane::cli {
namespace {

TEST(ParseCliArguments, ReadsFilesCommand) {
    auto command =
        ParseCliArguments({"files", "a.txt", "--include-binary", "--format", "lines", "b"});
    auto* files = std::get_if<CrawlCommand>(&command);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->tab, SearchTab::Files);
    EXPECT_EQ(files->Options().activeTab, SearchTab::Files);
    EXPECT_EQ(files->Options().files.fileList, (std::vector<std::string>{"a.txt", "b"}));
    EXPECT_FALSE(files->Options().files.skipBinaryFiles);
    EXPECT_EQ(files->format, OutputFormat::Lines);
    // The folder scan's settings stay as a new installation has them.
    EXPECT_EQ(files->Options().files.fileType, "*.txt");
    EXPECT_TRUE(files->Options().files.skipLargeFiles);
    EXPECT_EQ(files->Options().files.sizeLimitKb, 3000);
    EXPECT_FALSE(files->Options().files.includeSubfolders);

    command = ParseCliArguments({"files", "--format=csv", "--", "--odd-name"});
    files = std::get_if<CrawlCommand>(&command);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->Options().files.fileList, (std::vector<std::string>{"--odd-name"}));
    EXPECT_TRUE(files->Options().files.skipBinaryFiles);
    EXPECT_EQ(files->format, OutputFormat::Csv);
}

TEST(ParseCliArguments, ReadsTheFolderScanOfTheFilesCommand) {
    auto command = ParseCliArguments(
        {"files", "--folder", "/a;/b", "--mask=*.c;*.h", "--subfolders", "--max-kb", "10000000"});
    auto* files = std::get_if<CrawlCommand>(&command);
    ASSERT_TRUE(files);
    EXPECT_TRUE(files->Options().files.fileList.empty()) << "a folder needs no PATH";
    EXPECT_EQ(files->Options().files.location, "/a;/b");
    EXPECT_EQ(files->Options().files.fileType, "*.c;*.h");
    EXPECT_TRUE(files->Options().files.includeSubfolders);
    EXPECT_TRUE(files->Options().files.skipLargeFiles);
    EXPECT_EQ(files->Options().files.sizeLimitKb, 10000000);
}

TEST(ParseCliArguments, RefusesBadCommandLinesNamingTheCulprit) {
    struct Row {
        std::vector<std::string> arguments;
        std::string messagePart;
    };
    const Row rows[] = {
        {{}, "no command"},
        {{"files", "a", "--recursive"}, "'--recursive'"},
        {{"files", "--format", "xml", "a"}, "'xml'"},
        {{"files", "--format"}, "--format"},
        {{"files"}, "files needs a PATH or --folder"},
        {{"files", "--max-kb", "4", "a"}, "5..10000000"},
        {{"files", "--max-kb", "10000001", "a"}, "5..10000000"},
        {{"files", "--subfolders=yes", "a"}, "'--subfolders=yes'"},
        {{"files", "--folder"}, "--folder needs a value"},
        {{"site", "--folder", "/a", "http://a/"}, "'--folder'"},
        {{"crawl", "x"}, "'crawl'"},
        {{"site"}, "exactly one URL"},
        {{"site", "http://a/", "http://b/"}, "exactly one URL"},
        {{"list"}, "exactly one FILE"},
        {{"site", "--threads", "31", "http://a/"}, "1..30"},
        {{"site", "--threads", "x", "http://a/"}, "'x'"},
        {{"site", "--timeout", "4", "http://a/"}, "5..300"},
        {{"site", "--depth", "11", "http://a/"}, "all or 0..10"},
        {{"site", "--external-depth", "-1", "http://a/"}, "0..10"},
        {{"site", "--max-link-length", "19", "http://a/"}, "20..9000"},
        {{"site", "--proxy", "nohost", "http://a/"}, "HOST:PORT"},
        {{"site", "--proxy", "socks5h://127.0.0.1", "http://a/"},
         "--proxy takes HOST:PORT or SCHEME://HOST:PORT, not 'socks5h://127.0.0.1'"},
        {{"list", "--proxy", "ftp://h:1", "urls.txt"},
         "option --proxy: the proxy 'ftp://h' starts with the unknown scheme 'ftp://' (known: "
         "http, socks4, socks4a, socks5 or socks5h)"},
        {{"site", "--proxy=socks5h://:1080", "http://a/"},
         "option --proxy: the proxy 'socks5h://' names no host after its scheme"},
        {{"site", "--password", "secret", "http://a/"}, "'--password'"},
        {{"site", "http://a/", "--agent"}, "--agent needs a value"},
        {{"--verbose"}, "'--verbose'"},
        {{"site", "--external=yes", "http://a/"}, "'--external=yes'"},
        {{"files", "--saved-settings", "a"}, "'--saved-settings'"},
        {{"files", "--threads", "3", "a"}, "'--threads'"},
        {{"settings", "--all"}, "settings takes no arguments"},
        {{"site", "--format", "xml", "http://a/"}, "csv, lines, comma, rows or jsonl, not 'xml'"},
        {{"files", "--output", "", "a"}, "--output takes a FILE"},
        {{"keywords", "--pages", "150"},
         "--pages takes 100, 200, 300, 400, 500, 600, 700, 800, 900 or 1000, not '150'"},
        {{"keywords", "--pages", "0100"}, "not '0100'"},
        {{"keywords", "--depth", "all"}, "--depth takes 0..10, not 'all'"},
        {{"keywords", "--depth", "11"}, "--depth takes 0..10, not '11'"},
        {{"keywords", "--engine", ""}, "--engine takes an engine's NAME"},
        {{"keywords", "--all", "red", "green"}, "keywords takes no operand ('green')"},
        {{"site", "--all", "x", "http://a/"}, "'--all'"},
        {{"list", "--engine", "Yahoo", "urls.txt"}, "'--engine'"},
        {{"files", "--pages", "200", "a"}, "'--pages'"},
        {{"warc"}, "warc needs a FILE"},
        {{"warc", "--depth", "1", "a.warc"}, "'--depth'"},
        {{"warc", "--threads", "3", "a.warc"}, "'--threads'"},
        {{"warc", "--include-binary", "a.warc"}, "'--include-binary'"},
        {{"merge"}, "merge needs a FILE"},
        {{"merge", "--content-any", "x", "a.csv"}, "'--content-any'"},
        {{"merge", "--saved-settings", "a.csv"}, "'--saved-settings'"},
    };
    for (const auto& row : rows) {
        auto command = ParseCliArguments(row.arguments);
        auto* error = std::get_if<UsageError>(&command);
        ASSERT_TRUE(error) << row.messagePart;
        EXPECT_NE(error->message.find(row.messagePart), std::string::npos) << error->message;
        EXPECT_EQ(error->message.find('\n'), std::string::npos) << "one line";
    }
}

TEST(ParseCliArguments, MapsCrawlOptionsToTheWindowSettings) {
    auto command = ParseCliArguments({"site",
                                      "--depth",
                                      "2",
                                      "--external",
                                      "--external-depth=3",
                                      "--url-contain",
                                      "a,b",
                                      "--all-contain",
                                      "--url-not-contain",
                                      "c",
                                      "--all-not-contain",
                                      "--max-link-length",
                                      "300",
                                      "--threads",
                                      "30",
                                      "--timeout",
                                      "5",
                                      "--agent",
                                      "Bot/1",
                                      "--proxy",
                                      "proxy.local:3128",
                                      "--proxy-user",
                                      "pu",
                                      "--user",
                                      "su",
                                      "--password-stdin",
                                      "--content-any",
                                      "x y",
                                      "--format",
                                      "lines",
                                      "http://start/"});
    auto* crawl = std::get_if<CrawlCommand>(&command);
    ASSERT_TRUE(crawl);
    const SearchOptions& o = crawl->Options();
    EXPECT_EQ(crawl->tab, SearchTab::Site);
    EXPECT_EQ(o.site.startingUrl, "http://start/");
    EXPECT_EQ(o.site.depthItem, 3);
    EXPECT_TRUE(o.site.processExternal);
    EXPECT_EQ(o.site.externalDepthItem, 3);
    EXPECT_EQ(o.site.urlMustContain, "a,b");
    EXPECT_TRUE(o.site.urlMustContainAll);
    EXPECT_EQ(o.site.urlMustNotContain, "c");
    EXPECT_TRUE(o.site.urlMustNotContainAll);
    EXPECT_TRUE(o.filters.linkLengthLimitOn);
    EXPECT_EQ(o.filters.linkLengthLimit, 300);
    EXPECT_EQ(o.connection.maxThreads, 30);
    EXPECT_EQ(o.connection.timeoutSeconds, 5);
    EXPECT_EQ(o.connection.agent, "Bot/1");
    EXPECT_TRUE(o.connection.useProxy);
    EXPECT_EQ(o.connection.proxyHost, "proxy.local");
    EXPECT_EQ(o.connection.proxyPort, "3128");
    EXPECT_EQ(o.connection.proxyUsername, "pu");
    EXPECT_EQ(o.connection.siteUsername, "su");
    EXPECT_TRUE(crawl->passwordFromStdin);
    EXPECT_TRUE(o.filters.contentFilter.enabled);
    EXPECT_EQ(o.filters.contentFilter.anyWords, "x y");
    EXPECT_EQ(crawl->format, OutputFormat::Lines);
}

// The scheme of a SOCKS or HTTP proxy stays on the host, where libcurl reads it.
TEST(ParseCliArguments, ProxyIsSplitAtItsLastColonKeepingTheScheme) {
    struct Row {
        std::string value;
        std::string host;
        std::string port;
    };
    const Row rows[] = {
        {"proxy.local:3128", "proxy.local", "3128"},
        {"http://proxy.local:3128", "http://proxy.local", "3128"},
        {"socks5h://127.0.0.1:1080", "socks5h://127.0.0.1", "1080"},
        {"socks5://127.0.0.1:1080", "socks5://127.0.0.1", "1080"},
        {"socks4a://proxy.local:1080", "socks4a://proxy.local", "1080"},
        {"socks4://10.0.0.1:1080", "socks4://10.0.0.1", "1080"},
        {"SOCKS5H://[::1]:9050", "SOCKS5H://[::1]", "9050"},
    };
    for (const Row& row : rows) {
        auto command = ParseCliArguments({"site", "--proxy", row.value, "http://a/"});
        auto* crawl = std::get_if<CrawlCommand>(&command);
        ASSERT_TRUE(crawl) << std::get<UsageError>(command).message;
        EXPECT_TRUE(crawl->Options().connection.useProxy) << row.value;
        EXPECT_EQ(crawl->Options().connection.proxyHost, row.host);
        EXPECT_EQ(crawl->Options().connection.proxyPort, row.port);
    }
}

TEST(ParseCliArguments, MapsKeywordOptionsToTheKeywordPage) {
    auto command = ParseCliArguments(
        {"keywords",    "--all",    "red, green",       "--phrase",   " blue sky",
         "--any",       "cat dog",  "--without",        "fish",       "--site",
         "example.org", "--engine", "AltaVista",        "--pages",    "300",
         "--depth",     "2",        "--use-url-filter", "--profiles", "engines.txt",
         "--threads",   "4",        "--url-contain",    "shop",       "--format",
         "rows",        "--output", "found.txt"});
    auto* crawl = std::get_if<CrawlCommand>(&command);
    ASSERT_TRUE(crawl);
    const SearchOptions& o = crawl->Options();
    EXPECT_EQ(crawl->tab, SearchTab::Keywords);
    EXPECT_EQ(o.activeTab, SearchTab::Keywords);
    EXPECT_EQ(o.keywords.allWords, "red, green");
    EXPECT_EQ(o.keywords.exactPhrase, " blue sky");
    EXPECT_EQ(o.keywords.anyWords, "cat dog");
    EXPECT_EQ(o.keywords.withoutWords, "fish");
    EXPECT_EQ(o.keywords.siteText, "example.org");
    EXPECT_EQ(crawl->engineName, "AltaVista");
    EXPECT_EQ(o.keywords.pagesItem, 2);
    EXPECT_EQ(o.keywords.depthItem, 2) << "the keyword page's list starts at depth 0";
    EXPECT_TRUE(o.keywords.usesUrlFilter);
    EXPECT_FALSE(o.list.usesUrlFilter);
    EXPECT_EQ(o.site.depthItem, DefaultNumber(SettingKey::SiteDepth)) << "not the site's depth";
    EXPECT_EQ(crawl->profilesFile, "engines.txt");
    EXPECT_EQ(o.connection.maxThreads, 4);
    EXPECT_EQ(o.site.urlMustContain, "shop");
    EXPECT_EQ(crawl->format, OutputFormat::Rows);
    EXPECT_EQ(crawl->outputFile, "found.txt");

    auto defaults = std::get<CrawlCommand>(ParseCliArguments({"keywords", "--any", "x"}));
    EXPECT_EQ(defaults.engineName, "") << "the engine choice of the options: Google";
    EXPECT_EQ(defaults.Options().keywords.pagesItem, 0) << "100";
    EXPECT_EQ(defaults.Options().keywords.depthItem, 0);
    EXPECT_EQ(defaults.format, OutputFormat::Csv);
    EXPECT_EQ(defaults.outputFile, "");

    auto files = std::get<CrawlCommand>(
        ParseCliArguments({"files", "--format", "comma", "--output=out.txt", "a"}));
    EXPECT_EQ(files.format, OutputFormat::Comma);
    EXPECT_EQ(files.outputFile, "out.txt");
    files = std::get<CrawlCommand>(ParseCliArguments({"files", "--format=jsonl", "a"}));
    EXPECT_EQ(files.format, OutputFormat::Jsonl);
}

TEST(ParseCliArguments, CrawlDefaultsFollowTheWindowsDefaults) {
    auto site = std::get<CrawlCommand>(ParseCliArguments({"site", "http://start/"}));
    EXPECT_EQ(site.Options().site.depthItem, 0) << "all pages";
    EXPECT_EQ(site.Options().connection.maxThreads, 10);
    EXPECT_EQ(site.Options().connection.timeoutSeconds, 60);
    EXPECT_FALSE(site.Options().filters.contentFilter.enabled);
    EXPECT_TRUE(site.Options().filters.siteFilterOn);
    EXPECT_FALSE(site.Options().filters.siteFilter.Empty());
    EXPECT_TRUE(EmailFiltersAccept(site.Options().filters.emailFilters, "joe@x.com"));
    EXPECT_FALSE(EmailFiltersAccept(site.Options().filters.emailFilters, "webmaster@x.com"));
    auto list = std::get<CrawlCommand>(ParseCliArguments({"list", "urls.txt"}));
    EXPECT_EQ(list.Options().activeTab, SearchTab::List);
    EXPECT_EQ(list.Options().list.depthItem, 1) << "depth 0";
    EXPECT_EQ(site.Options().connection.agent, "") << "no identity unless --agent gives one";
    EXPECT_FALSE(site.savedSettings);
    EXPECT_EQ(list.target, "urls.txt");
}

TEST(ParseCliArguments, HelpAndSettingsAreCommands) {
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(ParseCliArguments({"--help"})));
    EXPECT_TRUE(std::holds_alternative<SettingsCommand>(ParseCliArguments({"settings"})));
}

TEST(ParseCliArguments, CommandLineOptionsApplyAgainOverOtherOptions) {
    auto command = std::get<CrawlCommand>(
        ParseCliArguments({"list", "--saved-settings", "--threads=7", "--depth", "all",
                           "--content-any", "x", "--format", "lines", "urls.txt"}));
    EXPECT_TRUE(command.savedSettings);
    ASSERT_EQ(command.optionUses.size(), 5u);
    EXPECT_EQ(command.optionUses[1].option->name, "--threads");
    EXPECT_EQ(command.optionUses[1].value, "7");

    // As the saved settings would have them.
    command.settings.SetNumber(SettingKey::MaxThreads, 3);
    command.settings.SetNumber(SettingKey::TimeoutSeconds, 200);
    command.settings.SetChoice(SettingKey::ListDepth, 4);
    command.settings.SetFlag(SettingKey::ContentFilterOn, false);
    command.settings.SetText(SettingKey::ContentAllWords, "kept");
    command.settings.SetText(SettingKey::ContentAnyWords, "");
    command.format = OutputFormat::Csv;
    ApplyOptionUses(command);
    EXPECT_EQ(command.Options().connection.maxThreads, 7);
    EXPECT_EQ(command.Options().connection.timeoutSeconds, 200) << "not on the command line";
    EXPECT_EQ(command.Options().list.depthItem, 0);
    EXPECT_TRUE(command.Options().filters.contentFilter.enabled);
    EXPECT_EQ(command.Options().filters.contentFilter.allWords, "kept");
    EXPECT_EQ(command.Options().filters.contentFilter.anyWords, "x");
    EXPECT_EQ(command.format, OutputFormat::Lines);
}

TEST(ParseCliArguments, ReadsWarcAndMergeWithTheirFilesAndOptions) {
    CliCommand command = ParseCliArguments({"warc", "--content-phrase", "Contact us", "--format",
                                            "lines", "a.warc.gz", "--site-filter", "sites.txt",
                                            "b.warc", "--output", "out.txt"});
    auto* warc = std::get_if<WarcCommand>(&command);
    ASSERT_TRUE(warc);
    EXPECT_EQ(warc->files, (std::vector<std::string>{"a.warc.gz", "b.warc"}));
    EXPECT_TRUE(warc->crawl.Options().filters.contentFilter.enabled);
    EXPECT_EQ(warc->crawl.Options().filters.contentFilter.exactPhrase, "Contact us");
    EXPECT_EQ(warc->crawl.siteFilterFile, "sites.txt");
    EXPECT_EQ(warc->crawl.format, OutputFormat::Lines);
    EXPECT_EQ(warc->crawl.outputFile, "out.txt");
    EXPECT_EQ(warc->crawl.optionUses.size(), 4u) << "applied again over saved settings";

    command = ParseCliArguments({"merge", "--format=rows", "a.csv", "--", "-b.csv"});
    auto* merge = std::get_if<MergeCommand>(&command);
    ASSERT_TRUE(merge);
    EXPECT_EQ(merge->files, (std::vector<std::string>{"a.csv", "-b.csv"}));
    EXPECT_EQ(merge->format, OutputFormat::Rows);
    EXPECT_EQ(merge->outputFile, "");
}

TEST(CliUsage, ListsEveryOptionWithTheSettingsRangesAndDefaults) {
    const std::string usage = CliUsage();
    EXPECT_TRUE(usage.starts_with("Usage: tolvane-cli files [OPTIONS] [PATH...]\n"));
    for (const CliOption& option : kCliOptions)
        EXPECT_NE(usage.find("\n  " + std::string(option.name) + " "), std::string::npos)
            << option.name;
    EXPECT_EQ(usage.find('{'), std::string::npos) << "every field filled in";
    for (const char* line :
         {"  --depth all|0..10        searching depth (site: all, list: 0,\n"
          "                           keywords: 0, where all is not offered)\n",
          "  --engine NAME            the search engine, a section of the profile text (Google)\n",
          "  --pages 100..1000        results wanted, in steps of 100 (100)\n",
          "  --external-depth 0..10   searching depth for external links (0)\n",
          "  --threads 1..30          simultaneous downloads (10)\n",
          "  --timeout 5..300         seconds before a download is abandoned (60)\n",
          "skip links longer than N characters (20..9000)\n",
          "  --mask \"MASK;...\"        the folder scan takes files whose names match a mask "
          "(\"*.txt\")\n",
          "(5..10000000, 3000 without the option)\n",
          "Options of warc, as above:\n"
          "  --format --find-hidden --skip-junk --keep-dropped --output --content-all\n"
          "  --content-any --content-phrase --user-filter --domain-filter --domain-include\n"
          "  --site-filter --saved-settings\n",
          "Options of merge, as above:\n  --format --output\n"}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace tolvane::cli
