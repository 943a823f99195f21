// The program's own pictures, drawn at start-up: the image lists and the main window's
// decorative picture.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QVector>

namespace lodgera::ui {

// A list of pictures of one size, addressed by index (the tool bars' image lists).
class TImageList {
public:
    TImageList(int width, int height) : width_(width), height_(height) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(pictures_.size()); }
    const QPixmap& Picture(int index) const { return pictures_.at(index); }
    QIcon Icon(int index) const { return QIcon(pictures_.at(index)); }
    void Add(QPixmap picture) { pictures_.push_back(std::move(picture)); }

private:
    int width_;
    int height_;
    QVector<QPixmap> pictures_;
};

// Seven 16 x 16 pictures for the guest book's tool bar (0, 1, 2, 4, 5) and popup menu:
// new, edit, delete, copy, print, exit, clipboard.
TImageList MakeImageList1();
// Four 32 x 32 pictures for the main tool bar: guest book, reservations, exit, today.
TImageList MakeImageList2();
// The main window's decorative picture, 227 x 170: the guest house.
QPixmap MakeImage1();

}  // namespace lodgera::ui
