#pragma once
// The sharps or flats of a staff line's key signature, right of its clef.
// They stand on the staff rows the key alters (treble clef: sharps on rows
// 19, 22, 18, 21, 24, 20, 23, flats on 23, 20, 24, 21, 25, 22, 26), shifted
// down by the clef's key-row offset, 90 twips apart at zoom 1.

namespace sonorel {

// `count` sharps (> 0) or flats (< 0), at most seven; x is where the
// signature begins, y the y of staff row 25.
void DrawStaffKeySignature(int clefCode, int count, double x, double y);

// Rows above staff row 25 of the k-th sign (from 0) of a treble clef's
// sharps or flats.
int KeySignatureStep(bool sharps, int k);

}  // namespace sonorel
