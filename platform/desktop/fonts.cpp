/*
 * Builds each font from a family name and a size, after making sure Qt knows the substitutes; the
 * pane's font takes the same path and gets its own family list only where none of the names it
 * looks for is installed.
 */
#include "platform/desktop/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace quillamy::desktop {

namespace {

void registerSubstitutes()
{
    // The initialiser of a local static runs once, on the first call, so later fonts skip the
    // registration.
    static const bool registered = [] {
        QFont::insertSubstitutions(kaiti.toString(),
                                   {QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN")});
        QFont::insertSubstitutions(heiti.toString(),
                                   {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei")});
        QFont::insertSubstitutions(songti.toString(),
                                   {QStringLiteral("SimSun"), QStringLiteral("AR PL UMing CN")});
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace

QFont windowFont(QStringView family, qreal points, Weight weight)
{
    registerSubstitutes();
    QFont font(family.toString());
    font.setPointSizeF(points);
    font.setBold(weight == Weight::bold);
    return font;
}

QFont readableSongti(qreal points)
{
    QFont font = windowFont(songti, points);
    for (const QString &name :
         {songti.toString(), QStringLiteral("SimSun"), QStringLiteral("NSimSun")}) {
        if (QFontDatabase::hasFamily(name))
            return font;
    }
    // Qt tries these in order for each character: 宋体 stays last because its substitute has letters
    // too and would supply them ahead of the monospaced font.
    font.setFamilies({readableMono.toString(), colourEmoji.toString(), songti.toString()});
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace quillamy::desktop
