/*
 * Builds the modeless jump-label dialog and keeps a single instance of it between uses. Each of
 * the 36 checkable digit buttons passes its index to JumpLabelDigit. The confirm button calls
 * JumpLabelConfirmed and then closes the dialog. ShowJumpLabelDialog fetches or remakes the
 * instance and places it over the owner. It then resets the dialog through load, which calls
 * JumpLabelOpened before it clears the rows, and shows the dialog without blocking.
 */
#include "dialogs/jump_label_dialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/curve_input_hooks.h"
#include "platform/dialog_owner.h"

namespace sonorel {

JumpLabelDialog::JumpLabelDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("设置跳转");
    setWindowTitle(QStringLiteral("设置跳转"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* digits = new QGridLayout;
    // Each row gets its own exclusive group, so checking a digit unchecks the other digit of that
    // row.
    for (int row = 0; row < 4; ++row) {
        rows_[static_cast<std::size_t>(row)] = new QButtonGroup(this);
        rows_[static_cast<std::size_t>(row)]->setExclusive(true);
    }
    // Index i goes to row i / 9 and digit i % 9. For example, i = 20 is row 2, digit 2. The whole
    // index, not only the digit, reaches JumpLabelDigit.
    for (int i = 0; i < 36; ++i) {
        auto* b = new QPushButton(QString::number(i % 9), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setCheckable(true);
        b->setFixedWidth(32);
        rows_[static_cast<std::size_t>(i / 9)]->addButton(b, i);
        digits->addWidget(b, i / 9, i % 9);
        connect(b, &QPushButton::clicked, this, [i] { JumpLabelDigit(i); });
        Command1[static_cast<std::size_t>(i)] = b;
    }
    layout->addLayout(digits);
    Command2 = new QPushButton(QStringLiteral("确 定"), this);
    Command2->setObjectName("Command2");
    layout->addWidget(Command2);
    connect(Command2, &QPushButton::clicked, this, [this] {
        JumpLabelConfirmed();
        close();
    });
}

void JumpLabelDialog::load()
{
    JumpLabelOpened();
    for (QButtonGroup* row : rows_) {
        // An exclusive group won't let its checked button be unchecked. Exclusivity is therefore
        // lifted while the row is cleared and put back afterwards.
        row->setExclusive(false);
        for (QAbstractButton* b : row->buttons())
            b->setChecked(false);
        row->setExclusive(true);
    }
}

JumpLabelDialog& jumpLabelDialog()
{
    // A QPointer turns null once the dialog is destroyed, so the next call makes a new dialog with
    // no parent.
    static QPointer<JumpLabelDialog> dialog;
    if (!dialog)
        dialog = new JumpLabelDialog();
    return *dialog;
}

void ShowJumpLabelDialog(QWidget* owner)
{
    JumpLabelDialog& d = jumpLabelDialog();
    KeepOver(d, owner);
    d.load();
    d.show();
    d.raise();
    d.activateWindow();
}

}  // namespace sonorel
