/*
 * Starts the editor. SetUpProgramSignals runs before the QApplication exists; then the application
 * and organization names, the translations and the Chinese file listing are set up. The
 * command-line arguments are passed to Main. When Main gives no window, the function returns 0
 * without entering the event loop. Otherwise the window goes to EndProgramWithEditor and the event
 * loop runs.
 */
#include "app/application.h"

#include <QApplication>

#include "app/file_listing_texts.h"
#include "app/main_window.h"
#include "app/program_end.h"
#include "app/qt_translations.h"
#include "app/startup.h"
#include "platform/process_signals.h"

namespace sonorel {

int runApplication(int argc, char** argv)
{
    SetUpProgramSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Sonorel");
    QApplication::setOrganizationName("Sonorel");
    InstallQtTranslations();
    InstallChineseFileListing();
    std::vector<std::string> arguments;
    for (const QString& a : QCoreApplication::arguments())
        arguments.push_back(a.toStdString());
    auto window = Main(arguments);
    // No window means start-up has ended the run.
    if (!window)
        return 0;
    EndProgramWithEditor(*window);
    return app.exec();
}

}  // namespace sonorel
