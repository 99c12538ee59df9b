#pragma once
// The key tool: a click on the score places a clef and key signature on
// staff lines, or a numbered key symbol on numbered lines, as chosen in the
// key dialogs beforehand.

namespace sonorel {

// The choices of the two key dialogs, which write them; the key tool reads
// them at the click.
struct KeyDialogValues {
    // Staff key dialog: the clef button chosen, 10..16 (clef code + 10); 0
    // when no staff clef is chosen.
    int 五线谱谱号 = 0;
    // Staff key dialog: sharps (+) or flats (-), 7..-7.
    int 五线谱升降数 = 0;
    // Staff key dialog: 0 when "作用到以后的所有行" is ticked (the start), -1 when clear.
    int 调号作用到以后所有行 = 0;
    // Numbered key dialog: the key code chosen.
    int ChosenKeyCode = 2;
};

KeyDialogValues& keyDialogValues();

// Carries out a key-tool click on cell (column, row, line); one undo step
// holds every key cell and fill counter it changes, and the score is redrawn
// when anything changed.
//
// Staff line with a staff clef chosen:
//  - in the line head (column < FirstColumn + 6): the key cells of this voice
//    from the line on (to lastLineIndex when the dialog's box is ticked, else
//    this line only) get the clef and key; a percussion clef asks whether to
//    make the voice a percussion voice, any other clef clears its percussion
//    flags;
//  - in the body: on the first voice's line only, every staff line of the
//    system gets the clef and key in its key cell.
// Otherwise the numbered lines of the system get the chosen key symbol at the
// clicked column: in row 5 for a click at column < 10 on line 0, else in the
// clicked row (notes rows -3..44) when the clicked line is numbered. KeyInfo
// of each line written takes the key's transposition from C.
// `row` becomes 5 when the key cells of row 5 were written for the click.
void PlaceKeySignature(int& column, int& row, int line);

}  // namespace sonorel
