#include "render/glyph_shapes.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "model/process_state.h"
#include "render/emmentaler.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

// Blank either side of a glyph's ink, em.
constexpr double Bearing = 0.06;

struct ShapeStore {
    OutlineFont music{FindEmmentalerFile("emmentaler-20.otf")};
    OutlineFont braces{FindEmmentalerFile("emmentaler-brace.otf")};
    std::unordered_map<int, GlyphShape> shapes;
    GlyphShape none;
};

ShapeStore& store()
{
    return processState<ShapeStore>();
}

QPainterPath emm(std::string_view name)
{
    auto g = store().music.glyph(name);
    return g ? g->path : QPainterPath();
}

// Glyphs of the music font set side by side, each after the previous one's advance.
QPainterPath emmRun(std::string_view names)
{
    QPainterPath run;
    double x = 0;
    while (!names.empty()) {
        const auto space = names.find(' ');
        const std::string_view name = names.substr(0, space);
        names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
        if (name.empty())
            continue;
        if (auto g = store().music.glyph(name)) {
            run.addPath(g->path.translated(x, 0));
            x += g->advance;
        }
    }
    return run;
}

QFont faceFont(GlyphFace face)
{
    QFont f;
    switch (face) {
    case GlyphFace::SerifItalic:
    case GlyphFace::SerifBoldItalic:
    case GlyphFace::SerifBold:
        f.setFamilies({QStringLiteral("C059"), QStringLiteral("DejaVu Serif"), QStringLiteral("AR PL UMing CN")});
        f.setItalic(face != GlyphFace::SerifBold);
        f.setBold(face != GlyphFace::SerifItalic);
        break;
    case GlyphFace::Sans:
        f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
        break;
    case GlyphFace::Chinese:
    case GlyphFace::None:
        f.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")});
        break;
    }
    f.setPixelSize(1000);
    return f;
}

// A text as an outline, 1 em high, its baseline at y 0.
QPainterPath textPath(GlyphFace face, const QString& text)
{
    QPainterPath p;
    p.addText(0, 0, faceFont(face), text);
    return p * QTransform::fromScale(0.001, 0.001);
}

void addBar(QPainterPath& p, double x1, double y1, double x2, double y2)
{
    p.addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void addDot(QPainterPath& p, double cx, double cy, double r)
{
    p.addEllipse(QPointF(cx, cy), r, r);
}

// A slur-like crescent from (x1, y) to (x2, y), bowing by `sag` (down when positive).
void addArc(QPainterPath& p, double x1, double x2, double y, double sag, double thickness)
{
    const double w = x2 - x1;
    QPainterPath a;
    a.moveTo(x1, y);
    a.cubicTo(x1 + w * 0.25, y + sag, x2 - w * 0.25, y + sag, x2, y);
    const double inner = sag - (sag > 0 ? thickness : -thickness);
    a.cubicTo(x2 - w * 0.25, y + inner, x1 + w * 0.25, y + inner, x1, y);
    a.closeSubpath();
    p.addPath(a);
}

// An up-stemmed note of the music font: head centred at (0, 0), stem `length`
// em long, with `flags` flags and an optional grace slash; em of the music font.
QPainterPath stemmedNote(int flags, bool graceSlash, double length = 0.85)
{
    QPainterPath p = emm("noteheads.s2");
    const QRectF head = p.boundingRect();
    const double stemRight = head.right() - 0.004;
    const double stemLeft = stemRight - 0.032;
    addBar(p, stemLeft, -0.04, stemRight, -length);
    if (flags > 0)
        p.addPath(emm(flags == 1 ? "flags.u3" : "flags.u4").translated(stemLeft, -length));
    if (graceSlash)
        p.addPath(emm("flags.ugrace").translated(stemLeft, -length));
    return p;
}

struct Drawing {
    QPainterPath path;
    std::optional<double> advance;  // when set, the path lies in a box from x 0 to this width
};

Drawing graceShape(bool after, int flags)
{
    constexpr double k = 0.75;  // music-font em per glyph em
    QPainterPath note = stemmedNote(flags, flags == 1, 0.8);
    QPainterPath p = note * QTransform::fromScale(k, k);
    const double headRight = 0.33 * k;
    if (after)
        addArc(p, -0.55, 0.05, 0.16, 0.16, 0.045);
    else
        addArc(p, headRight - 0.05, headRight + 0.55, 0.16, 0.16, 0.045);
    return {p, {}};
}

Drawing bracketHook(bool top)
{
    // The bracket's thick line runs through 0.2 of the box width from its
    // left edge; the hook continues it past the end and curls outwards.
    constexpr double w = 0.8, lineCentre = 0.2 * w, half = 0.085;
    QPainterPath p;
    addBar(p, lineCentre - half, -0.22, lineCentre + half, 0.12);
    QPainterPath wing;
    wing.moveTo(lineCentre - half, -0.22);
    wing.cubicTo(lineCentre - half, -0.34, 0.45, -0.40, 0.74, -0.50);
    wing.lineTo(0.76, -0.46);
    wing.cubicTo(0.50, -0.32, lineCentre + half, -0.24, lineCentre + half, -0.10);
    wing.closeSubpath();
    p.addPath(wing);
    if (!top)
        p = p * QTransform::fromScale(1, -1);
    return {p, w};
}

Drawing vectorShape(std::string_view name)
{
    QPainterPath p;
    if (name == "graceAfter8")
        return graceShape(true, 1);
    if (name == "graceBefore8")
        return graceShape(false, 1);
    if (name == "graceAfter16")
        return graceShape(true, 2);
    if (name == "graceBefore16")
        return graceShape(false, 2);
    if (name == "bracketTop")
        return bracketHook(true);
    if (name == "bracketBottom")
        return bracketHook(false);
    if (name == "dashedBar") {
        for (double y = -0.5; y < 0.5; y += 0.2)
            addBar(p, -0.03, y, 0.03, y + 0.12);
    } else if (name == "durationLine") {
        addBar(p, -0.28, -0.025, 0.28, 0.025);
    } else if (name == "graceUnderline") {
        addBar(p, -0.1, -0.02, 0.1, 0.02);
    } else if (name == "barLine") {
        addBar(p, -0.03, -0.5, 0.03, 0.5);
    } else if (name == "crosshair") {
        addBar(p, -0.35, -0.025, -0.08, 0.025);
        addBar(p, 0.08, -0.025, 0.35, 0.025);
        addBar(p, -0.025, -0.35, 0.025, -0.08);
        addBar(p, -0.025, 0.08, 0.025, 0.35);
    } else if (name == "eraser") {
        QPainterPath body;
        body.addRoundedRect(QRectF(-0.35, -0.14, 0.7, 0.28), 0.05, 0.05);
        QPainterPath inner;
        inner.addRect(QRectF(-0.31, -0.10, 0.36, 0.20));
        p = body.subtracted(inner);
        p = p * QTransform().rotate(-30);
    } else if (name == "measureRepeat") {
        QPainterPath slash;
        slash.moveTo(-0.30, 0.40);
        slash.lineTo(-0.14, 0.40);
        slash.lineTo(0.30, -0.40);
        slash.lineTo(0.14, -0.40);
        slash.closeSubpath();
        p.addPath(slash);
        addDot(p, -0.22, -0.22, 0.075);
        addDot(p, 0.22, 0.22, 0.075);
    } else if (name == "arpeggio") {
        const QPainterPath element = emm("scripts.arpeggio");
        const double period = element.boundingRect().width() > 0 ? 0.25 : 0;
        QPainterPath run;
        for (int i = 0; i < 5; ++i)
            run.addPath(element.translated(period * i, 0));
        p = run * QTransform().rotate(-90);
    } else if (name == "tempoNote") {
        // A quarter note and "=", the head low in the glyph so that it stands
        // beside the tempo number printed after it.
        QPainterPath note = stemmedNote(0, false) * QTransform::fromScale(0.9, 0.9);
        p.addPath(note.translated(0, 0.55));
        addBar(p, 0.42, 0.45, 0.68, 0.49);
        addBar(p, 0.42, 0.58, 0.68, 0.62);
    }
    return {p, {}};
}

// Half of a brace, four em for the whole brace, centred on its own middle.
QPainterPath braceHalf(bool upper)
{
    auto g = store().braces.glyph("brace131");
    if (!g)
        return {};
    const QRectF ink = g->path.boundingRect();
    const double k = ink.height() > 0 ? 4.0 / ink.height() : 0;
    QPainterPath whole = g->path * QTransform::fromScale(k, k);
    QPainterPath halfBox;
    halfBox.addRect(upper ? QRectF(-10, -10, 20, 10) : QRectF(-10, 0, 20, 10));
    return whole.intersected(halfBox).translated(0, upper ? 1.0 : -1.0);
}

QPainterPath boxedNumber(int code)
{
    QPainterPath digits = textPath(GlyphFace::Sans, QString::number(code)) * QTransform::fromScale(0.5, 0.5);
    const QRectF ink = digits.boundingRect();
    digits.translate(-ink.center());
    const QRectF frame = digits.boundingRect().adjusted(-0.1, -0.1, 0.1, 0.1);
    QPainterPath p = digits;
    constexpr double t = 0.035;
    addBar(p, frame.left(), frame.top(), frame.right(), frame.top() + t);
    addBar(p, frame.left(), frame.bottom() - t, frame.right(), frame.bottom());
    addBar(p, frame.left(), frame.top(), frame.left() + t, frame.bottom());
    addBar(p, frame.right() - t, frame.top(), frame.right(), frame.bottom());
    return p;
}

// Centres the ink horizontally in its box and moves the drawing by (dx, dy).
GlyphShape finish(QPainterPath path, std::optional<double> advance, double dx, double dy)
{
    GlyphShape s;
    if (advance) {
        path.translate(-*advance / 2, 0);
        s.advance = *advance;
    } else {
        const QRectF ink = path.boundingRect();
        path.translate(-ink.center().x(), 0);
        s.advance = ink.width() + 2 * Bearing;
    }
    s.path = path.translated(dx, dy);
    return s;
}

GlyphShape build(int code)
{
    const GlyphDef* def = FindGlyph(code);
    if (!def)
        return finish(boxedNumber(code), {}, 0, 0);

    Drawing d;
    switch (def->source) {
    case GlyphSource::Emmentaler:
        d.path = emmRun(def->text);
        break;
    case GlyphSource::Brace:
        d.path = braceHalf(std::string_view(def->text) == "upper");
        break;
    case GlyphSource::Text:
        d.path = textPath(def->face, QString::fromUtf8(def->text));
        break;
    case GlyphSource::Shape:
        d = vectorShape(def->text);
        break;
    case GlyphSource::NoteFont:
    case GlyphSource::SmallDigit:
        return {};
    }
    if (d.path.isEmpty())  // a glyph the installed fonts cannot give
        return finish(boxedNumber(code), {}, 0, 0);

    d.path = d.path * QTransform::fromScale(def->scale, def->scale);
    if (d.advance)
        *d.advance *= def->scale;
    if (def->anchor == GlyphAnchor::Ink) {
        const QRectF ink = d.path.boundingRect();
        d.path.translate(0, -ink.center().y());
    }
    return finish(d.path, d.advance, def->dx, def->dy);
}

}  // namespace

bool IsTextSlotGlyph(int code)
{
    const GlyphDef* def = FindGlyph(code);
    return def && (def->source == GlyphSource::NoteFont || def->source == GlyphSource::SmallDigit);
}

const GlyphShape& GlyphShapeOf(int code)
{
    ShapeStore& s = store();
    if (IsTextSlotGlyph(code))
        return s.none;
    auto it = s.shapes.find(code);
    if (it == s.shapes.end())
        it = s.shapes.emplace(code, build(code)).first;
    return it->second;
}

}  // namespace sonorel
