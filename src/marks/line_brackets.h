#pragma once
// The figures of a line-start mark (type 252) of a staff group, drawn at the
// group's last shown staff: a bracket (kinds 1 and 2) or a piano brace
// (kind 3) left of the line start, and a thin system line just right of it
// over the whole span.

namespace sonorel {

struct SpanPlace;
struct BarSpan;

// The bracket or brace of the group ending at `place`.
void DrawGroupFigure(const SpanPlace& place, const BarSpan& span);
// The thin line joining the staves of the span at the line start.
void DrawSystemLine(const SpanPlace& place, const BarSpan& span);

}  // namespace sonorel
