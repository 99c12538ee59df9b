/*
 * Gives the one process-wide GraceDigitRow that the cell drawing fills and DrawDigitRow reads.
 */
#include "marks/grace_digits.h"

#include "model/process_state.h"

namespace sonorel {

GraceDigitRow& graceDigitRow()
{
    return processState<GraceDigitRow>();
}

}  // namespace sonorel
