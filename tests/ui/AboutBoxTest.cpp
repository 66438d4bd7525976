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

TEST(AboutBox, PictureTextsAndCloseSitInTheirPlaces) {
    WindowHarness harness;
    harness.Open();
    auto& box = harness.Find<AboutDialog>("Form4");
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(box.size(), QSize(333, 333));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(box.geometry().center(),
              QGuiApplication::primaryScreen()->availableGeometry().center());

    EXPECT_EQ(box.picture->geometry(), QRect(0, 0, 333, 333));
    const struct {
        const QLabel* label;
        QString text;
        QPoint place;
    } texts[] = {
        {box.productName, QStringLiteral("Tolvane E-mail finder"), QPoint(174, 14)},
        {box.version, QStringLiteral("(Version 1.12        Jun,2010)"), QPoint(174, 29)},
    };
    for (const auto& text : texts) {
        EXPECT_EQ(text.label->text(), text.text);
        EXPECT_EQ(text.label->pos(), text.place) << text.text.toStdString();
        EXPECT_LE(text.label->geometry().right(), 332) << text.text.toStdString();
    }
    EXPECT_EQ(box.closeButton->text(), QStringLiteral("Close"));
    EXPECT_EQ(box.closeButton->geometry(), QRect(254, 302, 75, 25));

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
    const QRect name = box.productName->geometry();
    const QPoint besideName(name.right(), name.top());
    EXPECT_EQ(drawn.pixelColor(besideName), source.pixelColor(besideName));
}

}  // namespace
}  // namespace tolvane::testing
