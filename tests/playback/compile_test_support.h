#pragma once
// Small scores for the compile-pass tests: a fresh score with the program's
// default options, cells written as the editor writes them (each raises its
// column's fill counter), and the score-start section taken from the
// settings the test sets.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "playback/compile_pass.h"

namespace sonorel::test {

class CompileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScoreDefaults();
        SetOptionDefaults();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 1;
        s[S::lastLineIndex] = 3;
        s[S::tempo] = 100;
        for (int b = 0; b <= 20; ++b)
            s.scoreBeatVelocity(b) = 120;
        for (int v = 0; v <= 16; ++v)
            s.voiceVolume(v) = 120;
        for (int v = 0; v <= 32; ++v)
            tables().setNotationKind(v, 1);
    }

    void setVoices(int voices, std::vector<int> staffVoices = {})
    {
        settings()[S::voicesPerSystem] = static_cast<float>(voices);
        for (int v : staffVoices)
            tables().setNotationKind(v, 0);
    }

    ScoreCell& put(int column, int row, int line, int type)
    {
        ScoreCell& c = grid().at(column, row, line);
        c.符号类别 = static_cast<std::int16_t>(type);
        ++grid().at(column, Row::Counter, line).符号类别;
        return c;
    }

    // A numbered note: degree 1..7 (0 a rest), duration code (12 a quarter).
    ScoreCell& num(int column, int degree = 1, int duration = 12, int line = 0, int row = Row::Main)
    {
        ScoreCell& c = put(column, row, line, Sym::JianpuNote);
        c.音符头 = static_cast<std::uint8_t>(degree == 0 ? RestBit : degreeBit(degree));
        c.增减时线 = static_cast<std::uint8_t>(duration);
        return c;
    }

    // A staff note on a row (23 the middle line), or a rest.
    ScoreCell& staff(int column, int row = Row::Main, int duration = 12, int line = 0, bool rest = false)
    {
        ScoreCell& c = put(column, row, line, Sym::StaffNote);
        c.音符头 = rest ? 2 : 0;
        c.增减时线 = static_cast<std::uint8_t>(duration);
        return c;
    }

    // The treble clef key cell of a staff line, with a key-signature count.
    void staffKey(int line = 0, int count = 0)
    {
        ScoreCell& c = put(grid().firstColumn(), Row::KeyCell, line, Sym::Key);
        c.音符头 = 0;
        c.升降记号 = static_cast<std::int16_t>(count);
    }

    ScoreCell& bar(int column, int line = 0, int type = Sym::BarLine, float barNumber = 2)
    {
        ScoreCell& c = put(column, Row::Structure, line, type);
        c.noteMs = barNumber;
        return c;
    }

    CompiledScore compile(CompileKind kind = CompileKind::Playback, bool fillRests = false)
    {
        WriteStartSection();
        return CompileScore({kind, fillRests});
    }
    CompiledScore midi() { return compile(CompileKind::MidiFile); }

    static const CompiledNote& noteAt(const CompiledScore& s, int column, int row = Row::Main, int line = 0)
    {
        const CompiledNote* n = s.noteAt(column, row, line);
        if (!n)
            throw std::runtime_error("no note compiled at column " + std::to_string(column));
        return *n;
    }
    static const CompiledMark& markAt(const CompiledScore& s, int column, int row = Row::Structure, int line = 0)
    {
        const CompiledMark* m = s.markAt(column, row, line);
        if (!m)
            throw std::runtime_error("no mark compiled at column " + std::to_string(column));
        return *m;
    }
};

}  // namespace sonorel::test
