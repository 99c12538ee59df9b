#pragma once
// Keeps the mark of unsaved changes true to the score file: after the
// user's input (a key, a click, the wheel, typed text) and whenever an edit
// asks (ViewHooks::checkModified), the score is compared with its file
// (RefreshDocumentModified) once the event loop is free again. A dialog
// with its own event loop applies what it holds only after that loop has
// returned, so a comparison made inside such a loop is made again once the
// events come from the loop below it.

#include <QObject>
#include <QTimer>

namespace sonorel {

class ModifiedCheck : public QObject {
public:
    explicit ModifiedCheck(QObject* parent);
    ~ModifiedCheck() override;

    // Compares soon.
    void request();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run();

    QTimer timer_;
    int checkedInLoop_ = 0;  // the event-loop depth of the last comparison
    qint64 lastCostMs_ = 0;  // how long it took
};

}  // namespace sonorel
