/*
 * Runs the signboard's scroll as a small state machine over one shared SignboardState.
 * ChooseSignboardPicture puts a path at the front of the newest-first list. PicChange moves the
 * scroll one step per call: mode 0 puts picture 1 in box 0 at the top, mode 1 places box 1 right
 * under box 0, and from mode 2 on both boxes move up together. When the lead box is fully above
 * the window, it moves under the trail box with the next picture and the two boxes swap roles.
 * Each move is copied into records, and RestoreSignboard rebuilds both boxes from those records
 * through the caller's loader.
 */
#include "instruments/signboard.h"

#include <algorithm>
#include <cmath>

#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

int pictureMode()
{
    return static_cast<int>(settings()[S::jukeboxPictureMode]);
}

// Keeps records[i] in step with box i, with positions rounded to whole twips, so that
// RestoreSignboard can put the box back later.
void record(int i)
{
    SignboardState& s = signboardState();
    const SignboardBox& b = s.boxes[static_cast<std::size_t>(i)];
    s.records[static_cast<std::size_t>(i)] = {std::lround(b.top), std::lround(b.left), b.picture};
}

// Element pos moves on to the next chosen picture, wrapping to 1.
void advance(SignboardState& s)
{
    ++s.pos;
    // With three chosen pictures, pos runs 1, 2, 3; slot 4 is empty, so it then returns to 1.
    if (s.pos > 5 || s.pictures[static_cast<std::size_t>(s.pos)].empty())
        s.pos = 1;
}

// Puts picture `path` into box i; false (box left empty) when it does not load.
bool place(const SignboardLoader& load, int i, const std::string& path)
{
    SignboardBox& b = signboardState().boxes[static_cast<std::size_t>(i)];
    // A missing loader or an empty path counts as a failed load, so the box is cleared and gets
    // height 0.
    auto height = path.empty() || !load ? std::nullopt : load(i, path);
    b.picture = height ? path : std::string();
    b.height = height ? *height : 0;
    return height.has_value();
}

}  // namespace

SignboardState& signboardState()
{
    return processState<SignboardState>();
}

void ChooseSignboardPicture(const std::string& path)
{
    SignboardState& s = signboardState();
    // Shifts every path down one slot so that the new one goes into slot 1; once five are chosen,
    // the path in slot 5 is dropped.
    for (int i = 5; i >= 2; --i)
        s.pictures[static_cast<std::size_t>(i)] = s.pictures[static_cast<std::size_t>(i - 1)];
    s.pictures[1] = path;
    s.count = std::min(s.count + 1, 5);
    // Moving pos on by one matches the shift, so pos keeps naming the same path (pos 2 now points
    // to the old path at its new slot 3). From 0 or 5 it lands on 1, the new picture.
    advance(s);
    settings()[S::jukeboxPictureMode] = 1;
}

void SwitchSignboardMode()
{
    int m = pictureMode() + 1;
    if (m >= 4)
        m = 1;
    settings()[S::jukeboxPictureMode] = static_cast<float>(m);
}

void SignboardSpeedClick(int index)
{
    float& slow = settings()[S::signboardSlowness];
    // Index 0 raises slowness by 1, up to 10; any other index lowers it by 1, down to 1.
    if (index == 0)
        slow = std::min(slow + 1, 10.0f);
    else
        slow = std::max(slow - 1, 1.0f);
}

void PicChange(const SignboardLoader& load)
{
    SignboardState& s = signboardState();
    if (s.mode == 0) {
        // The scroll cannot start without a chosen picture, so mode stays 0 and nothing changes.
        if (s.count < 1)
            return;
        s.pos = 1;
        s.lead = 0;
        s.trail = 1;
        s.mode = 1;
        s.boxes[0].top = 0;
        s.boxes[0].left = 0;
        place(load, 0, s.pictures[1]);
        // Box 1 waits at top 9999 until mode 1 gives it a real place.
        s.boxes[1].top = 9999;
        record(0);
        return;
    }
    // From here on at least two pictures are needed. With one picture, box 0 stays where mode 0
    // put it.
    if (s.count <= 1)
        return;
    if (s.mode == 1) {
        s.mode = 2;
        s.boxes[1].top = s.boxes[0].top + s.boxes[0].height;
        s.boxes[1].left = 0;
        place(load, 1, s.pictures[1]);
        record(1);
        return;
    }
    SignboardBox& lead = s.boxes[static_cast<std::size_t>(s.lead)];
    SignboardBox& trail = s.boxes[static_cast<std::size_t>(s.trail)];
    const double slowness = std::clamp<double>(settings()[S::signboardSlowness], 1, 10);
    // The step is the lead picture's height divided by slowness × 80, and at least 1 twip.
    // Example: a 2400-twip picture at slowness 3 moves 2400 / 240 = 10 twips per call; at slowness
    // 10 it moves 3 twips.
    const double d = std::max(lead.height / (slowness * 80), 1.0);
    trail.top -= d;
    record(s.trail);
    lead.top -= d;
    record(s.lead);
    // The lead box still shows while its bottom edge is below the window's top (y 0).
    if (lead.top + lead.height > 0)
        return;
    // The lead box has left the window: it takes the next picture under the
    // trail box. A picture that no longer loads is skipped.
    lead.top = trail.top + trail.height - 25;
    lead.left = 0;
    // Each try moves pos on once. Five tries cover every chosen slot; if none loads, the box stays
    // empty.
    for (int tries = 0; tries < 5; ++tries) {
        advance(s);
        if (place(load, s.lead, s.pictures[static_cast<std::size_t>(s.pos)]))
            break;
    }
    record(s.lead);
    // The box that trailed becomes the lead, so the next step watches it leave the window.
    std::swap(s.lead, s.trail);
}

// Only the boxes are rebuilt. Each box's height comes from the loader again, and mode, pos, lead
// and trail stay as they are.
void RestoreSignboard(const SignboardLoader& load)
{
    SignboardState& s = signboardState();
    for (int i = 0; i < 2; ++i) {
        SignboardBox& b = s.boxes[static_cast<std::size_t>(i)];
        const SignboardRecord& r = s.records[static_cast<std::size_t>(i)];
        b.top = static_cast<double>(r.top);
        b.left = static_cast<double>(r.left);
        place(load, i, r.picture);
    }
}

bool SignboardPicturesShown()
{
    return pictureMode() == 1 || pictureMode() == 2;
}

}  // namespace sonorel
