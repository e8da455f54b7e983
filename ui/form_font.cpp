#include "ui/form_font.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "ui/button_grid.h"
#include "widgets/flat_button.h"
#include "widgets/framed_window.h"
#include "widgets/popup_menu.h"
#include "widgets/ui_font.h"

namespace tillora {

namespace {

QString& InterfaceFontSlot() {
    static QString face;
    return face;
}

// Containers used as plain panels: exactly QWidget or QFrame, not one of
// their many subclasses (grids, image panels, scroll areas...).
bool IsPlainPanel(const QWidget& widget) {
    const QMetaObject* meta = widget.metaObject();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

// The settings and bill windows' data edits stand in for the grid library's
// edit, combo box and date editors of the original windows.
bool IsDataEdit(const QWidget& widget) {
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget);
}

// The button grid keeps its own font, buttons and marks included.
bool InsideButtonGrid(const QWidget& widget) {
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const ButtonGrid*>(up)) return true;
    }
    return false;
}

bool TakesFormFont(const QWidget& widget) {
    return IsPlainPanel(widget) || qobject_cast<const QLabel*>(&widget) ||
           qobject_cast<const FramedWindow*>(&widget) || qobject_cast<const FlatButton*>(&widget) ||
           IsDataEdit(widget);
}

}  // namespace

QString GetSysFontName() {
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family.trimmed().isEmpty() ? QStringLiteral("宋体") : family;
}

void ApplyFormFont(const QString& face, QWidget& window) {
    const QString family = ResolveFontFamily(face);
    for (QObject* child : window.findChildren<QObject*>()) {
        if (auto* menu = qobject_cast<PopupMenu*>(child)) {
            menu->SetFontName(face);
            continue;
        }
        auto* widget = qobject_cast<QWidget*>(child);
        // Parts of composite controls (a combo box's edit) follow their owner.
        if (!widget || qobject_cast<QMenu*>(widget) || !TakesFormFont(*widget) ||
            InsideButtonGrid(*widget)) {
            continue;
        }
        if (IsDataEdit(*widget) && widget->parentWidget() && IsDataEdit(*widget->parentWidget())) {
            continue;
        }
        QFont font = widget->font();
        font.setFamily(family);
        widget->setFont(font);
    }
}

void SetInterfaceFontName(const QString& face) {
    InterfaceFontSlot() = face;
}

QString InterfaceFontName() {
    const QString& face = InterfaceFontSlot();
    return face.isEmpty() ? GetSysFontName() : face;
}

}  // namespace tillora
