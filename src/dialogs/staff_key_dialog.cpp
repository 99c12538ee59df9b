/*
 * Builds the modal staff key dialog: seven checkable clef buttons in a two-column grid, the
 * fifteen-row key list and a checkbox. The constructor shows the current keyDialogValues(), and
 * each control writes back to them as it is used, so closing needs no confirming step.
 */
#include "dialogs/staff_key_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/glyph_icon.h"
#include "dialogs/window_text_apply.h"
#include "model/key_clef.h"
#include "model/key_signature_tool.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Maps a code to a button picture. The two percussion codes have their own glyphs; any other code
// takes the glyph from ClefInfoFor, with the C clef when that glyph is 0.
int clefButtonGlyph(int clefCode)
{
    if (clefCode == ClefCode::Percussion)
        return Glyph::PercussionClef;
    if (clefCode == ClefCode::Percussion2)
        return Glyph::PercussionClef2;
    const int g = ClefInfoFor(clefCode).glyph;
    return g != 0 ? g : Glyph::CClef;
}

// Tooltips in button order; the array size ties them to clefButtonCount.
const char* const clefNames[StaffKeyDialog::clefButtonCount] = {
    "高音谱号", "中音谱号", "低音谱号", "打击乐谱号", "次中音谱号", "低位C谱号", "双竖线打击乐谱号"};

}  // namespace

QStringList StaffKeyListItems()
{
    return {u"七个升号"_s, u"六个升号"_s, u"五个升号"_s, u"四个升号"_s, u"三个升号"_s,
            u"二个升号"_s, u"一个升号"_s, u"没有升降"_s, u"一个降号"_s, u"二个降号"_s,
            u"三个降号"_s, u"四个降号"_s, u"五个降号"_s, u"六个降号"_s, u"七个降号"_s};
}

StaffKeyDialog::StaffKeyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"五线谱调号"_s);
    setWindowTitle(u"五线谱调号"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* clefs = new QGridLayout;
    for (int i = 0; i < clefButtonCount; ++i) {
        auto* b = new QPushButton(this);
        // Names run from firstClefButton upward, so button i is Command1_(10+i).
        b->setObjectName(QStringLiteral("Command1_%1").arg(firstClefButton + i));
        b->setIcon(GlyphIcon(clefButtonGlyph(i), 44));
        b->setIconSize(QSize(44, 44));
        b->setFixedSize(56, 56);
        b->setAutoDefault(false);
        b->setCheckable(true);
        // autoExclusive makes the seven buttons, which share one parent, behave as a single radio
        // group.
        b->setAutoExclusive(true);
        b->setToolTip(QString::fromUtf8(clefNames[i]));
        clefs->addWidget(b, i / 2, i % 2);
        // Stores firstClefButton + i; for example the third button stores 12.
        connect(b, &QPushButton::clicked, this, [i] { keyDialogValues().五线谱谱号 = firstClefButton + i; });
        Command1[static_cast<std::size_t>(i)] = b;
    }
    layout->addLayout(clefs);
    auto* right = new QVBoxLayout;
    List1 = new QListWidget(this);
    List1->setObjectName(u"List1"_s);
    List1->addItems(StaffKeyListItems());
    // Tall enough to show all fifteen rows without scrolling.
    List1->setMinimumHeight(List1->sizeHintForRow(0) * 15 + 2 * List1->frameWidth() + 4);
    List1->setMinimumWidth(List1->sizeHintForColumn(0) + 2 * List1->frameWidth() + 24);
    right->addWidget(List1);
    Check1 = new QCheckBox(u"作用到以后的所有行"_s, this);
    Check1->setObjectName(u"Check1"_s);
    right->addWidget(Check1);
    layout->addLayout(right);

    KeyDialogValues& d = keyDialogValues();
    // Ticked for 0 (the start), cleared for -1.
    Check1->setChecked(d.调号作用到以后所有行 + 1 != 0);
    // A stored clef outside 10..16 checks no button.
    const int clef = d.五线谱谱号 - firstClefButton;
    if (clef >= 0 && clef < clefButtonCount)
        Command1[static_cast<std::size_t>(clef)]->setChecked(true);
    // The row is 7 minus the count: seven sharps (7) is row 0, none is row 7, and seven flats (-7)
    // is row 14.
    if (d.五线谱升降数 >= -7 && d.五线谱升降数 <= 7)
        List1->setCurrentRow(7 - d.五线谱升降数);
    connect(Check1, &QCheckBox::clicked, this,
            [](bool on) { keyDialogValues().调号作用到以后所有行 = (on ? 1 : 0) - 1; });
    connect(List1, &QListWidget::currentRowChanged, this, [](int row) {
        // The row is -1 when the list has no current item, and that case stores nothing.
        if (row >= 0)
            keyDialogValues().五线谱升降数 = 7 - row;
    });
    adjustSize();
    CentreOnScreen(this);
}

void ShowStaffKeyDialog(QWidget* parent)
{
    StaffKeyDialog dialog(parent);
    dialog.exec();
}

}  // namespace sonorel
