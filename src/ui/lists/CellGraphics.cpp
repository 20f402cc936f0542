/*
 * CellGraphics draws on a painter it borrows, keeping its own colour, pen size and font, and
 * CellPicture owns an image, a painter on it and a CellGraphics over that painter. The drawing
 * methods that set pen, brush, hints or font save the painter's state first and restore it after,
 * so no setting carries to the next call or back to the painter's owner. The text setters each
 * rebuild the font that drawing and measuring use.
 */
#include "ui/lists/CellGraphics.h"

#include "common/StringFunctions.h"

#include <QFontMetricsF>
#include <QPainterPath>

CellGraphics::CellGraphics(QPainter& painter, int width, int height, const QString& textFont, int textSize)
    : m_painter(painter), m_width(width), m_height(height), m_textFont(textFont), m_textSize(textSize)
{
    updateFont();
}

void CellGraphics::setTextFont(const QString& name)
{
    m_textFont = name;
    updateFont();
}

void CellGraphics::setTextSize(int size)
{
    m_textSize = size;
    updateFont();
}

void CellGraphics::setBold(bool bold)
{
    m_bold = bold;
    updateFont();
}

void CellGraphics::setItalic(bool italic)
{
    m_italic = italic;
    updateFont();
}

// Bold and italic are set after fontFor, so they win over whatever it chose.
void CellGraphics::updateFont()
{
    m_font = StringFunctions::fontFor(m_textFont, m_textSize);
    m_font.setBold(m_bold);
    m_font.setItalic(m_italic);
}

void CellGraphics::FillRect(int x, int y, int width, int height)
{
    if (width > 0 && height > 0)
        m_painter.fillRect(QRect(x, y, width, height), m_color);
}

void CellGraphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    if (width <= 0 || height <= 0)
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(m_color);
    // Qt takes radii, half the arc sizes: arcs of 10 by 6 give radii 5 and 3.
    m_painter.drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0);
    m_painter.restore();
}

void CellGraphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight)
{
    if (width <= 0 || height <= 0)
        return;
    // The outline lies inside the rectangle, as the pen is drawn below and right of the path.
    const qreal halfW = m_penWidth / 2.0;
    const qreal halfH = m_penHeight / 2.0;
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // A pen has one width, so the larger size is used: with pen 3 by 1 at x 0 and width 20, the
    // path runs from 1.5 to 18.5 and the stroke covers 0 to 20.
    m_painter.setPen(QPen(m_color, qMax(m_penWidth, m_penHeight)));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRoundedRect(QRectF(x + halfW, y + halfH, width - 2 * halfW, height - 2 * halfH),
                              arcWidth / 2.0, arcHeight / 2.0);
    m_painter.restore();
}

void CellGraphics::DrawLine(int x1, int y1, int x2, int y2)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    // A width of 0 is Qt's cosmetic one-pixel pen; the square cap of a wider pen reaches half its
    // width past each end.
    if (m_penWidth == 1 && m_penHeight == 1) {
        m_painter.setPen(QPen(m_color, 0));
        m_painter.drawLine(x1, y1, x2, y2);
    } else {
        QPen pen(m_color, qMax(m_penWidth, m_penHeight));
        pen.setCapStyle(Qt::SquareCap);
        m_painter.setPen(pen);
        m_painter.drawLine(x1, y1, x2, y2);
    }
    m_painter.restore();
}

void CellGraphics::FillPolygon(const QPolygon& points)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(QPen(m_color, 0));
    m_painter.setBrush(m_color);
    m_painter.drawPolygon(points);
    m_painter.restore();
}

QColor GradientLineColor(const QColor& first, const QColor& last, int i, int h)
{
    // Red from 0 to 255 with i 1 and h 4 gives 0.25 times 255 plus 0.75 times 0, 63.75, truncated
    // to 63.
    const auto blend = [i, h](int a, int b) {
        return static_cast<int>(static_cast<double>(i) / h * b + static_cast<double>(h - i) / h * a);
    };
    return QColor(blend(first.red(), last.red()), blend(first.green(), last.green()),
                  blend(first.blue(), last.blue()));
}

void CellGraphics::DrawVerticalGradient(int left, int right, int h, const QColor& first, const QColor& last)
{
    // The current colour is borrowed for each line and given back after.
    const QColor saved = m_color;
    // Keeps the divisor at least 1: an h of 0 draws one line at y 0 in the first colour, and a
    // negative h draws nothing.
    const int lines = qMax(1, h);
    for (int y = 0; y <= h; ++y) {
        m_color = GradientLineColor(first, last, y, lines);
        DrawLine(left, y, right, y);
    }
    m_color = saved;
}

void CellGraphics::DrawString(const QString& text, int x, int y, int width, bool condense)
{
    QString shown = text;
    if (width > 0 && condense)
        shown = QFontMetricsF(m_font).elidedText(text, Qt::ElideRight, width);
    m_painter.save();
    m_painter.setFont(m_font);
    m_painter.setPen(m_color);
    m_painter.drawText(QPointF(x, y), shown);
    m_painter.restore();
}

void CellGraphics::DrawPicture(const QImage& picture, int x, int y)
{
    m_painter.drawImage(QPoint(x, y), picture);
}

double CellGraphics::StringWidth(const QString& text) const
{
    return QFontMetricsF(m_font).horizontalAdvance(text);
}

int CellGraphics::TextHeight() const
{
    return QFontMetrics(m_font).height();
}

int CellGraphics::TextAscent() const
{
    return QFontMetrics(m_font).ascent();
}

CellPicture::CellPicture(int width, int height, const QString& textFont, int textSize)
    : m_image(qMax(1, width), qMax(1, height), QImage::Format_ARGB32_Premultiplied)
{
    m_image.fill(Qt::transparent);
    m_painter = std::make_unique<QPainter>(&m_image);
    // Members are destroyed in reverse order: the context, then the painter, then its image.
    m_graphics = std::make_unique<CellGraphics>(*m_painter, width, height, textFont, textSize);
}

QImage CellPicture::image()
{
    // Ending the painter first makes the picture complete; a later call finds it ended and answers
    // the same image.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    return m_image;
}
