/*
 * Fills the jukebox's song buttons from one of two sources kept in the process-wide JukeboxLists:
 * a sorted listing of .mid files in a folder, or one of ten disc lists read from disc files. The
 * settings fields jukeboxDiscMode, jukeboxDiscNumber and jukeboxPage select the source and page.
 * entry() and SongOfRow() read either source by row, and each button keeps its row in tag so its
 * song can be found again later. Dragging adds a song to a disc file or removes one, then the
 * shown disc is reloaded so the buttons match the file.
 */
#include "instruments/jukebox_songs.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "model/process_state.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "uitext/jukebox_texts.h"

namespace sonorel {
namespace {

namespace fs = std::filesystem;

int page()
{
    return static_cast<int>(settings()[S::jukeboxPage]);
}

void setPage(int p)
{
    settings()[S::jukeboxPage] = static_cast<float>(p);
}

bool discMode()
{
    return settings().isOne(S::jukeboxDiscMode);
}

int discNumber()
{
    // A stray field value still picks one of the ten discs.
    return std::clamp(static_cast<int>(settings()[S::jukeboxDiscNumber]), 0, DiscCount - 1);
}

std::vector<DiscRecord>& currentDisc()
{
    return jukeboxLists().discs[static_cast<std::size_t>(discNumber())];
}

void clearCaptions()
{
    for (SongButton& b : jukeboxLists().buttons) {
        b.caption.clear();
        // A tag of -1 is a row SongOfRow rejects.
        b.tag = -1;
    }
}

// The file name of entry k of the current source; nothing past its end.
std::optional<std::string> entry(std::size_t k)
{
    JukeboxLists& j = jukeboxLists();
    if (!discMode())
        return k < j.listing.size() ? std::optional(j.listing[k]) : std::nullopt;
    // Disc mode walks from the start, so a gap hides every later record: names a, "", c give entry
    // 0 only.
    const auto& disc = currentDisc();
    // An empty file name ends a disc's list.
    for (std::size_t i = 0; i <= k; ++i)
        if (i >= disc.size() || disc[i].fileName.empty())
            return std::nullopt;
    return disc[k].fileName;
}

void fillButton(int button, int row, const std::string& name)
{
    SongButton& b = jukeboxLists().buttons[static_cast<std::size_t>(button)];
    b.caption = SongCaption(name);
    // The tag holds the row in the whole source, not the button index; with 50 buttons, button 3
    // on page 2 holds row 103.
    b.tag = row;
}

// Enumerates the folder again for a new first or next page (folder mode).
void relist()
{
    JukeboxLists& j = jukeboxLists();
    // Disc mode keeps its list, which only progmidi replaces.
    if (!discMode())
        j.listing = ListMidiFiles(j.currentSongFolder).names;
}

std::string lowerAscii(std::string s)
{
    // Only ASCII letters fold, so names in other scripts compare by their bytes.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool writeDisc(const std::string& bytes)
{
    std::string error;
    if (writeUserDataFile(DiscFileName(discNumber()), bytes, &error, FileKind::programsFile))
        return true;
    messageBox(std::string(JukeboxMessage::discWriteFailed) + error, BoxStyle::exclamation);
    return false;
}

}  // namespace

JukeboxLists& jukeboxLists()
{
    return processState<JukeboxLists>();
}

std::string JukeboxSong::path() const
{
    if (!folder.empty() && folder.back() == '/')
        return folder + fileName;
    return folder + "/" + fileName;
}

std::string SongCaption(const std::string& fileName)
{
    const std::size_t dot = fileName.find('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

MidiFolderListing ListMidiFiles(const std::string& folder)
{
    MidiFolderListing out;
    std::error_code ec;
    fs::directory_iterator it(fs::path(folder), ec);
    if (ec) {
        out.error = ec.message();
        return out;
    }
    // An error while stepping ends the listing with what was found so far; error stays empty, so
    // callers see a success.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        // The name test runs first, so only names ending in .mid in any case (.MID, .Mid) need the
        // file-type check; .midi does not match, and an entry whose type cannot be read is
        // skipped.
        if (name.size() < 4 || lowerAscii(name.substr(name.size() - 4)) != ".mid")
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        out.names.push_back(name);
    }
    std::sort(out.names.begin(), out.names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lowerAscii(a), lb = lowerAscii(b);
        // Names equal but for case fall back to byte order, so "A.mid" sorts before "a.mid" and
        // the order is fixed.
        return la != lb ? la < lb : a < b;
    });
    return out;
}

std::string DefaultJukeboxFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Without a music folder, or if it does not exist, the home folder is used.
    if (!music.isEmpty() && QDir(music).exists())
        return QDir::cleanPath(music).toStdString();
    return QDir::cleanPath(QDir::homePath()).toStdString();
}

bool ListJukeboxFolder(const std::string& folderIn)
{
    JukeboxLists& j = jukeboxLists();
    std::string folder = folderIn;
    // Trailing slashes are cut but a lone "/" stays, so the root remains a folder and
    // JukeboxSong::path adds one separator.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Remembered even when listing fails, so OpenJukeboxLists returns to it.
    j.rememberedFolder = folder;
    settings()[S::jukeboxDiscMode] = 0;  // the buttons show the folder, so their rows are its rows
    setPage(0);
    clearCaptions();
    j.currentSongFolder = folder;
    MidiFolderListing listing = ListMidiFiles(folder);
    j.listing = std::move(listing.names);
    // On failure the buttons are already cleared and the listing is empty, so no songs show.
    if (!listing.error.empty()) {
        messageBox(std::string(JukeboxMessage::folderFailed) + folder + "\r" + listing.error, BoxStyle::exclamation);
        return false;
    }
    for (int k = 0; k < JukeboxButtons && k < static_cast<int>(j.listing.size()); ++k)
        fillButton(k, k, j.listing[static_cast<std::size_t>(k)]);
    return true;
}

void FolderTreeClicked(const std::string& folder)
{
    // In folder mode a tree click does nothing here.
    if (!discMode())
        return;
    settings()[S::jukeboxDiscMode] = 0;
    ListJukeboxFolder(folder);
}

void caidanpage()
{
    relist();
    auto first = entry(0);
    // With no first entry the buttons keep their captions and the page stays as it was.
    if (!first)
        return;
    clearCaptions();
    fillButton(0, 0, *first);
    for (int k = 1; k < JukeboxButtons; ++k) {
        auto e = entry(static_cast<std::size_t>(k));
        if (!e)
            break;
        fillButton(k, k, *e);
    }
    setPage(0);
}

void NextJukeboxPage()
{
    // Page -2 marks a disc that progmidi found fitting on one page; -1 marks a list whose end has
    // been shown, and wraps to the first page.
    if (page() == -2)
        return;
    if (page() == -1) {
        caidanpage();
        return;
    }
    const int p = page() + 1;
    setPage(p);
    relist();
    if (!entry(0))
        return;
    // With 50 buttons, page 2 starts at row 100; a missing row 99 means the list ended earlier, so
    // the page becomes -1 and the captions stay.
    const std::size_t firstRow = static_cast<std::size_t>(p) * JukeboxButtons;
    if (firstRow > 0 && !entry(firstRow - 1)) {
        setPage(-1);
        return;
    }
    clearCaptions();
    for (std::size_t j = firstRow; j < firstRow + JukeboxButtons; ++j) {
        auto e = entry(j);
        // A list ending partway leaves the later buttons empty and marks this as the last page.
        if (!e) {
            setPage(-1);
            return;
        }
        fillButton(static_cast<int>(j - firstRow), static_cast<int>(j), *e);
    }
}

std::optional<JukeboxSong> SongOfRow(int row)
{
    if (row < 0)
        return std::nullopt;
    JukeboxLists& j = jukeboxLists();
    if (!discMode()) {
        if (static_cast<std::size_t>(row) >= j.listing.size())
            return std::nullopt;
        return JukeboxSong{j.currentSongFolder, j.listing[static_cast<std::size_t>(row)]};
    }
    const auto& disc = currentDisc();
    // Unlike entry(), only this row is checked, so a record after an empty name still resolves.
    if (static_cast<std::size_t>(row) >= disc.size() || disc[static_cast<std::size_t>(row)].fileName.empty())
        return std::nullopt;
    return JukeboxSong{disc[static_cast<std::size_t>(row)].folder, disc[static_cast<std::size_t>(row)].fileName};
}

std::optional<JukeboxSong> SongOfButton(int i)
{
    if (i < 0 || i >= JukeboxButtons)
        return std::nullopt;
    const SongButton& b = jukeboxLists().buttons[static_cast<std::size_t>(i)];
    if (!b.hasSong())
        return std::nullopt;
    return SongOfRow(b.tag);
}

void clsdisc()
{
    currentDisc().clear();
}

void progmidi()
{
    // Emptied first, so a missing file leaves the disc empty rather than showing the previous one.
    clsdisc();
    clearCaptions();
    auto bytes = readUserDataFile(DiscFileName(discNumber()), DiscFileSizeCap);
    if (!bytes)
        return;  // no disc file yet: the disc shows empty
    DiscReadResult read = ReadDiscBytes(*bytes);
    currentDisc() = std::move(read.records);
    const auto& disc = currentDisc();
    // A disc that fits the buttons, or has an empty name among them, leaves page -2 so paging does
    // nothing; a longer one sets page 0.
    for (std::size_t r = 0; r < disc.size(); ++r) {
        if (r < JukeboxButtons) {
            setPage(-2);
            if (disc[r].fileName.empty())
                break;
            fillButton(static_cast<int>(r), static_cast<int>(r), disc[r].fileName);
        } else {
            setPage(0);
        }
    }
    if (read.overfull)
        messageBox(JukeboxMessage::discOverfull, BoxStyle::exclamation);
}

void ChooseDisc(int v)
{
    // An out-of-range number picks the nearest disc.
    v = std::clamp(v, 0, DiscCount - 1);
    setPage(0);
    settings()[S::jukeboxDiscMode] = 1;
    settings()[S::jukeboxDiscNumber] = static_cast<float>(v);
    progmidi();
}

bool StartSongDrag(int button, bool leftButton)
{
    if (leftButton || button < 0 || button >= JukeboxButtons)
        return false;
    const SongButton& b = jukeboxLists().buttons[static_cast<std::size_t>(button)];
    auto song = SongOfButton(button);
    if (!song)
        return false;
    JukeboxDrag& d = jukeboxLists().drag;
    // Row, mode and disc are kept so a later removal can check that the drop refers to the disc
    // shown and that the row still holds this song.
    d.row = b.tag;
    d.discMode = discMode() ? 1 : 0;
    d.disc = discNumber();
    d.song = *song;
    return true;
}

bool AddDraggedSong()
{
    const JukeboxDrag& d = jukeboxLists().drag;
    // A negative row means no drag is held, as after a removal resets it.
    if (d.row < 0)
        return false;
    const DiscRecord record{d.song.folder, d.song.fileName};
    if (!DiscRecordStorable(record)) {
        messageBox(JukeboxMessage::pathNotStorable, BoxStyle::exclamation);
        return false;
    }
    const std::string path = DiscFilePath(discNumber());
    std::string bytes;
    // An existing file that cannot be read stops here, so it is never replaced by the new record
    // alone.
    if (fs::exists(fs::path(userDataAccessPath(path)))) {
        auto old = readUserDataFile(DiscFileName(discNumber()), DiscFileSizeCap);
        if (!old) {
            messageBox(std::string(JukeboxMessage::discWriteFailed) + path, BoxStyle::exclamation);
            return false;
        }
        bytes = std::move(*old);
    }
    DiscReadResult read = ReadDiscBytes(bytes);
    // Capacity counts parsed records, so blank lines take none; a disc already at 500 refuses the
    // new one.
    if (read.overfull || static_cast<int>(read.records.size()) >= DiscCapacity) {
        messageBox(JukeboxMessage::discFull, BoxStyle::exclamation);
        return false;
    }
    // A last line without its line end gets CR LF first, or the new record would join it.
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r')
        bytes += "\r\n";
    bytes += DiscRecordLine(record);
    if (!writeDisc(bytes))
        return false;
    // The file written is disc jukeboxDiscNumber even in folder mode; only a shown disc is
    // reloaded.
    if (discMode())
        progmidi();
    return true;
}

bool RemoveDraggedSong()
{
    if (!discMode())
        return false;
    const JukeboxDrag& d = jukeboxLists().drag;
    auto& disc = currentDisc();
    // Only a row dragged from the disc shown, and still holding that song.
    if (d.row < 0 || d.discMode != 1 || d.disc != discNumber() || static_cast<std::size_t>(d.row) >= disc.size())
        return false;
    const DiscRecord& atRow = disc[static_cast<std::size_t>(d.row)];
    // Rows may have shifted since the drag, so the song there must match too.
    if (atRow.folder != d.song.folder || atRow.fileName != d.song.fileName)
        return false;
    std::vector<DiscRecord> kept = disc;
    kept.erase(kept.begin() + d.row);
    std::string bytes;
    // Records with empty file names are dropped on rewrite, so a gap that ended the list
    // disappears from the file.
    for (const DiscRecord& r : kept)
        if (!r.fileName.empty())
            bytes += DiscRecordLine(r);
    if (!writeDisc(bytes))
        return false;
    // Clearing the drag stops a second drop from removing the record that moved into that row.
    jukeboxLists().drag = JukeboxDrag{};
    progmidi();
    return true;
}

void OpenJukeboxLists()
{
    JukeboxLists& j = jukeboxLists();
    // Each opening starts in folder mode on disc 0.
    settings()[S::jukeboxDiscMode] = 0;
    settings()[S::jukeboxDiscNumber] = 0;
    const std::string folder = j.rememberedFolder.empty() ? DefaultJukeboxFolder() : j.rememberedFolder;
    ListJukeboxFolder(folder);
}

}  // namespace sonorel
