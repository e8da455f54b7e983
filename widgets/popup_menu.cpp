/*
 * Draws a popup menu through a private proxy style instead of the platform's look. QMenu asks the
 * style for metrics, item sizes and painting; the style answers for menu parts from the menu's
 * current properties and passes everything else to QProxyStyle. Setters that affect sizes or the
 * font go through Restyle, which makes QMenu measure again, while colour setters only repaint.
 * Measuring and drawing must use the same font and the same text split, or captions will not fit
 * their items.
 */
#include "widgets/popup_menu.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "widgets/ui_font.h"

namespace tillora {

namespace {

constexpr int kCaptionIndent = 4;      // right of the bar strip
constexpr int kCaptionTop = 4;         // below the item's top
constexpr int kShortcutRightGap = 16;  // shortcut text ends this far from the edge
// Covers the 4 px indent and the 16 px right gap; the rest keeps caption and shortcut apart.
constexpr int kExtraWidth = 40;
constexpr int kCheckInset = 2;
constexpr int kCheckSize = 19;
const QColor kDisabledText(128, 128, 128);

}  // namespace

// Measures and draws the items of one PopupMenu from its properties.
class PopupMenuStyle : public QProxyStyle {
public:
    // Only the reference is stored here, which matters because the menu is still being constructed
    // at this point.
    explicit PopupMenuStyle(const PopupMenu& menu) : menu_(menu) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        switch (metric) {
            case PM_MenuPanelWidth:
                return menu_.FlatMenu() ? 1 : 2;
            case PM_MenuHMargin:
            case PM_MenuVMargin:
            case PM_MenuDesktopFrameWidth:
                // Without margins the items fill the panel right up to its frame, so the bar strip
                // runs unbroken from item to item.
                return 0;
            default:
                return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Keeps QMenu from making disabled items active; DrawItem checks for the same case again.
        if (hint == SH_Menu_AllowActiveAndDisabled) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // The cast gives null for an option of another type, so such calls go to the base style.
        if (type != CT_MenuItem || !item) {
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        }
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // A separator's size ignores any text it carries, and DrawItem does not draw that text
            // either.
            return {menu_.BarWidth() + kExtraWidth, menu_.SeparatorHeight()};
        }
        QFont font = menu_.ItemFont();
        // The default item is drawn bold, and bold text is wider, so it has to be measured bold
        // too.
        font.setBold(item->menuItemType == QStyleOptionMenuItem::DefaultItem);
        const QFontMetrics metrics(font);
        const auto [caption, shortcut] = SplitText(item->text);
        // The mnemonic mark takes no room when drawn, so "&Open" is measured as "Open". With a bar
        // width of 0, a 60 px caption and a 40 px shortcut give 60 + 40 + 0 + 40 = 140.
        const int width = metrics.horizontalAdvance(QString(caption).remove('&')) +
                          metrics.horizontalAdvance(shortcut) + menu_.BarWidth() + kExtraWidth;
        return {width, menu_.MenuItemHeight()};
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelMenu || element == PE_FrameMenu) {
            painter->fillRect(option->rect, menu_.Color());
            painter->setPen(menu_.BorderColor());
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Space not covered by items gets the menu's background, without a bar strip.
        if (element == CE_MenuEmptyArea) {
            painter->fillRect(option->rect, menu_.Color());
            return;
        }
        if (element != CE_MenuItem || !item) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        DrawItem(*item, *painter);
    }

private:
    static std::pair<QString, QString> SplitText(const QString& text) {
        // QMenu passes caption and shortcut in one string with a tab between: "Save\tCtrl+S" gives
        // "Save" and "Ctrl+S". Without a tab the shortcut is empty.
        const int tab = text.indexOf('\t');
        if (tab < 0) return {text, QString()};
        return {text.left(tab), text.mid(tab + 1)};
    }

    void DrawItem(const QStyleOptionMenuItem& item, QPainter& p) const {
        const QRect r = item.rect;
        const QRect bar(r.left(), r.top(), menu_.BarWidth(), r.height());
        // QRect::right() is the last column inside, hence the + 1: a 20 px bar at 0 ends at 19 and
        // the body starts at 20. A bar of width 0 paints nothing and the body takes the whole
        // item.
        const QRect body(bar.right() + 1, r.top(), r.width() - menu_.BarWidth(), r.height());
        const bool enabled = item.state & QStyle::State_Enabled;
        const bool selected = enabled && (item.state & QStyle::State_Selected);

        if (item.menuItemType == QStyleOptionMenuItem::Separator) {
            p.fillRect(bar, menu_.BarColor());
            p.fillRect(body, menu_.Color());
            p.setPen(menu_.SeparatorColor());
            // An item 21 px high at top 0 has its line at y = 10.
            const int y = r.top() + r.height() / 2;
            p.drawLine(body.left() + kCaptionIndent, y, r.right() - kCaptionIndent, y);
            return;
        }
        if (selected) {
            // The selection covers the bar strip as well as the body.
            p.fillRect(r, menu_.SelectedColor());
            p.setPen(menu_.SelectedBorderColor());
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else {
            p.fillRect(bar, menu_.BarColor());
            p.fillRect(body, menu_.Color());
        }
        if (item.checked) {
            // The box shrinks with low items: at a height of 21 it is 19 wide and min(19, 21 - 4)
            // = 17 high.
            const QRect box(r.left() + kCheckInset, r.top() + kCheckInset, kCheckSize,
                            std::min(kCheckSize, r.height() - 2 * kCheckInset));
            p.setPen(Qt::black);
            p.setBrush(menu_.SelectedColor());
            p.drawRect(box.adjusted(0, 0, -1, -1));
        }
        QFont font = menu_.ItemFont();
        font.setBold(item.menuItemType == QStyleOptionMenuItem::DefaultItem);
        p.setFont(font);
        // Disabled wins over selected, and selected over the normal colour.
        p.setPen(!enabled ? kDisabledText
                          : (selected ? menu_.SelectedFontColor() : menu_.FontColor()));
        const auto [caption, shortcut] = SplitText(item.text);
        // Caption and shortcut share this rectangle, aligned to opposite sides. In the 140 px item
        // measured above it is 139 - 0 - 4 - 16 = 119 wide, which leaves 19 px between the two
        // texts.
        const QRect textRect(body.left() + kCaptionIndent, r.top() + kCaptionTop,
                             r.right() - body.left() - kCaptionIndent - kShortcutRightGap,
                             r.height() - kCaptionTop);
        p.drawText(textRect,
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic,
                   caption);
        if (!shortcut.isEmpty()) {
            // Drawn without the mnemonic flag, so an ampersand in a shortcut appears as itself.
            p.drawText(textRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, shortcut);
        }
    }

    const PopupMenu& menu_;
};

// The palette colours are taken once, at construction. The getters the style calls depend on the
// fields, so the style is put to use only in the body, when all of them are set.
PopupMenu::PopupMenu(QWidget* parent)
    : QMenu(parent),
      barColor_(QApplication::palette().color(QPalette::Button)),
      selectedColor_(QApplication::palette().color(QPalette::Highlight)),
      selectedBorderColor_(QApplication::palette().color(QPalette::Highlight)),
      style_(new PopupMenuStyle(*this)) {
    // setStyle does not take ownership; as a child object the style is deleted with the menu.
    style_->setParent(this);
    setStyle(style_);
    setFont(ItemFont());
}

// The child style is deleted by the QObject base destructor, which runs after this class's fields
// are gone.
PopupMenu::~PopupMenu() {
    // The style refers to this menu; detach it before the members go.
    setStyle(nullptr);
}

void PopupMenu::Restyle() {
    setFont(ItemFont());
    // The menu caches its item sizes; a style change event drops the cache.
    QEvent styleChanged(QEvent::StyleChange);
    // sendEvent delivers before it returns, so an event on the stack is fine here.
    QApplication::sendEvent(this, &styleChanged);
    update();
}

void PopupMenu::SetMenuItemHeight(int pixels) {
    // The style returns this height for each item that is not a separator, whatever the font, so a
    // larger font needs a larger value here.
    menuItemHeight_ = pixels;
    Restyle();
}
void PopupMenu::SetSeparatorHeight(int pixels) {
    separatorHeight_ = pixels;
    Restyle();
}
void PopupMenu::SetBarWidth(int pixels) {
    barWidth_ = pixels;
    Restyle();
}
void PopupMenu::SetBarColor(const QColor& color) {
    // Colours are read at paint time and do not affect sizes, so a repaint is enough.
    barColor_ = color;
    update();
}
void PopupMenu::SetColor(const QColor& color) {
    color_ = color;
    update();
}
void PopupMenu::SetSeparatorColor(const QColor& color) {
    separatorColor_ = color;
    update();
}
void PopupMenu::SetSelectedColor(const QColor& color) {
    selectedColor_ = color;
    update();
}
void PopupMenu::SetSelectedBorderColor(const QColor& color) {
    selectedBorderColor_ = color;
    update();
}
void PopupMenu::SetSelectedFontColor(const QColor& color) {
    selectedFontColor_ = color;
    update();
}
void PopupMenu::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}
void PopupMenu::SetBorderColor(const QColor& color) {
    borderColor_ = color;
    update();
}
void PopupMenu::SetFlatMenu(bool on) {
    // This changes the panel width from 2 to 1 or back, so the layout has to be redone, not just
    // the painting.
    flatMenu_ = on;
    Restyle();
}
void PopupMenu::SetFontName(const QString& name) {
    fontName_ = name;
    Restyle();
}
void PopupMenu::SetFontSize(int points) {
    // Stored at once, but without effect on the font while the system font option is on, as it is
    // by default.
    fontSize_ = points;
    Restyle();
}
void PopupMenu::SetUseSystemFont(bool on) {
    useSystemFont_ = on;
    Restyle();
}

QFont PopupMenu::ItemFont() const {
    // The family comes from the font name in both cases; the system font option changes only the
    // size.
    QFont font(ResolveFontFamily(fontName_));
    if (useSystemFont_) {
        const QFont system = QApplication::font(this);
        // A font whose size was set in pixels reports a point size of -1, so its pixel size is
        // copied instead.
        if (system.pointSizeF() > 0) {
            font.setPointSizeF(system.pointSizeF());
        } else {
            font.setPixelSize(system.pixelSize());
        }
    } else {
        font.setPointSize(fontSize_);
    }
    return font;
}

}  // namespace tillora
