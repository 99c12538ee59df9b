#include "edit/curve_clashes.h"

#include <string_view>

#include "edit/curve_tools.h"
#include "edit/place_symbol.h"
#include "edit/sort_chord_rows.h"
#include "marks/curve_token.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace curve_clashes {

using namespace curve_tools;

// A curve mark under its numbered tag, numbered type and staff token, with
// the name the refusal gives it.
struct Mark {
    std::string_view tag;
    int type;
    std::string_view token;
    const char* name;
};
constexpr Mark Marks[] = {
    {"357头", Sym::TupletStart, CurvePrefix::TupletHead, "连音的开头"},
    {"357尾", Sym::TupletEnd, CurvePrefix::TupletTail, "连音的结尾"},
    {"圆滑头", Sym::SlurStart, CurvePrefix::SlurHead, "圆滑线的开头"},
    {"圆滑尾", Sym::SlurEnd, CurvePrefix::SlurTail, "圆滑线的结尾"},
    {"延音头", Sym::TieStart, CurvePrefix::TieHead, "延音线的开头"},
    {"延音尾", Sym::TieEnd, CurvePrefix::TieTail, "延音线的结尾"},
};

const Mark* tagged(std::string_view tag)
{
    for (const Mark& m : Marks)
        if (m.tag == tag)
            return &m;
    return nullptr;
}

const Mark* tokened(std::string_view prefix)
{
    for (const Mark& m : Marks)
        if (m.token == prefix)
            return &m;
    return nullptr;
}

// The mark in the way (on a note or on another cell) and the one the click writes.
struct Clash {
    const Mark* standing = nullptr;
    bool onNote = false;
    const Mark* writing = nullptr;
    bool tail = false;  // the tail click: the curve's head is already written
    explicit operator bool() const { return standing != nullptr; }
};

const ScoreCell* cellAt(int column, int row, int line) { return grid().find(column, row, line); }

bool isNumberedNote(const ScoreCell* c) { return c && c->符号类别 == Sym::JianpuNote; }

// The curve mark a cell of a numbered line holds: a note's whole text, any other cell's type.
const Mark* numberedMark(const ScoreCell* c)
{
    if (!c)
        return nullptr;
    if (isNumberedNote(c))
        return tagged(c->文本串.str());
    for (const Mark& m : Marks)
        if (c->符号类别 == m.type)
            return &m;
    return nullptr;
}

// Writing `writing` at the cell of a numbered line: what it would write over
// there and, for a text written on every note of the column, on those notes.
// `own` may be written over.
Clash numberedClashAt(int column, int row, int line, bool wholeColumn, const Mark* writing, const Mark* own)
{
    auto at = [&](int r) {
        const ScoreCell* c = cellAt(column, r, line);
        const Mark* m = numberedMark(c);
        return m && m != own ? Clash{m, isNumberedNote(c), writing} : Clash{};
    };
    if (Clash c = at(row))
        return c;
    if (wholeColumn && isNumberedNote(cellAt(column, row, line)))
        for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r)
            if (isNumberedNote(cellAt(column, r, line)))
                if (Clash c = at(r))
                    return c;
    return {};
}

bool chainsThrough(int column, int row, int line, std::string_view tag)
{
    const ScoreCell* named = cellAt(column, row, line);
    if (!isNumberedNote(named) || named->文本串.str() != tag)
        return false;
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
        const ScoreCell* c = cellAt(column, r, line);
        if (isNumberedNote(c) && !c->文本串.str().empty() && c->文本串.str() != tag)
            return false;
    }
    return true;
}

// The marks as numberedCurves of curve_clicks.cpp writes them.
Clash numberedClash(int column, int row, int line)
{
    const SettingsArray& s = settings();
    const NumberedCurve* k = nullptr;
    for (const NumberedCurve* c : NumberedOrder)
        if (s[c->field] == 1 || s[c->field] == 2) {
            k = c;
            break;
        }
    if (!k)
        return {};
    const bool tie = k == &Tie;
    if (tie && !IsChordRow(row))
        return {};
    const Mark* head = tagged(k->headText);
    const Mark* tail = tagged(k->tailText);
    if (s[k->field] == 2) {
        if (tie && chainsThrough(column, Row::Main, line, k->tailText))
            return {};
        // A tie's head goes to the main row; the clicked cell, when it is no
        // note, is cleared all the same.
        if (tie && row != Row::Main && !isNumberedNote(cellAt(column, row, line)))
            if (Clash c = numberedClashAt(column, row, line, false, head, nullptr))
                return c;
        return numberedClashAt(column, tie ? Row::Main : row, line, k->wholeColumn, head, nullptr);
    }
    const int hc = HeadColumn(), hr = HeadRow(), hl = HeadLine();
    Clash c;
    if (!ReversedTail(column, line)) {
        if (!(tie && chainsThrough(column, hr, line, k->headText)))
            c = numberedClashAt(column, hr, line, k->wholeColumn, tail, nullptr);
    } else {
        // Right to left: the clicked cell takes the head and the head's cell
        // the tail, which goes over the head this curve put there.
        const bool onHead = column == hc && line == hl;
        c = numberedClashAt(column, hr, line, k->wholeColumn, head, onHead ? head : nullptr);
        if (!c)
            c = numberedClashAt(hc, hr, hl, k->wholeColumn, tail, head);
    }
    c.tail = true;
    return c;
}

bool holds(std::string_view text, std::string_view prefix) { return text.find(prefix) != std::string_view::npos; }

// Writing the token `prefix` at a cell of a staff line. A note, and any cell
// the placement does not clear, keeps its tokens of the other kinds and
// roles: only a token of the same kind and role goes. A clicked cell that is
// no note is cleared by the placement first: every token in it goes. The
// token `own` may be written over.
Clash staffClashAt(int column, int row, int line, std::string_view prefix, bool clicked, std::string_view own)
{
    const ScoreCell* c = cellAt(column, row, line);
    if (!c)
        return {};
    const std::string text = c->文本串.str();
    const bool note = c->符号类别 == Sym::StaffNote;
    if (note || !clicked || c->符号类别 == 0) {
        if (prefix != own && holds(text, prefix))
            return {tokened(prefix), note, tokened(prefix)};
        return {};
    }
    for (std::string_view p : CurvePrefix::ReadOrder)
        if (p != own && holds(text, p))
            return {tokened(p), false, tokened(prefix)};
    return {};
}

// The tokens as MarkCurveHead and MarkCurveTail of curve_clicks.cpp write them.
Clash staffClash(int column, int row, int line)
{
    if (const StaffKind* k = PendingStaffKind(2))
        return staffClashAt(column, row, line, k->head, true, {});
    const StaffKind* k = PendingStaffKind(1);
    if (!k)
        return {};
    const int hc = HeadColumn(), hr = HeadRow(), hl = HeadLine();
    const int voices = settings().voices();
    if (line % voices != hl % voices && line / voices != hl / voices)
        return {};  // the pairing check refuses the click and says so
    const bool rightToLeft = hl > line || (hl == line && hc >= column);
    Clash c;
    if (!rightToLeft) {
        c = staffClashAt(column, row, line, k->tail, true, {});
    } else {
        const bool onHead = column == hc && row == hr && line == hl;
        c = staffClashAt(column, row, line, k->head, true, onHead ? k->head : std::string_view{});
        if (!c)
            c = staffClashAt(hc, hr, hl, k->tail, false, k->head);
    }
    c.tail = true;
    return c;
}

std::string refusal(const Clash& c)
{
    const std::string where = c.onNote ? "该音符已带有" : "此处已有";
    // After a refused tail the tool still waits for the curve's other end.
    const std::string next = c.tail ? "请另选一个音符作这条连线的另一端，或先用“删除连线”擦去原来的记号。"
                                    : "如要改换，请先用“删除连线”擦去原来的记号。";
    return where + c.standing->name + "，不能再写上" + c.writing->name + "。" + next;
}

}  // namespace curve_clashes

bool TieChainsThrough(int column, int row, int line, std::string_view tag)
{
    return curve_clashes::chainsThrough(column, row, line, tag);
}

std::string CurveClickClash(int column, int row, int line)
{
    using namespace curve_clashes;
    const Clash c = IsStaffLine(line) ? staffClash(column, row, line) : numberedClash(column, row, line);
    return c ? refusal(c) : std::string();
}

bool RefuseClashingCurveClick(int column, int row, int line)
{
    const std::string text = CurveClickClash(column, row, line);
    if (text.empty())
        return false;
    if (const auto& f = placementHooks().showMessage)
        f(text);
    return true;
}

}  // namespace sonorel
