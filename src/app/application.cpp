#include "app/application.h"

#include <QApplication>
#include <QMainWindow>

namespace sonorel {

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Sonorel");
    QApplication::setOrganizationName("Sonorel");
    QMainWindow window;
    window.setWindowTitle("Sonorel");
    window.resize(1024, 720);
    window.show();
    return app.exec();
}

}  // namespace sonorel
