#include "app/CliArguments.h"

#include <gtest/gtest.h>

namespace tolvane::cli {
namespace {

TEST(ParseCliArguments, ReadsFilesCommand) {
    auto command =
        ParseCliArguments({"files", "a.txt", "--include-binary", "--format", "lines", "b"});
    auto* files = std::get_if<FilesCommand>(&command);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->paths, (std::vector<std::string>{"a.txt", "b"}));
    EXPECT_TRUE(files->includeBinary);
    EXPECT_EQ(files->format, OutputFormat::Lines);

    command = ParseCliArguments({"files", "--format=csv", "--", "--odd-name"});
    files = std::get_if<FilesCommand>(&command);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->paths, (std::vector<std::string>{"--odd-name"}));
    EXPECT_FALSE(files->includeBinary);
    EXPECT_EQ(files->format, OutputFormat::Csv);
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
        {{"files"}, "PATH"},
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
        {{"site", "--password", "secret", "http://a/"}, "'--password'"},
        {{"site", "http://a/", "--agent"}, "--agent needs a value"},
        {{"--verbose"}, "'--verbose'"},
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
    const SearchOptions& o = crawl->options;
    EXPECT_EQ(crawl->tab, SearchTab::Site);
    EXPECT_EQ(o.startingUrl, "http://start/");
    EXPECT_EQ(o.siteDepthItem, 3);
    EXPECT_TRUE(o.processExternal);
    EXPECT_EQ(o.externalDepthItem, 3);
    EXPECT_EQ(o.urlMustContain, "a,b");
    EXPECT_TRUE(o.urlMustContainAll);
    EXPECT_EQ(o.urlMustNotContain, "c");
    EXPECT_TRUE(o.urlMustNotContainAll);
    EXPECT_TRUE(o.linkLengthLimitOn);
    EXPECT_EQ(o.linkLengthLimit, 300);
    EXPECT_EQ(o.maxThreads, 30);
    EXPECT_EQ(o.timeoutSeconds, 5);
    EXPECT_EQ(o.agent, "Bot/1");
    EXPECT_TRUE(o.useProxy);
    EXPECT_EQ(o.proxyHost, "proxy.local");
    EXPECT_EQ(o.proxyPort, "3128");
    EXPECT_EQ(o.proxyUsername, "pu");
    EXPECT_EQ(o.siteUsername, "su");
    EXPECT_TRUE(crawl->passwordFromStdin);
    EXPECT_TRUE(o.contentFilter.enabled);
    EXPECT_EQ(o.contentFilter.anyWords, "x y");
    EXPECT_EQ(crawl->format, OutputFormat::Lines);
}

TEST(ParseCliArguments, CrawlDefaultsFollowTheWindowsDefaults) {
    auto site = std::get<CrawlCommand>(ParseCliArguments({"site", "http://start/"}));
    EXPECT_EQ(site.options.siteDepthItem, 0) << "all pages";
    EXPECT_EQ(site.options.maxThreads, 10);
    EXPECT_EQ(site.options.timeoutSeconds, 60);
    EXPECT_FALSE(site.options.contentFilter.enabled);
    EXPECT_TRUE(site.options.siteFilterOn);
    EXPECT_FALSE(site.options.siteFilter.Empty());
    EXPECT_TRUE(EmailFiltersAccept(site.options.emailFilters, "joe@x.com"));
    EXPECT_FALSE(EmailFiltersAccept(site.options.emailFilters, "webmaster@x.com"));
    auto list = std::get<CrawlCommand>(ParseCliArguments({"list", "urls.txt"}));
    EXPECT_EQ(list.options.activeTab, SearchTab::List);
    EXPECT_EQ(list.options.listDepthItem, 1) << "depth 0";
    EXPECT_EQ(list.target, "urls.txt");
}

TEST(ParseCliArguments, HelpIsACommand) {
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(ParseCliArguments({"--help"})));
}

}  // namespace
}  // namespace tolvane::cli
