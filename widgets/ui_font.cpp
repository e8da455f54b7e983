/*
 * Picks a font family by asking the font database what is installed, and builds fonts from the
 * result. A request goes through the wanted name, then the preferred list, then whatever
 * Simplified Chinese family the system reports. The lookups need a running QGuiApplication.
 */
#include "widgets/ui_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tillora {

namespace {

// Faces that the shop machines have, then the free ones Debian packages.
const QStringList& PreferredCjkFamilies() {
    // Some faces are listed under both their English and Chinese names, as the lookup goes by
    // name.
    static const QStringList families = {"Microsoft YaHei",
                                         "微软雅黑",
                                         "SimSun",
                                         "宋体",
                                         "WenQuanYi Micro Hei",
                                         "Noto Sans CJK SC",
                                         "Source Han Sans SC",
                                         "WenQuanYi Zen Hei",
                                         "AR PL UMing CN",
                                         "Droid Sans Fallback"};
    return families;
}

bool IsInstalled(const QString& family) {
    return QFontDatabase::hasFamily(family);
}

}  // namespace

QString InstalledCjkFamily() {
    for (const QString& family : PreferredCjkFamilies()) {
        if (IsInstalled(family)) return family;
    }
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    return chinese.isEmpty() ? QString() : chinese.first();
}

QString ResolveFontFamily(const QString& wanted) {
    const QString trimmed = wanted.trimmed();
    if (!trimmed.isEmpty() && IsInstalled(trimmed)) return trimmed;
    const QString cjk = InstalledCjkFamily();
    // With no Chinese face at all, the trimmed name is returned though not installed, leaving the
    // substitution to Qt.
    return cjk.isEmpty() ? trimmed : cjk;
}

QFont UiFont(const QString& family, int pixelSize, bool bold) {
    QFont font(ResolveFontFamily(family));
    // The size must be above zero; Qt ignores other values with a warning.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace tillora
