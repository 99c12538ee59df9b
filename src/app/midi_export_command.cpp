/*
 * Exports the score as a standard MIDI file. MidiExportCommand shows the texts dialog, and on OK
 * DoneMIDI asks for a save path through the app's chooseFile service, confirms before overwriting
 * and calls WriteMidiFile. ProposedMidiName gives the name that save dialog suggests, taken from
 * the score's file name.
 */
#include "app/midi_export_command.h"

#include "model/score_dialog_hooks.h"

#include <QWidget>

#include "app/app_services.h"
#include "app/document.h"
#include "dialogs/midi_export_dialog.h"
#include "model/midi_output.h"
#include "platform/message_box.h"
#include "playback/midi_export.h"
#include "uitext/messages.h"

namespace sonorel {

std::string ProposedMidiName(const std::string& scoreFileName)
{
    // Both an empty name and the bare extension ".mus" count as a score without a file.
    if (scoreFileName.empty() || scoreFileName == ".mus")
        return "Example.mid";
    return ReplaceExtension(scoreFileName, ".mid");
}

bool DoneMIDI()
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::save;
    request.title = messages().TitleConvertMidi.toStdString();
    request.filter = "MIDI Files (*.mid)";
    request.proposedName = ProposedMidiName(document().ScoreFileName);
    request.defaultSuffix = "mid";
    // Without a file-chooser service nothing can be picked, so the export stops with false.
    if (!appServices().chooseFile)
        return false;
    const auto chosen = appServices().chooseFile(request);
    if (!chosen || chosen->empty())
        return false;
    if (FileExists(*chosen)) {
        const int answer = messageBox(messages().MsgFileExists.toStdString(),
                                      BoxStyle::yesNo + BoxStyle::question + BoxStyle::defaultButton2,
                                      messages().TitleStoreFile.toStdString());
        // No is the default button; any answer but Yes keeps the existing file and writes nothing.
        if (answer != BoxAnswer::yes)
            return false;
    }
    const MidiExportResult result = WriteMidiFile(*chosen);
    if (!result.ok) {
        messageBox("MIDI文件保存失败：" + result.reason, BoxStyle::okOnly + BoxStyle::exclamation);
        return false;
    }
    return true;
}

void MidiExportCommand(QWidget* parent)
{
    MidiExportDialog dialog(parent);
    // "立体声": the score dialogs' stereo dialog.
    dialog.showStereo = [] {
        if (const auto& stereo = scoreDialogHooks().stereo)
            stereo();
        else if (appServices().showStatus)
            appServices().showStatus("该功能尚未提供。");
    };
    dialog.load();
    if (dialog.exec() != QDialog::Accepted)
        return;
    DoneMIDI();
}

}  // namespace sonorel
