/*
 * Paints the program's icons in code. Picture turns an index into a 16-pixel rounded tile of a
 * colour with a white letter, taken from a fixed table. StartGlyph gives a green triangle,
 * RunningGlyph red bars, and WindowIcon a 32-pixel tile.
 */
#include "ui/ImageList.h"

#include <QPainter>
#include <QPixmap>
#include <array>

namespace tolvane {

namespace {

struct PictureForm {
    QColor colour;
    char letter;
};

constexpr int kSide = 16;

// The table is built on the first call, and the index Picture takes picks the entry in this order.
const std::array<PictureForm, kPictureCount>& PictureForms() {
    static const std::array<PictureForm, kPictureCount> forms{{
        {QColor(0, 70, 213), '@'},
        {QColor(0, 128, 64), 'S'},
        {QColor(128, 64, 0), 'O'},
        {QColor(96, 96, 96), 'T'},
        {QColor(0, 128, 0), 'X'},
        {QColor(64, 64, 160), 'T'},
        {QColor(160, 0, 160), '>'},
        {QColor(192, 128, 0), 'F'},
    }};
    return forms;
}

QPixmap Tile(int side, const QColor& colour, const QString& text) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The half-pixel inset keeps the antialiased edge inside the pixmap; the corner radius is
    // side/5, 3.2 pixels at 16.
    painter.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), side / 5.0, side / 5.0);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // The letter is three quarters of the side: 12 pixels on a 16-pixel tile, 24 on the 32-pixel
    // window icon.
    font.setPixelSize(side * 3 / 4);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, side, side), Qt::AlignCenter, text);
    return pixmap;
}

QIcon Triangle(const QColor& colour, bool bars) {
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (bars) {
        painter.drawRect(QRectF(3, 2, 4, 12));
        painter.drawRect(QRectF(9, 2, 4, 12));
    } else {
        // The triangle points right, from x 3 to 14, with its tip at the vertical centre 8.
        painter.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(14, 8), QPointF(3, 14)}));
    }
    return QIcon(pixmap);
}

}  // namespace

QIcon Picture(int index) {
    // An index out of range gives a null icon rather than reading past the table.
    if (index < 0 || index >= kPictureCount) return {};
    const PictureForm& form = PictureForms()[static_cast<std::size_t>(index)];
    return QIcon(Tile(kSide, form.colour, QString(QChar::fromLatin1(form.letter))));
}

QIcon StartGlyph() {
    return Triangle(QColor(0, 150, 0), false);
}

QIcon RunningGlyph() {
    return Triangle(QColor(200, 0, 0), true);
}

QIcon WindowIcon() {
    return QIcon(Tile(32, QColor(0, 70, 213), QStringLiteral("@")));
}

}  // namespace tolvane
