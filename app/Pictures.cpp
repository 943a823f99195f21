/*
 * Draws the program's icons and the house picture with QPainter, so no image files are loaded.
 * Each picture is a small drawing function handed to Paint, which prepares a transparent pixmap
 * and runs the function on it at once. The two list builders append the results, and the order of
 * their Add calls fixes the index by which callers fetch a picture. Within a drawing, later shapes
 * cover earlier ones, so the order of the statements matters too.
 */
#include "app/Pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace lodgera::ui {
namespace {

QPixmap Blank(int w, int h) {
    QPixmap p(w, h);
    // A new QPixmap has undefined content; without this fill, stray pixels would show around the
    // shapes.
    p.fill(Qt::transparent);
    return p;
}

// Coordinates given to the drawing function are pixels from the top left corner. It runs before
// Paint returns, so lambdas may capture the caller's locals by reference.
template <typename Draw>
QPixmap Paint(int w, int h, Draw draw) {
    QPixmap pixmap = Blank(w, h);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

// Colours can be constants at namespace level because QColor needs no application object. QPixmap
// does need one, so the pictures themselves are made only inside functions.
const QColor kInk(40, 60, 90);
const QColor kGreen(46, 139, 87);
const QColor kRed(200, 50, 50);
const QColor kPaper(250, 248, 240);

}  // namespace

TImageList MakeImageList1() {
    TImageList list(16, 16);
    const QPen ink(kInk, 1.2);
    // new: a sheet with a plus
    list.Add(Paint(16, 16, [&](QPainter& p) {
        // A pen is centred on its path: 1.2 wide at x = 2.5, it covers 1.9 to 3.1. The half-pixel
        // positions keep upright and level edges mostly on one pixel column or row.
        p.setPen(ink); p.setBrush(kPaper); p.drawRect(QRectF(2.5, 1.5, 9, 12));
        // The two strokes cross at (12, 12), over the sheet's lower right corner, so the plus has
        // to come after the sheet.
        p.setPen(QPen(kGreen, 2)); p.drawLine(QPointF(12, 9), QPointF(12, 15)); p.drawLine(QPointF(9, 12), QPointF(15, 12));
    }));
    // edit: a pencil
    list.Add(Paint(16, 16, [&](QPainter& p) {
        QPainterPath pencil;
        pencil.moveTo(2, 14); pencil.lineTo(3, 10.5); pencil.lineTo(11.5, 2); pencil.lineTo(14, 4.5);
        pencil.lineTo(5.5, 13); pencil.closeSubpath();
        p.setPen(ink); p.setBrush(QColor(230, 180, 60)); p.drawPath(pencil);
        p.setPen(QPen(kInk, 1)); p.drawLine(QPointF(10, 3.5), QPointF(12.5, 6));
    }));
    // delete: a waste basket
    list.Add(Paint(16, 16, [&](QPainter& p) {
        p.setPen(ink); p.setBrush(QColor(180, 180, 190));
        p.drawRect(QRectF(4.5, 4.5, 7, 10)); p.drawLine(QPointF(2.5, 3.5), QPointF(13.5, 3.5));
        p.drawLine(QPointF(6.5, 2), QPointF(9.5, 2));
    }));
    // copy: two sheets
    list.Add(Paint(16, 16, [&](QPainter& p) {
        // The second sheet lies 5 pixels right and 3 down, and its fill hides the overlapped part
        // of the first.
        p.setPen(ink); p.setBrush(kPaper); p.drawRect(QRectF(1.5, 1.5, 8, 10)); p.drawRect(QRectF(6.5, 4.5, 8, 10));
    }));
    // print: a printer
    list.Add(Paint(16, 16, [&](QPainter& p) {
        p.setPen(ink); p.setBrush(kPaper); p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 160)); p.drawRect(QRectF(1.5, 6.5, 13, 6));
        // Drawn last, as the printer's body reaches down to y = 12.5 and would otherwise cover the
        // top of this sheet, which starts at 10.5.
        p.setBrush(kPaper); p.drawRect(QRectF(4.5, 10.5, 7, 4));
    }));
    // exit: a red cross
    list.Add(Paint(16, 16, [&](QPainter& p) {
        p.setPen(QPen(kRed, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5)); p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }));
    // clipboard: a board with a clip and lines of text
    list.Add(Paint(16, 16, [&](QPainter& p) {
        p.setPen(ink); p.setBrush(QColor(190, 150, 100)); p.drawRect(QRectF(2.5, 2.5, 11, 12.5));
        p.setBrush(kPaper); p.drawRect(QRectF(4.5, 4.5, 7, 9));
        p.setBrush(QColor(150, 150, 160)); p.drawRect(QRectF(5.5, 1.5, 5, 3));
        p.setPen(QPen(kInk, 1)); p.drawLine(QPointF(6, 7.5), QPointF(10, 7.5)); p.drawLine(QPointF(6, 10.5), QPointF(10, 10.5));
    }));
    return list;
}

TImageList MakeImageList2() {
    TImageList list(32, 32);
    // guest book: a closed book
    list.Add(Paint(32, 32, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.5)); p.setBrush(QColor(150, 40, 40)); p.drawRoundedRect(QRectF(6, 3, 21, 26), 2, 2);
        p.setBrush(kPaper); p.drawRect(QRectF(23, 5, 3, 22));
        p.setPen(QPen(QColor(240, 210, 120), 1.5)); p.drawLine(QPointF(10, 10), QPointF(20, 10)); p.drawLine(QPointF(10, 14), QPointF(18, 14));
    }));
    // reservations: a calendar sheet
    list.Add(Paint(32, 32, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.5)); p.setBrush(Qt::white); p.drawRect(QRectF(4, 6, 24, 22));
        p.setBrush(kRed); p.drawRect(QRectF(4, 6, 24, 6));
        p.setPen(Qt::NoPen); p.setBrush(kInk);
        // Twelve day marks. The last column spans x = 23.5 to 26.5 and the last row y = 23.4 to
        // 26, both inside the sheet, whose right and bottom edges are at 28.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) p.drawRect(QRectF(7 + col * 5.5, 15 + row * 4.2, 3, 2.6));
        p.setPen(QPen(kInk, 2)); p.drawLine(QPointF(10, 3), QPointF(10, 8)); p.drawLine(QPointF(22, 3), QPointF(22, 8));
    }));
    // exit: an open door with an arrow
    list.Add(Paint(32, 32, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.5)); p.setBrush(QColor(160, 110, 60)); p.drawRect(QRectF(5, 3, 14, 26));
        // The leaf's free edge runs from y = 6 to 31 against 3 to 29 at the hinge, which makes the
        // door look swung open.
        p.setBrush(QColor(110, 70, 30)); QPolygonF leaf{{5, 3}, {13, 6}, {13, 31}, {5, 29}}; p.drawPolygon(leaf);
        p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap)); p.drawLine(QPointF(17, 16), QPointF(29, 16));
        // Both strokes of the head end at the shaft's tip (29, 16); its round cap adds 1.5 pixels,
        // still within the width of 32.
        p.drawLine(QPointF(24, 11), QPointF(29, 16)); p.drawLine(QPointF(24, 21), QPointF(29, 16));
    }));
    // today: a day's sheet with one guest coming in and one going out
    list.Add(Paint(32, 32, [](QPainter& p) {
        p.setPen(QPen(kInk, 1.5)); p.setBrush(kPaper); p.drawRect(QRectF(3, 4, 26, 25));
        p.setBrush(kRed); p.drawRect(QRectF(3, 4, 26, 6));
        p.setPen(QPen(kGreen, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 16), QPointF(19, 16)); p.drawLine(QPointF(15, 12.5), QPointF(19, 16));
        p.drawLine(QPointF(15, 19.5), QPointF(19, 16));
        p.setPen(QPen(kRed, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(25, 24), QPointF(13, 24)); p.drawLine(QPointF(17, 20.5), QPointF(13, 24));
        p.drawLine(QPointF(17, 27.5), QPointF(13, 24));
    }));
    return list;
}

QPixmap MakeImage1() {
    return Paint(227, 170, [](QPainter& p) {
        // ground and a path
        p.setPen(Qt::NoPen);
        // The ellipse would reach y = 175, so the picture's height of 170 cuts off its lowest
        // part.
        p.setBrush(QColor(120, 170, 90)); p.drawEllipse(QRectF(5, 135, 217, 40));
        // the house
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(245, 225, 180)); p.drawRect(QRectF(48, 70, 130, 80));
        p.setBrush(QColor(170, 60, 45));
        // The eaves overhang the walls, x = 48 to 178, by 12 pixels on each side, and at y = 74
        // they cover the wall's top edge at 70.
        QPolygonF roof{{36, 74}, {113, 18}, {190, 74}};
        p.drawPolygon(roof);
        p.setBrush(QColor(150, 150, 150)); p.drawRect(QRectF(148, 28, 14, 28));
        // windows and the door
        p.setBrush(QColor(160, 200, 235));
        p.drawRect(QRectF(60, 86, 26, 22)); p.drawRect(QRectF(140, 86, 26, 22)); p.drawEllipse(QRectF(102, 44, 22, 22));
        // 108 + 42 = 150, the bottom of the wall, so the door stands on the ground.
        p.setBrush(QColor(120, 75, 40)); p.drawRoundedRect(QRectF(100, 108, 26, 42), 3, 3);
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(73, 86), QPointF(73, 108)); p.drawLine(QPointF(60, 97), QPointF(86, 97));
        p.drawLine(QPointF(153, 86), QPointF(153, 108)); p.drawLine(QPointF(140, 97), QPointF(166, 97));
        // a tree
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 80, 50)); p.drawRect(QRectF(203, 110, 6, 38));
        // The crown reaches down to y = 120 and hides the top 10 pixels of the trunk.
        p.setBrush(QColor(60, 130, 60)); p.drawEllipse(QRectF(190, 78, 32, 42));
    });
}

}  // namespace lodgera::ui
