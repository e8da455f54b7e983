// OCR of the amount over the rendered corpus and the check corpus drawn
// from other amounts, faces and placements: exact reads, wrong reads
// (a number other than the one shown) and time per tick, for the timer's
// recognition and for the plain recipe it replaced (whitelist, no picture
// preparation, a new engine per pass, an enlarged second pass only when
// nothing was read).
// Then the timer's tick on a 160 × 42 region showing 128.00 or 36.80: time
// from the tick to the amount sent, for a changed and an unchanged region,
// and the time the tick holds the UI thread (the screen copy, the
// comparison and the hand-over to the worker); with $DISPLAY set, also the
// cost of a real X11 copy of that region and of the whole screen.
// Run: QT_QPA_PLATFORM=offscreen build/bin/bench_ocr [--misses] [--no-plain] [--ticks-only]
//      [--dump DIR]
// (--dump writes the regions of every set as PNG files named
// "<set>-<n>-<expected>.png", for tillora-cli ocr or for a look.)
#include <tesseract/capi.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/bench_report.h"
#include "capture/ocr_amount_text.h"
#include "capture/ocr_capture.h"
#include "capture/ocr_glyph_amount.h"
#include "capture/ocr_image_amount.h"
#include "capture/ocr_image_prep.h"
#include "capture/ocr_tesseract_page.h"
#include "capture/screen_grab.h"
#include "platform/fake/fake_screen_capture.h"
#include "platform/screen_capture.h"
#include "tests/capture/ocr_corpus.h"
#include "tests/capture/ocr_regions.h"
#include "util/app_path.h"

namespace {

using Clock = tillora::bench::Steady;
using Reader = std::function<std::string(const std::string& imagePath)>;
using tillora::bench::Ms;

// Creates and ends an engine within each call, so loading the language data counts in the time of
// every pass. A failed init gives an empty string, which PlainRecipe treats like a picture where
// nothing was read.
std::string PlainPass(const QImage& image) {
    TessBaseAPI* engine = TessBaseAPICreate();
    std::string text;
    if (TessBaseAPIInit3(engine, nullptr, "eng") == 0) {
        TessBaseAPISetVariable(engine, "tessedit_char_whitelist", "0123456789.");
        TessBaseAPISetVariable(engine, "debug_file", "/dev/null");
        // Three bytes per pixel, as the call below declares. QImage pads its rows to a multiple of
        // four bytes, so the row length is passed too: a row 50 pixels wide holds 150 bytes but
        // takes 152.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        TessBaseAPISetImage(engine, rgb.constBits(), rgb.width(), rgb.height(), 3,
                            static_cast<int>(rgb.bytesPerLine()));
        TessBaseAPISetSourceResolution(engine, 70);
        char* read = TessBaseAPIGetUTF8Text(engine);
        // The text belongs to Tesseract and may be null; it is copied before TessDeleteText frees
        // it.
        if (read) text = read;
        TessDeleteText(read);
        TessBaseAPIEnd(engine);
    }
    TessBaseAPIDelete(engine);
    return text;
}

std::string PlainRecipe(const std::string& imagePath) {
    const QImage image(QString::fromStdString(imagePath));
    std::string text = PlainPass(image);
    // An empty or blank text counts as nothing read. Any other character, even one that makes no
    // amount, rules out the second pass.
    if (text.find_first_not_of(" \r\n\t") == std::string::npos) {
        // A 160 × 42 picture becomes 240 × 63 here, by nearest neighbour and without smoothing.
        text = PlainPass(image.scaled(qRound(image.width() * 1.5), qRound(image.height() * 1.5),
                                      Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return tillora::OcrTextToAmount(text);
}

// Sorts each sample into exact, wrong or missed and prints one summary line. The corpus must not
// be empty, since the percentage divides by its size and the times are indexed.
void Run(const char* title, const std::vector<tillora::test::OcrSample>& corpus, const QDir& folder,
         const Reader& read, bool listMisses) {
    int exact = 0;
    int wrong = 0;
    std::vector<double> times;
    for (std::size_t n = 0; n < corpus.size(); ++n) {
        const auto& sample = corpus[n];
        const std::string path = folder.filePath("TmpOcrFile.bmp").toStdString();
        // Started before the save, so writing the BMP counts as part of the tick along with
        // reading it back. The same file is overwritten for each sample.
        const auto start = Clock::now();
        sample.image.save(QString::fromStdString(path), "BMP");
        const std::string amount = read(path);
        times.push_back(Ms(Clock::now() - start));
        if (amount == sample.expected.toStdString()) {
            ++exact;
        } else {
            // "0.00" is what a reader answers when it has no amount, so it counts as a miss; a
            // different number would have charged the customer wrongly and counts as wrong.
            if (amount != "0.00") ++wrong;
            if (listMisses) {
                std::printf("  %s %s: read %s #%zu\n", amount == "0.00" ? "miss " : "WRONG",
                            qPrintable(sample.name), amount.c_str(), n);
            }
        }
    }
    std::sort(times.begin(), times.end());
    // Misses are what remains: 200 samples with 190 exact and 3 wrong give 95.0 % and 7 misses.
    std::printf(
        "%s: %d samples, exact %.1f %%, wrong %d, misses %zu, tick median %.1f ms, "
        "90th %.1f ms\n",
        title, static_cast<int>(corpus.size()), 100.0 * exact / corpus.size(), wrong,
        corpus.size() - exact - wrong, times[times.size() / 2], times[times.size() * 9 / 10]);
}

// Takes its own copy, so the caller's list keeps its order. For an even count it gives the upper
// of the two middle values, such as element 10 of 20. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Packs the rendered amount into one list of 160 × 42 = 6720 pixels, row after row, as the fake
// screen takes it. The cast needs RenderAmount to deliver that size at 32 bits per pixel.
std::vector<std::uint32_t> ScreenShowing(const QString& amount) {
    const QImage shown = tillora::test::RenderAmount(amount, 160, 42);
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < 42; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(shown.constScanLine(y));
        argb.insert(argb.end(), row, row + 160);
    }
    return argb;
}

// Ticks on a 160 × 42 region: the amount on the screen changes every other
// tick, so half the ticks read and half find the region unchanged.
void RunTicks(const QDir& folder, int ticks) {
    tillora::SetAppPath(folder.path().toStdString());
    tillora::Settings para;
    para.SpyLdType = "O";
    para.OcrRegion = "0,0,160,42";
    auto screen = std::make_unique<tillora::FakeScreenCapture>();
    // Taken before the pointer is moved into the capture, which then owns the fake. Through this
    // reference the loop can still change what the screen shows, as long as the capture lives.
    tillora::FakeScreenCapture& shown = *screen;
    shown.screen.width = 160;
    shown.screen.height = 42;
    const std::vector<std::uint32_t> screens[] = {ScreenShowing("128.00"), ScreenShowing("36.80")};
    // Both are declared before the capture because its callback writes to them by reference.
    Clock::time_point sentAt;
    std::string sent;
    tillora::OcrCapture capture(para, std::move(screen),
                                {[] { return true; },
                                 [&](const std::string& amount) {
                                     sent = amount;
                                     // The end point of both the changed and the unchanged times;
                                     // the loop subtracts the tick's start from it.
                                     sentAt = Clock::now();
                                 },
                                 [] { return false; }});
    std::vector<double> blocked;
    std::vector<double> reading;
    std::vector<double> unchanged;
    for (int tick = 0; tick < ticks; ++tick) {
        // Ticks 0 and 1 show 128.00, ticks 2 and 3 show 36.80, then 128.00 again. Each even tick
        // thus meets a new picture and the odd one after it the same picture.
        if (tick % 2 == 0) shown.screen.argb = screens[(tick / 2) % 2];
        const auto start = Clock::now();
        capture.TimerOcrTimer();
        // Measured as soon as the call returns and before the wait for the worker, so it holds
        // only what the tick costs the UI thread.
        blocked.push_back(Ms(Clock::now() - start));
        while (capture.OcrBusy) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        (tick % 2 == 0 ? reading : unchanged).push_back(Ms(sentAt - start));
    }
    // Both groups need at least one value, so ticks has to be 2 or more; the 40 passed by main
    // give 20 each.
    std::printf(
        "tick on 160x42 (last read %s): changed region median %.1f ms, max %.1f ms; unchanged "
        "median %.2f ms; UI thread held median %.2f ms, max %.2f ms\n",
        sent.c_str(), Median(reading), *std::max_element(reading.begin(), reading.end()),
        Median(unchanged), Median(blocked), *std::max_element(blocked.begin(), blocked.end()));
}

// Times 20 copies of the region and then 20 of the whole screen. The first failed copy ends the
// function without a line for that size.
void RunScreenCopies() {
    auto screen = tillora::CreateScreenCapture();
    for (const auto& [label, full] : {std::pair{"160x42 region", false}, {"whole screen", true}}) {
        std::vector<double> times;
        for (int i = 0; i < 20; ++i) {
            QImage copy;
            const auto start = Clock::now();
            const std::string status =
                full ? tillora::CaptureFullScreen(*screen, copy)
                     : tillora::CaptureScreenRect(*screen, 0, 0, 160, 42, copy);
            times.push_back(Ms(Clock::now() - start));
            if (status != "OK") return;
        }
        std::printf("X11 copy of the %s: median %.2f ms\n", label, Median(times));
    }
}

}  // namespace

// The number in the name is the sample's index, the same one Run prints after "#" for a miss, so a
// listed miss leads to its picture. QImage::save creates no directories, so the folder has to
// exist.
void Dump(const QDir& into, const char* set, const std::vector<tillora::test::OcrSample>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i].image.save(
            into.filePath(QStringLiteral("%1-%2-%3.png").arg(set).arg(i).arg(samples[i].expected)));
    }
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Line buffering shows each result as it is ready, even through a pipe; it has to be set
    // before the first output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool listMisses = app.arguments().contains("--misses");
    // The modes exclude each other and are tested in this order: --ticks-only, then --dump, then
    // --glyphs, then the full run.
    if (app.arguments().contains("--ticks-only")) {
        QTemporaryDir folder;
        RunTicks(QDir(folder.path()), 40);
        return 0;
    }
    // An absent option gives -1 and fails the first test; the second makes sure a directory name
    // follows it.
    if (const auto at = app.arguments().indexOf("--dump"); at > 0 && at + 1 < argc) {
        const QDir into(app.arguments().at(at + 1));
        Dump(into, "corpus", tillora::test::OcrCorpus());
        Dump(into, "check", tillora::test::OcrCheckCorpus());
        Dump(into, "varied", tillora::test::OcrVariedCorpus());
        Dump(into, "heldout", tillora::test::OcrHeldOutCorpus());
        Dump(into, "bitmap", tillora::test::OcrBitmapCorpus());
        Dump(into, "attack", tillora::test::OcrAttackSet());
        return 0;
    }
    // Holds the picture file the runs share and is deleted with its contents when main returns, so
    // it must stay in scope until the last run.
    QTemporaryDir folder;
    const QDir dir(folder.path());
    if (app.arguments().contains("--glyphs")) {
        const Reader glyphs = [](const std::string& path) {
            const tillora::OcrText text =
                tillora::CropOcrText(QImage(QString::fromStdString(path)));
            // A doubtful crop is answered with "0.00" without reading the glyphs, so Run counts it
            // as a miss and not as a wrong read.
            return text.doubtful ? std::string("0.00") : tillora::ReadGlyphs(text.image).amount;
        };
        Run("glyphs, corpus", tillora::test::OcrCorpus(), dir, glyphs, listMisses);
        Run("glyphs, check corpus", tillora::test::OcrCheckCorpus(), dir, glyphs, listMisses);
        Run("glyphs, varied corpus", tillora::test::OcrVariedCorpus(), dir, glyphs, listMisses);
        Run("glyphs, held-out corpus", tillora::test::OcrHeldOutCorpus(), dir, glyphs, listMisses);
        Run("glyphs, bitmap corpus", tillora::test::OcrBitmapCorpus(), dir, glyphs, listMisses);
        Run("glyphs, attack set", tillora::test::OcrAttackSet(), dir, glyphs, listMisses);
        return 0;
    }
    // Kept in variables because the plain recipe is later run on the same samples, which makes the
    // two results comparable.
    const auto corpus = tillora::test::OcrCorpus();
    const auto checkCorpus = tillora::test::OcrCheckCorpus();

    // One page serves all the prepared runs, so unlike the plain recipe they don't pay for a new
    // engine per pass. The reader refers to it and must not outlive it.
    tillora::TesseractPage page;
    const Reader prepared = [&page](const std::string& path) {
        return tillora::OcrImageAmount(path, page).amount;
    };
    Run("prepared, one engine", corpus, dir, prepared, listMisses);
    Run("prepared, check corpus", checkCorpus, dir, prepared, listMisses);
    Run("prepared, varied corpus", tillora::test::OcrVariedCorpus(), dir, prepared, listMisses);
    Run("prepared, held-out corpus", tillora::test::OcrHeldOutCorpus(), dir, prepared, listMisses);
    Run("prepared, bitmap corpus", tillora::test::OcrBitmapCorpus(), dir, prepared, listMisses);
    Run("prepared, attack set", tillora::test::OcrAttackSet(), dir, prepared, listMisses);
    if (!app.arguments().contains("--no-plain")) {
        Run("plain recipe", corpus, dir, PlainRecipe, listMisses);
        Run("plain recipe, check corpus", checkCorpus, dir, PlainRecipe, listMisses);
    }
    RunTicks(dir, 40);
    if (qEnvironmentVariableIsSet("DISPLAY")) RunScreenCopies();
    return 0;
}
