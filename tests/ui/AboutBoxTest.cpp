#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "WindowHarness.h"
#include "ui/LinkLabel.h"
#include "ui/dialogs/AboutDialog.h"

namespace tolvane::testing {
namespace {

TEST(AboutBox, AboutLinkOpensItModallyAndCloseClosesIt) {
    WindowHarness harness;
    harness.Open();
    auto& box = harness.Find<AboutDialog>("Form4");
    bool wasModal = false;
    bool wasVisible = false;
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &box;
        wasVisible = box.isVisible();
        box.closeButton->click();
    });
    QTest::mouseClick(&harness.Find<LinkLabel>("AboutLink"), Qt::LeftButton);
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(wasVisible);
    EXPECT_FALSE(box.isVisible());
    // The box replaced the plain message the link showed before.
    EXPECT_TRUE(harness.dialogs.informations.empty());
}

// What the user sees: a borderless black box the size of the About picture, centred, its two
// texts and its Close button inside it and clear of each other, the texts in the picture's upper
// right part.
TEST(AboutBox, PictureTextsAndCloseAllShowInsideTheBox) {
    WindowHarness harness;
    harness.Open();
    auto& box = harness.Find<AboutDialog>("Form4");
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "a fixed size";
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(box.geometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());
    EXPECT_EQ(box.picture->geometry(), box.rect()) << "the picture fills the box";

    const QRect inside = box.rect();
    const QRect name = box.productName->geometry();
    const QRect version = box.version->geometry();
    const QRect close = box.closeButton->geometry();
    EXPECT_EQ(box.productName->text(), QStringLiteral("Tolvane E-mail finder"));
    EXPECT_EQ(box.version->text(), QStringLiteral("(Version 1.12        Jun,2010)"));
    EXPECT_EQ(box.closeButton->text(), QStringLiteral("Close"));
    for (const QRect& part : {name, version, close})
        EXPECT_TRUE(inside.contains(part)) << part.x() << "," << part.y();
    EXPECT_FALSE(name.intersects(version));
    EXPECT_FALSE(close.intersects(name) || close.intersects(version));
    EXPECT_GT(name.left(), inside.width() / 2);
    EXPECT_LT(version.bottom(), inside.height() / 4);
    EXPECT_GT(close.top(), inside.height() * 3 / 4);

    // Drawn, the box is the About picture with the texts on it and no plate behind them: a
    // spot beside the name's last letter shows the picture's own colour there.
    const QImage source(QStringLiteral(":/pictures/about.png"));
    ASSERT_EQ(source.size(), QSize(333, 333));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage drawn = box.grab().toImage();
    box.hide();
    for (const QPoint spot : {QPoint(10, 320), QPoint(60, 150), QPoint(300, 100)})
        EXPECT_EQ(drawn.pixelColor(spot), source.pixelColor(spot)) << spot.x() << "," << spot.y();
    const QPoint besideName(name.right(), name.top());
    EXPECT_EQ(drawn.pixelColor(besideName), source.pixelColor(besideName));
}

}  // namespace
}  // namespace tolvane::testing
