#pragma once
// The compile pass as the page printer runs it. Before each page is drawn
// the pass refreshes the structure-mark bytes that the page drawing reads in
// row 45: in a bar-line or structure-mark cell 2 for a bar that holds no
// note and 0 for one that does, and in each line's line-start cell (column
// FirstColumn - 1) 1 once a bar of the line holds notes and 2 while its bars
// are all empty. Nothing goes to the MIDI output.
//
// Bars are followed per voice across the voice's lines (voice v walks lines
// v - 1, v - 1 + V, ...), column by column over the columns that hold
// anything (a non-zero fill counter), rows -3 to 45.

namespace sonorel {

struct LayoutCompileFlags {
    // 1 while the page printer runs the compile pass: the pass then sends
    // nothing to the MIDI output and leaves the voices' percussion settings
    // as they are.
    int CompileForLayout = 0;
};

LayoutCompileFlags& layoutCompileFlags();

// Runs the compile pass for page layout, with CompileForLayout 1 while it runs.
void CompileScoreForLayout();

// The bar check of page layout: writes the structure-mark bytes described
// above for every voice.
void MarkEmptyBars();

}  // namespace sonorel
