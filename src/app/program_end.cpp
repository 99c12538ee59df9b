#include "app/program_end.h"

#include <QApplication>
#include <QEvent>

#include "app/main_window.h"

namespace sonorel {
namespace {

// The session's request to quit (a Quit event to the application) goes to
// the editor's close, as its close box would: the editor decides, and a
// refused close leaves the run going.
class SessionEndFilter : public QObject {
public:
    explicit SessionEndFilter(MainWindow& editor) : QObject(&editor), editor_(editor) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit || editor_.unloaded())
            return false;
        editor_.close();
        return true;
    }

private:
    MainWindow& editor_;
};

}  // namespace

void EndProgramWithEditor(MainWindow& editor)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    editor.whenUnloaded([] { QCoreApplication::exit(0); });
    QCoreApplication::instance()->installEventFilter(new SessionEndFilter(editor));
}

}  // namespace sonorel
