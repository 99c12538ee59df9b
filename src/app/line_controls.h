#pragma once
// The per-line controls of the main window beside the lines shown on the
// canvas: for each of up to seven shown lines a text box holding the line's
// text (its lyrics), a "行设置" (line settings) button and a short marker
// line that playback also uses as its cursor.
//
// Box i, button i and marker i belong to the line shown at display position
// firstVisibleLine + i; the grid line there is the line map's entry. The
// controls are children of the score canvas, so they pan with it; their
// places are recomputed on every redraw, scroll and zoom through the
// placement services this manager fills in.
//
// The text boxes are shown while lyricBoxesActive is 1, the settings
// buttons while lineSettingsMode is 1; only controls of lines actually on
// screen are shown.

#include <QString>
#include <array>
#include <functional>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace sonorel {

class LineControls {
public:
    static constexpr int boxCount = 7;
    static constexpr int buttonCount = 6;  // only six settings buttons exist
    static constexpr int markerCount = 7;

    // The controls are made as children of `canvas` (the score canvas).
    explicit LineControls(QWidget* canvas);
    ~LineControls();
    LineControls(const LineControls&) = delete;
    LineControls& operator=(const LineControls&) = delete;

    // Fills the placement services (redraw, start-up, view) with this
    // manager; the destructor empties them again.
    void installServices();

    // Text boxes and settings buttons beside the shown lines; refills a box
    // whose line now holds another text.
    void placeTextBoxes();
    // The markers at the left edge of the shown lines.
    void placeMarkers();
    // Tab positions, text boxes, markers, in this order.
    void placeAll();

    // The grid line box i belongs to, -1 when no line is shown there.
    long lineOfBox(int i) const;

    // Playback: markers shown or hidden, and the right end of marker i (twips).
    void setMarkersVisible(bool on);
    void setMarkerEnd(int i, double xTwips);

    QPlainTextEdit* textBox(int i) const { return boxes_.at(static_cast<std::size_t>(i)); }
    QPushButton* settingsButton(int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    QFrame* marker(int i) const { return markers_.at(static_cast<std::size_t>(i)); }

    // A settings button was clicked (index 0..5). Default: the status text
    // that the line-settings dialog is not available yet.
    std::function<void(int index)> settingsRequested;

private:
    void boxEdited(int i);

    QWidget* canvas_;
    std::array<QPlainTextEdit*, boxCount> boxes_{};
    std::array<QPushButton*, buttonCount> buttons_{};
    std::array<QFrame*, markerCount> markers_{};
    std::array<double, markerCount> markerY_{};
    std::array<double, markerCount> markerX1_{};
    bool filling_ = false;  // a box is being filled, not edited
    bool installed_ = false;
};

// The text a box shows for a stored line text (line breaks as "\n"), and
// the stored text of a box text (line breaks as "\r\n").
QString BoxTextOfLyrics(const QString& stored);
QString LyricsOfBoxText(const QString& box);

}  // namespace sonorel
