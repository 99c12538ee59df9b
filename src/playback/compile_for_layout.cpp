#include "playback/compile_for_layout.h"

#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Structure-mark bytes while pages are laid out.
constexpr std::uint8_t barWithNotes = 0;
constexpr std::uint8_t emptyBar = 2;
constexpr std::uint8_t lineHasNotes = 1;
constexpr std::uint8_t lineOfEmptyBars = 2;

bool isNumberedNote(int type)
{
    return type == -6 || type == -5 || type == -3 || type == -2 || type == -1 || type == 20;
}

bool isChordRow(long row)
{
    return row == 23 || row == 17 || row == 11 || row == 5 || row == -1;
}

// Marks that close a bar and run the bar check.
bool closesBar(int type)
{
    return type == Sym::BarLine || type == Sym::RepeatStart || type == Sym::RepeatEnd ||
           (type >= Sym::Fine && type <= Sym::FinalBar);
}

// A staff note the pass compiles: one of the three melodic layers, or one
// common to all of them.
bool isCompiledStaffNote(const ScoreCell& c)
{
    return c.符号类别 == Sym::StaffNote && (c.共旋律号 <= 2 || c.共旋律号 == 5);
}

class VoiceWalk {
public:
    explicit VoiceWalk(ScoreGrid& g) : g_(g) {}

    void line(long line)
    {
        ScoreCell* marker = g_.find(g_.firstColumn() - 1, Row::Structure, line);
        for (long c = g_.firstColumn(); c < g_.lastColumn(); ++c) {
            if (g_.get(c, Row::Counter, line).符号类别 == 0)
                continue;
            for (long r = Row::ElementFirst; r <= Row::Structure; ++r) {
                ScoreCell& cell = g_.at(c, r, line);
                if (cell.符号类别 != Sym::Empty)
                    visit(cell, r, marker);
            }
        }
    }

private:
    void visit(ScoreCell& cell, long row, ScoreCell* marker)
    {
        const int type = cell.符号类别;
        if (isNumberedNote(type) && isChordRow(row)) {
            barHasNotes_ = true;
        } else if (isCompiledStaffNote(cell)) {
            barHasNotes_ = true;
            if (marker)
                marker->velocity = lineHasNotes;
        } else if (type == Sym::Jump243) {
            barHasNotes_ = false;
        } else if (closesBar(type)) {
            // The first bar of the score (bar number 1) always counts as full.
            if (!barHasNotes_ && cell.noteMs != 1) {
                cell.velocity = emptyBar;
                if (marker && marker->velocity != lineHasNotes)
                    marker->velocity = lineOfEmptyBars;
            } else {
                cell.velocity = barWithNotes;
                if (marker)
                    marker->velocity = lineHasNotes;
            }
            barHasNotes_ = false;
        }
    }

    ScoreGrid& g_;
    bool barHasNotes_ = false;
};

}  // namespace

LayoutCompileFlags& layoutCompileFlags()
{
    return processState<LayoutCompileFlags>();
}

void MarkEmptyBars()
{
    ScoreGrid& g = grid();
    const SettingsArray& s = settings();
    const int voices = s.voices();
    const long last = s.whole(S::lastLineIndex);
    for (int v = 1; v <= voices; ++v) {
        VoiceWalk walk(g);
        for (long line = v - 1; line - (v - 1) <= last && line <= g.upperLine(); line += voices)
            walk.line(line);
    }
}

void CompileScoreForLayout()
{
    struct Flag {
        Flag() { layoutCompileFlags().CompileForLayout = 1; }
        ~Flag() { layoutCompileFlags().CompileForLayout = 0; }
    } on;
    MarkEmptyBars();
}

}  // namespace sonorel
