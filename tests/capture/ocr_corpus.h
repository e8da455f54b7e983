#pragma once

#include <QImage>
#include <QString>
#include <vector>

namespace tillora::test {

// A region of a POS screen showing an amount, and the amount a person reads
// there ("0.00" text).
struct OcrSample {
    QString name;
    QString expected;
    QImage image;
};

// Amounts rendered as POS programs show them: sizes 12–48 px, regular and
// bold, several faces, dark on light, light on dark, coloured backgrounds,
// "¥" in front, thousands separators, part of a label cut at the left edge.
// Needs a QGuiApplication.
std::vector<OcrSample> OcrCorpus();

// As many samples drawn the same way from other amounts, faces, sizes and
// placements: reading rules tuned on the corpus above are checked here, so
// that they are not merely fitted to it.
std::vector<OcrSample> OcrCheckCorpus();

// One amount in a region of `width` × `height`, black on white, 24 px.
QImage RenderAmount(const QString& text, int width, int height);

}  // namespace tillora::test
