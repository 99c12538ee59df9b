/*
 * Builds the import options dialog: four boxes with no item chosen, labels showing what the file
 * holds, and a button that accepts. Each user pick from a box goes through its pick method and is
 * parsed back to a number with leadingNumber. That number is written into the ImportOptions the
 * caller passed by reference, so those options must outlive the dialog. Picking a metre also
 * refills the start-beat box to match the new number of beats.
 */
#include "midiin/import_options_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "model/key_clef.h"
#include "platform/window_title.h"

namespace sonorel {
namespace {

// Shown as the placeholder while a box has no current item.
constexpr const char* DefaultText = "缺省";

QComboBox* makeCombo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    box->setPlaceholderText(DefaultText);
    // Index -1 shows the placeholder; nothing reaches the options until the user picks an item.
    box->setCurrentIndex(-1);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

int leadingNumber(const QString& text)
{
    // Reads only the digits at the start of the trimmed text: " 3" gives 3, "2/4" gives 2, and
    // text with no leading digit gives 0.
    int n = 0;
    bool any = false;
    for (QChar ch : text.trimmed()) {
        if (!ch.isDigit())
            break;
        n = n * 10 + ch.digitValue();
        any = true;
    }
    return any ? n : 0;
}

}  // namespace

QString NumberWithSignPlace(int n)
{
    // 5 gives " 5" and -1 gives "-1", so numbers with and without a sign take the same width.
    return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n);
}

MidiImportOptionsDialog::MidiImportOptionsDialog(const MidiImportInfo& info, int tempo,
                                                 ImportOptions& options, QWidget* parent)
    : QDialog(parent), options_(options)
{
    setObjectName("选择midi特性");
    Label1 = makeLabel(this, "Label1");
    Label2 = makeLabel(this, "Label2");
    Label3 = makeLabel(this, "Label3");
    Label4 = makeLabel(this, "Label4");
    Label5 = makeLabel(this, "Label5");
    Label6 = makeLabel(this, "Label6");
    Label7 = makeLabel(this, "Label7");
    Label8 = makeLabel(this, "Label8");
    Combo1 = makeCombo(this, "Combo1",
                       {"C", "D", "bD", "E", "bE", "F", "#F", "G", "bG", "A", "bA", "B", "bB"});
    Combo2 = makeCombo(this, "Combo2", {"2/4", "3/4", "4/4"});
    Combo3 = makeCombo(this, "Combo3", {"50", "60", "70", "80", "90", "100", "110", "120", "130", "140"});
    Combo4 = makeCombo(this, "Combo4", {});
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Combo1, 0, 1);
    grid->addWidget(Label5, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Combo2, 1, 1);
    grid->addWidget(Label6, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Combo3, 2, 1);
    grid->addWidget(Label4, 2, 2);
    grid->addWidget(Label8, 3, 0);
    grid->addWidget(Combo4, 3, 1);
    grid->addWidget(Label7, 3, 2);
    grid->addWidget(Command1, 4, 0, 1, 3);

    SetTextsMidiImportOptions(*this);
    // Until a metre is picked, the start-beat box offers the beats of the file's metre.
    改变起始(info.timeSigNumerator);
    Label4->setText(QString::number(tempo));
    Label6->setText(NumberWithSignPlace(info.timeSigNumerator) + "/" + NumberWithSignPlace(info.timeSigDenominator));
    // The file's key is shown only when keyFound is 1; otherwise the label reads "没定".
    Label5->setText(info.keyFound == 1 ? QString::fromStdString(KeyCodeToLabel(info.keyCode)) : QStringLiteral("没定"));

    // activated: only a pick from the list counts, not a change made by the program.
    connect(Combo1, &QComboBox::activated, this, [this](int i) { pickKey(i); });
    connect(Combo2, &QComboBox::activated, this, [this](int i) { pickMetre(i); });
    connect(Combo3, &QComboBox::activated, this, [this](int i) { pickTempo(i); });
    connect(Combo4, &QComboBox::activated, this, [this](int i) { pickStartBeat(i); });
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

void MidiImportOptionsDialog::改变起始(int n)
{
    // Clearing drops the old beats; the placeholder and index -1 leave no beat shown as picked.
    Combo4->clear();
    Combo4->setPlaceholderText(DefaultText);
    for (int i = 1; i <= n; ++i)
        Combo4->addItem(NumberWithSignPlace(i));
    Combo4->setCurrentIndex(-1);
}

void MidiImportOptionsDialog::pickKey(int index)
{
    if (index < 0)
        return;
    const int semitones = KeyNameToSemitones(Combo1->itemText(index).toStdString());
    // The double modulo keeps the code in 0..11 even when the sum is negative: a shift of 0 gives
    // 2 and a shift of 11 gives 1.
    options_.chosenKey = static_cast<std::int16_t>(((2 + semitones) % 12 + 12) % 12);
    options_.keyChosen = 1;
}

void MidiImportOptionsDialog::pickMetre(int index)
{
    if (index < 0)
        return;
    const QString text = Combo2->itemText(index);
    // For "3/4", character 0 gives 3 beats and character 2 gives a unit of 4; this relies on every
    // item being single digits.
    options_.chosenBeats = static_cast<std::uint8_t>(leadingNumber(text.left(1)));
    // The start-beat box is refilled to beats 1..chosenBeats before the beat unit is stored.
    改变起始(options_.chosenBeats);
    options_.chosenBeatUnit = static_cast<std::uint8_t>(leadingNumber(text.mid(2, 1)));
}

void MidiImportOptionsDialog::pickTempo(int index)
{
    if (index >= 0)
        options_.chosenTempo = static_cast<std::uint8_t>(leadingNumber(Combo3->itemText(index)));
}

void MidiImportOptionsDialog::pickStartBeat(int index)
{
    if (index >= 0)
        options_.startBeat = static_cast<std::uint8_t>(leadingNumber(Combo4->itemText(index)));
}

void SetTextsMidiImportOptions(MidiImportOptionsDialog& dialog)
{
    dialog.setWindowTitle("选择MIDI特性");
    KeepTitleWhole(dialog);
    dialog.Label3->setText("选择速度");
    dialog.Label2->setText("选择节拍");
    dialog.Label1->setText("选择调性");
    dialog.Label8->setText("起始拍");
    dialog.Command1->setText("开始读取");
    for (QComboBox* box : {dialog.Combo1, dialog.Combo2, dialog.Combo3, dialog.Combo4})
        box->setPlaceholderText(DefaultText);
}

}  // namespace sonorel
