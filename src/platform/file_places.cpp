#include "platform/file_places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <fstream>
#include <iterator>

namespace sonorel {

std::string userDataDir()
{
    QString dir = qEnvironmentVariable("SONOREL_HOME");
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty())
            dir = QDir::homePath() + "/.local/share/Sonorel";
    }
    QDir().mkpath(dir);
    return QDir::cleanPath(dir).toStdString();
}

std::string userDataFile(const std::string& name)
{
    return userDataDir() + "/" + name;
}

std::string programDataDir()
{
    // <prefix>/bin/sonorel -> <prefix>/share/sonorel; a build tree keeps the same shape.
    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QDir::currentPath();
    for (const QString& rel : {QStringLiteral("share/sonorel"), QStringLiteral("../share/sonorel"),
                               QStringLiteral("../../share/sonorel")}) {
        QString d = QDir::cleanPath(exeDir + "/" + rel);
        if (QFileInfo(d).isDir())
            return d.toStdString();
    }
    return QDir::cleanPath(exeDir + "/share/sonorel").toStdString();
}

bool isReadableRegularFile(const std::string& path)
{
    if (path.empty())
        return false;
    QFileInfo fi(QString::fromStdString(path));
    return fi.exists() && fi.isFile() && fi.isReadable();
}

std::optional<std::string> readRegularFile(const std::string& path)
{
    if (!isReadableRegularFile(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

QFileDevice::Permissions permissionBits(const QFileInfo& file)
{
    constexpr QFileDevice::Permissions stored =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    return file.permissions() & stored;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error)
{
    QSaveFile f(QString::fromStdString(path));
    auto fail = [&](const QString& why) {
        if (error)
            *error = why.toStdString();
        f.cancelWriting();
        return false;
    };
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    // The save file copies the old file's permissions with the "User" flags
    // mixed in; the bits as they were go on the new file before it replaces
    // the old one.
    if (const QFileInfo old(QString::fromStdString(path)); old.exists() && !f.setPermissions(permissionBits(old)))
        return fail(f.errorString());
    if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return fail(f.errorString());
    if (!f.commit()) {
        if (error)
            *error = f.errorString().toStdString();
        return false;
    }
    return true;
}

}  // namespace sonorel
