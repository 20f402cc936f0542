/*
 * A content widget that starts at the form's size, cannot shrink below it, and hands painting and
 * each resize to callbacks its window sets.
 */
#include "app/FormContent.h"

#include <QPainter>
#include <QResizeEvent>

FormContent::FormContent(QWidget* window, const QSize& formSize)
    : QWidget(window)
    , m_formSize(formSize)
{
    setMinimumSize(formSize);
    setMaximumSize(32000, 32000);
    resize(formSize);
}

void FormContent::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter g(this);
    onPaint(g);
}

void FormContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResized)
        onResized(event->size());
}
