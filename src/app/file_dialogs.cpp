#include "app/file_dialogs.h"

#include <QFileDialog>

#include "app/app_services.h"

namespace sonorel {

std::optional<std::string> ShowFileDialog(QWidget* parent, const FileDialogRequest& request)
{
    QFileDialog dialog(parent, QString::fromStdString(request.title));
    dialog.setNameFilter(QString::fromStdString(request.filter));
    bool save = request.kind == FileDialogRequest::Kind::save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's own dialog everywhere: it speaks the program's language and its
    // filters match a pattern in any letter case ("*.mid" lists SONG.MID).
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.defaultSuffix.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    if (save && !request.proposedName.empty())
        dialog.selectFile(QString::fromStdString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace sonorel
