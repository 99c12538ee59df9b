#pragma once
// The jukebox's song lists: the 50 song buttons, the folder listing and its
// paging, and the ten discs with adding and removing songs by drag and drop.
// Everything lives in the process-wide JukeboxLists (it outlives the
// window); the window only shows the buttons and passes clicks and drops.
//
// A song is named by its folder and its real file name; a button shows the
// file name up to its first "." (the whole name when it has none) and keeps
// the song's row in the listing or disc as its tag. A button with a tag has
// a song even when its caption is empty (".MID").
//
// Settings fields: jukeboxPage (0, 1, ... the page shown; -1 the listing ran
// out, the next page is the first; -2 a disc of at most 50 songs, no further
// page), jukeboxDiscMode (1 while a disc is shown), jukeboxDiscNumber (0..9).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "instruments/disc_file.h"

namespace sonorel {

inline constexpr int JukeboxButtons = 50;

struct SongButton {
    std::string caption;
    int tag = -1;  // the song's row; -1 = no song on this button
    bool marked = false;
    bool hasSong() const { return tag >= 0; }
};

struct JukeboxSong {
    std::string folder;
    std::string fileName;
    // folder + "/" + file name.
    std::string path() const;
};

struct JukeboxDrag {
    int row = -1;           // the dragged button's row
    int discMode = 0;       // where the row came from
    int disc = 0;
    JukeboxSong song;
};

struct JukeboxLists {
    std::array<SongButton, JukeboxButtons> buttons;
    std::string currentSongFolder;             // the folder listed
    std::string rememberedFolder;              // the folder tree's folder, for the next opening
    std::vector<std::string> listing;          // file names of the folder, sorted
    std::array<std::vector<DiscRecord>, DiscCount> discs;
    JukeboxDrag drag;
};
JukeboxLists& jukeboxLists();

// The caption of a file name: up to the first "."; the whole name without one.
std::string SongCaption(const std::string& fileName);

// The "*.mid" files of a folder (any case of the extension, hidden ones too),
// sorted by name ignoring case. `error` holds the system's reason when the
// folder cannot be read.
struct MidiFolderListing {
    std::vector<std::string> names;
    std::string error;
};
MidiFolderListing ListMidiFiles(const std::string& folder);

// The folder the jukebox lists first: the user's music folder, else home.
std::string DefaultJukeboxFolder();

// Lists a folder's first page (the folder tree's change): remembers it,
// folder mode, page 0, every button cleared, then the first 50 songs. A folder that
// cannot be read shows a warning box with the system's reason and lists
// nothing. Returns false then.
bool ListJukeboxFolder(const std::string& folder);
// A click in the folder tree: in disc mode, back to folder mode and list again.
void FolderTreeClicked(const std::string& folder);
// The first page again, from the start of the folder or disc.
void caidanpage();
// The next-page button.
void NextJukeboxPage();

// The song of button i (0..49), if it has one.
std::optional<JukeboxSong> SongOfButton(int i);
// The song of a row of the current listing or disc.
std::optional<JukeboxSong> SongOfRow(int row);

// Chooses disc v (0..9): disc mode, page 0, loads it and shows its first page.
void ChooseDisc(int v);
// Loads the current disc file into its table and shows its first page.
void progmidi();
// Blanks the current disc's table.
void clsdisc();

// A press on button i: a drag starts only with a right or middle button on
// a button with a song; it remembers the song. Returns true when it starts.
bool StartSongDrag(int button, bool leftButton);
// A drop on the icon: appends the dragged song to the current disc file
// (refused with a message when the disc is full or the path cannot be
// stored; a failed write keeps the file and says so). Returns true when
// the song was added.
bool AddDraggedSong();
// A drop on the title: in disc mode removes the dragged row from the disc
// shown (only a row dragged from that disc). Returns true when removed.
bool RemoveDraggedSong();

// Window opening: folder mode, disc 0 and the remembered (else default) folder listed.
void OpenJukeboxLists();

}  // namespace sonorel
