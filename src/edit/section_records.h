#pragma once
// Sections: the score's metre, tempo, octave shift, beat accents and the
// voices' instruments, styles, volumes, grouping and drum keys, stored as a
// record that takes effect from a bar line. Record 0 is the score start,
// record r the section that begins at the r-th bar line.

namespace sonorel {

// The highest record the table holds.
inline constexpr int lastSectionRecord = 5000;

// The largest bar the settings dialog's chooser offers: the bar lines
// counted by the last redraw, at most the last record.
int SectionChooserMaximum();

// Stores the live values as record r and marks it in use. Values go in
// rounded to whole numbers, halves to the even neighbour.
void StoreSection(int r);

// Loads record r into the live values when it is in use (the grouping
// block stays as it is); false, with nothing changed, when it is not.
bool LoadSection(int r);

// Marks record r (r > 0) not in use; its values stay in the table. Record 0
// cannot be deleted: false.
bool ClearSection(int r);

// The nearest record in use before r, or after r up to `maximum`; -1 when
// there is none.
int EarlierSection(int r);
int LaterSection(int r, int maximum);

}  // namespace sonorel
