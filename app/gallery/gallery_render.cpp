/*
 * Turns live widgets into pictures and lays captioned samples out on one sheet. GrabWidget shows a
 * widget and runs pending events before grabbing it, while SetHover sends a made-up enter event,
 * so no real pointer is needed. A StateSheet fills its grid row by row as Add is called. Its
 * destructor deletes the sheet, and Qt parenting takes the cells and samples with it.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/gallery/gallery.h"
#include "widgets/ui_font.h"

namespace tillora {

QImage GrabWidget(QWidget& widget) {
    widget.show();
    QApplication::processEvents();
    return widget.grab().toImage();
}

void SetHover(QWidget& widget) {
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent enter(inside, inside, widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &enter);
}

StateSheet::StateSheet(int columns) : sheet_(new QWidget), columns_(columns) {
    sheet_->setAutoFillBackground(true);
    QPalette palette = sheet_->palette();
    palette.setColor(QPalette::Window, QColor(246, 246, 246));
    sheet_->setPalette(palette);
    auto* grid = new QGridLayout(sheet_);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
}

StateSheet::~StateSheet() {
    delete sheet_;
}

// Takes ownership of content by reparenting it. With 4 columns the sixth sample has count_ 5 and
// lands in row 1, column 1, so columns_ must not be zero.
void StateSheet::Add(const QString& caption, QWidget* content) {
    auto* cell = new QWidget(sheet_);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption, cell);
    label->setFont(UiFont(QString(), 12));
    column->addWidget(label);
    content->setParent(cell);
    column->addWidget(content, 0, Qt::AlignLeft | Qt::AlignTop);
    static_cast<QGridLayout*>(sheet_->layout())
        ->addWidget(cell, count_ / columns_, count_ % columns_, Qt::AlignLeft | Qt::AlignTop);
    ++count_;
}

QWidget& StateSheet::Widget() {
    return *sheet_;
}

}  // namespace tillora
