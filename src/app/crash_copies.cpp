#include "app/crash_copies.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "app/autosave.h"
#include "app/instance_lock.h"
#include "platform/file_places.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// The slot whose copy this run settles itself: its own, or slot 0 for a
// process that took none at all (tests of single parts); -1 for a run that
// could take none.
int ownSlot()
{
    if (instanceSlot() >= 0)
        return instanceSlot();
    return ownsAutosavePath() ? 0 : -1;
}

void settle(const QString& copyPath, const std::string& slotFolder, std::vector<OtherCrashCopy>& found)
{
    // Another user's file or link of a copy's name is no copy of the user's;
    // the one this run autosaves into beside a copy it leaves is its own.
    const QFileInfo copy(QString::fromStdString(userDataAccessPath(copyPath.toStdString())));
    if (!isUsersOwnDataEntry(copyPath.toStdString()) || !copy.isFile() ||
        copyPath.toStdString() == autosaveCopyBeside())
        return;
    OtherCrashCopy c;
    c.path = copyPath.toStdString();
    c.written = CopyWrittenTime(c.path);
    if (ownSlot() < 0) {
        c.reason = instanceSlotProblem().empty() ? std::string("本次运行不能移动它")
                                                 : "本次运行不能移动它：" + instanceSlotProblem();
    } else {
        const KeptAsideCopy kept = KeepCopyAside(c.path, slotFolder);
        c.keptAside = kept.ok;
        c.path = kept.path;
        c.reason = kept.reason;
        // A folder of a diverted copy goes once its copy is kept aside.
        if (kept.ok && QFileInfo(copyPath).absolutePath() != QDir(QString::fromStdString(slotFolder)).absolutePath())
            QDir().rmdir(copy.absolutePath());
    }
    found.push_back(std::move(c));
}

// The copies of slot N: its "temp.mus" unless it is this run's own (settled
// already), and those in folders "autosave-<time>" beside it. Only private
// folders of the user's own are looked in: a link or another user's folder
// of such a name is neither followed nor moved from.
void settleSlot(int slot, std::vector<OtherCrashCopy>& found)
{
    if (!slotFolderUsable(slot))
        return;
    const std::string folder = slotFolder(slot);
    const QDir dir(QString::fromStdString(folder));
    if (slot != ownSlot())
        settle(dir.filePath("temp.mus"), folder, found);
    const std::string prefix = slotFolderName(slot).empty() ? std::string() : slotFolderName(slot) + "/";
    for (const QString& name : QDir(QString::fromStdString(userDataAccessPath(folder)))
                                   .entryList({"autosave-*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                              QDir::Name))
        if (isPrivateDataSubfolder(prefix + name.toStdString()))
            settle(dir.filePath(name + "/temp.mus"), folder, found);
}

}  // namespace

std::vector<OtherCrashCopy> SettleOtherCrashCopies()
{
    std::vector<OtherCrashCopy> found;
    // Another user may write the data folder: a copy there may be anyone's.
    if (!userDataFolderRefusal().empty())
        return found;
    for (int slot = 0; slot < MaxInstanceSlots; ++slot)
        WhileSlotIdle(slot, [&] { settleSlot(slot, found); });
    return found;
}

std::string CopyWrittenTime(const std::string& path)
{
    return QFileInfo(QString::fromStdString(userDataAccessPath(path)))
        .lastModified()
        .toString("yyyy-MM-dd HH:mm:ss")
        .toStdString();
}

std::string RecoveredCopyText(const std::string& path, const std::string& written)
{
    return messages().MsgRecovered.toStdString() + "\n" + path + "（自动保存于 " + written + "）";
}

std::string OtherCrashCopiesText(const std::vector<OtherCrashCopy>& copies)
{
    if (copies.empty())
        return {};
    std::string text = "此前没有正常退出的本系统还留下" + std::to_string(copies.size()) +
                       "份自动保存的乐谱，这次没有打开：";
    for (const OtherCrashCopy& c : copies) {
        text += "\n" + c.path + "（自动保存于 " + c.written + "）";
        if (!c.keptAside) {
            text += "，仍在原处（" + c.reason + "）";
        }
    }
    text += "\n要取回其中的乐谱，请用“调入旧曲”打开它（文件类型选 AllFiles），再保存为乐谱文件。";
    return text;
}

}  // namespace sonorel
