#pragma once
// Section records put in force: the score-start record (record 0) and the
// record a bar line's structure mark names. Each routine works on the
// settings array and drum map it is given: the compile pass passes its own
// copies, the redraw the live ones.
//
// A record copies into the settings: beats per bar, beat unit, tempo and
// octave offset (fields 2..5), and for voices i = 0..20 the beat velocity
// (6 + i), style (48 + i), percussion flag (69 + i, not while pages are laid
// out) and volume (90 + i); the programs (27 + i) of voices 0..19, the
// twenty program slots, so the octave offset stays as field 5 set it.

namespace sonorel {

class DrumMap;
class ScoreGrid;
class SettingsArray;

inline constexpr int lastSectionRecord = 5000;

// The section record a mark cell names: its row-45 noteMs rounded, 0 for the
// score-start mark (column FirstColumn, row 45, line 0); -1 when that number
// is not a record number (outside 0..5000, or not a number).
int SectionRecordOfMark(const ScoreGrid& g, int column, int row, int line);

// Copies record 0 into `s` and `drums` when record 0 holds a section; the
// programs only with `withPrograms`, the percussion flags only with
// `withPercussion`. Returns false (nothing changed) when it holds none.
bool LoadVoiceSettings(SettingsArray& s, DrumMap& drums, bool withPrograms, bool withPercussion);

enum class SectionScope {
    AllVoices,      // kinds 0 and 1: every voice takes the record's values
    UpToLineVoice,  // kind 3: only voices 0 .. the line's voice
};

// Puts the record of the mark at (column, row, line) in force in `s`: 1 when
// the record holds a section, else 0 and nothing changes. Never touches the
// grid or the drum map.
int ApplySettingsMark(SettingsArray& s, const ScoreGrid& g, int column, int row, int line, SectionScope scope,
                      bool withPercussion);

// The redraw's form, on the live settings and grid: kinds 1 and 3 as above;
// kind 0 also sends the channel map's program changes. The percussion flags
// are left alone while pages are laid out.
int ApplySettingsMark(int column, int row, int line, int kind);

}  // namespace sonorel
