/*
 * Reads an amount from each image named and prints one result line per image, with a single
 * TesseractPage serving them all.
 */
#include "cli/commands_ocr.h"

#include <iostream>

#include "capture/ocr_image_amount.h"
#include "capture/ocr_tesseract_page.h"
#include "cli/cli_command.h"
#include "cli/gui_application.h"

namespace tillora::cli {

int RunOcr(const std::vector<std::string>& args) {
    if (args.empty()) return UsageError("ocr: no image given");
    // The glyph reader draws its templates with the machine's fonts.
    const auto app = MakeGuiApplication();
    TesseractPage page;
    int exitCode = kExitOk;
    for (const std::string& image : args) {
        const OcrAmount read = OcrImageAmount(image, page);
        std::cout << "file=" << image << " amount=" << read.amount << " status=" << read.status
                  << '\n';
        // One unreadable image does not stop the rest; a later success does not clear the failure
        // either.
        if (read.status != "OK") exitCode = kExitFailure;
    }
    return exitCode;
}

}  // namespace tillora::cli
