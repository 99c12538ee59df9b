#include "render/glyph_shapes.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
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
    std::unordered_map<std::string, std::optional<OutlineGlyph>> named;
    GlyphShape none;
};

ShapeStore& store()
{
    return processState<ShapeStore>();
}

// Twice the signed area of a path's outline (the sign gives its turning direction).
double signedArea(const QPainterPath& path)
{
    double area = 0;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        for (qsizetype i = 0; i + 1 < poly.size(); ++i)
            area += poly[i].x() * poly[i + 1].y() - poly[i + 1].x() * poly[i].y();
    }
    return area;
}

// Adds a part to a drawing. Parts may overlap; every part is turned the same
// way round, so that with the winding rule the drawing is their union.
void addPart(QPainterPath& drawing, const QPainterPath& part)
{
    drawing.addPath(signedArea(part) < 0 ? part.toReversed() : part);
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
            addPart(run, g->path.translated(x, 0));
            x += g->advance;
        }
    }
    return run;
}

QFont faceFont(GlyphFace face)
{
    QFont f;
    f.setFamilies(GlyphFaceFamilies(face));
    f.setItalic(face == GlyphFace::SerifItalic || face == GlyphFace::SerifBoldItalic);
    f.setBold(face == GlyphFace::SerifBold || face == GlyphFace::SerifBoldItalic);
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
    QPainterPath bar;
    bar.addRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
    addPart(p, bar);
}

void addDot(QPainterPath& p, double cx, double cy, double r)
{
    QPainterPath dot;
    dot.addEllipse(QPointF(cx, cy), r, r);
    addPart(p, dot);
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
    addPart(p, a);
}

// An up-stemmed note of the music font: head centred at (0, 0), stem `length`
// em long, with `flags` flags and an optional grace slash; em of the music font.
QPainterPath stemmedNote(int flags, bool graceSlash, double length = 0.85)
{
    QPainterPath p;
    addPart(p, emm("noteheads.s2"));
    const QRectF head = p.boundingRect();
    const double stemRight = head.right() - 0.004;
    const double stemLeft = stemRight - 0.032;
    addBar(p, stemLeft, -0.04, stemRight, -length);
    if (flags > 0)
        addPart(p, emm(flags == 1 ? "flags.u3" : "flags.u4").translated(stemLeft, -length));
    if (graceSlash)
        addPart(p, emm("flags.ugrace").translated(stemLeft, -length));
    return p;
}

// The outline of a line drawn with a round pen `width` em wide.
QPainterPath stroked(const QPainterPath& centreLine, double width)
{
    QPainterPathStroker pen;
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen.createStroke(centreLine);
}

// A short curved line from `from` to `to`, bending through `control`.
QPainterPath curvedLine(QPointF from, QPointF control, QPointF to)
{
    QPainterPath line(from);
    line.quadTo(control, to);
    return stroked(line, 0.05);
}

// The wavy line of an arpeggio, `waves` waves tall, its lower end at y 0.
QPainterPath arpeggioWaves(int waves)
{
    QPainterPath p;
    auto element = store().music.glyph("scripts.arpeggio");
    for (int i = 0; element && i < waves; ++i)
        addPart(p, element->path.translated(0, -element->advance * i));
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
    // The music font's bracket tip, its origin at the outer corner of the
    // bracket's thick line. That line is drawn 0.2 of the box width from the
    // box's left edge with a pen 1/6 em wide; the tip is as thick as the line.
    constexpr double k = 1.5, pen = 1.0 / 6, w = 0.85;
    const double origin = 0.2 * w - pen / 2;
    QPainterPath p = emm(top ? "brackettips.up" : "brackettips.down") * QTransform::fromScale(k, k);
    return {p.translated(origin, 0), w};
}

// A clef change with a small 8 centred below it: the clef an octave lower.
QPainterPath octaveClefChange(std::string_view clefName)
{
    QPainterPath clef = emm(clefName);
    if (clef.isEmpty())
        return {};
    QPainterPath eight = emm("eight");
    if (eight.isEmpty())
        eight = textPath(GlyphFace::SerifBold, "8");
    const QRectF c = clef.boundingRect(), e0 = eight.boundingRect();
    if (e0.height() <= 0)
        return clef;
    const double k = 0.3 * c.height() / e0.height();
    eight = eight * QTransform::fromScale(k, k);
    const QRectF e = eight.boundingRect();
    QPainterPath p = clef;
    addPart(p, eight.translated(c.center().x() - e.center().x(), c.bottom() + 0.06 * c.height() - e.top()));
    return p;
}

Drawing vectorShape(std::string_view name)
{
    QPainterPath p;
    if (name == "clefG8Change")
        return {octaveClefChange("clefs.G_change"), {}};
    if (name == "clefF8Change")
        return {octaveClefChange("clefs.F_change"), {}};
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
        // A block eraser seen slanting: its rubber end filled, its sleeve outlined.
        QPainterPath rubber;
        rubber.addRoundedRect(QRectF(0.02, -0.14, 0.33, 0.28), 0.05, 0.05);
        QPainterPath sleeve;
        sleeve.addRect(QRectF(-0.33, -0.125, 0.35, 0.25));
        QPainterPathStroker outline;
        outline.setWidth(0.05);
        outline.setJoinStyle(Qt::MiterJoin);
        addPart(p, rubber);
        addPart(p, outline.createStroke(sleeve));
        p = p * QTransform().rotate(-30);
    } else if (name == "measureRepeat") {
        QPainterPath slash;
        slash.moveTo(-0.30, 0.40);
        slash.lineTo(-0.14, 0.40);
        slash.lineTo(0.30, -0.40);
        slash.lineTo(0.14, -0.40);
        slash.closeSubpath();
        addPart(p, slash);
        addDot(p, -0.22, -0.22, 0.075);
        addDot(p, 0.22, 0.22, 0.075);
    } else if (name == "arpeggio") {
        p = arpeggioWaves(6);
    } else if (name == "arpeggioUp" || name == "arpeggioDown") {
        // Five waves and an arrowhead at the end the chord is rolled towards.
        p = arpeggioWaves(5);
        const QRectF waves = p.boundingRect();
        if (name == "arpeggioUp")
            addPart(p, emm("scripts.arpeggio.arrow.1").translated(0, waves.top()));
        else
            addPart(p, emm("scripts.arpeggio.arrow.M1").translated(0, waves.bottom()));
    } else if (name == "slurArc") {
        addArc(p, -0.4, 0.4, 0.1, -0.24, 0.05);
    } else if (name == "wavyLine") {
        auto element = store().music.glyph("scripts.trill_element");
        for (int i = 0; element && i < 4; ++i)
            addPart(p, element->path.translated(element->advance * i, 0));
    } else if (name == "tremolo3") {
        for (int i = 0; i < 3; ++i) {
            QPainterPath beam;
            const double y = 0.16 * (i - 1);
            beam.moveTo(-0.2, y + 0.07);
            beam.lineTo(0.2, y - 0.05);
            beam.lineTo(0.2, y + 0.02);
            beam.lineTo(-0.2, y + 0.14);
            beam.closeSubpath();
            addPart(p, beam);
        }
    } else if (name == "doit") {
        addPart(p, curvedLine({-0.3, 0.15}, {0.15, 0.15}, {0.3, -0.3}));
    } else if (name == "fall") {
        addPart(p, curvedLine({-0.3, -0.15}, {0.15, -0.15}, {0.3, 0.3}));
    } else if (name == "scoop") {
        addPart(p, curvedLine({-0.3, 0.3}, {-0.15, -0.15}, {0.3, -0.15}));
    } else if (name == "plop") {
        addPart(p, curvedLine({-0.3, -0.3}, {-0.15, 0.15}, {0.3, 0.15}));
    } else if (name == "bend") {
        addPart(p, curvedLine({-0.25, 0.3}, {0.1, 0.3}, {0.1, -0.2}));
        QPainterPath head;
        head.moveTo(0.1, -0.35);
        head.lineTo(0.2, -0.17);
        head.lineTo(0.0, -0.17);
        head.closeSubpath();
        addPart(p, head);
    } else if (name == "tempoNote") {
        // A quarter note and "=", the head low in the glyph so that it stands
        // beside the tempo number printed after it.
        QPainterPath note = stemmedNote(0, false) * QTransform::fromScale(0.9, 0.9);
        addPart(p, note.translated(0, 0.8));
        addBar(p, 0.42, 0.70, 0.68, 0.74);
        addBar(p, 0.42, 0.83, 0.68, 0.87);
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
    s.path.setFillRule(Qt::WindingFill);  // parts overlap: their union is the glyph
    return s;
}

GlyphShape boxed(int code)
{
    GlyphShape s = finish(boxedNumber(code), {}, 0, 0);
    s.boxedCode = true;
    return s;
}

GlyphShape build(int code)
{
    const GlyphDef* def = FindGlyph(code);
    if (!def)
        return boxed(code);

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
        return boxed(code);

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

QStringList GlyphFaceFamilies(GlyphFace face)
{
    switch (face) {
    case GlyphFace::SerifItalic:
    case GlyphFace::SerifBoldItalic:
    case GlyphFace::SerifBold:
        return {QStringLiteral("C059"), QStringLiteral("DejaVu Serif"), QStringLiteral("AR PL UMing CN")};
    case GlyphFace::Sans:
        return {QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")};
    case GlyphFace::Chinese:
    case GlyphFace::None:
        break;
    }
    return {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("AR PL UMing CN")};
}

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

GlyphExtent GlyphExtentAt(int code, double points)
{
    const GlyphShape& shape = GlyphShapeOf(code);
    const double em = points * 20;
    const QRectF box = shape.path.boundingRect();
    return {QRectF(box.left() * em, box.top() * em, box.width() * em, box.height() * em), shape.advance * em};
}

const OutlineGlyph* MusicGlyphOutline(std::string_view name)
{
    ShapeStore& s = store();
    auto found = s.named.find(std::string(name));
    if (found == s.named.end())
        found = s.named.emplace(std::string(name), s.music.glyph(name)).first;
    return found->second ? &*found->second : nullptr;
}

}  // namespace sonorel
