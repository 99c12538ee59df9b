#pragma once
// The large score the benchmarks share: 500 lines in 4 voices (or as many
// lines and voices as asked), every note column filled with numbered
// eighths, a bar line every 8 columns, a text mark and a key cell per line,
// each column's fill counter as the editor keeps it; lyrics on every line
// when asked.

#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel::bench {

inline constexpr int largeScoreLastLine = 499, largeScoreVoices = 4;

inline void MakeLargeScore(bool withLyrics, int lastLine = largeScoreLastLine, int voices = largeScoreVoices)
{
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = static_cast<float>(voices);
    s[S::lastLineIndex] = static_cast<float>(lastLine);
    ScoreGrid& g = grid();
    g.allocate(g.firstColumn(), g.lastColumn(), lastLine + 17);
    auto put = [&](int c, int r, int l) -> ScoreCell& {
        ++g.at(c, Row::Counter, l).符号类别;
        return g.at(c, r, l);
    };
    for (int l = 0; l <= lastLine; ++l) {
        if (withLyrics)
            tables().lineLyrics[l] = "一闪一闪亮晶晶满天都是小星星\r\n挂在天上放光明好像许多小眼睛";
        put(g.firstColumn(), Row::KeyCell, l).符号类别 = Sym::Key;
        ScoreCell& text = put(g.firstNoteColumn() + 1, 16, l);
        text.符号类别 = Sym::Text;
        text.文本串 = "渐快~宋体~False~False~10~";
        for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c) {
            ScoreCell& note = put(c, Row::Main, l);
            note.符号类别 = Sym::JianpuNote;
            note.yingl = static_cast<std::uint8_t>(60 + c % 12);
            note.音符头 = static_cast<std::uint8_t>(degreeBit(1 + c % 7));
            note.增减时线 = 24;
            note.共组合标 = static_cast<std::uint8_t>(1 + c % 3);
            if (c % 8 == 0)
                put(c, Row::Structure, l).符号类别 = Sym::BarLine;
        }
    }
}

}  // namespace sonorel::bench
