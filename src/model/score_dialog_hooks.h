#pragma once
// The small score dialogs as the layers below them reach them: the grace-note
// dialog and the text-entry dialog that placement opens at a click, the
// page-number question of printing, the stereo dialog of the MIDI export,
// and the voice removal the line-properties dialog asks of editing. The
// dialogs layer fills the dialog members at start-up; an empty member means
// the piece is not there (callers say so or use their own fallback).

#include <functional>
#include <optional>
#include <string>

namespace sonorel {

// What the text-entry dialog hands the text tool when it closes with OK.
struct FreeTextChoice {
    std::string text;      // may hold line breaks, never "~"
    std::string fontName;  // empty: the default font
    bool bold = false;
    bool italic = false;
    double size = 0;  // points; 0: the default size
};

struct ScoreDialogHooks {
    // The grace-note dialog for the anchor (column, row 20, line) that the
    // click has just written (type 93, recorded in the open undo step; the
    // column and line also stand in graceColumn and graceLine). Modal; its
    // cells join the same undo step. Cancel, or OK with no first note,
    // leaves the grid as it was before the click.
    std::function<void(int column, int line)> graceNotes;
    // The text-entry dialog, modal, placed near the screen point (x, y) when
    // x >= 0. A `start` with a text (the clicked cell's) shows that text and
    // font; an empty one shows the text typed last and the font chosen last.
    // Nothing when the user closed it with its close box or left the text
    // empty: the clicked cell keeps what it held.
    std::function<std::optional<FreeTextChoice>(const FreeTextChoice& start, int x, int y)> freeText;
    // "指定页码": the number added to every printed page number.
    std::function<long()> pageNumberOffset;
    // The stereo dialog "设置立体声" (per-voice pan), modal.
    std::function<void()> stereo;

    // Filled by editing: removes voice (commandIndex + firstVisibleLine) mod
    // voicesPerSystem from every system.
    std::function<void(int commandIndex)> removeStaffFromSystems;
};

ScoreDialogHooks& scoreDialogHooks();

}  // namespace sonorel
