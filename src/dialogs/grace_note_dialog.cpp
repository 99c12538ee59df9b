/*
 * Edits grace notes around an anchor at column c, row 20, on one line of the score. The
 * constructor saves every cell the dialog may touch, but takes the anchor's content from the open
 * undo step. The choice buttons only set the shared graceChoices(). The note buttons write cells
 * from those choices, and every write and clear is recorded for undo first. Closing with anything
 * other than Accepted, or with no first note at (c-1, 21), puts every saved cell back.
 */
#include "dialogs/grace_note_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/window_text_apply.h"
#include "model/cell_ops.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/undo_rings.h"
#include "uitext/score_dialog_texts.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

constexpr int AnchorRow = 20;
// Row 46 keeps, for each column, a count of filled note cells; enterNote raises it and
// clearNoteCell lowers it.
constexpr int CounterRow = 46;

// Note k (1..4): column offset and row.
constexpr int noteDx[5] = {0, -1, 1, -1, 1};
// Notes 1 and 2 sit left and right on row 21, notes 3 and 4 on row 19. The row above each note
// holds its octave dots. Index 0 is unused.
constexpr int noteRow[5] = {0, 21, 21, 19, 19};

QPushButton* button(QWidget* parent, const QString& name, const QString& text = {})
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Not auto-default, so a focused button does not become the default that Enter presses.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

GraceChoices& graceChoices()
{
    return processState<GraceChoices>();
}

int GraceDotType(int choice)
{
    // The dot buttons store 1, 2 and 5 for one, two and three dots above, and 3, 4 and 6 for
    // below, so 5 maps to OctaveUp3. Any other value, 0 included, gives 0.
    switch (choice) {
    case 1: return Sym::OctaveUp1;
    case 2: return Sym::OctaveUp2;
    case 5: return Sym::OctaveUp3;
    case 3: return Sym::OctaveDown1;
    case 4: return Sym::OctaveDown2;
    case 6: return Sym::OctaveDown3;
    default: return 0;
    }
}

GraceNoteDialog::GraceNoteDialog(int column, int line, QWidget* parent) : QDialog(parent), c_(column), line_(line)
{
    setObjectName(u"Form9"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // What the click and the dialog may change, as it was before the click:
    // the open undo step holds the anchor's content before the click wrote it.
    const ScoreGrid& g = grid();
    // The snapshot covers columns c-1..c+1: rows 18..21 and the counter row, for cells that exist.
    for (int x = c_ - 1; x <= c_ + 1; ++x) {
        for (int row = 18; row <= 21; ++row)
            if (const ScoreCell* cell = g.find(x, row, line_))
                before_.push_back({x, row, *cell});
        if (const ScoreCell* cell = g.find(x, CounterRow, line_))
            before_.push_back({x, CounterRow, *cell});
    }
    const Ctrlz& step = UndoRing(settings().whole(S::undoPos));
    for (const SavedCell& saved : step.cells())
        if (saved.X == c_ && saved.Y == AnchorRow && saved.Line == line_) {
            for (Saved& b : before_)
                if (b.column == c_ && b.row == AnchorRow)
                    b.content = saved.content;
            break;  // the first record is the oldest content
        }

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GraceChoices& choices = graceChoices();

    auto* degrees = new QGroupBox(u"音级"_s, this);
    auto* degreeRow = new QHBoxLayout(degrees);
    for (int i = 0; i < 8; ++i) {
        // The buttons show 1..7 and then 0. A click stores the degree as a single bit, 1 << i, so
        // the button "3" (i 2) stores 4; enterNote writes this value into the note head.
        QPushButton* b = button(this, QStringLiteral("Command7_%1").arg(i), QString::number(i < 7 ? i + 1 : 0));
        degreeRow->addWidget(b);
        connect(b, &QPushButton::clicked, this, [i] { graceChoices().degree = 1 << i; });
        Command7[static_cast<std::size_t>(i)] = b;
    }
    Command12 = button(this, u"Command12"_s);
    degreeRow->addWidget(Command12);
    // 0 means no degree, and with it the note buttons write nothing.
    connect(Command12, &QPushButton::clicked, this, [] { graceChoices().degree = 0; });
    layout->addWidget(degrees);

    auto* dots = new QGroupBox(u"高低音点"_s, this);
    auto* dotRow = new QHBoxLayout(dots);
    // The buttons show three dots above and then three below; this table gives each one its stored
    // choice.
    const int dotChoice[6] = {1, 2, 5, 3, 4, 6};
    const char* const dotText[6] = {"上一点", "上二点", "上三点", "下一点", "下二点", "下三点"};
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = button(this, QStringLiteral("Command8_%1").arg(i), QString::fromUtf8(dotText[i]));
        dotRow->addWidget(b);
        const int choice = dotChoice[i];
        connect(b, &QPushButton::clicked, this, [choice] { graceChoices().octaveDots = choice; });
        Command8[static_cast<std::size_t>(i)] = b;
    }
    Command10 = button(this, u"Command10"_s);
    dotRow->addWidget(Command10);
    connect(Command10, &QPushButton::clicked, this, [] { graceChoices().octaveDots = 0; });
    layout->addWidget(dots);

    auto* lines = new QGroupBox(u"减时线"_s, this);
    auto* lineRow = new QHBoxLayout(lines);
    const char* const lineText[3] = {"一条线", "二条线", "三条线"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = button(this, QStringLiteral("Command9_%1").arg(i), QString::fromUtf8(lineText[i]));
        lineRow->addWidget(b);
        // The buttons store 1, 2 or 3 lines; Command11 stores 0 for none.
        connect(b, &QPushButton::clicked, this, [i] { graceChoices().lines = i + 1; });
        Command9[static_cast<std::size_t>(i)] = b;
    }
    Command11 = button(this, u"Command11"_s);
    lineRow->addWidget(Command11);
    connect(Command11, &QPushButton::clicked, this, [] { graceChoices().lines = 0; });
    lineRow->addStretch();
    layout->addWidget(lines);

    auto* notes = new QGridLayout;
    Command1 = button(this, u"Command1"_s);
    Command2 = button(this, u"Command2"_s);
    Command16 = button(this, u"Command16"_s, u"输入第三音"_s);
    Command18 = button(this, u"Command18"_s, u"输入第四音"_s);
    Command3 = button(this, u"Command3"_s);
    Command4 = button(this, u"Command4"_s);
    Command15 = button(this, u"Command15"_s, u"清除第三音"_s);
    Command17 = button(this, u"Command17"_s, u"清除第四音"_s);
    Command13 = button(this, u"Command13"_s);
    Command14 = button(this, u"Command14"_s);
    notes->addWidget(Command1, 0, 0);
    notes->addWidget(Command2, 0, 1);
    notes->addWidget(Command16, 0, 2);
    notes->addWidget(Command18, 0, 3);
    notes->addWidget(Command3, 1, 0);
    notes->addWidget(Command4, 1, 1);
    notes->addWidget(Command15, 1, 2);
    notes->addWidget(Command17, 1, 3);
    notes->addWidget(Command13, 2, 0);
    notes->addWidget(Command14, 2, 1);
    layout->addLayout(notes);
    connect(Command1, &QPushButton::clicked, this, [this] { enterNote(1); });
    connect(Command2, &QPushButton::clicked, this, [this] { enterNote(2); });
    connect(Command16, &QPushButton::clicked, this, [this] { enterNote(3); });
    connect(Command18, &QPushButton::clicked, this, [this] { enterNote(4); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        // Clears notes 1 and 2 with their dots, the line mark at (c, 21) and the anchor itself.
        clearNoteCell(c_ + 1, 21);
        clearCell(c_ + 1, 20);
        clearCell(c_, 21);
        clearCell(c_, AnchorRow);
        clearNoteCell(c_ - 1, 21);
        clearCell(c_ - 1, 20);
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        clearNoteCell(c_ + 1, 21);
        clearCell(c_ + 1, 20);
        clearCell(c_, 21);
    });
    // The third and fourth notes share the mark at (c, 19).
    connect(Command15, &QPushButton::clicked, this, [this] {
        clearNoteCell(c_ - 1, 19);
        clearCell(c_ - 1, 18);
        clearCell(c_, 19);
    });
    // Clears note 4 and its dots, and the line mark it shares with note 3.
    connect(Command17, &QPushButton::clicked, this, [this] {
        clearNoteCell(c_ + 1, 19);
        clearCell(c_ + 1, 18);
        clearCell(c_, 19);
    });
    // Overwrites the anchor with the before or after mark; writeCell zeroes the head and yingl.
    connect(Command13, &QPushButton::clicked, this, [this] { writeCell(c_, AnchorRow, Sym::GraceBefore); });
    connect(Command14, &QPushButton::clicked, this, [this] { writeCell(c_, AnchorRow, Sym::GraceAfter); });

    auto* close = new QHBoxLayout;
    Command5 = button(this, u"Command5"_s);
    Command6 = button(this, u"Command6"_s);
    close->addStretch();
    close->addWidget(Command5);
    close->addWidget(Command6);
    layout->addLayout(close);
    // Accepting keeps the changes only if the first note exists; see done.
    connect(Command5, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command6, &QPushButton::clicked, this, &QDialog::reject);

    (void)choices;
    ApplyWindowTexts(this, SetTextsGraceNotes());
    adjustSize();
    CentreOnScreen(this);
}

void GraceNoteDialog::clearCell(int x, int row)
{
    // A missing cell is skipped. An existing one is recorded for undo before it is cleared, so the
    // step can bring it back.
    if (!grid().find(x, row, line_))
        return;
    RecordUndoCell(x, row, line_);
    ClearCell(x, row, line_);
}

// A note cell: its column's fill counter falls when a filled cell is cleared.
void GraceNoteDialog::clearNoteCell(int x, int row)
{
    ScoreCell* cell = grid().find(x, row, line_);
    ScoreCell* counter = grid().find(x, CounterRow, line_);
    if (!cell)
        return;
    // The counter drops only when the cell held something and the count is above zero, so it never
    // goes negative; a count of 2 becomes 1.
    if (cell->符号类别 != 0 && counter && counter->符号类别 > 0) {
        RecordUndoCell(x, CounterRow, line_);
        counter->符号类别 = static_cast<std::int16_t>(counter->符号类别 - 1);
    }
    clearCell(x, row);
}

void GraceNoteDialog::writeCell(int x, int row, int type)
{
    ScoreCell* cell = grid().find(x, row, line_);
    if (!cell)
        return;
    RecordUndoCell(x, row, line_);
    cell->yingl = 0;
    cell->音符头 = 0;
    cell->符号类别 = static_cast<std::int16_t>(type);
}

void GraceNoteDialog::enterNote(int note)
{
    const GraceChoices& choices = graceChoices();
    // noteDx and noteRow cover notes 1..4 only.
    if (choices.degree == 0 || note < 1 || note > 4)
        return;  // no degree chosen: nothing to write
    const int x = c_ + noteDx[note];
    const int row = noteRow[note];
    ScoreCell* cell = grid().find(x, row, line_);
    if (!cell)
        return;
    RecordUndoCell(x, row, line_);
    // Only an empty cell raises its column's counter, so writing over an existing note leaves the
    // count alone. Note 2 on an empty (c+1, 21) takes that column's counter from 0 to 1.
    const bool wasEmpty = cell->符号类别 == 0;
    cell->音符头 = static_cast<std::uint8_t>(choices.degree);
    cell->符号类别 = Sym::JianpuNote;
    if (wasEmpty)
        if (ScoreCell* counter = grid().find(x, CounterRow, line_)) {
            RecordUndoCell(x, CounterRow, line_);
            counter->符号类别 = static_cast<std::int16_t>(counter->符号类别 + 1);
        }
    // The dot cell is cleared first, so choosing no dots removes old ones; dots are written
    // afterwards only if chosen.
    clearCell(x, row - 1);
    if (choices.octaveDots != 0)
        writeCell(x, row - 1, GraceDotType(choices.octaveDots));
    if (choices.lines >= 1 && choices.lines <= 3)
        writeCell(c_, row, Sym::Dur8th + choices.lines - 1);
}

void GraceNoteDialog::restoreBeforeClick()
{
    ScoreGrid& g = grid();
    // Saved cells that no longer exist are skipped.
    for (const Saved& b : before_)
        if (ScoreCell* cell = g.find(b.column, b.row, line_))
            RestoreCellContent(*cell, b.content);
}

void GraceNoteDialog::done(int result)
{
    // closed_ makes the check and restore run once, even if done is reached again.
    if (!closed_) {
        closed_ = true;
        const ScoreCell* first = grid().find(c_ - 1, 21, line_);
        // Changes stay only when accepted with something in (c-1, 21). Accepting after entering
        // only note 2 still restores every saved cell.
        if (result != QDialog::Accepted || !first || first->符号类别 == 0)
            restoreBeforeClick();
    }
    QDialog::done(result);
}

void ShowGraceNoteDialog(int column, int line, QWidget* parent)
{
    // Column and line go into the settings array before the dialog is built.
    settings()[S::graceColumn] = static_cast<float>(column);
    settings()[S::graceLine] = static_cast<float>(line);
    GraceNoteDialog dialog(column, line, parent);
    dialog.exec();
}

}  // namespace sonorel
