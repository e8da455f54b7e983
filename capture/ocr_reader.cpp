/*
 * Queues reads onto one worker thread and posts each answer back to the receiver's thread. Reads
 * run one after another, so the shared engine needs no lock.
 */
#include "capture/ocr_reader.h"

#include <QEventLoop>
#include <QMetaObject>

namespace tillora {

OcrReader::OcrReader() : worker_(new QObject) {
    worker_->moveToThread(&thread_);
    thread_.start();
}

OcrReader::~OcrReader() {
    thread_.quit();
    thread_.wait();
    // Deleted only once its thread has ended, so no queued read can still be running on it.
    delete worker_;
}

void OcrReader::Read(const QImage& capture, const std::string& imagePath, QObject* receiver,
                     Done done) {
    QMetaObject::invokeMethod(
        worker_,
        [this, capture, imagePath, receiver, done = std::move(done)] {
            OcrAmount result;
            if (!capture.isNull() && !capture.save(QString::fromStdString(imagePath), "BMP")) {
                result.status = "无法保存图像文件【" + imagePath + "】";
            } else {
                result = OcrImageAmount(imagePath, page_);
            }
            QMetaObject::invokeMethod(
                receiver, [done, result] { done(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

OcrAmount ReadAmountAndWait(OcrReader& reader, const std::string& imagePath) {
    QEventLoop loop;
    OcrAmount answer;
    reader.Read(QImage(), imagePath, &loop, [&](const OcrAmount& result) {
        answer = result;
        loop.quit();
    });
    // The answer is delivered as an event of this thread, so quit() cannot come before exec() has
    // started.
    loop.exec();
    return answer;
}

}  // namespace tillora
