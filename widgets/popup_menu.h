#pragma once

#include <QColor>
#include <QMenu>
#include <QString>

namespace tillora {

class PopupMenuStyle;

// Popup menu whose items are all measured and drawn by the menu: a coloured
// bar strip at the left, flat background, framed fill for the selected item,
// grey text for disabled items (never highlighted), a framed square for
// checked items, bold text for the default item.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);
    ~PopupMenu() override;

    void SetMenuItemHeight(int pixels);
    int MenuItemHeight() const { return menuItemHeight_; }
    void SetSeparatorHeight(int pixels);
    int SeparatorHeight() const { return separatorHeight_; }
    void SetBarWidth(int pixels);
    int BarWidth() const { return barWidth_; }
    void SetBarColor(const QColor& color);
    QColor BarColor() const { return barColor_; }
    void SetColor(const QColor& color);
    QColor Color() const { return color_; }
    void SetSeparatorColor(const QColor& color);
    QColor SeparatorColor() const { return separatorColor_; }
    void SetSelectedColor(const QColor& color);
    QColor SelectedColor() const { return selectedColor_; }
    void SetSelectedBorderColor(const QColor& color);
    QColor SelectedBorderColor() const { return selectedBorderColor_; }
    void SetSelectedFontColor(const QColor& color);
    QColor SelectedFontColor() const { return selectedFontColor_; }
    void SetFontColor(const QColor& color);
    QColor FontColor() const { return fontColor_; }
    void SetBorderColor(const QColor& color);
    QColor BorderColor() const { return borderColor_; }
    void SetFlatMenu(bool on);
    bool FlatMenu() const { return flatMenu_; }
    // The item font: FontName (resolved to an installed face) at FontSize
    // points; with UseSystemFont the size follows the application font.
    void SetFontName(const QString& name);
    QString FontName() const { return fontName_; }
    void SetFontSize(int points);
    void SetUseSystemFont(bool on);
    QFont ItemFont() const;

private:
    void Restyle();

    int menuItemHeight_ = 21;
    int separatorHeight_ = 21;
    int barWidth_ = 0;
    QColor barColor_;
    QColor color_{Qt::white};
    QColor separatorColor_{128, 128, 128};
    QColor selectedColor_;
    QColor selectedBorderColor_;
    QColor selectedFontColor_{Qt::white};
    QColor fontColor_{Qt::white};
    QColor borderColor_{Qt::black};
    bool flatMenu_ = false;
    QString fontName_ = "MS Sans Serif";
    int fontSize_ = 8;
    bool useSystemFont_ = true;
    PopupMenuStyle* style_;
};

}  // namespace tillora
