#include "pictures.h"

#include <QPainter>
#include <QSvgRenderer>

// The resource lives in a static library: register it before the first use.
static void initPictureResource() {
    static const bool done = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)done;
}

namespace robyv::widgets {
namespace {

// One picture of the resource at the given size, drawn anew at each call
// (the pictures are small).
QPixmap draw(const char* name, QSize size) {
    initPictureResource();
    QSvgRenderer svg(QStringLiteral(":/pictures/") + QLatin1String(name));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pm;
}

}  // namespace

QPixmap WatermarkPicture() { return draw("watermark.svg", {164, 360}); }
QPixmap VillagePicture() { return draw("village.svg", {120, 54}); }
QPixmap BlueLinePicture(int width) { return draw("blueline.svg", {qMax(width, 3), 4}); }
QPixmap ServerLogoPicture() { return draw("server.svg", {32, 32}); }
QPixmap SuccessMarkPicture() { return draw("success.svg", {16, 16}); }
QPixmap FailureMarkPicture() { return draw("failure.svg", {16, 16}); }
QPixmap LogoPicture() { return draw("logo.svg", {141, 128}); }
QPixmap PrintMenuPicture() { return draw("print.svg", {16, 16}); }
QPixmap EmptyMenuPicture() { return draw("empty.svg", {16, 16}); }

}  // namespace robyv::widgets
