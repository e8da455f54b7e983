#pragma once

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

// Writes a copy of a BMP file scaled by `factor` (sizes rounded half to
// even), pixels picked without averaging, as a 24-bit BMP. "OK" or the reason.
std::string ScaleImageFile(const std::string& source, const std::string& target, double factor);

// The amount shown in an image file of a screen region, read by `page`
// (kept between calls). A second pass on a copy enlarged by half
// ("TmpScaleBmp.Bmp" beside the image, removed afterwards) runs when the
// first reads nothing. A reading the engine is not sure of gives "0.00".
// Never throws.
OcrAmount OcrImageAmount(const std::string& imagePath, TesseractPage& page);

}  // namespace tillora
