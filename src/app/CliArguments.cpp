/*
 * Turns the command line, less the program name, into one CliCommand alternative.
 * ParseCliArguments picks the command by its first word. The crawl, warc and merge parsers start
 * their command from defaults and hand the rest of the line to ReadArguments. ReadArguments sorts
 * operands from options, looks each option up for the command's scope, and lets the option's apply
 * function write into an OptionTarget that points at the command. Uses that applied are kept in
 * line order for later replay. A help option wins over any fault, and only the first fault is
 * told.
 */
#include "app/CliArguments.h"

#include <optional>

#include "app/CliHelp.h"
#include "app/CliOptions.h"
#include "app/DomainCheckArguments.h"
#include "app/RobotsArguments.h"

namespace tolvane::cli {

namespace {

// Walks the arguments after the command word.
class ArgumentCursor {
  public:
    // Keeps a reference, so the vector must outlive the cursor; next_ starts at 1 to pass over the
    // command word.
    explicit ArgumentCursor(const std::vector<std::string>& arguments) : arguments_(arguments) {}
    bool Done() const { return next_ >= arguments_.size(); }
    const std::string& Take() { return arguments_[next_++]; }
    // The value of the option just taken, given as "--name VALUE" or "--name=VALUE".
    std::optional<std::string> Value(const std::string& name) {
        // at is the option's own index. OptionValue moves it onto the value when the value is the
        // next argument, and next_ follows so the value is not read again: for "--output out.csv",
        // next_ ends after "out.csv".
        std::size_t at = next_ - 1;
        std::optional<std::string> value = OptionValue(arguments_, at, name);
        next_ = at + 1;
        return value;
    }

  private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 1;
};

// A lone "-" and an empty argument are operands; "--" starts with '-' and so goes on to
// ReadArguments' own test.
bool IsOperand(const std::string& argument) {
    return argument.empty() || argument[0] != '-' || argument == "-";
}

// Reads the arguments after the command word: operands go to `operands`, options are applied
// to the target and returned in their order. What ends the command comes back: its help, asked
// for anywhere among the options, or else the first fault, told once the whole line is read.
std::optional<CliCommand> ReadArguments(const std::vector<std::string>& arguments,
                                        OptionScope command, OptionTarget& target,
                                        std::vector<std::string>& operands,
                                        std::vector<OptionUse>& uses) {
    ArgumentCursor cursor(arguments);
    bool optionsEnded = false;
    std::optional<UsageError> fault;
    while (!cursor.Done()) {
        const std::string& argument = cursor.Take();
        // After "--", every argument, "--help" too, is an operand.
        if (optionsEnded || IsOperand(argument)) {
            operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        // Tested before the fault is returned, so "site --bogus --help" prints site's help, not
        // the error.
        if (IsHelpOption(argument)) return HelpCommand{arguments[0]};
        const std::string name = argument.substr(0, argument.find('='));
        const CliOption* option = FindCliOption(name, command);
        // A switch takes no "=value".
        if (option == nullptr || (option->valueName.empty() && argument != name)) {
            if (!fault) fault = UsageError{"unknown option '" + argument + "'"};
            continue;
        }
        std::string value;
        if (!option->valueName.empty()) {
            std::optional<std::string> given = cursor.Value(name);
            if (!given) {
                if (!fault) fault = UsageError{"option " + name + " needs a value"};
                continue;
            }
            value = std::move(*given);
        }
        // After a fault the values are still taken, so that none passes for --help.
        if (fault) continue;
        // Applied in line order, so a later option overrides an earlier one on the same setting; a
        // failing apply becomes the fault and no later option is applied.
        fault = option->apply(*option, value, target);
        // Only applied options are recorded, for ApplyOptionUses to replay; value is moved only
        // after apply has read it.
        if (!fault) uses.push_back(OptionUse{option, std::move(value)});
    }
    if (fault) return *fault;
    return std::nullopt;
}

CliCommand ParseCrawl(const std::vector<std::string>& arguments, SearchTab tab) {
    CrawlCommand command;
    command.settings = CommandLineDefaults();
    command.tab = tab;
    command.inputs.activeTab = tab;
    command.inputs.filters = FilterListsOf(DefaultSearchOptions());
    OptionTarget target{&command.format, &command, &command.outputFile};
    std::vector<std::string> targets;
    const OptionScope scope = tab == SearchTab::Keywords ? OptionScope::Keywords
                              : tab == SearchTab::Files  ? OptionScope::Files
                                                         : OptionScope::Crawl;
    if (auto ended = ReadArguments(arguments, scope, target, targets, command.optionUses))
        return *ended;
    if (tab == SearchTab::Files) {
        // A files run needs either a PATH operand or a folder location already set by an option.
        if (targets.empty() && command.settings.Text(SettingKey::FolderLocation).empty())
            return UsageError{"files needs a PATH or --folder"};
        command.inputs.fileList = std::move(targets);
        return command;
    }
    if (tab == SearchTab::Keywords) {
        if (!targets.empty()) {
            return UsageError{"keywords takes no operand ('" + targets[0] +
                              "'); the words go after --all, --phrase, --any or --without"};
        }
        return command;
    }
    const char* what = tab == SearchTab::Site ? "URL" : "FILE";
    // arguments[0] is the command word, giving e.g. "list needs exactly one FILE" for zero
    // operands or for two.
    if (targets.size() != 1) return UsageError{arguments[0] + " needs exactly one " + what};
    command.target = targets[0];
    ApplyTarget(command);
    return command;
}

CliCommand ParseWarc(const std::vector<std::string>& arguments) {
    WarcCommand command;
    CrawlCommand& crawl = command.crawl;
    crawl.settings = CommandLineDefaults();
    // Marked as a site search, yet ApplyTarget is not called, so no starting address is set.
    crawl.tab = crawl.inputs.activeTab = SearchTab::Site;
    crawl.inputs.filters = FilterListsOf(DefaultSearchOptions());
    OptionTarget target{&crawl.format, &crawl, &crawl.outputFile};
    if (auto ended =
            ReadArguments(arguments, OptionScope::Warc, target, command.files, crawl.optionUses))
        return *ended;
    if (command.files.empty()) return UsageError{"warc needs a FILE"};
    return command;
}

CliCommand ParseMerge(const std::vector<std::string>& arguments) {
    MergeCommand command;
    // There is no crawl command here: only the format and the output file are there for options to
    // write, and the recorded uses are dropped.
    OptionTarget target{&command.format, nullptr, &command.outputFile};
    std::vector<OptionUse> uses;
    if (auto ended = ReadArguments(arguments, OptionScope::Merge, target, command.files, uses))
        return *ended;
    if (command.files.empty()) return UsageError{"merge needs a FILE"};
    return command;
}

}  // namespace

std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, std::size_t& at,
                                       std::string_view name) {
    const std::string& argument = arguments[at];
    // With name "--depth", "--depth=3" yields "3" and "--depth=" yields an empty value, which
    // still counts as a value.
    if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0 &&
        argument[name.size()] == '=') {
        return argument.substr(name.size() + 1);
    }
    if (at + 1 >= arguments.size()) return std::nullopt;
    // The next argument is taken whatever it is, so "--output --help" has the value "--help".
    return arguments[++at];
}

bool IsHelpOption(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

Settings CommandLineDefaults() {
    Settings settings;
    settings.SetChoice(SettingKey::BrowserIdentity, -1);
    return settings;
}

CliCommand ParseCliArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return UsageError{"no command given"};
    const std::string& command = arguments[0];
    if (IsHelpOption(command)) return HelpCommand{};
    if (command == "help") {
        if (arguments.size() == 1) return HelpCommand{};
        if (arguments.size() > 2) return UsageError{"help takes at most one COMMAND"};
        // The word is checked against the help table, so "help bogus" is a usage error rather than
        // an empty help.
        if (!CommandUsage(arguments[1]))
            return UsageError{"unknown command '" + arguments[1] + "'"};
        return HelpCommand{arguments[1]};
    }
    if (command == "files") return ParseCrawl(arguments, SearchTab::Files);
    if (command == "site") return ParseCrawl(arguments, SearchTab::Site);
    if (command == "list") return ParseCrawl(arguments, SearchTab::List);
    if (command == "keywords") return ParseCrawl(arguments, SearchTab::Keywords);
    if (command == "warc") return ParseWarc(arguments);
    if (command == "merge") return ParseMerge(arguments);
    if (command == "check-domains") return ParseDomainCheck(arguments);
    if (command == "robots") return ParseRobots(arguments);
    if (command == "settings") {
        // The scan stops at "--", so "settings -- --help" is an error, not help.
        for (std::size_t at = 1; at < arguments.size() && arguments[at] != "--"; ++at) {
            if (IsHelpOption(arguments[at])) return HelpCommand{command};
        }
        if (arguments.size() > 1) return UsageError{"settings takes no arguments"};
        return SettingsCommand{};
    }
    // For example, "--bogus" in the command position says unknown option, while "bogus" says
    // unknown command.
    if (!command.empty() && command[0] == '-')
        return UsageError{"unknown option '" + command + "'"};
    return UsageError{"unknown command '" + command + "'"};
}

}  // namespace tolvane::cli
