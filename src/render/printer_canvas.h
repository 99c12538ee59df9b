#pragma once
// A canvas on a printer page or a PDF page: a device pixel is the device's
// own twips per pixel (2.4 twips at 600 dots per inch).

#include "render/painter_canvas.h"

class QPagedPaintDevice;

namespace sonorel {

class PrinterCanvas : public PainterCanvas {
public:
    // Draws on the device (a QPrinter or a QPdfWriter), which must outlive the canvas.
    explicit PrinterCanvas(QPagedPaintDevice& device);

    bool isPrinter() const override { return true; }

    // Ends the page and starts the next one; false when the device cannot.
    bool newPage();
    // Ends the document (the toolkit's EndDoc).
    void endDocument();

protected:
    QPaintDevice& paintDevice() override;

private:
    QPagedPaintDevice& device_;
};

}  // namespace sonorel
