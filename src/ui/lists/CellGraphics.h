#pragma once
// The drawing context a list hands to its painting events: one cell (or one off-screen picture),
// with (0, 0) at its top-left corner, a current colour used by every fill, line and string, a pen
// size and the text settings. Texts are drawn with their baseline at the given y.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QString>

class CellGraphics {
public:
    // painter must already be translated (and clipped) to the area; width and height are its size.
    CellGraphics(QPainter& painter, int width, int height, const QString& textFont, int textSize);

    QPainter& painter() { return m_painter; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    QColor ForeColor() const { return m_color; }
    void setForeColor(const QColor& color) { m_color = color; }

    int PenWidth() const { return m_penWidth; }
    int PenHeight() const { return m_penHeight; }
    void setPenWidth(int width) { m_penWidth = qMax(1, width); }
    void setPenHeight(int height) { m_penHeight = qMax(1, height); }

    QString TextFont() const { return m_textFont; }
    void setTextFont(const QString& name);
    int TextSize() const { return m_textSize; }
    void setTextSize(int size);
    bool Bold() const { return m_bold; }
    void setBold(bool bold);
    bool Italic() const { return m_italic; }
    void setItalic(bool italic);
    QFont font() const { return m_font; }

    void FillRect(int x, int y, int width, int height);
    // Corners are ellipse arcs of arcWidth x arcHeight.
    void FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    void DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight);
    // Both end points are drawn.
    void DrawLine(int x1, int y1, int x2, int y2);
    void FillPolygon(const QPolygon& points);
    // h + 1 lines from left to right, at y = 0 through h, from the first colour to the last.
    void DrawVerticalGradient(int left, int right, int h, const QColor& first, const QColor& last);
    // With a width above 0 and condense set, a text wider than width is cut short with an ellipsis.
    void DrawString(const QString& text, int x, int y, int width = 0, bool condense = false);
    void DrawPicture(const QImage& picture, int x, int y);

    double StringWidth(const QString& text) const;
    int TextHeight() const;
    int TextAscent() const;

private:
    void updateFont();

    QPainter& m_painter;
    int m_width;
    int m_height;
    QColor m_color = Qt::black;
    int m_penWidth = 1;
    int m_penHeight = 1;
    QString m_textFont;
    int m_textSize = 0;
    bool m_bold = false;
    bool m_italic = false;
    QFont m_font;
};

// Line i of a gradient of h + 1 lines: each channel is i/h of the last colour and (h - i)/h of the
// first, in double precision, truncated.
QColor GradientLineColor(const QColor& first, const QColor& last, int i, int h);

// An off-screen picture with its own drawing context, for pictures made while painting.
class CellPicture {
public:
    CellPicture(int width, int height, const QString& textFont = QString(), int textSize = 0);
    CellGraphics& graphics() { return *m_graphics; }
    // Ends drawing and answers the picture (transparent where nothing was drawn).
    QImage image();

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<CellGraphics> m_graphics;
};
