#pragma once
// The file lists of Qt's file dialogs in Chinese: a folder's kind, a file's
// size and the time it was changed. Qt's catalogue leaves these to the file
// system model, which writes "Folder", "2.00 KiB" and the dates of the
// system's locale (English when the system has none set).

class QAbstractItemModel;
class QObject;
class QIdentityProxyModel;

namespace sonorel {

// Every file dialog of Qt's own that opens from now on lists its files in
// Chinese (once; later calls do nothing).
void InstallChineseFileListing();

// The listing itself, over a dialog's file system model.
QIdentityProxyModel* NewChineseFileListing(QObject* parent);

}  // namespace sonorel
