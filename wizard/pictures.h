#pragma once
// The creators' pictures, drawn at run time so that the programs carry no
// image files: watermark strip, village, blue line, server logo, step marks.

#include <QPixmap>

namespace robyv::wizard {

QPixmap WatermarkPicture();            // 164 x 360: logo, six grey tiles, one large picture over them
QPixmap VillagePicture();              // 120 x 54
QPixmap BlueLinePicture(int width);    // width x 4: two blue pieces, then blue to white
QPixmap ServerLogoPicture();           // 32 x 32
QPixmap SuccessMarkPicture();          // 16 x 16
QPixmap FailureMarkPicture();          // 16 x 16, transparent around the mark

}  // namespace robyv::wizard
