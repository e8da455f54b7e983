#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tillora {

// One picture of the gallery: a file name (without ".png") and the function
// that draws it. A window adds itself by returning its shots from a function
// of its own and listing that function in kGalleryGroups (gallery/main.cpp).
struct GalleryShot {
    QString name;
    std::function<QImage()> render;
};
using GalleryShots = std::vector<GalleryShot>;

// Shows a top-level widget off screen, lets it lay out and paint, grabs it.
QImage GrabWidget(QWidget& widget);
// Puts a widget in the mouse-over state without a real mouse.
void SetHover(QWidget& widget);

// A white sheet of labelled cells, one per state, for side-by-side views.
class StateSheet {
public:
    explicit StateSheet(int columns);
    ~StateSheet();
    // Adds a cell with a caption above `content`, which the sheet takes over.
    void Add(const QString& caption, QWidget* content);
    QWidget& Widget();

private:
    QWidget* sheet_;
    int columns_;
    int count_ = 0;
};

GalleryShots KitGalleryShots();
GalleryShots DialogGalleryShots();
GalleryShots GridGalleryShots();
GalleryShots MainWindowGalleryShots();
GalleryShots PaymentGalleryShots();
GalleryShots SettingsGalleryShots();

}  // namespace tillora
