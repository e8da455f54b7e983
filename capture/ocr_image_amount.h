#pragma once

#include <QImage>
#include <string>

namespace tillora {

class TesseractPage;

struct OcrAmount {
    std::string amount = "0.00";  // "0.00" text; "0.00" when nothing valid was read
    std::string status;           // "OK" or the message
};

// The folder of the engine's language data: the program folder's "tessdata"
// when it holds eng.traineddata, else "" (the system's data).
std::string OcrTessdataPath();

// A copy of `image` scaled by `factor` (sizes rounded half to even), pixels
// picked without averaging.
QImage ScaleImage(const QImage& image, double factor);

// The amount shown in an image file of a screen region, read by `page`
// (kept between calls) and by the glyph reader (see ReadGlyphs), which must
// agree; the timer reads its capture the same way. A second reading of a
// copy enlarged by half runs when the first reads nothing. A reading the
// engine is not sure of, or a region that shows no amount wholly and alone
// (see CropOcrText), gives "0.00". Never throws.
OcrAmount OcrImageAmount(const std::string& imagePath, TesseractPage& page);

}  // namespace tillora
