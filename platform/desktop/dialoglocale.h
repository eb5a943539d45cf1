#pragma once

// Qt's own dialogs in Simplified Chinese whatever the user's locale: the locale of their numbers
// and dates, and the file dialogs' sizes, dates and folder type, which Qt writes in the system's
// locale rather than in the dialog's.

#include <QIdentityProxyModel>
#include <QLocale>

class QFileDialog;

namespace quillamy::desktop {

// Simplified Chinese as written in mainland China.
[[nodiscard]] QLocale chineseLocale();

// Gives `dialog` the Chinese locale and, where it is Qt's own dialog, a view of its files that
// writes the size, type and date columns in Chinese, columns as wide as what they show.
void speakChinese(QFileDialog &dialog);

// That view: the file dialog's own model, with those columns in Chinese.
class ChineseDetails : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
};

} // namespace quillamy::desktop
