#include "ui/dialogs/AboutDialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

// The picture is compiled into the static ui library, where only a call keeps it.
static void RegisterAboutPicture() {
    Q_INIT_RESOURCE(pictures);
}

namespace tolvane {

namespace {

// The texts sit on the picture's light sky, so they are drawn dark; small enough that the
// version fits between its place and the right edge.
QLabel* TextOverPicture(const QString& text, QPoint place, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(false);
    label->setStyleSheet(QStringLiteral(
        "QLabel { color: rgb(0, 0, 128); background: transparent; font-size: 11px; }"));
    label->adjustSize();
    label->move(place);
    return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(kSide, kSide);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("AboutPicture"));
    picture->setGeometry(0, 0, kSide, kSide);
    picture->setScaledContents(true);
    RegisterAboutPicture();
    picture->setPixmap(QPixmap(QStringLiteral(":/pictures/about.png")));
    productName = TextOverPicture(QStringLiteral("Tolvane E-mail finder"), QPoint(174, 14), this);
    version =
        TextOverPicture(QStringLiteral("(Version 1.12        Jun,2010)"), QPoint(174, 29), this);

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseAboutButton"));
    closeButton->setGeometry(254, 302, 75, 25);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

}  // namespace tolvane
