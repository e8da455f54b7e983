#include "print/receipt_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace tillora {

QString ReceiptFontFamily() {
    static const QString family = [] {
        const QStringList preferred = {
            QStringLiteral("宋体"),
            QStringLiteral("SimSun"),
            QStringLiteral("NSimSun"),
            QStringLiteral("Noto Sans Mono CJK SC"),
            QStringLiteral("WenQuanYi Micro Hei Mono"),
            QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("WenQuanYi Zen Hei"),
            QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Droid Sans Fallback"),
        };
        const QStringList installed = QFontDatabase::families();
        for (const QString& name : preferred) {
            if (installed.contains(name, Qt::CaseInsensitive)) return name;
        }
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        return chinese.isEmpty() ? preferred.front() : chinese.front();
    }();
    return family;
}

}  // namespace tillora
