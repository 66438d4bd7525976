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

TEST(ParseCliArguments, HelpIsACommand) {
    EXPECT_TRUE(std::holds_alternative<HelpCommand>(ParseCliArguments({"--help"})));
}

}  // namespace
}  // namespace tolvane::cli
