/*
 * Returns the single process-wide KeyboardRecords, which keeps both recordings between windows.
 */
#include "model/keyboard_records.h"

#include "model/process_state.h"

namespace sonorel {

KeyboardRecords& keyboardRecords()
{
    return processState<KeyboardRecords>();
}

}  // namespace sonorel
