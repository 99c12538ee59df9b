/*
 * Holds the pending span records in process state; ClearPendingCurves empties only the tie
 * records.
 */
#include "marks/pending_spans.h"

#include "model/process_state.h"

namespace sonorel {

PendingSpans& pendingSpans()
{
    return processState<PendingSpans>();
}

void ClearPendingCurves()
{
    pendingSpans().ties.fill(PendingSpan{});
}

}  // namespace sonorel
