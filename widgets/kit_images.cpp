/*
 * Paints title bar buttons, dialog icons and small marks with QPainter, afresh on each call and
 * without a cache. Two tables of name parts drive both the list of button names and the lookup, so
 * the two agree. A found name leads to PaintTitleButton, which lays down the state's background,
 * sets the pen and has DrawTitleGlyph add the lines. The two dialog icons share one disc painter
 * and differ in the sign drawn on it.
 */
#include "widgets/kit_images.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace tillora {

namespace {

enum class TitleGlyph { Min, Max, Restore, Close, More };
enum class TitleState { Normal, Hover, Down };

struct GlyphName {
    const char* name;
    TitleGlyph glyph;
};
// A new glyph needs an entry here, a larger array size and a case in DrawTitleGlyph.
constexpr std::array<GlyphName, 5> kGlyphNames = {{{"Min", TitleGlyph::Min},
                                                   {"Max", TitleGlyph::Max},
                                                   {"Restore", TitleGlyph::Restore},
                                                   {"Close", TitleGlyph::Close},
                                                   {"More", TitleGlyph::More}}};

struct StateName {
    const char* name;
    TitleState state;
};
constexpr std::array<StateName, 3> kStateNames = {
    {{"Normal", TitleState::Normal}, {"Hover", TitleState::Hover}, {"Down", TitleState::Down}}};

QPixmap TransparentPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined content, so it must be filled before anything is painted on part
    // of it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Grey reads on both the white dialog bars and the dark main window bar.
QColor GlyphColor(TitleState state) {
    return state == TitleState::Normal ? QColor(136, 136, 136) : QColor(Qt::white);
}

// Called for Hover and Down; whatever is not Hover gets the darker, pressed colour.
QColor HoverFill(TitleGlyph glyph, TitleState state) {
    if (glyph == TitleGlyph::Close) {
        return state == TitleState::Hover ? QColor(232, 17, 35) : QColor(176, 12, 26);
    }
    return state == TitleState::Hover ? QColor(150, 150, 150) : QColor(105, 105, 105);
}

void DrawTitleGlyph(QPainter& p, TitleGlyph glyph) {
    // The centre is (24, 24), so with h = 6.5 the glyphs span 17.5 to 30.5, apart from the
    // slightly wider More.
    const QPointF c(kTitleButtonSize / 2.0, kTitleButtonSize / 2.0);
    constexpr double h = 6.5;  // half the glyph's extent
    switch (glyph) {
        case TitleGlyph::Min:
            p.drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
            break;
        case TitleGlyph::Max:
            p.drawRect(QRectF(c.x() - h, c.y() - h, 2 * h, 2 * h));
            break;
        case TitleGlyph::Restore: {
            // The front square runs from (17.5, 20.5) to (27.5, 30.5). The back one is shifted 3
            // to the right and up, and only its visible edges are drawn, as an open path from
            // (20.5, 20.5) round to (27.5, 27.5).
            const QRectF front(c.x() - h, c.y() - h + 3, 2 * h - 3, 2 * h - 3);
            p.drawRect(front);
            QPainterPath back;
            back.moveTo(front.left() + 3, front.top());
            back.lineTo(front.left() + 3, c.y() - h);
            back.lineTo(c.x() + h, c.y() - h);
            back.lineTo(c.x() + h, front.bottom() - 3);
            back.lineTo(front.right(), front.bottom() - 3);
            p.drawPath(back);
            break;
        }
        case TitleGlyph::Close:
            p.drawLine(QPointF(c.x() - h, c.y() - h), QPointF(c.x() + h, c.y() + h));
            p.drawLine(QPointF(c.x() - h, c.y() + h), QPointF(c.x() + h, c.y() - h));
            break;
        case TitleGlyph::More:
            for (int i = -1; i <= 1; ++i) {
                // The three lines lie at y = 19, 24 and 29.
                const double y = c.y() + i * 5.0;
                p.drawLine(QPointF(c.x() - h - 1, y), QPointF(c.x() + h + 1, y));
            }
            break;
    }
}

QPixmap PaintTitleButton(TitleGlyph glyph, TitleState state) {
    QPixmap pixmap = TransparentPixmap(kTitleButtonSize);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The Normal state gets no fill, so the bar's own colour shows round the glyph.
    if (state != TitleState::Normal) {
        p.fillRect(pixmap.rect(), HoverFill(glyph, state));
    }
    QPen pen(GlyphColor(state), 1.6);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // The squares and the open path must stay outlines; a brush would fill them.
    p.setBrush(Qt::NoBrush);
    DrawTitleGlyph(p, glyph);
    return pixmap;
}

// A filled disc with a white sign painted by `drawSign` in a 48 x 48 box.
template <typename DrawSign>
QPixmap RoundIcon(const QColor& disc, DrawSign drawSign) {
    QPixmap pixmap = TransparentPixmap(48);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The darker disc is 1.5 px larger all round and shows as a rim behind the main one.
    p.setBrush(disc.darker(115));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setBrush(disc);
    p.drawEllipse(QRectF(3.5, 3.5, 41, 41));
    // The sign starts with no pen and the disc's colour as brush, so it must set its own pen or
    // brush to be seen.
    drawSign(p);
    return pixmap;
}

}  // namespace

QStringList TitleButtonImageNames() {
    QStringList names;
    for (const GlyphName& g : kGlyphNames) {
        for (const StateName& s : kStateNames) {
            // Names come out grouped by glyph: MinNormalMd, MinHoverMd, MinDownMd, then
            // MaxNormalMd and so on.
            names << QString("%1%2Md").arg(g.name, s.name);
        }
    }
    return names;
}

QPixmap TitleButtonImage(const QString& name) {
    for (const GlyphName& g : kGlyphNames) {
        for (const StateName& s : kStateNames) {
            // The match is exact and case sensitive.
            if (name == QString("%1%2Md").arg(g.name, s.name)) {
                return PaintTitleButton(g.glyph, s.state);
            }
        }
    }
    return {};
}

QPixmap InfoIcon48() {
    return RoundIcon(QColor(43, 145, 235), [](QPainter& p) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(20.5, 10, 7, 7));
        p.drawRoundedRect(QRectF(20.5, 20, 7, 18), 2, 2);
    });
}

QPixmap QuestionIcon48() {
    return RoundIcon(QColor(43, 145, 235), [](QPainter& p) {
        QPen pen(Qt::white, 5.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath hook;
        hook.moveTo(17, 18);
        // Two curves form the hook: up and over to (31, 17.5), then down to the stem's end at (24,
        // 29). The round cap adds 2.75, ending at 31.75, just clear of the dot at 33.
        hook.cubicTo(17, 9.5, 31, 9.5, 31, 17.5);
        hook.cubicTo(31, 23, 24, 23.5, 24, 29);
        p.drawPath(hook);
        // The dot is filled without a pen, as the wide stroke would swell it by 2.75 on each side.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(20.5, 33, 7, 7));
    });
}

QPixmap SelectionMarkImage() {
    QPixmap pixmap = TransparentPixmap(18);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(43, 145, 235));
    // The triangle covers the top left half of the square. Points with x + y below 18 lie on it,
    // and the tick's corners reach 13 at most.
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(18, 0), QPointF(0, 18)}));
    QPen pen(Qt::white, 1.8);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(5, 8), QPointF(9.5, 2.5)}));
    return pixmap;
}

QPixmap BookMarkImage() {
    QPixmap pixmap = TransparentPixmap(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 150, 20));
    // The point (8, 11) cuts the notch between the two tails, which end at y = 15.
    p.drawPolygon(QPolygonF(
        {QPointF(3, 0), QPointF(13, 0), QPointF(13, 15), QPointF(8, 11), QPointF(3, 15)}));
    return pixmap;
}

QPixmap WarningMarkImage() {
    QPixmap pixmap = TransparentPixmap(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 60, 40));
    p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)}));
    p.setBrush(Qt::white);
    // The exclamation mark's bar ends at 10.5 and its dot starts at 12, both centred on x = 8.
    p.drawRect(QRectF(7, 5, 2, 5.5));
    p.drawRect(QRectF(7, 12, 2, 2));
    return pixmap;
}

}  // namespace tillora
