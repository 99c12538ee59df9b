#pragma once
// "添加倚音": up to four small grace notes around an anchor cell (column c,
// row 20) of a numbered line. Each note takes the degree choice (or a
// rest), octave dots and the pair's shared duration lines:
//
//   first note  (c-1, 21)   second (c+1, 21)   lines of the pair (c, 21)
//   third note  (c-1, 19)   fourth (c+1, 19)   lines of the pair (c, 19)
//   octave dots one row above their note
//
// The three choices survive from one use to the next. Every cell written
// is recorded in the undo step the grace-note click opened, so one undo
// removes the group. Cancel, and OK with no first note, put back every
// cell the click and the dialog changed, as it was before the click. A
// column's fill counter (row 46) rises when a note cell becomes filled and
// falls when the dialog clears it.

#include <QDialog>
#include <array>
#include <vector>

#include "model/score_cell.h"

class QPushButton;

namespace sonorel {

// The dialog's choices, kept between uses.
struct GraceChoices {
    int degree = 0;     // DegreeBit 1..64, 128 a rest, 0 none
    int octaveDots = 0; // 0..6
    int lines = 0;      // 0..3
};
GraceChoices& graceChoices();

class GraceNoteDialog : public QDialog {
    Q_OBJECT
public:
    // The anchor at (column, 20, line) has been written by the click.
    GraceNoteDialog(int column, int line, QWidget* parent = nullptr);

    std::array<QPushButton*, 8> Command7{};  // degrees 1..7, rest
    std::array<QPushButton*, 6> Command8{};  // octave dots
    std::array<QPushButton*, 3> Command9{};  // one to three lines
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command16 = nullptr, *Command18 = nullptr;
    QPushButton *Command3 = nullptr, *Command4 = nullptr, *Command15 = nullptr, *Command17 = nullptr;
    QPushButton *Command10 = nullptr, *Command11 = nullptr, *Command12 = nullptr;
    QPushButton *Command13 = nullptr, *Command14 = nullptr;
    QPushButton *Command5 = nullptr, *Command6 = nullptr;

    // Note 1..4.
    void enterNote(int note);
    void done(int result) override;

private:
    struct Saved {
        int column, row;
        ScoreCell content;
    };
    void clearNoteCell(int x, int row);
    void clearCell(int x, int row);
    void writeCell(int x, int row, int type);
    void restoreBeforeClick();

    int c_, line_;
    std::vector<Saved> before_;  // the cells the dialog may touch, before the click
    bool closed_ = false;
};

// The octave-dot cell type of a dot choice 1..6 (0 for none).
int GraceDotType(int choice);

// Shows the dialog for the anchor the click wrote, modally.
void ShowGraceNoteDialog(int column, int line, QWidget* parent = nullptr);

}  // namespace sonorel
