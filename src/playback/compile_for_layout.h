#pragma once
// The compile pass as the page printer runs it (the layout kind of
// compile_pass.h). Before each page is drawn it refreshes the bytes the
// page drawing reads in row 45: in a bar-line or structure-mark cell 2 for a
// bar that holds no note and 0 for one that does, and in each line's
// line-start cell (column FirstColumn - 1) 1 once a bar of the line holds
// notes and 2 while its bars are all empty. Bars are followed as the pass
// follows them: per voice across the voice's lines, with the pickup, the
// staff layer of each bar and the notes' real lengths. Nothing goes to the
// MIDI output.

namespace sonorel {

struct LayoutCompileFlags {
    // 1 while the page printer runs the compile pass: the pass then leaves
    // the voices' percussion settings as they are.
    int CompileForLayout = 0;
};

LayoutCompileFlags& layoutCompileFlags();

// Runs the compile pass for page layout, with CompileForLayout 1 while it runs.
void CompileScoreForLayout();

}  // namespace sonorel
