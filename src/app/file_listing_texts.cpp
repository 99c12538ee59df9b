/*
 * Replaces the size, type and date columns of Qt's non-native file dialogs with Chinese text. An
 * application-wide event filter watches every object for Polish and Show events. When the object
 * is a QFileDialog that contains a QFileSystemModel, the filter installs a ChineseFileListing
 * proxy that rewrites the display text of the non-name columns and the header labels. On Show, it
 * also sizes those columns to their contents. The watcher's object name guards the install, so it
 * happens once per application.
 */
#include "app/file_listing_texts.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace sonorel {
namespace {

// The columns of QFileSystemModel.
enum Column { nameColumn = 0, sizeColumn = 1, kindColumn = 2, timeColumn = 3 };

QString sizeText(qint64 bytes)
{
    // Below 1024 the exact byte count is shown. Above that, the value is divided by 1024 until it
    // is under 1024 or reaches TB: 1536 bytes gives "1.5 KB", 20480 gives "20 KB".
    if (bytes < 1024)
        return QString::number(bytes) + " 字节";
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The unit < 3 check caps the scale at TB, so larger sizes stay in TB with a value of 1024 or
    // more.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', value < 10.0 ? 1 : 0) + " " + units[unit];
}

class ChineseFileListing : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // Only the display text of the size, type and date columns is rewritten. The name column,
        // every other role and a source that is not a file system model pass through unchanged.
        if (!files || role != Qt::DisplayRole || index.column() == nameColumn)
            return QIdentityProxyModel::data(index, role);
        // The proxy index is mapped back to the source, since the file system model's helpers take
        // its own indexes.
        const QModelIndex source = mapToSource(index);
        const QFileInfo info = files->fileInfo(source);
        switch (index.column()) {
        case sizeColumn:
            return files->isDir(source) ? QString() : sizeText(files->size(source));
        case kindColumn:
            if (files->isDir(source))
                return QStringLiteral("文件夹");
            // A file shows its suffix in upper case followed by "文件", so song.mid shows "MID 文件".
            // A file without a suffix shows just "文件".
            return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + " 文件";
        case timeColumn:
            // A fixed Chinese locale and pattern are used, not the system locale: month and day
            // without leading zeros, and 24-hour time.
            return QLocale(QLocale::Chinese, QLocale::China).toString(files->lastModified(source),
                                                                      QStringLiteral("yyyy/M/d HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            switch (section) {
            case nameColumn:
                return QStringLiteral("名称");
            case sizeColumn:
                return QStringLiteral("大小");
            case kindColumn:
                return QStringLiteral("类型");
            case timeColumn:
                return QStringLiteral("修改日期");
            default:
                break;
            }
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// Gives each of Qt's own file dialogs the listing as it first shows.
class FileDialogWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish arrives before the first show, so the proxy is in place before the list is seen.
        // Show is also watched, for the column sizes.
        if (event->type() != QEvent::Polish && event->type() != QEvent::Show)
            return QObject::eventFilter(watched, event);
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        // Only QFileDialogs with a file system model child, which are Qt's own widget-based
        // dialogs, are touched.
        if (!dialog || !dialog->findChild<QFileSystemModel*>())
            return QObject::eventFilter(watched, event);
        // An existing proxy model is left alone, so repeated Polish and Show events install the
        // listing only once per dialog.
        if (!dialog->proxyModel())
            dialog->setProxyModel(NewChineseFileListing(dialog));
        // The detail view shows each size, kind and time whole; set as it
        // shows, after the dialog has restored its remembered header.
        if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView")); view && event->type() == QEvent::Show)
            for (int column : {sizeColumn, kindColumn, timeColumn})
                view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // The event is always passed on; the filter never consumes it.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QIdentityProxyModel* NewChineseFileListing(QObject* parent)
{
    return new ChineseFileListing(parent);
}

void InstallChineseFileListing()
{
    auto* app = QCoreApplication::instance();
    // A direct child of the application with this object name marks an earlier install. Without an
    // application object, nothing is installed.
    if (!app || app->findChild<QObject*>(QStringLiteral("chineseFileListing"), Qt::FindDirectChildrenOnly))
        return;
    // The watcher is parented to the application, which owns it.
    auto* watcher = new FileDialogWatcher(app);
    watcher->setObjectName(QStringLiteral("chineseFileListing"));
    app->installEventFilter(watcher);
}

}  // namespace sonorel
