/*
 * Registers process-wide Qt font substitutions, so a widget or page that asks for one of these
 * fonts is drawn with the mapped Noto font.
 */
#include "platform/fonts/font_substitutes.h"

#include <QFont>
#include <QString>

void installFontSubstitutes()
{
    const QString sans = QStringLiteral("Noto Sans CJK JP");
    const QString serif = QStringLiteral("Noto Serif CJK JP");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), sans);
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), sans);
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), serif);
}
