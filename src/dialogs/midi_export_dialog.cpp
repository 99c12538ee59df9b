/*
 * Builds the MIDI text dialog at fixed positions given in twips and keeps each of its three boxes
 * under a GB18030 byte limit. A box index of 0, 1 or 2 selects both the score header's stored text
 * and its last accepted text, through storedText and acceptedText. load() applies the texts and
 * fills the boxes from the stored texts. Each textChanged goes through boxChanged, which either
 * accepts the new text or puts back the last accepted one. accept() copies the three boxes back to
 * the stored texts.
 */
#include "dialogs/midi_export_dialog.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>

#include "dialogs/window_text_apply.h"
#include "model/score_header.h"
#include "platform/text_codec.h"
#include "uitext/midi_export_texts.h"

namespace sonorel {
namespace {

// Twips to pixels (15 twips a pixel).
QRect twips(int left, int top, int width, int height)
{
    // Integer division truncates: 1050 twips gives 70 pixels and 285 gives 19.
    return {left / 15, top / 15, width / 15, height / 15};
}

// The score's stored texts and last accepted texts, by box index.
std::string& storedText(int box)
{
    ScoreHeader& h = scoreHeader();
    // Any index other than 0 or 1 selects the extra information.
    return box == 0 ? h.midiCopyright : box == 1 ? h.midiWorkName : h.midiExtraInfo;
}

std::string& acceptedText(int box)
{
    ScoreHeader& h = scoreHeader();
    return box == 0 ? h.midiDialogCopyright : box == 1 ? h.midiDialogWorkName : h.midiDialogExtraInfo;
}

}  // namespace

std::size_t Gb18030Length(const std::string& utf8)
{
    // Counts bytes after conversion rather than UTF-8 bytes, so a common Chinese character counts
    // as 2 bytes instead of 3.
    return encodeGb18030(utf8).size();
}

MidiExportDialog::MidiExportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Formbanquan"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // 247 by 347 pixels.
    setFixedSize(3705 / 15, 5205 / 15);

    // Both arrays are in box-index order, so the title (index 1) is placed at the top even though
    // it comes second.
    const std::array<QRect, 3> labelPlaces = {twips(690, 1050, 1770, 285), twips(690, 90, 1770, 285),
                                              twips(750, 2520, 1770, 285)};
    const std::array<QRect, 3> boxPlaces = {twips(300, 1365, 3135, 930), twips(300, 390, 3135, 465),
                                            twips(300, 2835, 3135, 855)};
    for (int i = 0; i < 3; ++i) {
        const auto k = static_cast<std::size_t>(i);
        Label1[k] = new QLabel(this);
        Label1[k]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        Label1[k]->setGeometry(labelPlaces[k]);
        txtNote[k] = new QPlainTextEdit(this);
        txtNote[k]->setObjectName(QStringLiteral("txtNote(%1)").arg(i));
        txtNote[k]->setGeometry(boxPlaces[k]);
        txtNote[k]->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
        // Tab moves to the next box instead of typing a tab character.
        txtNote[k]->setTabChangesFocus(true);
        connect(txtNote[k], &QPlainTextEdit::textChanged, this, [this, i] { boxChanged(i); });
    }
    // Tab order top to bottom: title, copyright, extra information.
    setTabOrder(txtNote[1], txtNote[0]);
    setTabOrder(txtNote[0], txtNote[2]);

    Command3 = new QPushButton(this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twips(1200, 3960, 1095, 375));
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(465, 4575, 1095, 400));
    Command1->setDefault(true);
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(1950, 4560, 1260, 400));
    connect(Command1, &QPushButton::clicked, this, &MidiExportDialog::accept);
    connect(Command2, &QPushButton::clicked, this, &MidiExportDialog::reject);
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (showStereo)
            showStereo();
    });
    ApplyWindowTexts(this, SetTextsMidiExport());
    fitButtons();
}

// Buttons at least as wide and high as their texts need.
void MidiExportDialog::fitButtons()
{
    // expandedTo keeps the twip-based size unless the text needs more; load() calls this again
    // after it applies the texts.
    for (QPushButton* b : {Command1, Command2, Command3})
        b->resize(b->size().expandedTo(b->sizeHint()));
}

void MidiExportDialog::load()
{
    ApplyWindowTexts(this, SetTextsMidiExport());
    fitButtons();
    CentreOnScreen(this);
    for (int i = 0; i < 3; ++i)
        txtNote[static_cast<std::size_t>(i)]->setPlainText(QString::fromStdString(storedText(i)));
    // The title box is first in the tab order.
    txtNote[1]->setFocus();
}

void MidiExportDialog::boxChanged(int box)
{
    QPlainTextEdit* edit = txtNote[static_cast<std::size_t>(box)];
    const std::size_t limit = static_cast<std::size_t>(byteLimit[static_cast<std::size_t>(box)]);
    std::string text = edit->toPlainText().toStdString();
    // Reaching the limit counts as too long, so a kept text is always at least one byte below it.
    if (Gb18030Length(text) >= limit) {
        // Back to the last accepted text; one that is itself too long (a
        // score's stored text) leaves the box empty.
        const std::string& previous = acceptedText(box);
        text = Gb18030Length(previous) < limit ? previous : std::string();
        {
            // Keeps setPlainText from re-entering boxChanged.
            const QSignalBlocker block(edit);
            edit->setPlainText(QString::fromStdString(text));
        }
        // Puts the cursor after the restored text so typing continues at its end.
        edit->moveCursor(QTextCursor::End);
    }
    // Runs after every change, kept or restored, so the accepted text follows what the box shows.
    acceptedText(box) = text;
}

void MidiExportDialog::accept()
{
    for (int i = 0; i < 3; ++i)
        storedText(i) = txtNote[static_cast<std::size_t>(i)]->toPlainText().toStdString();
    QDialog::accept();
}

}  // namespace sonorel
