/*
 * Paints the wizard's pictures in code with QPainter: a tall watermark of logo, tiles and a house
 * with its family, a village banner, a blue rule, a server icon and round success and failure
 * badges. Each public function starts from a transparent pixmap made by blank and paints on fixed
 * pixel coordinates. All but the rule first turn on smoothing with smooth. The helpers person,
 * house and markPicture draw repeated shapes from a few measures given by the caller. The rule
 * alone takes its width from the caller.
 */
#include "pictures.h"

#include <functional>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <tuple>

namespace robyv::wizard {
namespace {

// A new QPixmap's content is undefined, so it is cleared to transparent before anything is drawn
// on it.
QPixmap blank(int w, int h) {
    QPixmap p(w, h);
    p.fill(Qt::transparent);
    return p;
}

void smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// A pixel size, not a point size, keeps the text the same size in the pixmap whatever the screen's
// resolution; if DejaVu Sans is missing, Qt substitutes another font.
QFont pixelFont(int pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// A person seen from the front: head and rounded shoulders standing on a baseline.
void person(QPainter& p, qreal cx, qreal baseline, qreal height, const QColor& colour) {
    // Every measure scales with height. For height 74 the head is 22.2 across, the body 45.88 wide
    // and its top 45.88 above the baseline, and the head sits 2.96 above the body.
    const qreal head = height * 0.30;
    const qreal bodyW = height * 0.62;
    const qreal bodyTop = baseline - height * 0.62;
    QPainterPath body;
    body.moveTo(cx - bodyW / 2, baseline);
    // The sides rise straight to 0.35 of the body width below the top, then two quadratic curves
    // round the shoulders up to the neck at cx.
    body.lineTo(cx - bodyW / 2, bodyTop + bodyW * 0.35);
    body.quadTo(cx - bodyW / 2, bodyTop, cx, bodyTop);
    body.quadTo(cx + bodyW / 2, bodyTop, cx + bodyW / 2, bodyTop + bodyW * 0.35);
    body.lineTo(cx + bodyW / 2, baseline);
    body.closeSubpath();
    QLinearGradient g(cx, bodyTop, cx, baseline);
    g.setColorAt(0, colour.lighter(125));
    g.setColorAt(1, colour);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(g);
    p.drawPath(body);
    const QRectF headRect(cx - head / 2, bodyTop - head - height * 0.04, head, head);
    // The radial focus is shifted up and left of the head's centre, so the lighter colour lands on
    // that side.
    QRadialGradient hg(headRect.center() - QPointF(head * 0.15, head * 0.15), head * 0.7);
    hg.setColorAt(0, colour.lighter(140));
    hg.setColorAt(1, colour);
    p.setBrush(hg);
    p.drawEllipse(headRect);
}

// Draws walls as a w by h rectangle from (x, y), a roof triangle 1.5 wider on each side rising
// 0.75 h above the walls, and two square windows 0.3 h down. For w 14 a window is 2.52 across;
// below a width of about 11 it stays at 2.
void house(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& roof) {
    p.setPen(QPen(QColor(0x8a, 0x94, 0xa0), 0.6));
    p.setBrush(QColor(0xfb, 0xf8, 0xf1));
    p.drawRect(QRectF(x, y, w, h));
    QPolygonF r;
    // The roof's base sits half a pixel below the wall's top, so roof and wall overlap there.
    r << QPointF(x - 1.5, y + 0.5) << QPointF(x + w / 2, y - h * 0.75) << QPointF(x + w + 1.5, y + 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(roof);
    p.drawPolygon(r);
    p.setBrush(QColor(0x5b, 0x7d, 0xa3));
    const qreal win = qMax<qreal>(2.0, w * 0.18);
    p.drawRect(QRectF(x + w * 0.18, y + h * 0.3, win, win));
    p.drawRect(QRectF(x + w * 0.82 - win, y + h * 0.3, win, win));
}

}  // namespace

QPixmap WatermarkPicture() {
    const int w = 164, h = 360;
    QPixmap pm = blank(w, h);
    QPainter p(&pm);
    smooth(p);

    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    bg.setColorAt(1, QColor(0xdc, 0xe3, 0xec));
    p.fillRect(pm.rect(), bg);
    p.setPen(QColor(0xb8, 0xc2, 0xce));
    // At w - 0.5 the 1-pixel line is centred on the last pixel column, so it fills exactly that
    // column.
    p.drawLine(QPointF(w - 0.5, 0), QPointF(w - 0.5, h));

    // The maker's logo: an emblem with a Q, the word mark beside it.
    const QRectF emblem(12, 12, 42, 42);
    QLinearGradient eg(emblem.topLeft(), emblem.bottomRight());
    eg.setColorAt(0, QColor(0x3d, 0x86, 0xcc));
    eg.setColorAt(1, QColor(0x15, 0x3b, 0x70));
    p.setPen(QPen(QColor(0x10, 0x2e, 0x58), 1));
    p.setBrush(eg);
    p.drawRoundedRect(emblem, 9, 9);
    QLinearGradient shine(emblem.topLeft(), QPointF(emblem.left(), emblem.center().y()));
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // The shine covers the emblem's upper half, inset by 2, fading from white at alpha 90 to
    // clear.
    p.drawRoundedRect(emblem.adjusted(2, 2, -2, -emblem.height() / 2), 7, 7);
    p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The ring and the diagonal stroke to its lower right form the Q, near the emblem's centre
    // (33, 33).
    p.drawEllipse(QPointF(32, 32), 11, 11);
    p.drawLine(QPointF(37.5, 37.5), QPointF(45, 45));

    p.setPen(QColor(0x15, 0x3b, 0x70));
    p.setFont(pixelFont(19, true));
    p.drawText(QPointF(62, 35), QStringLiteral("Quorin"));
    p.setPen(QColor(0x5a, 0x6b, 0x80));
    p.setFont(pixelFont(8));
    p.drawText(QPointF(63, 49), QStringLiteral("Register obyvateľov"));

    p.setPen(QColor(0xc3, 0xcc, 0xd8));
    // A dark line with a white one a pixel below gives an etched rule; the .5 offsets put each on
    // a whole pixel row.
    p.drawLine(QPointF(12, 68.5), QPointF(152, 68.5));
    p.setPen(Qt::white);
    p.drawLine(QPointF(12, 69.5), QPointF(152, 69.5));

    // Six grey tiles.
    static const QColor tiles[6] = {QColor(0xd9, 0xdd, 0xe2), QColor(0xcb, 0xd0, 0xd6), QColor(0xc4, 0xca, 0xd1),
                                    QColor(0xd3, 0xd7, 0xdc), QColor(0xce, 0xd3, 0xd9), QColor(0xd8, 0xdc, 0xe1)};
    for (int i = 0; i < 6; ++i) {
        // Two columns by three rows. For i = 3, i % 2 = 1 and i / 2 = 1 put the tile at (86, 170).
        // Tiles are 66 by 80 on a 74 by 88 pitch, leaving 8-pixel gaps, and the last row ends at
        // 338.
        const QRectF t(12 + (i % 2) * 74, 82 + (i / 2) * 88, 66, 80);
        QLinearGradient tg(t.topLeft(), t.bottomLeft());
        tg.setColorAt(0, tiles[i].lighter(106));
        tg.setColorAt(1, tiles[i].darker(104));
        p.setPen(QPen(QColor(0xb9, 0xc0, 0xc8), 1));
        p.setBrush(tg);
        // Inset by half a pixel so the 1-pixel border falls on whole pixels.
        p.drawRoundedRect(t.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }

    // The large picture over them: a home and the family registered in it.
    QRadialGradient shadow(QPointF(82, 322), 70);
    shadow.setColorAt(0, QColor(0, 0, 0, 55));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    // The ellipse is 140 wide and 18 tall, but the gradient is a circle of radius 70, so the shade
    // fades across the width and hardly at all over the 9-pixel half height.
    p.drawEllipse(QPointF(82, 322), 70, 9);

    // The wall runs from x 36 to 128 and from y 180 to 318, the baseline the people stand on;
    // alpha 245 lets the tiles show through faintly.
    const QRectF wall(36, 180, 92, 138);
    QLinearGradient wg(wall.topLeft(), wall.bottomLeft());
    wg.setColorAt(0, QColor(255, 255, 255, 245));
    wg.setColorAt(1, QColor(0xee, 0xf2, 0xf7, 245));
    p.setPen(QPen(QColor(0x7f, 0x8f, 0xa3), 1.2));
    p.setBrush(wg);
    p.drawRect(wall);
    QPolygonF roof;
    // The roof spans 24 to 140, 12 past each wall. Its peak is at x 82, the same centre line as
    // the shadow and the small figure.
    roof << QPointF(24, 186) << QPointF(82, 128) << QPointF(140, 186);
    QLinearGradient rg(82, 128, 82, 186);
    rg.setColorAt(0, QColor(0x3a, 0x7e, 0xc4));
    rg.setColorAt(1, QColor(0x18, 0x46, 0x82));
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(rg);
    p.drawPolygon(roof);
    p.setPen(QPen(QColor(0x7f, 0x8f, 0xa3), 1));
    p.setBrush(QColor(0xa9, 0xcc, 0xee));
    // Each window gets a cross of glazing bars through its centre.
    for (const qreal x : {50.0, 96.0}) {
        const QRectF win(x, 196, 18, 20);
        p.drawRect(win);
        p.drawLine(QPointF(win.center().x(), win.top()), QPointF(win.center().x(), win.bottom()));
        p.drawLine(QPointF(win.left(), win.center().y()), QPointF(win.right(), win.center().y()));
    }
    // The adults span about 35 to 81 and 84 to 128, and the small figure at 82 spans about 68 to
    // 96. It is drawn last, so it covers both adults' shoulders.
    person(p, 58, 318, 74, QColor(0x1d, 0x55, 0x9a));
    person(p, 106, 318, 70, QColor(0x3a, 0x8a, 0xd6));
    person(p, 82, 318, 46, QColor(0xe0, 0x8a, 0x24));
    return pm;
}

QPixmap VillagePicture() {
    const int w = 120, h = 54;
    QPixmap pm = blank(w, h);
    QPainter p(&pm);
    smooth(p);
    p.setClipRect(pm.rect());

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x7f, 0xb6, 0xe8));
    // The sky gradient ends at 0.75 of the height, and the last colour fills the rest below the
    // hills.
    sky.setColorAt(0.75, QColor(0xe4, 0xf1, 0xfb));
    p.fillRect(pm.rect(), sky);
    QRadialGradient sun(QPointF(101, 11), 11);
    sun.setColorAt(0, QColor(0xff, 0xe0, 0x6a));
    sun.setColorAt(0.5, QColor(0xff, 0xd3, 0x4a));
    // The sun's gradient reaches zero alpha at its rim, so its edge blends into the sky.
    sun.setColorAt(1, QColor(0xff, 0xd3, 0x4a, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(101, 11), 11, 11);
    // Three overlapping white ellipses at alpha 210 form the clouds.
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QRectF(8, 7, 18, 6));
    p.drawEllipse(QRectF(15, 4, 14, 7));
    p.drawEllipse(QRectF(58, 10, 16, 5));

    // The far hill is two quadratic curves from (0, 38) to (120, 28), closed along the bottom
    // edge.
    QPainterPath far;
    far.moveTo(0, 38);
    far.quadTo(34, 22, 66, 31);
    far.quadTo(96, 38, 120, 28);
    far.lineTo(120, h);
    far.lineTo(0, h);
    far.closeSubpath();
    p.setBrush(QColor(0x9c, 0xc9, 0x78));
    p.drawPath(far);

    // The church: nave, tower, spire and cross.
    p.setPen(QPen(QColor(0x8a, 0x94, 0xa0), 0.6));
    p.setBrush(QColor(0xfb, 0xf8, 0xf1));
    // The nave is 16 by 14 at (20, 28), with the tower 8 by 16 above it; the roofs, spire, cross
    // and round window follow.
    p.drawRect(QRectF(20, 28, 16, 14));
    p.drawRect(QRectF(24, 14, 8, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb0, 0x42, 0x2e));
    p.drawPolygon(QPolygonF({QPointF(18.5, 28.5), QPointF(28, 22), QPointF(37.5, 28.5)}));
    p.setBrush(QColor(0x4f, 0x61, 0x75));
    p.drawPolygon(QPolygonF({QPointF(23, 14.5), QPointF(28, 4), QPointF(33, 14.5)}));
    p.setPen(QPen(QColor(0x4f, 0x61, 0x75), 0.8));
    p.drawLine(QPointF(28, 4), QPointF(28, 0.5));
    p.drawLine(QPointF(26.7, 1.8), QPointF(29.3, 1.8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5b, 0x7d, 0xa3));
    p.drawEllipse(QRectF(26.3, 17, 3.4, 3.4));

    // The houses stand on the far hill, left to right, each with its own roof red.
    house(p, 45, 33, 14, 11, QColor(0xc8, 0x46, 0x2f));
    house(p, 64, 35, 12, 9, QColor(0xb5, 0x53, 0x3c));
    house(p, 84, 32, 17, 12, QColor(0xc2, 0x4e, 0x33));

    // The near hill is painted after the houses, so it covers their lower edges.
    QPainterPath near;
    near.moveTo(0, 45);
    near.quadTo(40, 39, 70, 44);
    near.quadTo(100, 49, 120, 42);
    near.lineTo(120, h);
    near.lineTo(0, h);
    near.closeSubpath();
    QLinearGradient grass(0, 40, 0, h);
    grass.setColorAt(0, QColor(0x67, 0xab, 0x4b));
    grass.setColorAt(1, QColor(0x45, 0x85, 0x33));
    p.setBrush(grass);
    p.drawPath(near);
    QPainterPath road;
    road.moveTo(58, h);
    road.quadTo(64, 48, 72, 44.5);
    road.lineTo(75, 44.8);
    // The road is 10 pixels wide at the bottom edge (58 to 68) and narrows to 3 where it meets the
    // hill near y 44.5.
    road.quadTo(70, 49, 68, h);
    road.closeSubpath();
    p.setBrush(QColor(0xe8, 0xdc, 0xb8));
    p.drawPath(road);

    // Each tuple is a tree (x, y, r): a brown trunk 1.6 wide and r + 2 tall downwards from y, then
    // a crown of radius r and height 1.15 r, one pixel above y.
    for (const auto& [x, y, r] : {std::tuple{9.0, 40.0, 5.0}, std::tuple{40.0, 42.0, 3.5}, std::tuple{111.0, 39.0, 5.5}}) {
        p.setBrush(QColor(0x6b, 0x4a, 0x2b));
        p.drawRect(QRectF(x - 0.8, y, 1.6, r + 2));
        QRadialGradient leaf(QPointF(x - r / 3, y - r / 3), r * 1.3);
        leaf.setColorAt(0, QColor(0x55, 0x9c, 0x3f));
        leaf.setColorAt(1, QColor(0x2d, 0x6a, 0x25));
        p.setBrush(leaf);
        p.drawEllipse(QPointF(x, y - 1), r, r * 1.15);
    }

    p.setClipping(false);
    p.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 1));
    p.setBrush(Qt::NoBrush);
    // Clipping is off and the rectangle is inset by half a pixel, so the 1-pixel pen covers
    // exactly the outer ring of pixels.
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    return pm;
}

QPixmap BlueLinePicture(int width) {
    const int h = 4;
    QPixmap pm = blank(qMax(width, 3), h);
    QPainter p(&pm);
    // Integer percentages of the width. For width 200, first is 44 and second 88: dark 0 to 44,
    // mid-blue 44 to 88, fade 88 to 200. At the minimum width 3, first is 0 and second is 1, so no
    // dark piece is drawn.
    const int first = pm.width() * 22 / 100, second = pm.width() * 44 / 100;
    p.fillRect(QRect(0, 0, first, h), QColor(0x0d, 0x3b, 0x8c));
    p.fillRect(QRect(first, 0, second - first, h), QColor(0x2a, 0x6b, 0xd1));
    QLinearGradient fade(second, 0, pm.width(), 0);
    fade.setColorAt(0, QColor(0x2a, 0x6b, 0xd1));
    fade.setColorAt(1, Qt::white);
    p.fillRect(QRect(second, 0, pm.width() - second, h), fade);
    return pm;
}

QPixmap ServerLogoPicture() {
    QPixmap pm = blank(32, 32);
    QPainter p(&pm);
    smooth(p);
    // A cylinder from 5 to 27 across and down; ry is the half-height of its elliptic top and base.
    const qreal left = 5, right = 27, top = 5, bottom = 27, ry = 3.5;
    QLinearGradient metal(left, 0, right, 0);
    metal.setColorAt(0, QColor(0x1f, 0x4f, 0x8f));
    metal.setColorAt(0.45, QColor(0x6f, 0xa8, 0xe6));
    metal.setColorAt(1, QColor(0x1c, 0x47, 0x82));
    QPainterPath body;
    body.moveTo(left, top + ry);
    body.lineTo(left, bottom - ry);
    // Sweeping 180 degrees from 180 takes the arc along the lower half of the base ellipse,
    // rounding the bottom.
    body.arcTo(QRectF(left, bottom - 2 * ry, right - left, 2 * ry), 180, 180);
    body.lineTo(right, top + ry);
    body.closeSubpath();
    p.setPen(QPen(QColor(0x12, 0x33, 0x60), 1));
    p.setBrush(metal);
    p.drawPath(body);
    // The seams between the three disks.
    p.setBrush(Qt::NoBrush);
    for (const qreal y : {top + 8.0, top + 15.0}) {
        p.setPen(QPen(QColor(0x12, 0x33, 0x60), 1));
        // drawArc takes sixteenths of a degree, so this is the lower half of an ellipse at y 13 or
        // 20. The lighter arc, 1.2 lower and from 200 through 140 degrees, is its highlight.
        p.drawArc(QRectF(left, y - ry, right - left, 2 * ry), 180 * 16, 180 * 16);
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        p.drawArc(QRectF(left, y - ry + 1.2, right - left, 2 * ry), 200 * 16, 140 * 16);
    }
    QLinearGradient lid(left, top, right, top + 2 * ry);
    lid.setColorAt(0, QColor(0xd4, 0xe7, 0xfa));
    lid.setColorAt(1, QColor(0x86, 0xb7, 0xea));
    p.setPen(QPen(QColor(0x12, 0x33, 0x60), 1));
    p.setBrush(lid);
    // The lid is drawn last, so its full ellipse covers the flat top of the body path.
    p.drawEllipse(QRectF(left, top, right - left, 2 * ry));
    // A lamp per disk: the server is running.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x47, 0xd1, 0x5a));
    // One lamp below each seam and above the base, near the right side.
    for (const qreal y : {13.6, 19.3, 24.6}) p.drawEllipse(QPointF(right - 4.5, y), 1.3, 1.3);
    return pm;
}

namespace {

// A 16x16 round badge in a vertical gradient with a white sign drawn by the caller.
QPixmap markPicture(QColor top, QColor bottom, QColor rim, const std::function<void(QPainter&)>& sign) {
    // The 14-pixel circle from (1, 1) leaves a one-pixel transparent margin. The brush is cleared
    // before sign runs, so the caller only sets a pen.
    QPixmap pm = blank(16, 16);
    QPainter p(&pm);
    smooth(p);
    QLinearGradient g(0, 1, 0, 15);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(rim, 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::NoBrush);
    sign(p);
    return pm;
}

}  // namespace

QPixmap SuccessMarkPicture() {
    // The white check mark is a three-point polyline with round caps and joins.
    return markPicture(QColor(0x64, 0xcc, 0x62), QColor(0x22, 0x87, 0x2e), QColor(0x1a, 0x66, 0x22), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4.6, 8.2), QPointF(7.1, 10.7), QPointF(11.5, 5.6)}));
    });
}

QPixmap FailureMarkPicture() {
    // Two crossing white strokes from 5.5 to 10.5 make the cross.
    return markPicture(QColor(0xf2, 0x6d, 0x5f), QColor(0xbd, 0x24, 0x18), QColor(0x8c, 0x19, 0x10), [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
}

}  // namespace robyv::wizard
