/*
 * Holds the process-wide line text layout record and chooses which first-line indent a score file
 * stores.
 */
#include "model/line_text_layout.h"

#include "model/process_state.h"
#include "model/score_header.h"

namespace sonorel {

LineTextLayout& lineTextLayout()
{
    return processState<LineTextLayout>();
}

std::int32_t StoredFirstLineIndent()
{
    const LineTextLayout& l = lineTextLayout();
    return l.active ? l.firstLineIndent : scoreHeader().firstLineIndent;
}

}  // namespace sonorel
