#include "platform/desktop/dialoglocale.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>

namespace quillamy::desktop {

namespace {

// The columns of QFileSystemModel.
constexpr int nameColumn = 0;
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
    // Chinese dates, sizes and types are wider than the columns Qt gives them, which cut them to
    // "2026/1... 16:30" and "纯...档": once the dialog is open, with the header state it restores,
    // those columns follow what they show and the name takes the rest.
    QTimer::singleShot(0, &dialog, [&dialog] {
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (view == nullptr || view->header()->count() <= dateColumn)
            return;
        QHeaderView *header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
        for (const int column : {sizeColumn, typeColumn, dateColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // Qt keeps the header's state for every program's file dialogs in the user's settings:
        // what is kept there are the widths, as if the user had dragged them, not these modes.
        QObject::connect(&dialog, &QDialog::finished, header, [header] {
            header->setSectionResizeMode(QHeaderView::Interactive);
            header->setStretchLastSection(true);
        });
    });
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
