// tillora-gallery OUTDIR: draws every control and window of the program in its
// main states to PNG files, on any Qt platform (offscreen included).
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <cstdio>

#include "app/gallery/gallery.h"

namespace {

using namespace tillora;

// Every group of shots; a new window lists its function here.
const std::vector<GalleryShots (*)()> kGalleryGroups = {
    KitGalleryShots,        DialogGalleryShots,  GridGalleryShots,
    MainWindowGalleryShots, PaymentGalleryShots, SettingsGalleryShots,
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tillora-gallery OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Keep the pointer off the pictures so nothing is drawn hovered by chance.
    QCursor::setPos(-10000, -10000);
    int failures = 0;
    for (auto group : kGalleryGroups) {
        for (const GalleryShot& shot : group()) {
            const QString file = out.filePath(shot.name + ".png");
            const QImage image = shot.render();
            if (image.isNull() || !image.save(file)) {
                std::fprintf(stderr, "failed: %s\n", qPrintable(file));
                ++failures;
                continue;
            }
            std::printf("%s\n", qPrintable(file));
        }
    }
    return failures == 0 ? 0 : 1;
}
