#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <utility>

#include "app/core/collection_result.h"

namespace tillora {

// Colours of a collection's ending, text on background: white on green
// (paid), white on red (refused, failed), black on amber (unconfirmed).
std::pair<QColor, QColor> ResultColors(CollectionResult::Tone tone);

// The largest pixel size from `largest` down to `smallest` at which `text`
// fits `box` with word wrap; `smallest` when none does.
int FittingPixelSize(QFont font, const QString& text, const QRect& box, int largest, int smallest);

}  // namespace tillora
