/*
 * Builds the modal key-choice dialog: fifteen key buttons two to a row, with the last one centred
 * alone, and a button that accepts. Clicking a key only records a code in chosenKey_. The code is
 * stored in done, which every closing route reaches, and it is written once. It goes to the
 * transcription key setting or to the key tool's ChosenKeyCode, as keyDialogTarget decides.
 * ShowKeySelectDialog runs a dialog made on the stack with exec.
 */
#include "dialogs/key_select_dialog.h"

#include <QGridLayout>
#include <QPushButton>

#include "dialogs/window_text_apply.h"
#include "model/key_signature_tool.h"
#include "model/settings.h"
#include "uitext/score_dialog_texts.h"

namespace sonorel {
namespace {

// The captions run parallel to KeySelectDialog::semitones: index i of each array describes the
// same button.
const char* const keyCaptions[KeySelectDialog::keyCount] = {
    "1=bC", "1=G", "1=bG", "1=D", "1=bD", "1=A", "1=bA", "1=E",
    "1=bE", "1=B", "1=bB", "1=#F", "1=F", "1=#C", "1=C"};

}  // namespace

KeySelectDialog::KeySelectDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(16);
    // Flat keys on the left, sharp keys on the right, "1=C" alone below.
    for (int i = 0; i < keyCount; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(keyCaptions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setAutoDefault(false);
        b->setMinimumSize(90, 32);
        // Buttons 0..13 fill seven rows of two through i / 2 and i % 2. Button 14, "1=C", spans
        // both columns of row 7, and Command2 sits below in row 8.
        if (i < keyCount - 1)
            grid->addWidget(b, i / 2, i % 2);
        else
            grid->addWidget(b, i / 2, 0, 1, 2, Qt::AlignHCenter);
        // The code is the semitones above C plus 2. For example, "1=D" (2) gives 4, "1=bC" (-1)
        // gives 1, and "1=C" gives 2, the default.
        connect(b, &QPushButton::clicked, this, [this, i] { chosenKey_ = semitones[static_cast<std::size_t>(i)] + 2; });
        Command1[static_cast<std::size_t>(i)] = b;
    }
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setAutoDefault(false);
    grid->addWidget(Command2, keyCount / 2 + 1, 0, 1, 2);
    connect(Command2, &QPushButton::clicked, this, &QDialog::accept);
    ApplyWindowTexts(this, SetTextsKeySelect());
    adjustSize();
    CentreOnScreen(this);
}

void KeySelectDialog::done(int result)
{
    // Every close hands the choice on, also the close box.
    if (!stored_) {
        stored_ = true;
        SettingsArray& s = settings();
        if (s.whole(S::keyDialogTarget) == 1)
            s[S::transcriptionKey] = static_cast<float>(chosenKey_);
        else
            keyDialogValues().ChosenKeyCode = chosenKey_;
    }
    QDialog::done(result);
}

void ShowKeySelectDialog(QWidget* parent)
{
    KeySelectDialog dialog(parent);
    dialog.exec();
}

}  // namespace sonorel
