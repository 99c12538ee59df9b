#include "app/startup_decision.h"

#include <QFileInfo>
#include <QString>

namespace sonorel {

FirstContent ChooseFirstContent(const StartupFacts& facts)
{
    if (!facts.commandLinePath.empty())
        return FirstContent::commandLineScore;
    // Another running copy keeps the marker set; only the owner recovers.
    // A run killed before its first autosave left nothing to recover.
    if (!facts.previousRunEnded && facts.autosaveOn && facts.ownsSessionFiles && facts.autosaveExists)
        return FirstContent::recoverAutosave;
    return FirstContent::newScore;
}

std::string CommandLineScorePath(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2 || arguments[1].empty())
        return {};
    return QFileInfo(QString::fromStdString(arguments[1])).absoluteFilePath().toStdString();
}

}  // namespace sonorel
