#include "platform/desktop/dialoglocale.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>

namespace quillamy::desktop {

namespace {

// The columns of QFileSystemModel.
constexpr int sizeColumn = 1;
constexpr int typeColumn = 2;
constexpr int dateColumn = 3;

} // namespace

QLocale chineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

void speakChinese(QFileDialog &dialog)
{
    dialog.setLocale(chineseLocale());
    // The dialog takes the view as its own.
    dialog.setProxyModel(new ChineseDetails(&dialog));
}

QVariant ChineseDetails::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (files == nullptr || role != Qt::DisplayRole || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale chinese = chineseLocale();
    switch (index.column()) {
    case sizeColumn:
        if (!files->isDir(source))
            return chinese.formattedDataSize(files->size(source));
        break;
    case typeColumn:
        if (files->isDir(source))
            return QStringLiteral("文件夹");
        break;
    case dateColumn:
        return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace quillamy::desktop
