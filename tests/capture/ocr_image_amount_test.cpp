// The timer's recognition with the real engine, on rendered screen regions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "capture/ocr_image_amount.h"
#include "capture/ocr_tesseract_page.h"
#include "tests/capture/ocr_corpus.h"
#include "tests/util/temp_app_dir.h"
#include "util/app_path.h"

namespace tillora {
namespace {

class OcrImageAmountTest : public testing::Test {
protected:
    // The picture saved as the tick saves its capture, then read.
    OcrAmount Read(const QImage& image) {
        const std::string path = dir_.File("TmpOcrFile.bmp");
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return OcrImageAmount(path, page_);
    }

    TempAppDir dir_;
    TesseractPage page_;
};

// Every region of both corpora is read as shown or not at all: a wrong
// amount would be a wrong charge. The check corpus was not used to tune the
// reading, so it tells whether the rules merely fit the corpus.
TEST_F(OcrImageAmountTest, CorpusIsReadExactlyOrNotAtAll) {
    const struct {
        const char* name;
        std::vector<test::OcrSample> samples;
        int minimumPercent;
    } corpora[] = {{"corpus", test::OcrCorpus(), 97}, {"check corpus", test::OcrCheckCorpus(), 90}};
    for (const auto& corpus : corpora) {
        int exact = 0;
        for (const test::OcrSample& sample : corpus.samples) {
            const OcrAmount read = Read(sample.image);
            ASSERT_EQ(read.status, "OK") << sample.name.toStdString();
            if (QString::fromStdString(read.amount) == sample.expected) {
                ++exact;
            } else {
                EXPECT_EQ(read.amount, "0.00") << "wrong read of " << sample.name.toStdString();
            }
        }
        EXPECT_GE(exact * 100, static_cast<int>(corpus.samples.size()) * corpus.minimumPercent)
            << corpus.name << ": " << exact << " of " << corpus.samples.size();
    }
}

// Regions as tills show them beside or around the amount: a rule under it
// must not turn a 7 into a 1, and a quantity beside it must not join it.
TEST_F(OcrImageAmountTest, LinesAndNumbersBesideTheAmountGiveNoWrongAmount) {
    const struct {
        const char* face;
        int size;
        bool underline;
        const char* shown;
        const char* amount;
    } cases[] = {
        {"Noto Sans CJK SC", 42, true, "7.50", "7.50"},
        {"DejaVu Sans", 46, true, "4,071.66", "4071.66"},
        {"Nimbus Sans", 21, false, "3   99.00", "0.00"},
        {"Nimbus Sans", 15, false, "3   803.47", "0.00"},
    };
    for (const auto& c : cases) {
        QFont font(c.face);
        font.setPixelSize(c.size);
        font.setUnderline(c.underline);
        const QFontMetrics metrics(font);
        QImage image(metrics.horizontalAdvance(c.shown) + 16, metrics.height() + 8,
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(8, 4 + metrics.ascent(), c.shown);
        painter.end();
        EXPECT_EQ(Read(image).amount, c.amount) << c.size << "px " << c.face << " " << c.shown;
    }
}

// A region without digits reads 0.00 after both passes; the enlarged copy
// of the second pass is gone afterwards.
TEST_F(OcrImageAmountTest, EmptyRegionGivesZeroAndLeavesNoScaledFile) {
    QImage blank(160, 42, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const OcrAmount read = Read(blank);
    EXPECT_EQ(read.status, "OK");
    EXPECT_EQ(read.amount, "0.00");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.File("TmpScaleBmp.Bmp"))));

    const OcrAmount amount = Read(test::RenderAmount("128.00", 160, 42));
    EXPECT_EQ(amount.status, "OK");
    EXPECT_EQ(amount.amount, "128.00");
}

// The program folder's own language data is used, also in a folder named in
// Chinese with a space (the engine is handed the data, not the path).
TEST_F(OcrImageAmountTest, LanguageDataOfAProgramFolderNamedInChinese) {
    const char* systemData = std::getenv("TESSDATA_PREFIX");
    const QString source =
        QString::fromUtf8(systemData ? systemData : "/usr/share/tesseract-ocr/5/tessdata") +
        "/eng.traineddata";
    const std::string folder = dir_.File("收银 台");
    SetAppPath(folder);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/tessdata")));
    ASSERT_TRUE(QFile::copy(source, QString::fromStdString(folder + "/tessdata/eng.traineddata")));
    ASSERT_EQ(OcrTessdataPath(), GetAppPath() + "tessdata");

    const std::string image = GetAppPath() + "TmpOcrFile.bmp";
    ASSERT_TRUE(test::RenderAmount("128.00", 160, 42).save(QString::fromStdString(image), "BMP"));
    const OcrAmount read = OcrImageAmount(image, page_);
    EXPECT_EQ(read.status, "OK");
    EXPECT_EQ(read.amount, "128.00");
}

// Unusable language data in the program folder is an init error, reported
// on every read; an unreadable image is the reader's message.
TEST_F(OcrImageAmountTest, BadLanguageDataAndUnreadableImageAreFailures) {
    const std::string missing = dir_.File("nothing.bmp");
    const OcrAmount unreadable = OcrImageAmount(missing, page_);
    EXPECT_NE(unreadable.status, "OK");
    EXPECT_NE(unreadable.status.find(missing), std::string::npos);

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir_.File("tessdata"))));
    QFile data(QString::fromStdString(dir_.File("tessdata/eng.traineddata")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("not language data");
    data.close();
    for (int tick = 0; tick < 2; ++tick) {
        const OcrAmount read = Read(test::RenderAmount("128.00", 160, 42));
        EXPECT_EQ(read.status, "TessBaseAPIInit Error");
        EXPECT_EQ(read.amount, "0.00");
    }
    EXPECT_EQ(page_.Recognize(dir_.File("no-such-folder"), "eng", QImage()).status,
              "TessBaseAPIInit Error");
}

// The enlarged copy: sizes rounded half to even, pixels copied, 24 bits.
TEST_F(OcrImageAmountTest, ScaleImageFileRoundsHalfToEven) {
    const std::string source = dir_.File("source.bmp");
    const std::string target = dir_.File("TmpScaleBmp.Bmp");
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    ASSERT_TRUE(image.save(QString::fromStdString(source), "BMP"));
    ASSERT_EQ(ScaleImageFile(source, target, 1.5), "OK");
    const QImage scaled(QString::fromStdString(target));
    EXPECT_EQ(scaled.size(), QSize(8, 4));  // 7.5 -> 8, 4.5 -> 4
    EXPECT_EQ(scaled.pixelColor(7, 3), QColor(10, 200, 30));
    EXPECT_EQ(ReadTestFile(target).substr(28, 1), std::string(1, '\x18'));
    EXPECT_NE(ScaleImageFile(dir_.File("none.bmp"), target, 1.5), "OK");
}

}  // namespace
}  // namespace tillora
