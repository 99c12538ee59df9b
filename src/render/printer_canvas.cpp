/*
 * Draws on a paged Qt device through the painter canvas, scaled by the device's own DPI; a new
 * page needs the painter open before it advances.
 */
#include "render/printer_canvas.h"

#include <QPagedPaintDevice>

namespace sonorel {
namespace {

double twipsPerDevicePixel(const QPaintDevice& device)
{
    const int dpi = device.logicalDpiX();
    // A device reporting no DPI falls back to the screen scale.
    return dpi > 0 ? 1440.0 / dpi : ScreenTwipsPerPixel;
}

}  // namespace

PrinterCanvas::PrinterCanvas(QPagedPaintDevice& device)
    : PainterCanvas(twipsPerDevicePixel(device)), device_(device)
{
}

QPaintDevice& PrinterCanvas::paintDevice()
{
    return device_;
}

bool PrinterCanvas::newPage()
{
    painter();  // a page starts with the painter
    return device_.newPage();
}

void PrinterCanvas::endDocument()
{
    endPainting();
}

}  // namespace sonorel
