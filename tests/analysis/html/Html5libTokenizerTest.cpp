// Runs every case of the html5lib tokenizer suite against Tokenizer, fed whole and fed one byte
// at a time. Tokens are compared in the suite's JSON form, adjacent Character tokens joined;
// parse errors are not compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/html/CharacterReferences.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {
namespace {

using nlohmann::json;

// Every suite file name is joined to this directory with a slash.
const std::string kSuiteDir = std::string(TOLVANE_TEST_DATA_DIR) + "/html5lib-tests/tokenizer";

// Cases that are run but not held against us, each with the reason.
struct KnownSkip {
    // Matched exactly against SuiteFile::name.
    const char* file;
    // Matched exactly against the case's "description" string.
    const char* description;
    // Explains the entry to readers of this table; no code here reads it.
    const char* reason;
};

// Listed cases still run. A mismatch is counted as not applicable instead of failing, and a match
// counts as a pass. The check after each file fails if an entry names a case that the file does
// not contain.
constexpr KnownSkip kKnownSkips[] = {
    {"xmlViolation.test", "Non-XML character",
     "expects the XML infoset coercion (U+FFFF to U+FFFD), which is not tokenizer output"},
    {"xmlViolation.test", "Non-XML space",
     "expects the XML infoset coercion (form feed to space), which is not tokenizer output"},
    {"xmlViolation.test", "Double hyphen in comment",
     "expects the XML infoset coercion (\"--\" to \"- -\" in comments), which is not tokenizer "
     "output"},
};

// Linear search that needs both strings to match exactly. It returns a pointer into the static
// table, or nullptr when no entry matches.
const KnownSkip* FindKnownSkip(const std::string& file, const std::string& description) {
    for (const KnownSkip& skip : kKnownSkips)
        if (file == skip.file && description == skip.description) return &skip;
    return nullptr;
}

// Collects tokens in the suite's form.
class JsonTokenSink final : public TokenSink {
  public:
    // Each token is a JSON array headed by its type name, in the form of the suite's "output"
    // arrays, so whole arrays can be compared.
    json tokens = json::array();

    void OnStartTag(const StartTag& tag) override {
        json attributes = json::object();
        for (const Attribute& attribute : tag.attributes) {
            // A JSON object would silently let a later duplicate overwrite an earlier one, so a
            // tokenizer that passes duplicate attributes on is caught here.
            EXPECT_FALSE(attributes.contains(attribute.name)) << "duplicate " << attribute.name;
            attributes[attribute.name] = attribute.value;
        }
        json token = {"StartTag", std::string(tag.name), attributes};
        // The suite adds the self-closing flag only when it is true, so false adds nothing.
        if (tag.selfClosing) token.push_back(true);
        tokens.push_back(token);
    }
    void OnEndTag(std::string_view name) override {
        tokens.push_back({"EndTag", std::string(name)});
    }
    void OnCharacters(std::string_view text) override {
        EXPECT_FALSE(text.empty()) << "empty character piece";
        // Pieces join into the previous Character token because whole and byte-by-byte feeding
        // split text differently. For example, pieces "a" then "b" give ["Character","ab"]. An
        // empty piece is flagged because joining would otherwise hide it.
        if (!tokens.empty() && tokens.back()[0] == "Character") {
            tokens.back()[1] = tokens.back()[1].get<std::string>() + std::string(text);
        } else {
            tokens.push_back({"Character", std::string(text)});
        }
    }
    void OnComment(std::string_view data) override {
        tokens.push_back({"Comment", std::string(data)});
    }
    void OnDoctype(const Doctype& doctype) override {
        auto optional = [](const std::optional<std::string_view>& text) {
            return text ? json(std::string(*text)) : json(nullptr);
        };
        // Absent name or identifiers become null. The fifth field is true when quirks are not
        // forced, hence the negation.
        tokens.push_back({"DOCTYPE", optional(doctype.name), optional(doctype.publicId),
                          optional(doctype.systemId), !doctype.forceQuirks});
    }
    // Counted so that Tokenize can require exactly one end-of-file signal per run.
    void OnEndOfFile() override { ++endOfFileCount; }

    int endOfFileCount = 0;
};

// The suite's second round of unescaping: \uHHHH to UTF-8. A surrogate pair becomes one code
// point; a lone surrogate keeps its three-byte form, which the tokenizer passes through.
std::string Unescape(const std::string& text) {
    std::string out;
    auto hexAt = [&](std::size_t i) -> long {
        if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
        return std::stol(text.substr(i + 2, 4), nullptr, 16);
    };
    for (std::size_t i = 0; i < text.size();) {
        long unit = hexAt(i);
        if (unit < 0) {
            out.push_back(text[i++]);
            continue;
        }
        i += 6;
        auto codePoint = static_cast<char32_t>(unit);
        long low = hexAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
            codePoint = static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            i += 6;
        }
        // Four bytes hold any code point up to U+10FFFF; the byte count EncodeUtf8 returns sets
        // how much is appended.
        char utf8[4];
        out.append(utf8, EncodeUtf8(codePoint, utf8));
    }
    return out;
}

// Recurses into arrays and objects, unescaping object keys as well as string values, since
// attribute names can hold escapes too. Booleans and null come back unchanged.
json UnescapeAll(const json& value) {
    if (value.is_string()) return Unescape(value.get<std::string>());
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value)
            out.push_back(UnescapeAll(item));
        return out;
    }
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, item] : value.items())
            out[Unescape(key)] = UnescapeAll(item);
        return out;
    }
    return value;
}

// JSON text for a failure message; bytes that are not UTF-8 (lone surrogates) do not throw.
std::string Show(const json& value) {
    // Compact output with ensure_ascii off. The replace handler substitutes U+FFFD for invalid
    // UTF-8 instead of throwing, so a failure message can always be printed.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

InitialState ParseInitialState(const std::string& name) {
    if (name == "Data state") return InitialState::Data;
    if (name == "RCDATA state") return InitialState::Rcdata;
    if (name == "RAWTEXT state") return InitialState::Rawtext;
    if (name == "Script data state") return InitialState::ScriptData;
    if (name == "PLAINTEXT state") return InitialState::Plaintext;
    if (name == "CDATA section state") return InitialState::CdataSection;
    // An unknown name records a failure but still returns Data, so the remaining states and cases
    // run.
    ADD_FAILURE() << "unknown initial state " << name;
    return InitialState::Data;
}

enum class Feeding { Whole, ByteByByte };

// A fresh sink per call, while the tokenizer is reused. Byte-by-byte feeding splits every tag,
// reference and UTF-8 sequence across Feed calls, so state kept between calls is exercised.
json Tokenize(Tokenizer& tokenizer, const std::string& input, const TokenizerStart& start,
              Feeding feeding) {
    JsonTokenSink sink;
    if (feeding == Feeding::Whole) {
        tokenizer.Tokenize(input, sink, start);
    } else {
        tokenizer.Begin(sink, start);
        for (char byte : input)
            tokenizer.Feed(std::string_view(&byte, 1));
        tokenizer.Finish();
    }
    EXPECT_EQ(sink.endOfFileCount, 1);
    return sink.tokens;
}

// One test instance per pair of suite file and feeding mode.
struct SuiteFile {
    const char* name;
    Feeding feeding;
};

class Html5libTokenizerTest : public testing::TestWithParam<SuiteFile> {};

TEST_P(Html5libTokenizerTest, ProducesTheExpectedTokens) {
    const SuiteFile& file = GetParam();
    std::ifstream in(kSuiteDir + "/" + file.name);
    ASSERT_TRUE(in) << "cannot open " << kSuiteDir << "/" << file.name;
    const json suite = json::parse(in);
    // xmlViolation.test keeps its cases under "xmlViolationTests", so that key is used when
    // "tests" is absent.
    const json& cases = suite.contains("tests") ? suite["tests"] : suite["xmlViolationTests"];
    ASSERT_FALSE(cases.empty());

    // One tokenizer for the whole file, as the program reuses one per role.
    Tokenizer tokenizer;
    int runs = 0;
    int passed = 0;
    int knownFailures = 0;
    std::vector<std::string> skipsSeen;
    for (const json& test : cases) {
        const std::string description = test["description"];
        const bool doubleEscaped = test.value("doubleEscaped", false);
        std::string input = test["input"];
        json expected = test["output"];
        if (doubleEscaped) {
            input = Unescape(input);
            expected = UnescapeAll(expected);
        }
        const KnownSkip* skip = FindKnownSkip(file.name, description);
        if (skip != nullptr) skipsSeen.push_back(description);
        // Absent lastStartTag means an empty string. Absent initialStates means the Data state
        // alone.
        std::string lastStartTag = test.value("lastStartTag", std::string());
        json states =
            test.contains("initialStates") ? test["initialStates"] : json::array({"Data state"});
        for (const json& state : states) {
            TokenizerStart start;
            start.state = ParseInitialState(state.get<std::string>());
            start.lastStartTag = lastStartTag;
            start.followStartTags = false;
            const json actual = Tokenize(tokenizer, input, start, file.feeding);
            ++runs;
            // The whole token array is compared at once; the sink never records parse errors.
            if (actual == expected) {
                ++passed;
            } else if (skip != nullptr) {
                ++knownFailures;
            } else {
                ADD_FAILURE() << description << " [" << state.get<std::string>() << "]\n"
                              << "  input:    " << Show(json(input)) << "\n"
                              << "  expected: " << Show(expected) << "\n"
                              << "  actual:   " << Show(actual);
            }
        }
    }
    // Keeps the skip table from going stale: every entry for this file must have matched a case
    // that ran.
    for (const KnownSkip& skip : kKnownSkips) {
        if (std::string(skip.file) == file.name) {
            EXPECT_NE(std::find(skipsSeen.begin(), skipsSeen.end(), skip.description),
                      skipsSeen.end())
                << "skip list names a case the file does not have: " << skip.description;
        }
    }
    // The summary goes to standard output only; failures were already recorded above.
    std::cout << file.name << ": " << passed << "/" << runs << " runs passed";
    if (knownFailures > 0) std::cout << ", " << knownFailures << " listed as not applicable";
    std::cout << "\n";
}

constexpr const char* kFiles[] = {
    "test1.test",
    "test2.test",
    "test3.test",
    "test4.test",
    "contentModelFlags.test",
    "escapeFlag.test",
    "domjs.test",
    "entities.test",
    "numericEntities.test",
    "namedEntities.test",
    "unicodeChars.test",
    "unicodeCharsProblematic.test",
    "pendingSpecChanges.test",
    "xmlViolation.test",
};

// Each file runs twice, whole first. The 14 files give 28 instances.
std::vector<SuiteFile> AllRuns() {
    std::vector<SuiteFile> runs;
    for (const char* name : kFiles) {
        runs.push_back({name, Feeding::Whole});
        runs.push_back({name, Feeding::ByteByByte});
    }
    return runs;
}

std::string RunName(const testing::TestParamInfo<SuiteFile>& info) {
    std::string name = info.param.name;
    // Test names allow only letters, digits and underscores, so the extension is dropped:
    // "test1.test" fed whole becomes "test1_Whole".
    name = name.substr(0, name.find('.'));
    return name + (info.param.feeding == Feeding::Whole ? "_Whole" : "_ByteByByte");
}

INSTANTIATE_TEST_SUITE_P(Suite, Html5libTokenizerTest, testing::ValuesIn(AllRuns()), RunName);

}  // namespace
}  // namespace tolvane::html
