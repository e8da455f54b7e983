/*
 * Registers a folder's font files with Qt for this process and adds their families as substitutes
 * for the other known ones.
 */
#include "app/shipped_fonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace tillora {

void LoadShippedFonts(const QString& folder) {
    const QDir dir(folder);
    QStringList shipped;
    for (const QString& file : dir.entryList({"*.ttf", "*.ttc", "*.otf"}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        // A file Qt can't load yields -1 and is skipped; the rest still count.
        if (id >= 0) shipped += QFontDatabase::applicationFontFamilies(id);
    }
    if (shipped.isEmpty()) return;
    QStringList families = QFontDatabase::families();
    // The form font's default face, whether installed or not.
    families << QStringLiteral("宋体") << QStringLiteral("SimSun");
    for (const QString& family : families) {
        // A shipped family must not become its own substitute.
        if (!shipped.contains(family)) QFont::insertSubstitutions(family, shipped);
    }
}

}  // namespace tillora
