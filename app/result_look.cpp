/*
 * Gives a collection's ending its look: a text and background colour pair for its tone, and a font
 * size found by measuring the wrapped text.
 */
#include "app/result_look.h"

#include <QFontMetrics>

namespace tillora {

std::pair<QColor, QColor> ResultColors(CollectionResult::Tone tone) {
    switch (tone) {
        case CollectionResult::Tone::Paid:
            return {Qt::white, QColor(0x1b, 0x7a, 0x33)};
        case CollectionResult::Tone::Unconfirmed:
            return {Qt::black, QColor(0xff, 0xb3, 0x00)};
        // Shares the red pair after the switch, which is also the answer for a value that matches
        // no case.
        case CollectionResult::Tone::Refused:
            break;
    }
    return {Qt::white, QColor(0xc6, 0x28, 0x28)};
}

int FittingPixelSize(QFont font, const QString& text, const QRect& box, int largest, int smallest) {
    for (int size = largest; size > smallest; --size) {
        font.setPixelSize(size);
        const QRect needed =
            QFontMetrics(font).boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needed.width() <= box.width() && needed.height() <= box.height()) return size;
    }
    // Returned unmeasured, so text at this size may still overflow the box.
    return smallest;
}

}  // namespace tillora
