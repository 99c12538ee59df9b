/*
 * Gives the redraw its shared state, records that a drawing step failed, and splits lyric or free
 * text into the fixed eleven-line array the pass draws from.
 */
#include "render/redraw_state.h"

#include "model/process_state.h"

namespace sonorel {

RedrawState& redrawState()
{
    return processState<RedrawState>();
}

void NoteDrawingFailure()
{
    redrawState().failureMet = true;
}

int SplitTextLines(const QString& text, std::array<QString, 11>& lines)
{
    for (QString& l : lines)
        l.clear();
    if (text.isEmpty())
        return 0;
    int n = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    // A CR LF counts as one line end, and a trailing line end yields one more, empty line:
    // "a\r\nb" fills "a" and "b" and returns 2, while "a\n" fills "a" and "" and also returns 2.
    while (n < static_cast<int>(lines.size())) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        lines[static_cast<std::size_t>(n++)] = text.mid(start, end - start);
        if (end >= size)
            break;
        start = end + 1;
        if (text[end] == u'\r' && start < size && text[start] == u'\n')
            ++start;
    }
    return n;
}

}  // namespace sonorel
