// The import options dialog: what it shows of the file and what a pick chooses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "midiin/import_options_dialog.h"
#include "platform/window_title.h"

namespace sonorel {
namespace {

// Builds the file info the dialogs are made from: a 3/4 time signature with its key found, so
// there is a metre and a key to show.
MidiImportInfo waltzInfo()
{
    MidiImportInfo info;
    info.timeSigNumerator = 3;
    info.timeSigDenominator = 4;
    info.keyFound = 1;
    info.keyCode = 0;  // two flats
    return info;
}

// Gathers a combo box's item texts in order, so that a whole list is checked in one expectation.
// An empty box gives an empty list.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

TEST(ImportOptionsDialog, ShowsTheFile)
{
    ImportOptions options;
    MidiImportOptionsDialog d(waltzInfo(), 90, options);
    EXPECT_EQ(d.windowTitle(), "选择MIDI特性");
    // Showing the dialog and processing events lets it lay itself out before its width is measured
    // against the title.
    d.show();
    QApplication::processEvents();
    EXPECT_GE(d.width(), WholeTitleWidth(d)) << "a title bar shows the whole title";
    EXPECT_EQ(d.Label6->text(), " 3/ 4");
    EXPECT_EQ(d.Label4->text(), "90");
    EXPECT_EQ(d.Label5->text(), "1=bB");
    EXPECT_EQ(d.Label8->text(), "起始拍");
    EXPECT_EQ(d.Command1->text(), "开始读取");
    EXPECT_EQ(items(d.Combo4), (QStringList{" 1", " 2", " 3"}));
    // Every picker starts with no selection and shows the placeholder, so a dialog closed without
    // a pick changes nothing.
    for (QComboBox* box : {d.Combo1, d.Combo2, d.Combo3, d.Combo4}) {
        EXPECT_EQ(box->currentIndex(), -1);
        EXPECT_EQ(box->placeholderText(), "缺省");
    }

    MidiImportInfo noKey = waltzInfo();
    noKey.keyFound = 0;
    MidiImportOptionsDialog d2(noKey, 120, options);
    EXPECT_EQ(d2.Label5->text(), "没定");
}

TEST(ImportOptionsDialog, PicksChooseAndClosingKeepsDefaults)
{
    ImportOptions options;
    {
        MidiImportOptionsDialog d(waltzInfo(), 90, options);
        d.Command1->click();
    }
    EXPECT_EQ(options, ImportOptions{});

    MidiImportOptionsDialog d(waltzInfo(), 90, options);
    emit d.Combo4->activated(2);  // start beat 3 of the file's 3/4
    emit d.Combo2->activated(0);  // 2/4 refills the start beats
    // Start beat 3 stays in the options even though the 2/4 pick refills the list with only two
    // beats.
    EXPECT_EQ(options.chosenBeats, 2);
    EXPECT_EQ(options.chosenBeatUnit, 4);
    EXPECT_EQ(options.startBeat, 3);
    EXPECT_EQ(items(d.Combo4), (QStringList{" 1", " 2"}));
    struct KeyCase {
        int index, code;
    };
    // Each case pairs a combo index with the key code it stores. The codes do not follow the index
    // order, so each listed index is checked on its own.
    for (KeyCase k : {KeyCase{0, 2}, KeyCase{1, 4}, KeyCase{2, 3}, KeyCase{6, 8}, KeyCase{11, 1}, KeyCase{12, 0}}) {
        emit d.Combo1->activated(k.index);
        EXPECT_EQ(options.chosenKey, k.code) << k.index;
        EXPECT_EQ(options.keyChosen, 1);
    }
    emit d.Combo3->activated(4);
    // The picked tempo is expected to equal 90, the value the dialog was built with.
    EXPECT_EQ(options.chosenTempo, 90);
}

}  // namespace
}  // namespace sonorel
