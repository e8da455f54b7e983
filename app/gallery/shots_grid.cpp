// Gallery pictures of the paged button grid.
#include <QApplication>

#include "app/gallery/gallery.h"
#include "ui/button_grid.h"
#include "ui/button_grid_setup.h"
#include "widgets/bgr_color.h"

namespace tillora {

namespace {

// The grid lives on the stack and dies at return, which is fine because the QImage holds its own
// pixels.
QImage RenderKeypad() {
    ButtonGrid grid;
    grid.setObjectName("Keypad");
    grid.resize(482, 320);
    grid.SetColor(BgrColor(12632256));
    LoadNumPadKeys("微软雅黑", grid);
    return GrabWidget(grid);
}

// Fifteen keys on 3 x 4 with the two page buttons: ten keys a page.
std::vector<GridButton> FifteenKeys() {
    std::vector<GridButton> keys;
    for (int i = 1; i <= 15; ++i) {
        GridButton key;
        key.KeyName = "K" + std::to_string(i);
        key.KeyText = "商品" + std::to_string(i);
        keys.push_back(key);
    }
    // Indexes count from 0 but the names from 1, so keys[1] is K2 and keys[6] is K7. These special
    // looks therefore all fall among the first ten keys and show on page one.
    keys[1].BtnColor = "255";       // red by colour number
    keys[2].MarkFlag = "Y";         // red by mark
    keys[3].BookText = "已预订";    // book mark
    keys[4].WarnText = "库存不足";  // warning mark
    keys[5].BtnColor = "蓝色";      // not a number: up colour stays
    keys[6].BtnFontColor = "16711680";
    return keys;
}

// Only the value 2 turns the page; another value leaves the first page up. Twelve cells less two
// page buttons leave ten keys, so after one step down the grid has K11 to K15 left to show.
QImage RenderPagedGrid(int page) {
    ButtonGrid grid;
    grid.setObjectName("GoodsGrid");
    grid.resize(482, 320);
    grid.SetColor(BgrColor(12632256));
    InitGridStyle(grid, 3, 4, bssDownColor, BgrColor(16764778), Qt::white, Qt::white,
                  BgrColor(4013373), "宋体", false, 14, 2);
    grid.SetSpButtonCount(2);
    grid.SetPageButtonColor(BgrColor(6050900));
    grid.InitItemBox(true);
    grid.SetBtnObject(FifteenKeys());
    grid.SelectFirstKey();
    if (page == 2) grid.doPageDown();
    return GrabWidget(grid);
}

QImage RenderSettingsMenu() {
    ButtonGrid grid;
    grid.setObjectName("PageMenu");
    grid.resize(180, 300);
    // One colour goes both to the grid itself and to its style, so a change of shade here reaches
    // both.
    const QColor panel(62, 70, 86);
    grid.SetColor(panel);
    InitGridStyle(grid, 5, 1, bssDownColor, Qt::white, panel, Qt::black, Qt::white, "微软雅黑",
                  false, 10, 0);
    SetGridKeys(grid, {"P1=基本信息", "P2=支付设置", "P3=高级设置", "P4=账单查询"});
    grid.SelectFirstKey();
    return GrabWidget(grid);
}

}  // namespace

// The renderers without parameters are listed directly, while the paged grid needs a lambda to fix
// its page number.
GalleryShots GridGalleryShots() {
    return {
        {"grid_keypad", RenderKeypad},
        {"grid_paged_page1", [] { return RenderPagedGrid(1); }},
        {"grid_paged_page2", [] { return RenderPagedGrid(2); }},
        {"grid_settings_menu", RenderSettingsMenu},
    };
}

}  // namespace tillora
