/*
 * Checks that the domain filter list and the addresses that started a search are written to the
 * data folder when the window closes and are read back when it opens again. A local FolderServer
 * serves a test page, so Start has a real address to use. The files use CRLF line ends, while the
 * editor shows plain newlines.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <fstream>

#include "WindowHarness.h"
#include "app/FolderServer.h"
#include "storage/DataFiles.h"

namespace tolvane::testing {
namespace {

// Reads the whole file as raw bytes, so the CRLF line ends are compared as written.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WindowDataFiles, FilterListsAndStartedAddressesComeBackAtTheNextStart) {
    FolderServer server(std::string(TOLVANE_TEST_DATA_DIR) + "/site");
    // A port of 0 or less would mean the server did not start, and the address below would lead
    // nowhere.
    ASSERT_GT(server.Port(), 0);
    const QString address = QStringLiteral("http://127.0.0.1:%1/stall.html").arg(server.Port());
    WindowHarness harness;
    harness.Open();
    // A first start shows the built-in lists and no recent address.
    auto& domains = harness.Find<QPlainTextEdit>("domainExclusions");
    EXPECT_EQ(domains.toPlainText(), ".mil\n.gov\n.edu");
    EXPECT_EQ(harness.StartingUrl().count(), 0);

    harness.StartingUrl().setEditText(address);
    harness.Click(harness.StartButton());
    harness.Click(harness.StopButton());
    domains.appendPlainText(QStringLiteral("example.net"));
    // The files are checked right after Close, before any reopening.
    ASSERT_TRUE(harness.Close());
    EXPECT_EQ(FileText(harness.folders.dataFolder / kDomainFilterFileName),
              ".mil\r\n.gov\r\n.edu\r\nexample.net");
    EXPECT_EQ(FileText(harness.folders.dataFolder / kRecentAddressesFileName),
              address.toStdString() + "\r\n");

    // Dropping the window and opening a new one reads the files back as a fresh start would.
    harness.window.reset();
    harness.Open();
    EXPECT_EQ(harness.Find<QPlainTextEdit>("domainExclusions").toPlainText(),
              ".mil\n.gov\n.edu\nexample.net");
    ASSERT_EQ(harness.StartingUrl().count(), 1);
    EXPECT_EQ(harness.StartingUrl().itemText(0), address);
    // The recent address is offered as an item in the list, but the field itself starts empty.
    EXPECT_EQ(harness.StartingUrl().currentText(), "");

    // Unchecking "Show recent addresses in Starting URL field" forgets them at once.
    harness.Find<QAbstractButton>("CheckBox8").click();
    EXPECT_FALSE(std::filesystem::exists(harness.folders.dataFolder / kRecentAddressesFileName));
}

}  // namespace
}  // namespace tolvane::testing
