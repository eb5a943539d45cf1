#include "platform/desktop/translations.h"

#include "platform/desktop/dialoglocale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quillamy::desktop {

bool installQtTranslation(QObject *owner)
{
    // The dialogs' numbers and dates, and Qt's names of file types, follow the default locale.
    QLocale::setDefault(chineseLocale());
    auto *translator = new QTranslator(owner);
    if (!translator->load(chineseLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace quillamy::desktop
