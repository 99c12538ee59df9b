/*
 * Imports a standard MIDI file as a new, unsaved score. ImportMidiCommand asks to save the current
 * score, gets a path through the chooseFile service and hands it to ImportMidiPath. ImportMidiPath
 * snapshots the score and runs ImportMidiFile, then either restores the snapshot and shows the
 * refusal, or names the score after the file and marks it modified. LinkMidiImport installs or
 * clears the hooks the importer calls for its options dialog and its voice-count update.
 */
#include "app/midi_import_command.h"

#include <QWidget>
#include <new>

#include "app/app_services.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/score_snapshot.h"
#include "app/view_commands.h"
#include "midiin/import_options_dialog.h"
#include "midiin/midi_import.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/score_header.h"
#include "model/startup_services.h"
#include "model/text_helpers.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

constexpr const char* ImportDialogTitle = "调入MIDI";

}  // namespace

std::string ImportedScoreName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last four characters are tested only when they lie after the last slash, so
    // C:\Music\Song.MID lowercases to ".mid" and becomes C:\Music\Song.mus, while "x/ab" becomes
    // "x/ab.mus".
    if (path.size() >= nameStart + 4) {
        std::string ext = path.substr(path.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (ext == ".mid")
            return path.substr(0, path.size() - 4) + ".mus";
    }
    return path + ".mus";
}

bool ImportMidiPath(const std::string& path)
{
    ScreenZoomKept zoom;
    // The snapshot is taken before the import touches the score, so a refusal can put it back.
    ScoreSnapshot before;
    MidiImportResult result;
    try {
        result = ImportMidiFile(path);
    } catch (const std::bad_alloc&) {
        midiImport().reset();  // the event lists read so far
        result = MidiImportResult{};
        result.reason = "内存不足，无法调入这个MIDI文件。";
    }
    if (!result.ok) {
        before.restore();
        std::string text = MidiImportRefusedText;
        // The importer's reason, when given, follows the fixed refusal text on a new line.
        if (!result.reason.empty())
            text += "\r" + result.reason;
        messageBox(text, BoxStyle::okOnly + BoxStyle::exclamation, MidiImportRefusedTitle);
        RequestRedraw();
        return false;
    }
    DocumentState& doc = document();
    doc.ScoreFileName = ImportedScoreName(path);
    doc.confirmOverwrite = true;
    scoreHeader().scoreTitle = TitleFromPath(doc.ScoreFileName);
    scoreHeader().fromMidiImport = 1;
    // The imported score exists only in memory until it is saved.
    setDocumentModified(true);
    callService(appServices().markVoiceCount);
    RequestRedraw();
    callService(appServices().documentChanged);
    // The damage and the notes written as rests, in one message.
    if (!result.warning.empty() || !result.unwritten.empty()) {
        // The separator appears only when both parts are present; the title is the damaged one
        // whenever there is a warning.
        const std::string text =
            result.warning + (result.warning.empty() || result.unwritten.empty() ? "" : "\r") + result.unwritten;
        messageBox(text, BoxStyle::okOnly + BoxStyle::exclamation,
                   result.warning.empty() ? ImportDialogTitle : MidiImportDamagedTitle);
    }
    return true;
}

bool ImportMidiCommand()
{
    if (!AskToSave())
        return false;
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::open;
    request.title = ImportDialogTitle;  // the menu item's caption
    // The dialog matches "*.mid" in any letter case.
    request.filter = "music Files (*.mid)";
    request.proposedName = "*.mid";
    if (!appServices().chooseFile)
        return false;
    auto chosen = appServices().chooseFile(request);
    if (!chosen || chosen->empty())
        return false;
    return ImportMidiPath(*chosen);
}

void LinkMidiImport(QWidget* parent)
{
    MidiImportHooks& hooks = midiImportHooks();
    if (!parent) {
        hooks.chooseOptions = nullptr;
        hooks.voiceCountChanged = nullptr;
        return;
    }
    hooks.chooseOptions = [parent](const MidiImportInfo& info, int tempo, ImportOptions& options) {
        MidiImportOptionsDialog dialog(info, tempo, options, parent);
        dialog.exec();
    };
    hooks.voiceCountChanged = [] { callService(appServices().markVoiceCount); };
}

}  // namespace sonorel
