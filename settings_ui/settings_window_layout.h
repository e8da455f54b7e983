/*
 * Fixes controls at absolute pixel positions, without a Qt layout, so a control that grows or
 * moves needs its neighbours checked by hand.
 */
#pragma once

// Placement of the settings window's controls, shared by its page files.
#include <QColor>
#include <QLabel>
#include <QString>

#include "widgets/flat_button.h"

namespace tillora::settings_layout {

inline constexpr int kLabelX = 40;
inline constexpr int kFieldX = 140;
inline constexpr int kFieldWidth = 220;
inline constexpr int kRowHeight = 24;
inline const QColor kButtonColor(47, 155, 186);

// At the default width a label at kLabelX ends at 40 + 95 = 135, five pixels before the field
// column.
inline QLabel* AddLabel(QWidget* page, const QString& text, int x, int y, int width = 95) {
    auto* label = new QLabel(text, page);
    label->setGeometry(x, y, width, kRowHeight);
    return label;
}

template <class Control>
Control* Place(Control* control, int x, int y, int width = kFieldWidth, int height = kRowHeight) {
    // Sets geometry only; the control must already have its parent, which owns it.
    control->setGeometry(x, y, width, height);
    return control;
}

inline FlatButton* MakeButton(QWidget* parent, const QString& caption, int x, int y, int width,
                              int height = 28) {
    auto* button = new FlatButton(parent);
    button->setText(caption);
    button->SetColor(kButtonColor);
    button->SetFontColor(Qt::white);
    button->setGeometry(x, y, width, height);
    return button;
}

}  // namespace tillora::settings_layout
