/*
 * Maps the Chinese face names that scores use onto packaged fonts, loads the two Emmentaler faces,
 * and checks the score header's font slots against the resulting names. RegisterProgramFonts has
 * to run first: ScreenFontNames counts a face name only when one of its registered substitutes is
 * installed, and ValidateFonts replaces each listed slot whose name is missing from that list.
 */
#include "render/program_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <array>
#include <utility>

#include "model/layout_metrics.h"
#include "model/score_header.h"
#include "render/drawing_services.h"
#include "render/emmentaler.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

const QString serif = QStringLiteral("AR PL UMing CN");
const QString sans = QStringLiteral("WenQuanYi Micro Hei");

// Face names of scores and the packaged fonts that stand in for them, best first.
const std::array<std::pair<QString, QStringList>, 8> faceSubstitutions{{
    {QStringLiteral("宋体"), {serif, sans}},
    {QStringLiteral("SimSun"), {serif, sans}},
    {QStringLiteral("黑体"), {sans, serif}},
    {QStringLiteral("SimHei"), {sans, serif}},
    {QStringLiteral("楷体_GB2312"), {serif, sans}},
    {QStringLiteral("KaiTi_GB2312"), {serif, sans}},
    {QStringLiteral("楷体"), {serif, sans}},
    {QStringLiteral("KaiTi"), {serif, sans}},
}};

}  // namespace

bool RegisterProgramFonts()
{
    for (const auto& [face, substitutes] : faceSubstitutions)
        QFont::insertSubstitutions(face, substitutes);
    // One file that is not found or fails to load makes the result false, but the loop still tries
    // the other face.
    bool loaded = true;
    for (const auto& [file, family] : {std::pair{"emmentaler-20.otf", "Emmentaler-20"},
                                       std::pair{"emmentaler-brace.otf", "Emmentaler-Brace"}}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family)))
            continue;  // registered before
        const std::string path = FindEmmentalerFile(file);
        // addApplicationFont returns a negative id on failure, and an empty path also counts as a
        // failure.
        if (path.empty() || QFontDatabase::addApplicationFont(QString::fromStdString(path)) < 0)
            loaded = false;
    }
    return loaded;
}

QStringList ScreenFontNames()
{
    QStringList names = QFontDatabase::families();
    // A face name is added once, as soon as any of its substitutes is installed; the break stops
    // it from being listed twice.
    for (const auto& [face, substitutes] : faceSubstitutions) {
        for (const QString& s : QFont::substitutes(face)) {
            if (QFontDatabase::hasFamily(s)) {
                names << face;
                break;
            }
        }
    }
    return names;
}

void ValidateFonts()
{
    const QStringList available = ScreenFontNames();
    LayoutMetrics& m = layoutMetrics();
    ScoreHeader& h = scoreHeader();
    for (int slot : {FontSlotNo::Title, FontSlotNo::Lyric, FontSlotNo::Note, FontSlotNo::Slot6,
                     FontSlotNo::Slot7, FontSlotNo::Slot8}) {
        FontSlot& current = h.font(slot);
        const QString name = QString::fromStdString(current.name);
        // The match is case-sensitive, so a slot naming "simsun" is treated as missing.
        if (available.contains(name, Qt::CaseSensitive))
            continue;
        if (const auto& show = drawingServices().showMessage)
            show(MsgFontMissingFor(name));
        // The title and lyric slots, numbered up to Lyric, take DefaultFontName; the rest take
        // DefaultHeavyFontName.
        const std::string& stand = slot <= FontSlotNo::Lyric ? m.DefaultFontName : m.DefaultHeavyFontName;
        FontSlot& base = m.baseFont(slot);
        // The layout's base font is replaced only while it still names the same missing font, so a
        // base that already differs is kept.
        if (base.name == current.name) {
            base.name = stand;
            base.bold = 0;
        }
        current.name = stand;
        current.bold = 0;
    }
}

}  // namespace sonorel
