#pragma once
// The programs' pictures: SVG files in one Qt resource shared by the three
// programs (resources/pictures), drawn at the size each place needs.

#include <QPixmap>

namespace robyv::widgets {

QPixmap WatermarkPicture();            // 164 x 360: logo, six grey tiles, one large picture over them
QPixmap VillagePicture();              // 120 x 54
QPixmap BlueLinePicture(int width);    // width x 4: two blue pieces, then blue to white
QPixmap ServerLogoPicture();           // 32 x 32
QPixmap SuccessMarkPicture();          // 16 x 16
QPixmap FailureMarkPicture();          // 16 x 16, transparent around the mark

// The reinstallation tool's window.
QPixmap LogoPicture();                 // 141 x 128: the maker's logo, transparent
QPixmap PrintMenuPicture();            // 16 x 16: a printer
QPixmap EmptyMenuPicture();            // 16 x 16: data crossed out

}  // namespace robyv::widgets
