#include "midiin/import_chords.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "edit/sort_chord_rows.h"
#include "midiin/import_setup.h"
#include "midiin/import_writer.h"
#include "midiin/midi_import_state.h"
#include "model/score_cell.h"
#include "model/score_tables.h"
#include "model/staff_places.h"

namespace sonorel {
namespace {

constexpr int NumberedChordRows = static_cast<int>(std::size(ChordRows));

bool isTieContinuation(const EventNode* n)
{
    return n->延长 == 2 || n->延长 == 3;
}

// Left out of a numbered chord of more than five notes: an inner note (the
// lowest and the highest stay) whose pitch class another note holds, the
// lowest such first; else the lowest inner note.
std::size_t innerNoteToLeaveOut(const std::vector<int>& rising)
{
    for (std::size_t i = 1; i + 1 < rising.size(); ++i)
        for (std::size_t j = 0; j < rising.size(); ++j)
            if (j != i && (rising[j] - rising[i]) % 12 == 0)
                return i;
    return 1;
}

class ChordSettler {
public:
    ChordSettler(int v, bool staff)
        : v_(v), staff_(staff), counts_(midiImport().unwrittenNotes[static_cast<std::size_t>(v)]),
          stacked_(midiImport().stackedNotes[static_cast<std::size_t>(v)])
    {
    }

    // The notes `members` (the last carries the chord's length) as the score writes them.
    void settle(std::vector<EventNode*>& members)
    {
        EventNode* last = members.back();
        if (std::any_of(members.begin(), members.end(), isTieContinuation)) {
            // The parts of a tie repeat the chord written before.
            stacked_ += static_cast<int>(std::count_if(members.begin(), members.end(), isStacked));
            return;
        }
        if (members.size() == 1) {
            // A note alone: written, or a rest where it is out of reach.
            counts_[NoteOutOfReach] += reaches(last->音高) ? 0 : 1;
            return;
        }
        // Each pitch once: the later node stays (the last is the chord's own).
        std::vector<int>& kept = kept_;
        kept.clear();
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            const int p = (*it)->音高;
            if (std::find(kept.begin(), kept.end(), p) != kept.end())
                ++counts_[PitchTwiceInChord];
            else
                kept.push_back(p);
        }
        // Beyond the notation's reach: left out beside notes in reach.
        std::vector<int>& inReach = inReach_;
        inReach.clear();
        for (int p : kept)
            if (reaches(p))
                inReach.push_back(p);
        counts_[NoteOutOfReach] += static_cast<int>(kept.size() - inReach.size());
        if (inReach.empty()) {
            // A rest stands for the chord: the last node, counted above.
            keepLastNodes(members, {last->音高});
            return;
        }
        lowered_.clear();
        if (staff_)
            settleStaffPlaces(inReach);
        std::sort(inReach.begin(), inReach.end());
        if (!staff_)
            while (static_cast<int>(inReach.size()) > NumberedChordRows) {
                inReach.erase(inReach.begin() + static_cast<std::ptrdiff_t>(innerNoteToLeaveOut(inReach)));
                ++counts_[ChordRowsFull];
            }
        countStacked(members, inReach);
        keepLastNodes(members, inReach);
        for (std::size_t i = members.size() - inReach.size(); i < members.size(); ++i)
            members[i]->本字母 =
                std::find(lowered_.begin(), lowered_.end(), members[i]->音高) != lowered_.end() ? 1 : 0;
    }

private:
    static bool isStacked(const EventNode* n) { return n->叠放 != 0; }

    // A pitch written in the chord that only notes stacked into it (by the
    // grid or the alignment of onsets) hold (a note left out is counted by
    // its cause instead).
    void countStacked(const std::vector<EventNode*>& members, const std::vector<int>& written)
    {
        if (std::none_of(members.begin(), members.end(), isStacked))
            return;
        for (int p : written) {
            bool stacked = false, own = false;
            for (const EventNode* m : members)
                if (m->音高 == p)
                    (isStacked(m) ? stacked : own) = true;
            stacked_ += stacked && !own ? 1 : 0;
        }
    }

    bool reaches(int pitch) const
    {
        return staff_ ? ImportStaffPlaceOf(pitch, v_).has_value() : PitchToDegree(pitch) != RestBit;
    }

    // The staff places of the notes (SettleStaffChord), in the order of
    // `pitches` (the chord's own last first): a note moved to its own
    // letter's row is kept in lowered_, one whose place another holds is
    // left out.
    void settleStaffPlaces(std::vector<int>& pitches)
    {
        std::vector<StaffChordMember>& notes = staffNotes_;
        notes.clear();
        for (int p : pitches)
            notes.push_back({p, *ImportStaffPlaceOf(p, v_)});
        SettleStaffChord(tables().voiceClefs[v_], notes);
        pitches.clear();
        for (const StaffChordMember& n : notes) {
            if (!n.written) {
                ++counts_[StaffPlaceTaken];
                continue;
            }
            pitches.push_back(n.pitch);
            if (n.place.row != ImportStaffPlaceOf(n.pitch, v_)->row)
                lowered_.push_back(n.pitch);
        }
    }

    // The last pitches.size() nodes of the chord take the pitches in order;
    // the nodes before them go. The last node's tie parts follow its pitch.
    static void keepLastNodes(std::vector<EventNode*>& members, const std::vector<int>& pitches)
    {
        const std::size_t drop = members.size() - pitches.size();
        for (std::size_t i = 0; i < drop; ++i)
            members[i]->删除本节点();
        for (std::size_t i = 0; i < pitches.size(); ++i)
            members[drop + i]->音高 = static_cast<std::uint8_t>(pitches[i]);
        EventNode* last = members.back();
        if (last->延长 != 1)
            return;
        for (EventNode* y = last->下节点; y->isEvent() && y->isNote() && isTieContinuation(y); y = y->下节点) {
            y->音高 = last->音高;
            if (y->延长 == 2)
                break;
        }
    }

    int v_;
    bool staff_;
    UnwrittenByCause& counts_;
    int& stacked_;
    std::vector<int> kept_, inReach_, lowered_;  // kept from chord to chord
    std::vector<StaffChordMember> staffNotes_;
};

}  // namespace

void SettleImportedChords(int v, bool staff)
{
    MidiImportState& st = midiImport();
    ChordSettler settler(v, staff);
    std::vector<EventNode*> members;
    EventNode* h = st.TrackLists[static_cast<std::size_t>(v)];
    for (EventNode* x = h->下节点; x->isEvent();) {
        EventNode* next = x->下节点;
        if (x->isNote()) {
            members.push_back(x);
            // The notes of a chord have no time but the last; the rests of
            // no time among them are no part of it (the writer passes them by).
            if (x->时间 != 0) {
                settler.settle(members);
                members.clear();
            }
        } else if (x->时间 != 0 && !members.empty()) {
            settler.settle(members);
            members.clear();
        }
        x = next;
    }
    if (!members.empty())
        settler.settle(members);
}

}  // namespace sonorel
